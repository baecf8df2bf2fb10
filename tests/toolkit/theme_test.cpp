/*
 * Tests the theme layer: how a ColorScheme resolves roles that were never set, role-name lookup,
 * the built-in baseline schemes, and how ThemeData derives colours, a text theme and platform
 * defaults from its inputs. Most checks build a theme through ThemeData::create or ThemeData::make
 * and compare fields with expected colour values. Parameterised suites walk every colour role or
 * text role and name each instance after the role. Text geometry only appears after localized()
 * lays the text theme over a typography for a script category, so every test that checks sizes,
 * weights or heights calls localized() first.
 */
#include "toolkit/color_scheme.h"
#include "toolkit/material_colors.h"
#include "toolkit/text_theme.h"
#include "toolkit/theme_data.h"
#include "toolkit/typography.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace theme_test {

using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// Builds a light scheme with only the eight required roles set, each to a distinct value ending in
// 1 through 8. Any role that is not set then reads back as one of these values, which shows which
// required role it falls back to.
ColorScheme requiredOnly()
{
    return ColorScheme(ColorSchemeBase{Brightness::light, Color(0xFF000001u), Color(0xFF000002u),
                                       Color(0xFF000003u), Color(0xFF000004u), Color(0xFF000005u),
                                       Color(0xFF000006u), Color(0xFF000007u), Color(0xFF000008u)});
}

struct StandInCase
{
    ColorRole role;
    std::uint32_t argb; // the colour read from a scheme that sets only the required roles
};

class ColorSchemeStandIn : public ::testing::TestWithParam<StandInCase>
{
};

// Reads each unset role from a fresh required-only scheme and compares its ARGB value. The role's
// name is streamed after the assertion so that a failing row names its role, and the generator
// lambda of the suite below uses the same name as the instance name.
TEST_P(ColorSchemeStandIn, UnsetRoleReadsItsStandIn)
{
    const auto scheme = requiredOnly();
    EXPECT_EQ(scheme.role(GetParam().role).toARGB32(), GetParam().argb)
        << colorRoleName(GetParam().role).toStdString();
}

// primary 1, onPrimary 2, secondary 3, onSecondary 4, error 5, onError 6, surface 7,
// onSurface 8.
INSTANTIATE_TEST_SUITE_P(
    Roles, ColorSchemeStandIn,
    ::testing::Values(StandInCase{ColorRole::primary, 0xFF000001u},
                      StandInCase{ColorRole::primaryContainer, 0xFF000001u},
                      StandInCase{ColorRole::onPrimaryContainer, 0xFF000002u},
                      StandInCase{ColorRole::secondaryContainer, 0xFF000003u},
                      StandInCase{ColorRole::onSecondaryContainer, 0xFF000004u},
                      StandInCase{ColorRole::tertiary, 0xFF000003u},
                      StandInCase{ColorRole::onTertiary, 0xFF000004u},
                      StandInCase{ColorRole::tertiaryContainer, 0xFF000003u},
                      StandInCase{ColorRole::onTertiaryContainer, 0xFF000004u},
                      StandInCase{ColorRole::errorContainer, 0xFF000005u},
                      StandInCase{ColorRole::onErrorContainer, 0xFF000006u},
                      StandInCase{ColorRole::surfaceContainerLowest, 0xFF000007u},
                      StandInCase{ColorRole::surfaceContainerHigh, 0xFF000007u},
                      StandInCase{ColorRole::surfaceContainerHighest, 0xFF000007u},
                      StandInCase{ColorRole::onSurfaceVariant, 0xFF000008u},
                      StandInCase{ColorRole::outline, 0xFF000008u},
                      StandInCase{ColorRole::outlineVariant, 0xFF000008u},
                      StandInCase{ColorRole::shadow, 0xFF000000u},
                      StandInCase{ColorRole::scrim, 0xFF000000u},
                      StandInCase{ColorRole::inverseSurface, 0xFF000008u},
                      StandInCase{ColorRole::onInverseSurface, 0xFF000007u},
                      StandInCase{ColorRole::inversePrimary, 0xFF000002u},
                      StandInCase{ColorRole::surfaceTint, 0xFF000001u},
                      StandInCase{ColorRole::surfaceDim, 0xFF000007u},
                      StandInCase{ColorRole::surfaceBright, 0xFF000007u}),
    [](const auto &row) { return colorRoleName(row.param.role).toStdString(); });

// Setting tertiary changes what tertiaryContainer falls back to: it now reads the new value
// instead of secondary's 3. onTertiaryContainer still reads onSecondary's 4. The result also
// compares unequal to an untouched required-only scheme, so an explicitly set role takes part in
// equality.
TEST(ColorSchemeTest, ASetTertiaryStandsInForItsContainer)
{
    const auto scheme = requiredOnly().with(ColorRole::tertiary, Color(0xFF0000AAu));
    EXPECT_EQ(scheme.tertiaryContainer(), Color(0xFF0000AAu));
    EXPECT_EQ(scheme.onTertiaryContainer(), Color(0xFF000004u));
    EXPECT_NE(scheme, requiredOnly());
}

// Name lookup is case-sensitive and knows only names in the role list. The loop round-trips every
// index below colorRoleCount through colorRoleName and back, which relies on ColorRole values
// running contiguously from zero.
TEST(ColorSchemeTest, RoleNames)
{
    EXPECT_EQ(colorRoleNamed(u"surfaceContainerHigh"), ColorRole::surfaceContainerHigh);
    EXPECT_FALSE(colorRoleNamed(u"Primary").has_value());
    EXPECT_FALSE(colorRoleNamed(u"background").has_value());
    for (int i = 0; i < colorRoleCount; ++i) {
        const auto role = static_cast<ColorRole>(i);
        EXPECT_EQ(colorRoleNamed(colorRoleName(role)), role);
    }
}

// Both material baselines set every role explicitly, so explicitRole has a value at each index.
// ColorScheme::light leaves tertiary unset, so its tertiary is resolved through the fallback rules
// tested above.
TEST(ColorSchemeTest, MaterialBaselines)
{
    const auto light = ColorScheme::materialLight();
    EXPECT_EQ(light.brightness(), Brightness::light);
    EXPECT_EQ(light.primary(), Color(0xFF6750A4u));
    EXPECT_EQ(light.surface(), Color(0xFFFEF7FFu));
    EXPECT_EQ(light.onSurface(), Color(0xFF1D1B20u));
    EXPECT_EQ(light.outline(), Color(0xFF79747Eu));
    EXPECT_EQ(light.surfaceContainerHighest(), Color(0xFFE6E0E9u));
    // Every role of the baselines is set.
    for (int i = 0; i < colorRoleCount; ++i) {
        EXPECT_TRUE(light.explicitRole(static_cast<ColorRole>(i)).has_value()) << i;
        EXPECT_TRUE(ColorScheme::materialDark().explicitRole(static_cast<ColorRole>(i)).has_value())
            << i;
    }
    EXPECT_EQ(ColorScheme::materialDark().primary(), Color(0xFFD0BCFFu));
    EXPECT_EQ(ColorScheme::light().primary(), Color(0xFF6200EEu));
    EXPECT_FALSE(ColorScheme::light().explicitRole(ColorRole::tertiary).has_value());
}

// Expected geometry for one text role after localisation. letterSpacing and height are plain
// doubles here, so every row expects the member to be set, and 0 means a set zero spacing rather
// than an absent one.
struct GeometryCase
{
    TextRole role;
    double size;
    int weight;
    double letterSpacing;
    double height;
};

class EnglishLikeGeometry : public ::testing::TestWithParam<GeometryCase>
{
};

// A default theme localised with no script category argument must carry full geometry with inherit
// turned off. It must also keep the colour, decoration colour, decoration and font family that
// were already present before localisation.
TEST_P(EnglishLikeGeometry, LocalisedDefaultTheme)
{
    const auto &c = GetParam();
    const auto style = ThemeData().localized().textTheme.style(c.role);
    ASSERT_TRUE(style.has_value());
    EXPECT_FALSE(style->inherit);
    EXPECT_EQ(style->fontSize, c.size);
    EXPECT_EQ(style->fontWeight, FontWeight::fromValue(c.weight));
    EXPECT_EQ(style->letterSpacing, c.letterSpacing);
    EXPECT_EQ(style->height, c.height);
    EXPECT_EQ(style->textBaseline, TextBaseline::alphabetic);
    EXPECT_EQ(style->leadingDistribution, TextLeadingDistribution::even);
    EXPECT_EQ(style->color, Color(0xFF1D1B20u));
    EXPECT_EQ(style->decorationColor, Color(0xFF1D1B20u));
    EXPECT_EQ(style->decoration, TextDecoration::none());
    EXPECT_EQ(style->fontFamily, u"Segoe UI"_s);
}

// Each row gives one role's font size, weight value, letter spacing and height multiplier.
// FontWeight::fromValue turns the weight into the enum form the style stores.
INSTANTIATE_TEST_SUITE_P(
    Roles, EnglishLikeGeometry,
    ::testing::Values(GeometryCase{TextRole::displayLarge, 57, 400, -0.25, 1.12},
                      GeometryCase{TextRole::displayMedium, 45, 400, 0, 1.16},
                      GeometryCase{TextRole::displaySmall, 36, 400, 0, 1.22},
                      GeometryCase{TextRole::headlineLarge, 32, 400, 0, 1.25},
                      GeometryCase{TextRole::headlineMedium, 28, 400, 0, 1.29},
                      GeometryCase{TextRole::headlineSmall, 24, 400, 0, 1.33},
                      GeometryCase{TextRole::titleLarge, 22, 400, 0, 1.27},
                      GeometryCase{TextRole::titleMedium, 16, 500, 0.15, 1.5},
                      GeometryCase{TextRole::titleSmall, 14, 500, 0.1, 1.43},
                      GeometryCase{TextRole::bodyLarge, 16, 400, 0.5, 1.5},
                      GeometryCase{TextRole::bodyMedium, 14, 400, 0.25, 1.43},
                      GeometryCase{TextRole::bodySmall, 12, 400, 0.4, 1.33},
                      GeometryCase{TextRole::labelLarge, 14, 500, 0.1, 1.43},
                      GeometryCase{TextRole::labelMedium, 12, 500, 0.5, 1.33},
                      GeometryCase{TextRole::labelSmall, 11, 500, 0.5, 1.45}),
    [](const auto &row) { return textRoleName(row.param.role).toStdString(); });

// A default-constructed ThemeData equals the create(), light() and fallback() forms. fallback()
// hands back the same object on every call, as the address comparison shows.
TEST(ThemeDataTest, MaterialThreeDefaults)
{
    const ThemeData theme;
    EXPECT_EQ(theme, ThemeData::create());
    EXPECT_EQ(theme, ThemeData::light());
    EXPECT_EQ(theme, ThemeData::fallback());
    EXPECT_EQ(&ThemeData::fallback(), &ThemeData::fallback());
    EXPECT_TRUE(theme.useMaterial3);
    EXPECT_EQ(theme.brightness, Brightness::light);
    EXPECT_EQ(theme.colorScheme, ColorScheme::materialLight());
    EXPECT_EQ(theme.primaryColor, Color(0xFF6750A4u));
    EXPECT_EQ(theme.scaffoldBackgroundColor, Color(0xFFFEF7FFu));
    EXPECT_EQ(theme.canvasColor, Color(0xFFFEF7FFu));
    EXPECT_EQ(theme.cardColor, Color(0xFFFEF7FFu));
    EXPECT_EQ(theme.dividerColor, Color(0xFF79747Eu));
    EXPECT_EQ(theme.disabledColor, Color(0x61000000u));
    EXPECT_EQ(theme.hintColor, Color(0x99000000u));
    // Before localisation the text theme has colours and family but no geometry.
    const auto body = theme.textTheme.style(TextRole::bodyMedium);
    ASSERT_TRUE(body.has_value());
    // Before localisation the style still inherits and has no font size; localized() supplies
    // both.
    EXPECT_TRUE(body->inherit);
    EXPECT_FALSE(body->fontSize.has_value());
    EXPECT_EQ(body->color, Color(0xFF1D1B20u));
}

// A dark theme takes its colours from the dark baseline, and its disabled and hint colours use
// white with the same alpha pattern as the light theme's black ones.
TEST(ThemeDataTest, DarkAndGivenScheme)
{
    const auto dark = ThemeData::dark();
    EXPECT_EQ(dark.brightness, Brightness::dark);
    EXPECT_EQ(dark.primaryColor, Color(0xFF141218u)); // the surface in a dark theme
    EXPECT_EQ(dark.disabledColor, Color(0x62FFFFFFu));
    EXPECT_EQ(dark.hintColor, Color(0x99FFFFFFu));
    EXPECT_EQ(dark.textTheme.style(TextRole::titleLarge)->color, Color(0xFFE6E0E9u));

    // The brightness follows a given scheme; its unset roles stand in.
    const auto custom = ThemeData::create(std::nullopt, ColorScheme::dark());
    EXPECT_EQ(custom.brightness, Brightness::dark);
    EXPECT_EQ(custom.dividerColor, Color(0xFFFFFFFFu)); // outline falls back to onSurface
    // The text colour also comes from the given scheme rather than from the material dark
    // baseline.
    EXPECT_EQ(custom.textTheme.style(TextRole::bodyLarge)->color, Color(0xFFFFFFFFu));
}

// The given text theme sets only fontSize for bodyLarge. After localisation the weight still comes
// from the typography and the colour from the scheme, so the given style is laid over the role
// rather than replacing it.
TEST(ThemeDataTest, GivenTextThemeMergesOverTheTypography)
{
    TextStyle big;
    big.fontSize = 40;
    const auto theme =
        ThemeData::create(std::nullopt, std::nullopt, TextTheme().with(TextRole::bodyLarge, big));
    const auto style = theme.localized().textTheme.style(TextRole::bodyLarge);
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->fontSize, 40.0);
    EXPECT_EQ(style->fontWeight, FontWeight::w400());
    EXPECT_EQ(style->color, Color(0xFF1D1B20u));
}

// Members set on only one side of a merge combine within a role. Roles that only the argument sets
// are taken whole, and roles that neither side sets stay empty. Role-name lookup is case-sensitive
// and rejects names outside the role list, such as "caption".
TEST(TextThemeTest, MergeKeepsUnsetRolesAndRoleNames)
{
    TextStyle a;
    a.fontSize = 10;
    TextStyle b;
    b.height = 2;
    const auto merged =
        TextTheme()
            .with(TextRole::labelSmall, a)
            .merge(TextTheme().with(TextRole::labelSmall, b).with(TextRole::titleSmall, b));
    EXPECT_EQ(merged.style(TextRole::labelSmall)->fontSize, 10.0);
    EXPECT_EQ(merged.style(TextRole::labelSmall)->height, 2.0);
    EXPECT_EQ(merged.style(TextRole::titleSmall), b);
    EXPECT_FALSE(merged.style(TextRole::bodySmall).has_value());
    EXPECT_EQ(textRoleNamed(u"labelSmall"), TextRole::labelSmall);
    EXPECT_FALSE(textRoleNamed(u"caption").has_value());
    EXPECT_FALSE(textRoleNamed(u"BodyMedium").has_value());
}

// -- Material 2 --

TEST(ThemeDataTest, MaterialTwoDefaults)
{
    // make takes designated-initialiser options. Turning useMaterial3 off selects the
    // swatch-driven colours and the 2014 typography, and the result equals light(false), so both
    // entry points build the same theme.
    const auto theme = ThemeData::make({.useMaterial3 = false});
    EXPECT_FALSE(theme.useMaterial3);
    EXPECT_EQ(theme, ThemeData::light(false));
    EXPECT_EQ(theme.primaryColor, *materialColor(u"blue"));
    EXPECT_EQ(theme.canvasColor, Color(0xFFFAFAFAu)); // grey[50]
    EXPECT_EQ(theme.scaffoldBackgroundColor, Color(0xFFFAFAFAu));
    EXPECT_EQ(theme.cardColor, Color(0xFFFFFFFFu));
    EXPECT_EQ(theme.dividerColor, Color(0x1F000000u));
    EXPECT_EQ(theme.disabledColor, Color(0x61000000u));
    EXPECT_EQ(theme.hintColor, Color(0x99000000u));
    // The scheme comes from the blue swatch.
    const auto &scheme = theme.colorScheme;
    EXPECT_EQ(scheme.primary(), *materialColor(u"blue"));
    EXPECT_EQ(scheme.secondary().toARGB32(), 0xFF2196F3u);
    EXPECT_EQ(scheme.onPrimary(), Color(0xFFFFFFFFu));
    EXPECT_EQ(scheme.onSecondary(), Color(0xFFFFFFFFu));
    EXPECT_EQ(scheme.surface(), Color(0xFFFFFFFFu));
    EXPECT_EQ(scheme.onSurface(), Color(0xFF000000u));
    EXPECT_EQ(scheme.error(), Color(0xFFD32F2Fu)); // red[700]
    EXPECT_EQ(scheme.onError(), Color(0xFFFFFFFFu));
    // The 2014 typography, with the Windows font and the per-role greys.
    EXPECT_EQ(theme.textTheme.style(TextRole::displayLarge)->color, Color(0x8A000000u));
    EXPECT_EQ(theme.textTheme.style(TextRole::bodyMedium)->color, Color(0xDD000000u));
    EXPECT_EQ(theme.textTheme.style(TextRole::labelSmall)->color, Color(0xFF000000u));
    EXPECT_EQ(theme.textTheme.style(TextRole::bodyMedium)->fontFamily, u"Segoe UI"_s);
}

// A Material 2 dark theme takes primary, canvas and card colours from fixed greys instead of from
// its scheme, and the scheme's surface matches the card colour.
TEST(ThemeDataTest, MaterialTwoDark)
{
    const auto theme = ThemeData::dark(false);
    EXPECT_EQ(theme.primaryColor, Color(0xFF212121u)); // grey[900]
    EXPECT_EQ(theme.canvasColor, Color(0xFF303030u));  // grey[850]
    EXPECT_EQ(theme.scaffoldBackgroundColor, Color(0xFF303030u));
    EXPECT_EQ(theme.cardColor, Color(0xFF424242u)); // grey[800]
    EXPECT_EQ(theme.dividerColor, Color(0x1FFFFFFFu));
    EXPECT_EQ(theme.disabledColor, Color(0x62FFFFFFu));
    EXPECT_EQ(theme.hintColor, Color(0x99FFFFFFu));
    const auto &scheme = theme.colorScheme;
    EXPECT_EQ(scheme.brightness(), Brightness::dark);
    EXPECT_EQ(scheme.secondary().toARGB32(), 0xFF64FFDAu); // tealAccent[200]
    EXPECT_EQ(scheme.onSecondary(), Color(0xFF000000u));
    EXPECT_EQ(scheme.surface(), Color(0xFF424242u));
    EXPECT_EQ(scheme.onSurface(), Color(0xFFFFFFFFu));
    EXPECT_EQ(scheme.onError(), Color(0xFF000000u));
    // Dark text colours are white with a per-role alpha, so displayLarge and titleLarge differ.
    EXPECT_EQ(theme.textTheme.style(TextRole::displayLarge)->color, Color(0xB3FFFFFFu));
    EXPECT_EQ(theme.textTheme.style(TextRole::titleLarge)->color, Color(0xFFFFFFFFu));
}

// A primarySwatch sets both primaryColor and the scheme's primary, so the swatch replaces the
// default blue throughout.
TEST(ThemeDataTest, MaterialTwoSwatchSeedAndScheme)
{
    const Color purple = *materialColor(u"purple");
    const auto swatched = ThemeData::make({.useMaterial3 = false, .primarySwatch = purple});
    EXPECT_EQ(swatched.primaryColor, purple);
    EXPECT_EQ(swatched.colorScheme.primary(), purple);
    EXPECT_EQ(swatched.colorScheme.secondary().toARGB32(), 0xFF9C27B0u);

    // A seed switches a Material 2 theme to the seeded scheme's colours, keeping the 2014 text.
    const auto seeded =
        ThemeData::make({.useMaterial3 = false, .colorSchemeSeed = Color(0xFF2196F3u)});
    EXPECT_FALSE(seeded.useMaterial3);
    // The scheme is exactly fromSeed's output for the seed. primaryColor and the scaffold
    // background follow that scheme rather than a swatch.
    EXPECT_EQ(seeded.colorScheme, ColorScheme::fromSeed(Color(0xFF2196F3u)));
    EXPECT_EQ(seeded.primaryColor, Color(0xFF36618Eu));
    EXPECT_EQ(seeded.scaffoldBackgroundColor, Color(0xFFF8F9FFu));
    // A labelSmall size of 10 is the 2014 geometry (the 2021 size is 11), so the seed changed the
    // colours but not the typography.
    EXPECT_EQ(seeded.localized().textTheme.style(TextRole::labelSmall)->fontSize, 10.0);

    // A given scheme without a seed keeps Material 2's swatch-driven colours around it.
    const auto schemed =
        ThemeData::make({.useMaterial3 = false, .colorScheme = ColorScheme::light()});
    EXPECT_EQ(schemed.colorScheme, ColorScheme::light());
    // Without a seed, a given scheme replaces only colorScheme; primaryColor and canvasColor keep
    // the blue-swatch values.
    EXPECT_EQ(schemed.primaryColor, *materialColor(u"blue"));
    EXPECT_EQ(schemed.canvasColor, Color(0xFFFAFAFAu));
}

// Explicit colours override the derived ones field by field. primaryColor and the scaffold
// background take the given values, while canvasColor is still derived from the dark scheme's
// surface.
TEST(ThemeDataTest, GivenColoursWin)
{
    const auto theme = ThemeData::make({.brightness = Brightness::dark,
                                        .primaryColor = Color(0xFF010203u),
                                        .scaffoldBackgroundColor = Color(0xFF040506u)});
    EXPECT_EQ(theme.colorScheme, ColorScheme::materialDark());
    EXPECT_EQ(theme.primaryColor, Color(0xFF010203u));
    EXPECT_EQ(theme.scaffoldBackgroundColor, Color(0xFF040506u));
    EXPECT_EQ(theme.canvasColor, ColorScheme::materialDark().surface());
    // A seed follows the theme's brightness.
    const auto seededDark =
        ThemeData::make({.brightness = Brightness::dark, .colorSchemeSeed = Color(0xFF2196F3u)});
    // The seeded scheme is built in its dark form, and the theme's primaryColor comes from that
    // scheme rather than from the seed itself.
    EXPECT_EQ(seededDark.colorScheme.primary(), Color(0xFFA0CAFDu));
    EXPECT_EQ(seededDark.primaryColor, Color(0xFF111418u));
}

// One row: a material colour name and the onPrimary value expected from fromSwatch.
struct SwatchCase
{
    const char *swatch;
    std::uint32_t onPrimary;
};

// The "on" colours of `fromSwatch` follow the estimated brightness of the swatch.
TEST(ColorSchemeTest, FromSwatchOnColoursFollowBrightness)
{
    // onPrimary and onSecondary must both equal the row's single value, so fromSwatch picks one
    // contrast colour per swatch. The scheme's secondary is the swatch itself.
    const SwatchCase cases[] = {{"blue", 0xFFFFFFFFu},  {"purple", 0xFFFFFFFFu},
                                {"amber", 0xFF000000u}, {"yellow", 0xFF000000u},
                                {"teal", 0xFFFFFFFFu},  {"lime", 0xFF000000u}};
    for (const auto &c : cases) {
        const auto swatch = *materialColor(QString::fromLatin1(c.swatch));
        const auto scheme = ColorScheme::fromSwatch(swatch);
        EXPECT_EQ(scheme.onPrimary().toARGB32(), c.onPrimary) << c.swatch;
        EXPECT_EQ(scheme.onSecondary().toARGB32(), c.onPrimary) << c.swatch;
        EXPECT_EQ(scheme.secondary(), swatch) << c.swatch;
    }
}

// estimateBrightnessForColor classifies each named material colour. Neighbouring hues can fall on
// different sides, such as orange and deepOrange, or yellow and amber against blue.
TEST(ColorSchemeTest, EstimatedBrightnessOfMaterialColours)
{
    const std::pair<const char16_t *, Brightness> cases[] = {
        {u"white", Brightness::light},     {u"black", Brightness::dark},
        {u"blue", Brightness::dark},       {u"yellow", Brightness::light},
        {u"deepOrange", Brightness::dark}, {u"orange", Brightness::light},
        {u"lime", Brightness::light},      {u"grey", Brightness::light},
        {u"teal", Brightness::dark},       {u"indigo", Brightness::dark},
    };
    for (const auto &[name, brightness] : cases) {
        EXPECT_EQ(estimateBrightnessForColor(*materialColor(QString::fromUtf16(name))), brightness)
            << QString::fromUtf16(name).toStdString();
    }
}

// -- Typography --

TEST(TypographyTest, PlatformFamilies)
{
    // Every role in both the black and the white 2014 sets carries the platform's family and no
    // decoration. The role index is streamed so a failure points at the role.
    const std::pair<TargetPlatform, QString> cases[] = {
        {TargetPlatform::windows, u"Segoe UI"_s},
        {TargetPlatform::android, u"Roboto"_s},
        {TargetPlatform::linux, u"Roboto"_s},
        {TargetPlatform::macOS, u".AppleSystemUIFont"_s},
    };
    for (const auto &[platform, family] : cases) {
        const auto typography = Typography::material2014(platform);
        for (int i = 0; i < textRoleCount; ++i) {
            const auto role = static_cast<TextRole>(i);
            EXPECT_EQ(typography.black.style(role)->fontFamily, family) << i;
            EXPECT_EQ(typography.white.style(role)->fontFamily, family) << i;
            EXPECT_EQ(typography.black.style(role)->decoration, TextDecoration::none());
        }
    }
    // The iOS set splits families by role: titleLarge uses the display family and titleMedium the
    // text family.
    const auto cupertino = Typography::blackFor(TargetPlatform::iOS);
    EXPECT_EQ(cupertino.style(TextRole::titleLarge)->fontFamily, u"CupertinoSystemDisplay"_s);
    EXPECT_EQ(cupertino.style(TextRole::titleMedium)->fontFamily, u"CupertinoSystemText"_s);
}

// material2021 gives every role in each set one colour, with a matching decoration colour, taken
// from the scheme. For the light baseline, black is onSurface and white is surface, the values
// checked in MaterialBaselines. For the dark baseline, black gets the dark surface.
TEST(TypographyTest, Material2021ColoursEveryRoleForTheScheme)
{
    const auto light = Typography::material2021(previewPlatform, ColorScheme::materialLight());
    const auto dark = Typography::material2021(previewPlatform, ColorScheme::materialDark());
    for (int i = 0; i < textRoleCount; ++i) {
        const auto role = static_cast<TextRole>(i);
        EXPECT_EQ(light.black.style(role)->color, Color(0xFF1D1B20u)) << i;
        EXPECT_EQ(light.black.style(role)->decorationColor, Color(0xFF1D1B20u)) << i;
        EXPECT_EQ(light.white.style(role)->color, Color(0xFFFEF7FFu)) << i;
        EXPECT_EQ(dark.black.style(role)->color, Color(0xFF141218u)) << i;
        EXPECT_EQ(dark.white.style(role)->color, Color(0xFFE6E0E9u)) << i;
    }
}

// letterSpacing and height are optional because the 2014 geometry leaves them unset for most
// roles. An empty value expects the member to stay unset.
struct ScriptGeometryCase
{
    bool material3;
    ScriptCategory category;
    TextRole role;
    double size;
    int weight;
    std::optional<double> letterSpacing;
    std::optional<double> height;
    TextBaseline baseline;
};

class ScriptGeometry : public ::testing::TestWithParam<ScriptGeometryCase>
{
};

// Theme.of's localisation lays the text theme over its own typography's geometry: 2014 for
// Material 2, 2021 for Material 3, per script category.
TEST_P(ScriptGeometry, LocalisedTextTheme)
{
    const auto &c = GetParam();
    const auto theme = ThemeData::make({.useMaterial3 = c.material3});
    const auto style = theme.localized(c.category).textTheme.style(c.role);
    ASSERT_TRUE(style.has_value());
    EXPECT_FALSE(style->inherit);
    EXPECT_EQ(style->fontSize, c.size);
    EXPECT_EQ(style->fontWeight, FontWeight::fromValue(c.weight));
    EXPECT_EQ(style->letterSpacing, c.letterSpacing);
    EXPECT_EQ(style->height, c.height);
    EXPECT_EQ(style->textBaseline, c.baseline);
    // Only the 2021 typography sets leadingDistribution, so whether it is present must match
    // material3.
    EXPECT_EQ(style->leadingDistribution.has_value(), c.material3);
    EXPECT_EQ(style->fontFamily, u"Segoe UI"_s);
}

// Short aliases keep the rows below on one line each.
constexpr auto englishLike = ScriptCategory::englishLike;
constexpr auto dense = ScriptCategory::dense;
constexpr auto tall = ScriptCategory::tall;
constexpr auto alphabetic = TextBaseline::alphabetic;
constexpr auto ideographic = TextBaseline::ideographic;

// The Material 2 rows differ by category. Dense uses the ideographic baseline with sizes one
// larger (21 against 20, 15 against 14), and tall uses heavier weights (400 against 100, 700
// against 500). The two Material 3 rows keep the English-like 2021 size, spacing and height but
// take each category's baseline.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptGeometry,
    ::testing::Values(
        ScriptGeometryCase{
            false, englishLike, TextRole::displayLarge, 112, 100, {}, {}, alphabetic},
        ScriptGeometryCase{false, englishLike, TextRole::titleLarge, 20, 500, {}, {}, alphabetic},
        ScriptGeometryCase{false, englishLike, TextRole::titleSmall, 14, 500, 0.1, {}, alphabetic},
        ScriptGeometryCase{false, englishLike, TextRole::bodyLarge, 14, 500, {}, {}, alphabetic},
        ScriptGeometryCase{false, englishLike, TextRole::bodyMedium, 14, 400, {}, {}, alphabetic},
        ScriptGeometryCase{false, englishLike, TextRole::labelSmall, 10, 400, 1.5, {}, alphabetic},
        ScriptGeometryCase{false, dense, TextRole::titleLarge, 21, 500, {}, {}, ideographic},
        ScriptGeometryCase{false, dense, TextRole::bodyMedium, 15, 400, {}, {}, ideographic},
        ScriptGeometryCase{false, tall, TextRole::displayLarge, 112, 400, {}, {}, alphabetic},
        ScriptGeometryCase{false, tall, TextRole::bodyLarge, 15, 700, {}, {}, alphabetic},
        ScriptGeometryCase{false, tall, TextRole::labelLarge, 15, 700, {}, {}, alphabetic},
        ScriptGeometryCase{true, dense, TextRole::bodyMedium, 14, 400, 0.25, 1.43, ideographic},
        ScriptGeometryCase{true, tall, TextRole::titleMedium, 16, 500, 0.15, 1.5, alphabetic}));

// -- Platform defaults --

TEST(ThemeDataTest, DensityAndTapTargetsFollowThePlatform)
{
    // A default ThemeData targets windows, which gives compact density and shrink-wrapped tap
    // targets. Compact's -2 per axis yields a base size adjustment of -8 on each axis.
    const ThemeData preview;
    EXPECT_EQ(preview.platform, TargetPlatform::windows);
    EXPECT_EQ(preview.visualDensity, VisualDensity::compact());
    EXPECT_EQ(preview.visualDensity.baseSizeAdjustment(), (Offset{-8, -8}));
    EXPECT_EQ(preview.materialTapTargetSize, MaterialTapTargetSize::shrinkWrap);

    // iOS and fuchsia get standard density, while linux and macOS match the windows defaults.
    for (auto platform : {TargetPlatform::iOS, TargetPlatform::fuchsia}) {
        EXPECT_EQ(ThemeData::make({.platform = platform}).visualDensity, VisualDensity::standard());
    }
    for (auto platform : {TargetPlatform::linux, TargetPlatform::macOS}) {
        const auto desktop = ThemeData::make({.platform = platform});
        EXPECT_EQ(desktop.visualDensity, VisualDensity::compact());
        EXPECT_EQ(desktop.materialTapTargetSize, MaterialTapTargetSize::shrinkWrap);
    }
    // Android pads tap targets to full size and uses its own font family in the text theme.
    const auto phone = ThemeData::make({.platform = TargetPlatform::android});
    EXPECT_EQ(phone.visualDensity, VisualDensity::standard());
    EXPECT_EQ(phone.materialTapTargetSize, MaterialTapTargetSize::padded);
    EXPECT_EQ(phone.textTheme.style(TextRole::bodyMedium)->fontFamily, u"Roboto"_s);

    // A given density wins over the platform default; comfortable is -1 on each axis, and toString
    // prints both components with a trailing ".0".
    const auto given = ThemeData::make({.visualDensity = VisualDensity::comfortable()});
    EXPECT_EQ(given.visualDensity, (VisualDensity{-1, -1}));
    EXPECT_EQ(VisualDensity::compact().toString(), u"VisualDensity(h: -2.0, v: -2.0)"_s);
}

} // namespace

} // namespace theme_test
