#pragma once

#include "toolkit/color.h"
#include "toolkit/enum_value.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace pavlune::toolkit {

/// The colour roles of a Material 3 colour scheme, in the order in which they are listed.
enum class ColorRole : std::uint8_t {
    primary,
    onPrimary,
    primaryContainer,
    onPrimaryContainer,
    secondary,
    onSecondary,
    secondaryContainer,
    onSecondaryContainer,
    tertiary,
    onTertiary,
    tertiaryContainer,
    onTertiaryContainer,
    error,
    onError,
    errorContainer,
    onErrorContainer,
    surface,
    onSurface,
    surfaceContainerLowest,
    surfaceContainerLow,
    surfaceContainer,
    surfaceContainerHigh,
    surfaceContainerHighest,
    onSurfaceVariant,
    outline,
    outlineVariant,
    shadow,
    scrim,
    inverseSurface,
    onInverseSurface,
    inversePrimary,
    surfaceTint,
    surfaceDim,
    surfaceBright,
    primaryFixed,
    primaryFixedDim,
    onPrimaryFixed,
    onPrimaryFixedVariant,
    secondaryFixed,
    secondaryFixedDim,
    onSecondaryFixed,
    onSecondaryFixedVariant,
    tertiaryFixed,
    tertiaryFixedDim,
    onTertiaryFixed,
    onTertiaryFixedVariant,
};
inline constexpr int colorRoleCount = static_cast<int>(ColorRole::onTertiaryFixedVariant) + 1;

/// The role's name, "surfaceContainerHigh".
QString colorRoleName(ColorRole role);
/// The role named exactly `name` (case counts), if any.
std::optional<ColorRole> colorRoleNamed(QStringView name);

/// The roles that every scheme sets.
struct ColorSchemeBase
{
    Brightness brightness = Brightness::light;
    Color primary;
    Color onPrimary;
    Color secondary;
    Color onSecondary;
    Color error;
    Color onError;
    Color surface;
    Color onSurface;
};

/// Flutter's `ThemeData.estimateBrightnessForColor`: dark when the colour's relative luminance
/// L satisfies (L + 0.05)² ≤ 0.15.
Brightness estimateBrightnessForColor(const Color &color);

/// A set of colours for the roles of Material 3. Eight roles are always set (see
/// `ColorSchemeBase`); the others may be left unset, and reading one then gives the colour of
/// the role that stands in for it, as Flutter's `ColorScheme` does (an unset `tertiary` reads as
/// `secondary`, an unset `surfaceContainerHigh` as `surface`, ...).
class ColorScheme
{
public:
    explicit ColorScheme(const ColorSchemeBase &base);

    /// The baseline Material 3 scheme that `ThemeData()` uses for a light theme.
    static ColorScheme materialLight();
    /// The baseline Material 3 scheme that `ThemeData()` uses for a dark theme.
    static ColorScheme materialDark();
    /// `ColorScheme.light()`: the Material 2 baseline, with only the required roles set.
    static ColorScheme light();
    /// `ColorScheme.dark()`: the Material 2 dark baseline, with only the required roles set.
    static ColorScheme dark();
    /// `ColorScheme.fromSeed(seedColor: seed, brightness: brightness, contrastLevel: ...)` with
    /// Flutter's default variant (tonal spot): every role set from the tonal palettes of the
    /// seed's hue. `contrastLevel` runs from -1 (reduced) through 0 (standard) to 1 (high).
    static ColorScheme fromSeed(const Color &seed, Brightness brightness = Brightness::light,
                                double contrastLevel = 0.0);
    /// `ColorScheme.fromSwatch` (Material 2): primary = the swatch, secondary = `accentColor`
    /// (the swatch, or tealAccent[200] when dark), surface = `cardColor` (white, or grey[800]
    /// when dark), error = `errorColor` (red[700]), the "on" colours black or white by the
    /// estimated brightness of the colour they sit on.
    static ColorScheme fromSwatch(const Color &primarySwatch,
                                  std::optional<Color> accentColor = std::nullopt,
                                  std::optional<Color> cardColor = std::nullopt,
                                  std::optional<Color> errorColor = std::nullopt,
                                  Brightness brightness = Brightness::light);

    Brightness brightness() const { return m_brightness; }
    /// A copy with `role` set to `color`.
    ColorScheme with(ColorRole role, const Color &color) const;
    /// The colour of `role`, or of the role that stands in for it when it is unset.
    Color role(ColorRole role) const;
    /// The colour set for `role`; none when it is unset.
    const std::optional<Color> &explicitRole(ColorRole role) const
    {
        return m_roles[static_cast<size_t>(role)];
    }

    Color primary() const { return role(ColorRole::primary); }
    Color onPrimary() const { return role(ColorRole::onPrimary); }
    Color primaryContainer() const { return role(ColorRole::primaryContainer); }
    Color onPrimaryContainer() const { return role(ColorRole::onPrimaryContainer); }
    Color secondary() const { return role(ColorRole::secondary); }
    Color onSecondary() const { return role(ColorRole::onSecondary); }
    Color secondaryContainer() const { return role(ColorRole::secondaryContainer); }
    Color onSecondaryContainer() const { return role(ColorRole::onSecondaryContainer); }
    Color tertiary() const { return role(ColorRole::tertiary); }
    Color onTertiary() const { return role(ColorRole::onTertiary); }
    Color tertiaryContainer() const { return role(ColorRole::tertiaryContainer); }
    Color onTertiaryContainer() const { return role(ColorRole::onTertiaryContainer); }
    Color error() const { return role(ColorRole::error); }
    Color onError() const { return role(ColorRole::onError); }
    Color errorContainer() const { return role(ColorRole::errorContainer); }
    Color onErrorContainer() const { return role(ColorRole::onErrorContainer); }
    Color surface() const { return role(ColorRole::surface); }
    Color onSurface() const { return role(ColorRole::onSurface); }
    Color surfaceContainerLowest() const { return role(ColorRole::surfaceContainerLowest); }
    Color surfaceContainerLow() const { return role(ColorRole::surfaceContainerLow); }
    Color surfaceContainer() const { return role(ColorRole::surfaceContainer); }
    Color surfaceContainerHigh() const { return role(ColorRole::surfaceContainerHigh); }
    Color surfaceContainerHighest() const { return role(ColorRole::surfaceContainerHighest); }
    Color onSurfaceVariant() const { return role(ColorRole::onSurfaceVariant); }
    Color outline() const { return role(ColorRole::outline); }
    Color outlineVariant() const { return role(ColorRole::outlineVariant); }
    Color shadow() const { return role(ColorRole::shadow); }
    Color scrim() const { return role(ColorRole::scrim); }
    Color inverseSurface() const { return role(ColorRole::inverseSurface); }
    Color onInverseSurface() const { return role(ColorRole::onInverseSurface); }
    Color inversePrimary() const { return role(ColorRole::inversePrimary); }
    Color surfaceTint() const { return role(ColorRole::surfaceTint); }
    Color surfaceDim() const { return role(ColorRole::surfaceDim); }
    Color surfaceBright() const { return role(ColorRole::surfaceBright); }
    Color primaryFixed() const { return role(ColorRole::primaryFixed); }
    Color primaryFixedDim() const { return role(ColorRole::primaryFixedDim); }
    Color onPrimaryFixed() const { return role(ColorRole::onPrimaryFixed); }
    Color onPrimaryFixedVariant() const { return role(ColorRole::onPrimaryFixedVariant); }
    Color secondaryFixed() const { return role(ColorRole::secondaryFixed); }
    Color secondaryFixedDim() const { return role(ColorRole::secondaryFixedDim); }
    Color onSecondaryFixed() const { return role(ColorRole::onSecondaryFixed); }
    Color onSecondaryFixedVariant() const { return role(ColorRole::onSecondaryFixedVariant); }
    Color tertiaryFixed() const { return role(ColorRole::tertiaryFixed); }
    Color tertiaryFixedDim() const { return role(ColorRole::tertiaryFixedDim); }
    Color onTertiaryFixed() const { return role(ColorRole::onTertiaryFixed); }
    Color onTertiaryFixedVariant() const { return role(ColorRole::onTertiaryFixedVariant); }

    /// "ColorScheme(brightness: Brightness.light, primary: ..., ...)" with the roles that are
    /// set.
    QString toString() const;

    friend bool operator==(const ColorScheme &, const ColorScheme &) = default;

private:
    Brightness m_brightness;
    std::array<std::optional<Color>, colorRoleCount> m_roles;
};

} // namespace pavlune::toolkit
