/*
 * Holds a colour scheme as optional role colours indexed by ColorRole, with one name table used
 * both to print and to parse roles. The ColorSchemeBase constructor fills only the eight base
 * roles, `with` returns changed copies, and `role` resolves an unset role by walking the standIn
 * links to a set role, ending in opaque black for shadow and scrim. materialLight and materialDark
 * set every role explicitly, while light and dark set only the base and lean on the fallbacks.
 * fromSwatch derives a base scheme from a primary colour, choosing the colour drawn on each
 * background from that background's estimated brightness.
 */
#include "toolkit/color_scheme.h"

#include "toolkit/material_colors.h"
#include "toolkit/name_index.h"

#include <QLatin1StringView>
#include <QStringList>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

// Names in ColorRole's declared order: the enum value is the index, so an entry added, removed or
// moved here must match the enum, or printing and parsing shift; the assertion below catches only
// a count mismatch.
constexpr const char *kRoleNames[] = {
    "primary",
    "onPrimary",
    "primaryContainer",
    "onPrimaryContainer",
    "secondary",
    "onSecondary",
    "secondaryContainer",
    "onSecondaryContainer",
    "tertiary",
    "onTertiary",
    "tertiaryContainer",
    "onTertiaryContainer",
    "error",
    "onError",
    "errorContainer",
    "onErrorContainer",
    "surface",
    "onSurface",
    "surfaceContainerLowest",
    "surfaceContainerLow",
    "surfaceContainer",
    "surfaceContainerHigh",
    "surfaceContainerHighest",
    "onSurfaceVariant",
    "outline",
    "outlineVariant",
    "shadow",
    "scrim",
    "inverseSurface",
    "onInverseSurface",
    "inversePrimary",
    "surfaceTint",
    "surfaceDim",
    "surfaceBright",
    "primaryFixed",
    "primaryFixedDim",
    "onPrimaryFixed",
    "onPrimaryFixedVariant",
    "secondaryFixed",
    "secondaryFixedDim",
    "onSecondaryFixed",
    "onSecondaryFixedVariant",
    "tertiaryFixed",
    "tertiaryFixedDim",
    "onTertiaryFixed",
    "onTertiaryFixedVariant",
};
static_assert(std::size(kRoleNames) == colorRoleCount);

// The role that stands in for an unset role; the roles without one are always set, or fall
// back to black (shadow, scrim).
std::optional<ColorRole> standIn(ColorRole role)
{
    // Containers, fixed and tint roles go to their base colour, their on-roles to the matching
    // on-colour, tertiary to secondary, the surface family to surface, and outlines and inverse
    // surface to onSurface.
    switch (role) {
    case ColorRole::primaryContainer:
    case ColorRole::surfaceTint:
    case ColorRole::primaryFixed:
    case ColorRole::primaryFixedDim:
        return ColorRole::primary;
    case ColorRole::onPrimaryContainer:
    case ColorRole::inversePrimary:
    case ColorRole::onPrimaryFixed:
    case ColorRole::onPrimaryFixedVariant:
        return ColorRole::onPrimary;
    case ColorRole::secondaryContainer:
    case ColorRole::tertiary:
    case ColorRole::secondaryFixed:
    case ColorRole::secondaryFixedDim:
        return ColorRole::secondary;
    case ColorRole::onSecondaryContainer:
    case ColorRole::onTertiary:
    case ColorRole::onSecondaryFixed:
    case ColorRole::onSecondaryFixedVariant:
        return ColorRole::onSecondary;
    case ColorRole::tertiaryContainer:
    case ColorRole::tertiaryFixed:
    case ColorRole::tertiaryFixedDim:
        return ColorRole::tertiary;
    case ColorRole::onTertiaryContainer:
    case ColorRole::onTertiaryFixed:
    case ColorRole::onTertiaryFixedVariant:
        return ColorRole::onTertiary;
    case ColorRole::errorContainer:
        return ColorRole::error;
    case ColorRole::onErrorContainer:
        return ColorRole::onError;
    case ColorRole::surfaceContainerLowest:
    case ColorRole::surfaceContainerLow:
    case ColorRole::surfaceContainer:
    case ColorRole::surfaceContainerHigh:
    case ColorRole::surfaceContainerHighest:
    case ColorRole::onInverseSurface:
    case ColorRole::surfaceDim:
    case ColorRole::surfaceBright:
        return ColorRole::surface;
    case ColorRole::onSurfaceVariant:
    case ColorRole::outline:
    case ColorRole::outlineVariant:
    case ColorRole::inverseSurface:
        return ColorRole::onSurface;
    default:
        return std::nullopt;
    }
}

using RoleColors = std::initializer_list<std::pair<ColorRole, std::uint32_t>>;

ColorScheme withRoles(ColorScheme scheme, RoleColors roles)
{
    // Each pair is applied through `with`, copying the scheme once per role; a later entry for the
    // same role would override an earlier one.
    for (const auto &[role, argb] : roles) {
        scheme = scheme.with(role, Color(argb));
    }
    return scheme;
}

} // namespace

QString colorRoleName(ColorRole role)
{
    // Indexes the table directly, so the role must be a real enumerator below colorRoleCount.
    return QLatin1StringView(kRoleNames[static_cast<size_t>(role)]).toString();
}

std::optional<ColorRole> colorRoleNamed(QStringView name)
{
    // Reverse lookup: the table position becomes the role, so "onPrimary" at index 1 gives
    // ColorRole::onPrimary; when indexOfName finds nothing the result is empty.
    const auto index = indexOfName(kRoleNames, name);
    return index ? std::optional(static_cast<ColorRole>(*index)) : std::nullopt;
}

// Only the eight base roles are filled; every other role stays unset until `with` sets it, and
// role() falls back for it meanwhile.
ColorScheme::ColorScheme(const ColorSchemeBase &base) : m_brightness(base.brightness)
{
    const auto set = [this](ColorRole role, const Color &color) {
        // Writes straight into the slot, because this is the object being built.
        m_roles[static_cast<size_t>(role)] = color;
    };
    set(ColorRole::primary, base.primary);
    set(ColorRole::onPrimary, base.onPrimary);
    set(ColorRole::secondary, base.secondary);
    set(ColorRole::onSecondary, base.onSecondary);
    set(ColorRole::error, base.error);
    set(ColorRole::onError, base.onError);
    set(ColorRole::surface, base.surface);
    set(ColorRole::onSurface, base.onSurface);
}

ColorScheme ColorScheme::with(ColorRole role, const Color &color) const
{
    // Returns a changed copy and leaves this scheme as it was, so a call whose result is dropped
    // changes nothing.
    ColorScheme copy = *this;
    copy.m_roles[static_cast<size_t>(role)] = color;
    return copy;
}

Color ColorScheme::role(ColorRole role) const
{
    // Each stand-in chain is at most two steps long and ends at a required role.
    for (std::optional<ColorRole> current = role; current; current = standIn(*current)) {
        // The first set role along the chain wins: with tertiaryContainer and tertiary both unset,
        // the walk goes on to secondary and returns it.
        if (const auto &color = explicitRole(*current)) {
            return *color;
        }
    }
    return Color(0xFF000000u); // shadow and scrim
}

ColorScheme ColorScheme::materialLight()
{
    const ColorScheme base(
        ColorSchemeBase{Brightness::light, Color(0xFF6750A4u), Color(0xFFFFFFFFu),
                        Color(0xFF625B71u), Color(0xFFFFFFFFu), Color(0xFFB3261Eu),
                        Color(0xFFFFFFFFu), Color(0xFFFEF7FFu), Color(0xFF1D1B20u)});
    return withRoles(base, {
                               {ColorRole::primaryContainer, 0xFFEADDFFu},
                               {ColorRole::onPrimaryContainer, 0xFF4F378Bu},
                               {ColorRole::secondaryContainer, 0xFFE8DEF8u},
                               {ColorRole::onSecondaryContainer, 0xFF4A4458u},
                               {ColorRole::tertiary, 0xFF7D5260u},
                               {ColorRole::onTertiary, 0xFFFFFFFFu},
                               {ColorRole::tertiaryContainer, 0xFFFFD8E4u},
                               {ColorRole::onTertiaryContainer, 0xFF633B48u},
                               {ColorRole::errorContainer, 0xFFF9DEDCu},
                               {ColorRole::onErrorContainer, 0xFF8C1D18u},
                               {ColorRole::surfaceContainerLowest, 0xFFFFFFFFu},
                               {ColorRole::surfaceContainerLow, 0xFFF7F2FAu},
                               {ColorRole::surfaceContainer, 0xFFF3EDF7u},
                               {ColorRole::surfaceContainerHigh, 0xFFECE6F0u},
                               {ColorRole::surfaceContainerHighest, 0xFFE6E0E9u},
                               {ColorRole::onSurfaceVariant, 0xFF49454Fu},
                               {ColorRole::outline, 0xFF79747Eu},
                               {ColorRole::outlineVariant, 0xFFCAC4D0u},
                               {ColorRole::shadow, 0xFF000000u},
                               {ColorRole::scrim, 0xFF000000u},
                               {ColorRole::inverseSurface, 0xFF322F35u},
                               {ColorRole::onInverseSurface, 0xFFF5EFF7u},
                               {ColorRole::inversePrimary, 0xFFD0BCFFu},
                               {ColorRole::surfaceTint, 0xFF6750A4u},
                               {ColorRole::surfaceDim, 0xFFDED8E1u},
                               {ColorRole::surfaceBright, 0xFFFEF7FFu},
                               {ColorRole::primaryFixed, 0xFFEADDFFu},
                               {ColorRole::primaryFixedDim, 0xFFD0BCFFu},
                               {ColorRole::onPrimaryFixed, 0xFF21005Du},
                               {ColorRole::onPrimaryFixedVariant, 0xFF4F378Bu},
                               {ColorRole::secondaryFixed, 0xFFE8DEF8u},
                               {ColorRole::secondaryFixedDim, 0xFFCCC2DCu},
                               {ColorRole::onSecondaryFixed, 0xFF1D192Bu},
                               {ColorRole::onSecondaryFixedVariant, 0xFF4A4458u},
                               {ColorRole::tertiaryFixed, 0xFFFFD8E4u},
                               {ColorRole::tertiaryFixedDim, 0xFFEFB8C8u},
                               {ColorRole::onTertiaryFixed, 0xFF31111Du},
                               {ColorRole::onTertiaryFixedVariant, 0xFF633B48u},
                           });
}

ColorScheme ColorScheme::materialDark()
{
    const ColorScheme base(ColorSchemeBase{Brightness::dark, Color(0xFFD0BCFFu), Color(0xFF381E72u),
                                           Color(0xFFCCC2DCu), Color(0xFF332D41u),
                                           Color(0xFFF2B8B5u), Color(0xFF601410u),
                                           Color(0xFF141218u), Color(0xFFE6E0E9u)});
    // As in the light scheme, every non-base role is set explicitly, so no fallback applies.
    return withRoles(base, {
                               {ColorRole::primaryContainer, 0xFF4F378Bu},
                               {ColorRole::onPrimaryContainer, 0xFFEADDFFu},
                               {ColorRole::secondaryContainer, 0xFF4A4458u},
                               {ColorRole::onSecondaryContainer, 0xFFE8DEF8u},
                               {ColorRole::tertiary, 0xFFEFB8C8u},
                               {ColorRole::onTertiary, 0xFF492532u},
                               {ColorRole::tertiaryContainer, 0xFF633B48u},
                               {ColorRole::onTertiaryContainer, 0xFFFFD8E4u},
                               {ColorRole::errorContainer, 0xFF8C1D18u},
                               {ColorRole::onErrorContainer, 0xFFF9DEDCu},
                               {ColorRole::surfaceContainerLowest, 0xFF0F0D13u},
                               {ColorRole::surfaceContainerLow, 0xFF1D1B20u},
                               {ColorRole::surfaceContainer, 0xFF211F26u},
                               {ColorRole::surfaceContainerHigh, 0xFF2B2930u},
                               {ColorRole::surfaceContainerHighest, 0xFF36343Bu},
                               {ColorRole::onSurfaceVariant, 0xFFCAC4D0u},
                               {ColorRole::outline, 0xFF938F99u},
                               {ColorRole::outlineVariant, 0xFF49454Fu},
                               {ColorRole::shadow, 0xFF000000u},
                               {ColorRole::scrim, 0xFF000000u},
                               {ColorRole::inverseSurface, 0xFFE6E0E9u},
                               {ColorRole::onInverseSurface, 0xFF322F35u},
                               {ColorRole::inversePrimary, 0xFF6750A4u},
                               {ColorRole::surfaceTint, 0xFFD0BCFFu},
                               {ColorRole::surfaceDim, 0xFF141218u},
                               {ColorRole::surfaceBright, 0xFF3B383Eu},
                               {ColorRole::primaryFixed, 0xFFEADDFFu},
                               {ColorRole::primaryFixedDim, 0xFFD0BCFFu},
                               {ColorRole::onPrimaryFixed, 0xFF21005Du},
                               {ColorRole::onPrimaryFixedVariant, 0xFF4F378Bu},
                               {ColorRole::secondaryFixed, 0xFFE8DEF8u},
                               {ColorRole::secondaryFixedDim, 0xFFCCC2DCu},
                               {ColorRole::onSecondaryFixed, 0xFF1D192Bu},
                               {ColorRole::onSecondaryFixedVariant, 0xFF4A4458u},
                               {ColorRole::tertiaryFixed, 0xFFFFD8E4u},
                               {ColorRole::tertiaryFixedDim, 0xFFEFB8C8u},
                               {ColorRole::onTertiaryFixed, 0xFF31111Du},
                               {ColorRole::onTertiaryFixedVariant, 0xFF633B48u},
                           });
}

ColorScheme ColorScheme::light()
{
    return ColorScheme(ColorSchemeBase{Brightness::light, Color(0xFF6200EEu), Color(0xFFFFFFFFu),
                                       Color(0xFF03DAC6u), Color(0xFF000000u), Color(0xFFB00020u),
                                       Color(0xFFFFFFFFu), Color(0xFFFFFFFFu), Color(0xFF000000u)});
}

ColorScheme ColorScheme::dark()
{
    // Like light(), this base-only scheme relies on the fallbacks, so surfaceContainer resolves to
    // the surface colour 0xFF121212.
    return ColorScheme(ColorSchemeBase{Brightness::dark, Color(0xFFBB86FCu), Color(0xFF000000u),
                                       Color(0xFF03DAC6u), Color(0xFF000000u), Color(0xFFCF6679u),
                                       Color(0xFF000000u), Color(0xFF121212u), Color(0xFFFFFFFFu)});
}

QString ColorScheme::toString() const
{
    // Brightness always leads; only set roles follow, in table order, so a scheme from light()
    // prints brightness and eight roles.
    QStringList parts{u"brightness: "_s + EnumValue::of(m_brightness).toString()};
    for (int i = 0; i < colorRoleCount; ++i) {
        if (m_roles[static_cast<size_t>(i)]) {
            parts.append(QLatin1StringView(kRoleNames[i]) + u": "_s +
                         m_roles[static_cast<size_t>(i)]->toString());
        }
    }
    return u"ColorScheme("_s + parts.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit

namespace pavlune::toolkit {

namespace {

Color swatchShade(QStringView swatch, int shade)
{
    // Requires that materialColor knows the swatch and that the swatch has the shade, since both
    // results are dereferenced; the callers below use tealAccent 200, red 700 and grey 800.
    return *materialColor(swatch)->shade(shade);
}

} // namespace

Brightness estimateBrightnessForColor(const Color &color)
{
    const double luminance = color.computeLuminance();
    // Tests the squared (luminance + 0.05): white, luminance 1, gives 1.1025 > 0.15 and counts as
    // light, black gives 0.0025 and counts as dark; the switch comes near luminance 0.337.
    return (luminance + 0.05) * (luminance + 0.05) > 0.15 ? Brightness::light : Brightness::dark;
}

ColorScheme ColorScheme::fromSwatch(const Color &primarySwatch, std::optional<Color> accentColor,
                                    std::optional<Color> cardColor, std::optional<Color> errorColor,
                                    Brightness brightness)
{
    const bool dark = brightness == Brightness::dark;
    // Picks the colour drawn on a background: white on a dark colour, black on a light one.
    const auto onColor = [](const Color &color) {
        return estimateBrightnessForColor(color) == Brightness::dark ? Color(0xFFFFFFFFu)
                                                                     : Color(0xFF000000u);
    };
    // Without an accent, secondary is tealAccent shade 200 in dark mode and the primary colour
    // itself in light mode; its on-colour is then derived from whichever was chosen.
    const Color secondary =
        accentColor.value_or(dark ? swatchShade(u"tealAccent", 200) : primarySwatch);
    // A swatch passed as primarySwatch stays a swatch in the scheme, since copying a Color keeps
    // its kind and shades, so it never equals a plain colour of the same value. The defaults
    // depend on brightness: in dark mode the card colour falls back to grey shade 800 and the
    // black and white fills swap.
    return ColorScheme(ColorSchemeBase{
        brightness,
        primarySwatch,
        onColor(primarySwatch),
        secondary,
        onColor(secondary),
        errorColor.value_or(swatchShade(u"red", 700)),
        dark ? Color(0xFF000000u) : Color(0xFFFFFFFFu),
        cardColor.value_or(dark ? swatchShade(u"grey", 800) : Color(0xFFFFFFFFu)),
        dark ? Color(0xFFFFFFFFu) : Color(0xFF000000u),
    });
}

} // namespace pavlune::toolkit
