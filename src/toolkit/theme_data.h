#pragma once

#include "toolkit/color.h"
#include "toolkit/color_scheme.h"
#include "toolkit/enum_value.h"
#include "toolkit/text_theme.h"

#include <QString>

#include <optional>

namespace pavlune::toolkit {

/// The look of a Material 3 app, with the defaults that `ThemeData()` fills in.
struct ThemeData
{
    /// The default theme, `ThemeData()`: light, with every default below.
    ThemeData() : ThemeData(Brightness::light, ColorScheme::materialLight(), std::nullopt) {}

    Brightness brightness = Brightness::light;
    bool useMaterial3 = true;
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

    /// `ThemeData(brightness: ..., colorScheme: ..., textTheme: ...)` with Material 3's
    /// defaults: the baseline scheme of the brightness when no scheme is given (the brightness
    /// defaults to the scheme's, else light), the 2021 typography's text coloured for the
    /// scheme with `textTheme` merged over it, primary colour = the scheme's primary (surface
    /// when dark), canvas, scaffold and card colours = surface, divider = outline, disabled =
    /// black38 (white38 when dark), hint = Color(0x99000000) (white60 when dark).
    static ThemeData create(std::optional<Brightness> brightness = std::nullopt,
                            std::optional<ColorScheme> colorScheme = std::nullopt,
                            std::optional<TextTheme> textTheme = std::nullopt);
    /// `ThemeData.light()`: the default theme.
    static ThemeData light() { return create(Brightness::light); }
    /// `ThemeData.fallback()`, the default theme, built once and shared.
    static const ThemeData &fallback();
    /// `ThemeData.dark()`.
    static ThemeData dark() { return create(Brightness::dark); }

    /// `ThemeData.localize`: this theme with its text theme laid over `geometry`.
    ThemeData localize(const TextTheme &geometry) const;
    /// The theme as `Theme.of(context)` gives it in an English-like locale.
    ThemeData localized() const;

    /// "ThemeData(brightness: Brightness.light, useMaterial3: true, primaryColor: ...)".
    QString toString() const;

    friend bool operator==(const ThemeData &, const ThemeData &) = default;

private:
    ThemeData(Brightness brightness, ColorScheme scheme, const std::optional<TextTheme> &textTheme);
};

} // namespace pavlune::toolkit
