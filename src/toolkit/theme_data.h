#pragma once

#include "toolkit/color.h"
#include "toolkit/color_scheme.h"
#include "toolkit/component_themes.h"
#include "toolkit/enum_value.h"
#include "toolkit/target_platform.h"
#include "toolkit/text_theme.h"
#include "toolkit/typography.h"
#include "toolkit/visual_density.h"

#include <QString>

#include <optional>

namespace pavlune::toolkit {

/// The arguments of `ThemeData(...)` that the toolkit models; an absent one takes Flutter's
/// default.
struct ThemeDataArgs
{
    /// True when absent, as in Flutter.
    std::optional<bool> useMaterial3;
    std::optional<Brightness> brightness;
    std::optional<ColorScheme> colorScheme;
    std::optional<Color> colorSchemeSeed;
    std::optional<Color> primaryColor;
    /// A Material swatch (`Colors.purple`); Material 2 only.
    std::optional<Color> primarySwatch;
    std::optional<Color> scaffoldBackgroundColor;
    std::optional<TextTheme> textTheme;
    /// The preview's platform (Windows) when absent.
    std::optional<TargetPlatform> platform;
    std::optional<VisualDensity> visualDensity;
    /// `cardTheme`, `appBarTheme` and the button themes.
    ComponentThemes components;
};

/// The look of a Material app, with the defaults that `ThemeData(...)` fills in for Material 3
/// (`useMaterial3: true`, the default) and Material 2.
struct ThemeData
{
    /// The default theme, `ThemeData()`: Material 3, light, on the preview's platform.
    ThemeData();

    Brightness brightness = Brightness::light;
    bool useMaterial3 = true;
    TargetPlatform platform = previewPlatform;
    VisualDensity visualDensity;
    MaterialTapTargetSize materialTapTargetSize = MaterialTapTargetSize::shrinkWrap;
    ColorScheme colorScheme;
    /// The text theme before localisation: colours and font family, no geometry.
    TextTheme textTheme;
    Color primaryColor;
    Color scaffoldBackgroundColor;
    Color cardColor;
    Color dividerColor;
    Color canvasColor;
    Color disabledColor;
    Color hintColor;
    /// The component themes given to `ThemeData(...)`, as given.
    ComponentThemes components;

    /// `ThemeData(...)` with the given arguments, as Flutter's factory fills in the rest.
    ///
    /// The brightness is the given one, else the scheme's, else light. A seed makes the scheme
    /// (`ColorScheme.fromSeed` in that brightness). With a seed or in Material 3 the scheme
    /// defaults to the Material 3 baseline of the brightness, and primary colour = its primary
    /// (surface when dark), canvas, scaffold and card colours = surface, divider = outline.
    /// Otherwise (Material 2) the swatch defaults to blue, the primary colour to the swatch
    /// (grey[900] when dark), canvas = grey[50] (grey[850]), scaffold = canvas, card = white
    /// (grey[800]), divider = 0x1F000000 (0x1FFFFFFF), and the scheme to `fromSwatch` of the
    /// swatch. Disabled = black38 (white38), hint = 0x99000000 (white60). The text theme is the
    /// typography's black (white when dark) with `textTheme` merged over it; Material 3 uses the
    /// 2021 typography coloured for the scheme, Material 2 the 2014 one. Density and tap target
    /// size follow the platform: compact and shrink-wrapped on the desktop.
    static ThemeData make(const ThemeDataArgs &args);

    /// `ThemeData(brightness: ..., colorScheme: ..., textTheme: ...)` in Material 3.
    static ThemeData create(std::optional<Brightness> brightness = std::nullopt,
                            std::optional<ColorScheme> colorScheme = std::nullopt,
                            std::optional<TextTheme> textTheme = std::nullopt);
    /// `ThemeData.light(useMaterial3: ...)`.
    static ThemeData light(bool useMaterial3 = true);
    /// `ThemeData.dark(useMaterial3: ...)`.
    static ThemeData dark(bool useMaterial3 = true);
    /// `ThemeData.fallback()`, the default theme, built once and shared.
    static const ThemeData &fallback();

    /// The typography the theme was built with: 2021 for Material 3, 2014 for Material 2, with
    /// the platform's fonts.
    Typography typography() const;

    /// `ThemeData.localize`: this theme with its text theme laid over `geometry`.
    ThemeData localize(const TextTheme &geometry) const;
    /// The theme as `Theme.of(context)` gives it in a locale of `category`: the text theme laid
    /// over the geometry of the theme's own typography (2014 or 2021).
    ThemeData localized(ScriptCategory category = ScriptCategory::englishLike) const;

    /// "ThemeData(brightness: Brightness.light, useMaterial3: true, primaryColor: ...)".
    QString toString() const;

    friend bool operator==(const ThemeData &, const ThemeData &) = default;

private:
    explicit ThemeData(const ThemeDataArgs &args);
};

} // namespace pavlune::toolkit
