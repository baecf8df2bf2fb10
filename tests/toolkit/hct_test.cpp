/*
 * Tests the colour science behind generated schemes: CAM16 appearance values of the primaries, HCT
 * tone, and the solver that turns hue, chroma and tone back into sRGB. It also covers tonal
 * palettes, contrast ratios between tones, and ColorScheme::fromSeed against reference schemes at
 * several brightness and contrast settings. Expected colours are compared as strings made by hex,
 * so a failure prints readable ARGB values instead of decimal integers. Tolerances are loose where
 * the solver rounds to bytes and exact where whole colours are compared.
 */
#include "toolkit/color_scheme.h"
#include "toolkit/hct.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace pavlune::toolkit;

namespace {

// Formats a colour as "0x" and eight upper-case hex digits. The buffer holds those ten characters
// plus the terminating NUL, and snprintf bounded by sizeof text cannot write past it.
std::string hex(std::uint32_t argb)
{
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", argb);
    return text;
}

// -- CAM16 and HCT --

struct CamCase
{
    // The expected CAM16 hue in degrees, chroma and lightness j of argb, each checked to within
    // 0.001.
    std::uint32_t argb;
    double hue;
    double chroma;
    double j;
};

class Cam16Vectors : public testing::TestWithParam<CamCase>
{
};

TEST_P(Cam16Vectors, HueChromaAndLightnessOfThePrimaries)
{
    const auto &c = GetParam();
    const auto cam = colorscience::Cam16::fromArgb(c.argb);
    EXPECT_NEAR(cam.hue, c.hue, 0.001) << hex(c.argb);
    EXPECT_NEAR(cam.chroma, c.chroma, 0.001) << hex(c.argb);
    EXPECT_NEAR(cam.j, c.j, 0.001) << hex(c.argb);
}

// Black gives zeros throughout, while white keeps a chroma of about 2.9 and a hue of its own.
INSTANTIATE_TEST_SUITE_P(Colors, Cam16Vectors,
                         testing::Values(CamCase{0xFFFF0000u, 27.408, 113.357, 46.445},
                                         CamCase{0xFF00FF00u, 142.139, 108.410, 79.331},
                                         CamCase{0xFF0000FFu, 282.788, 87.230, 25.465},
                                         CamCase{0xFFFFFFFFu, 209.492, 2.869, 100.0},
                                         CamCase{0xFF000000u, 0.0, 0.0, 0.0}));

TEST(HctTest, ToneIsLstar)
{
    EXPECT_NEAR(Hct::fromArgb(0xFF6750A4u).tone(), 40.083, 0.001);
    EXPECT_NEAR(Hct::fromArgb(0xFFFF0000u).tone(), 53.233, 0.001);
    EXPECT_DOUBLE_EQ(Hct::fromArgb(0xFFFFFFFFu).tone(), 100.0);
    // The two conversions are inverse functions, so L* 37.5 taken to Y and back must come out
    // within 1e-9.
    EXPECT_NEAR(colorscience::lstarFromY(colorscience::yFromLstar(37.5)), 37.5, 1e-9);
}

// Every reachable HCT maps back to itself: the solver's colour has the asked hue, chroma and
// tone within rounding to bytes, or, when sRGB cannot reach the chroma, less chroma and the
// asked tone.
TEST(HctTest, SolverRoundTripsAcrossTheGamut)
{
    int checked = 0;
    // Hue runs 15, 45, ..., 345 (12 values), chroma runs 0 to 100 in tens (11 values) and tone
    // runs 20 to 80 in tens (7 values). That gives 12 × 11 × 7 = 924 requests, which the final
    // count confirms.
    for (int hue = 15; hue < 360; hue += 30) {
        for (int chroma = 0; chroma <= 100; chroma += 10) {
            for (int tone = 20; tone <= 80; tone += 10) {
                const Hct hct = Hct::from(hue, chroma, tone);
                // Tone is held to half a unit. Chroma may only fall short, with 2.5 of slack above
                // the request to allow for byte rounding.
                EXPECT_NEAR(hct.tone(), tone, 0.5) << hue << ' ' << chroma << ' ' << tone;
                EXPECT_LE(hct.chroma(), chroma + 2.5) << hue << ' ' << chroma << ' ' << tone;
                // Hue is compared only when the result carries more than 5 of chroma, since near
                // grey a byte of rounding can move the hue a long way, and a request for chroma 0
                // has no hue to keep.
                if (chroma > 0 && hct.chroma() > 5.0) {
                    const double delta = std::abs(hct.hue() - hue);
                    // The difference is taken around the circle: asking for 345 and getting 5
                    // gives a delta of 340, and min(340, 20) = 20.
                    EXPECT_LE(std::min(delta, 360 - delta), 4.0)
                        << hue << ' ' << chroma << ' ' << tone;
                }
                ++checked;
            }
        }
    }
    // The count makes a changed loop bound that shrinks the grid fail instead of passing
    // unnoticed.
    EXPECT_EQ(checked, 12 * 11 * 7);
}

TEST(HctTest, ColoursRoundTripThroughTheirOwnHct)
{
    for (std::uint32_t argb : {0xFF6750A4u, 0xFF2196F3u, 0xFF00FF00u, 0xFFFFA500u, 0xFF123456u,
                               0xFFB3261Eu, 0xFF808080u}) {
        const Hct hct = Hct::fromArgb(argb);
        // Solving an existing colour's own hue, chroma and tone must reproduce its exact bytes,
        // including the grey and pure green in the list.
        EXPECT_EQ(hex(Hct::solve(hct.hue(), hct.chroma(), hct.tone())), hex(argb));
    }
}

// -- Tonal palettes --

struct ToneCase
{
    double tone;
    std::uint32_t argb;
};

class BluePalette : public testing::TestWithParam<ToneCase>
{
};

TEST_P(BluePalette, ToneOfPureBlue)
{
    // Each row asks the palette built from pure blue for one tone and expects exact bytes. The
    // ends give black at 0 and white at 100.
    const auto palette = TonalPalette::fromArgb(0xFF0000FFu);
    EXPECT_EQ(hex(palette.tone(GetParam().tone)), hex(GetParam().argb)) << GetParam().tone;
}

INSTANTIATE_TEST_SUITE_P(Tones, BluePalette,
                         testing::Values(ToneCase{0, 0xFF000000u}, ToneCase{3, 0xFF00003Cu},
                                         ToneCase{10, 0xFF00006Eu}, ToneCase{20, 0xFF0001ACu},
                                         ToneCase{30, 0xFF0000EFu}, ToneCase{40, 0xFF343DFFu},
                                         ToneCase{50, 0xFF5A64FFu}, ToneCase{60, 0xFF7C84FFu},
                                         ToneCase{70, 0xFF9DA3FFu}, ToneCase{80, 0xFFBEC2FFu},
                                         ToneCase{90, 0xFFE0E0FFu}, ToneCase{95, 0xFFF1EFFFu},
                                         ToneCase{99, 0xFFFFFBFFu}, ToneCase{100, 0xFFFFFFFFu}));

TEST(ContrastTest, RatiosAndTargetTones)
{
    // Tone 0 against tone 100 is black against white, the largest possible ratio of 21. Equal
    // tones give 1.
    EXPECT_NEAR(colorscience::contrastRatioOfTones(0, 100), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(colorscience::contrastRatioOfTones(40, 40), 1.0);
    // lighterTone must return a tone above 30 whose ratio against 30 reaches at least 4.5. The
    // unreachable cases below are compared exactly against the -1 result.
    const double lighter = colorscience::lighterTone(30, 4.5);
    ASSERT_GT(lighter, 30);
    EXPECT_GE(colorscience::contrastRatioOfTones(30, lighter), 4.5);
    EXPECT_EQ(colorscience::lighterTone(90, 7.0), -1.0); // nothing is light enough
    EXPECT_EQ(colorscience::darkerTone(10, 7.0), -1.0);  // nothing is dark enough
}

// -- ColorScheme.fromSeed --

struct SeedCase
{
    // The role under test and its expected colours in a light and a dark scheme from the same
    // seed.
    ColorRole role;
    std::uint32_t light;
    std::uint32_t dark;
};

// Flutter's scheme for `Colors.blue` (0xFF2196F3), light and dark.
class BlueSeedScheme : public testing::TestWithParam<SeedCase>
{
};

TEST_P(BlueSeedScheme, MatchesFlutter)
{
    const auto &c = GetParam();
    const Color seed(0xFF2196F3u);
    // The call without a brightness is checked against the light column.
    EXPECT_EQ(hex(ColorScheme::fromSeed(seed).role(c.role).toARGB32()), hex(c.light));
    EXPECT_EQ(hex(ColorScheme::fromSeed(seed, Brightness::dark).role(c.role).toARGB32()),
              hex(c.dark));
}

// Roles named ...Fixed carry the same colour in both columns, while every other role differs
// between light and dark except shadow and scrim, which are black in both. Each row's test name
// comes from colorRoleName.
INSTANTIATE_TEST_SUITE_P(
    Roles, BlueSeedScheme,
    testing::Values(SeedCase{ColorRole::primary, 0xFF36618Eu, 0xFFA0CAFDu},
                    SeedCase{ColorRole::onPrimary, 0xFFFFFFFFu, 0xFF003258u},
                    SeedCase{ColorRole::primaryContainer, 0xFFD1E4FFu, 0xFF194975u},
                    SeedCase{ColorRole::onPrimaryContainer, 0xFF001D36u, 0xFFD1E4FFu},
                    SeedCase{ColorRole::primaryFixed, 0xFFD1E4FFu, 0xFFD1E4FFu},
                    SeedCase{ColorRole::primaryFixedDim, 0xFFA0CAFDu, 0xFFA0CAFDu},
                    SeedCase{ColorRole::onPrimaryFixed, 0xFF001D36u, 0xFF001D36u},
                    SeedCase{ColorRole::onPrimaryFixedVariant, 0xFF194975u, 0xFF194975u},
                    SeedCase{ColorRole::secondary, 0xFF535F70u, 0xFFBBC7DBu},
                    SeedCase{ColorRole::onSecondary, 0xFFFFFFFFu, 0xFF253140u},
                    SeedCase{ColorRole::secondaryContainer, 0xFFD7E3F7u, 0xFF3B4858u},
                    SeedCase{ColorRole::onSecondaryContainer, 0xFF101C2Bu, 0xFFD7E3F7u},
                    SeedCase{ColorRole::secondaryFixed, 0xFFD7E3F7u, 0xFFD7E3F7u},
                    SeedCase{ColorRole::secondaryFixedDim, 0xFFBBC7DBu, 0xFFBBC7DBu},
                    SeedCase{ColorRole::onSecondaryFixed, 0xFF101C2Bu, 0xFF101C2Bu},
                    SeedCase{ColorRole::onSecondaryFixedVariant, 0xFF3B4858u, 0xFF3B4858u},
                    SeedCase{ColorRole::tertiary, 0xFF6B5778u, 0xFFD6BEE4u},
                    SeedCase{ColorRole::onTertiary, 0xFFFFFFFFu, 0xFF3B2948u},
                    SeedCase{ColorRole::tertiaryContainer, 0xFFF2DAFFu, 0xFF523F5Fu},
                    SeedCase{ColorRole::onTertiaryContainer, 0xFF251431u, 0xFFF2DAFFu},
                    SeedCase{ColorRole::tertiaryFixed, 0xFFF2DAFFu, 0xFFF2DAFFu},
                    SeedCase{ColorRole::tertiaryFixedDim, 0xFFD6BEE4u, 0xFFD6BEE4u},
                    SeedCase{ColorRole::onTertiaryFixed, 0xFF251431u, 0xFF251431u},
                    SeedCase{ColorRole::onTertiaryFixedVariant, 0xFF523F5Fu, 0xFF523F5Fu},
                    SeedCase{ColorRole::error, 0xFFBA1A1Au, 0xFFFFB4ABu},
                    SeedCase{ColorRole::onError, 0xFFFFFFFFu, 0xFF690005u},
                    SeedCase{ColorRole::errorContainer, 0xFFFFDAD6u, 0xFF93000Au},
                    SeedCase{ColorRole::onErrorContainer, 0xFF410002u, 0xFFFFDAD6u},
                    SeedCase{ColorRole::outline, 0xFF73777Fu, 0xFF8D9199u},
                    SeedCase{ColorRole::outlineVariant, 0xFFC3C7CFu, 0xFF43474Eu},
                    SeedCase{ColorRole::surface, 0xFFF8F9FFu, 0xFF111418u},
                    SeedCase{ColorRole::surfaceBright, 0xFFF8F9FFu, 0xFF36393Eu},
                    SeedCase{ColorRole::surfaceDim, 0xFFD8DAE0u, 0xFF111418u},
                    SeedCase{ColorRole::surfaceContainerLowest, 0xFFFFFFFFu, 0xFF0B0E13u},
                    SeedCase{ColorRole::surfaceContainerLow, 0xFFF2F3FAu, 0xFF191C20u},
                    SeedCase{ColorRole::surfaceContainer, 0xFFECEEF4u, 0xFF1D2024u},
                    SeedCase{ColorRole::surfaceContainerHigh, 0xFFE6E8EEu, 0xFF272A2Fu},
                    SeedCase{ColorRole::surfaceContainerHighest, 0xFFE1E2E8u, 0xFF32353Au},
                    SeedCase{ColorRole::onSurface, 0xFF191C20u, 0xFFE1E2E8u},
                    SeedCase{ColorRole::onSurfaceVariant, 0xFF43474Eu, 0xFFC3C7CFu},
                    SeedCase{ColorRole::inverseSurface, 0xFF2E3135u, 0xFFE1E2E8u},
                    SeedCase{ColorRole::onInverseSurface, 0xFFEFF0F7u, 0xFF2E3135u},
                    SeedCase{ColorRole::inversePrimary, 0xFFA0CAFDu, 0xFF36618Eu},
                    SeedCase{ColorRole::shadow, 0xFF000000u, 0xFF000000u},
                    SeedCase{ColorRole::scrim, 0xFF000000u, 0xFF000000u},
                    SeedCase{ColorRole::surfaceTint, 0xFF36618Eu, 0xFFA0CAFDu}),
    [](const auto &row) { return colorRoleName(row.param.role).toStdString(); });

TEST(FromSeedTest, EveryRoleIsSetAndTheBrightnessKept)
{
    // Every role index from 0 up to colorRoleCount must have an explicitly stored colour in the
    // dark scheme. The cast reaches every role only if the enumerators are numbered 0 to
    // colorRoleCount - 1.
    const auto dark = ColorScheme::fromSeed(Color(0xFF2196F3u), Brightness::dark);
    EXPECT_EQ(dark.brightness(), Brightness::dark);
    for (int i = 0; i < colorRoleCount; ++i) {
        EXPECT_TRUE(dark.explicitRole(static_cast<ColorRole>(i)).has_value()) << i;
    }
}

// Flutter's spot checks of the primary colour for seeds at the edges: black and white have no
// hue of their own, pure green is far outside the palette's chroma.
TEST(FromSeedTest, PrimaryOfEdgeSeeds)
{
    // Pairs of seed and expected primary, using the default light brightness and standard
    // contrast.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0xFF000000u, 0xFF8C4A60u},
        {0xFF00FF00u, 0xFF406836u},
        {0xFF6559F5u, 0xFF5B5891u},
        {0xFFFFFFFFu, 0xFF006874u},
    };
    for (const auto &[seed, primary] : cases) {
        EXPECT_EQ(hex(ColorScheme::fromSeed(Color(seed)).primary().toARGB32()), hex(primary))
            << hex(seed);
    }
}

// The seed's alpha plays no part: a translucent seed gives the scheme of its opaque colour.
TEST(FromSeedTest, SeedAlphaIsIgnored)
{
    // An alpha of 0x40 against 0xFF: the two whole schemes must compare equal, not only their
    // primaries.
    EXPECT_EQ(ColorScheme::fromSeed(Color(0x402196F3u)), ColorScheme::fromSeed(Color(0xFF2196F3u)));
}

// Raising the contrast level pushes text further from its background, and never below the
// standard level's contrast.
TEST(FromSeedTest, HigherContrastLevelsSeparateTextFromItsBackground)
{
    const Color seed(0xFF2196F3u);
    // Starting at 0 lets the first level, -1, always pass. Each later level must give a ratio at
    // least as large as the one before it.
    double previous = 0;
    for (double level : {-1.0, 0.0, 0.5, 1.0}) {
        const auto scheme = ColorScheme::fromSeed(seed, Brightness::light, level);
        const double ratio = colorscience::contrastRatioOfTones(
            Hct::fromArgb(scheme.primary().toARGB32()).tone(),
            Hct::fromArgb(scheme.surfaceDim().toARGB32()).tone());
        // The 1e-9 slack absorbs floating-point noise when two levels give the same ratio.
        EXPECT_GE(ratio + 1e-9, previous) << level;
        previous = ratio;
    }
    const auto high = ColorScheme::fromSeed(seed, Brightness::light, 1.0);
    // At the highest level, onPrimary against primary must reach a ratio of at least 11.
    EXPECT_GE(colorscience::contrastRatioOfTones(Hct::fromArgb(high.onPrimary().toARGB32()).tone(),
                                                 Hct::fromArgb(high.primary().toARGB32()).tone()),
              11.0);
}

// One reference colour: the seed, the brightness, a contrast level between -1 and 1, the role
// asked for and its expected bytes.
struct ContrastCase
{
    std::uint32_t seed;
    Brightness brightness;
    double level;
    ColorRole role;
    std::uint32_t argb;
};

// The reference implementation's tones at reduced, medium and high contrast, and for a yellow
// seed, whose palettes run against the edge of sRGB.
class SeedAtContrastLevel : public testing::TestWithParam<ContrastCase>
{
};

TEST_P(SeedAtContrastLevel, MatchesTheReference)
{
    const auto &c = GetParam();
    const auto scheme = ColorScheme::fromSeed(Color(c.seed), c.brightness, c.level);
    EXPECT_EQ(hex(scheme.role(c.role).toARGB32()), hex(c.argb))
        << hex(c.seed) << ' ' << c.level << ' ' << colorRoleName(c.role).toStdString();
}

// Short names so that each row below fits on one line.
constexpr auto light = Brightness::light;
constexpr auto dark = Brightness::dark;

// With the 0xFF6750A4 seed at level 1 in light mode, onSurfaceVariant reaches pure black and
// onPrimaryFixedVariant pure white, the two ends of the tone range. The yellow seed at level 0
// checks the standard contrast.
INSTANTIATE_TEST_SUITE_P(
    Levels, SeedAtContrastLevel,
    testing::Values(
        ContrastCase{0xFF6750A4u, light, 1, ColorRole::primary, 0xFF312259u},
        ContrastCase{0xFF6750A4u, light, 1, ColorRole::primaryContainer, 0xFF4F4078u},
        ContrastCase{0xFF6750A4u, light, 1, ColorRole::tertiary, 0xFF45212Eu},
        ContrastCase{0xFF6750A4u, light, 1, ColorRole::surfaceContainerHighest, 0xFFCAC5CCu},
        ContrastCase{0xFF6750A4u, light, 1, ColorRole::onSurfaceVariant, 0xFF000000u},
        ContrastCase{0xFF6750A4u, light, 1, ColorRole::onPrimaryFixedVariant, 0xFFFFFFFFu},
        ContrastCase{0xFF6750A4u, dark, 1, ColorRole::primary, 0xFFF5EDFFu},
        ContrastCase{0xFF6750A4u, dark, 1, ColorRole::outline, 0xFFF4EEF9u},
        ContrastCase{0xFF6750A4u, dark, 1, ColorRole::onPrimaryFixedVariant, 0xFF16033Du},
        ContrastCase{0xFF6750A4u, light, -1, ColorRole::primary, 0xFF7B6BA7u},
        ContrastCase{0xFF6750A4u, light, -1, ColorRole::onPrimary, 0xFFFFFBFFu},
        ContrastCase{0xFF6750A4u, light, -1, ColorRole::outline, 0xFFB5B0BBu},
        ContrastCase{0xFF6750A4u, light, -1, ColorRole::onPrimaryFixedVariant, 0xFF6D5D97u},
        ContrastCase{0xFF6750A4u, dark, 0.5, ColorRole::primaryContainer, 0xFF9887C5u},
        ContrastCase{0xFF6750A4u, dark, 0.5, ColorRole::secondaryContainer, 0xFF958DA4u},
        ContrastCase{0xFF6750A4u, dark, 0.5, ColorRole::outlineVariant, 0xFF938E99u},
        ContrastCase{0xFFFFEB3Bu, light, 0, ColorRole::primary, 0xFF685F12u},
        ContrastCase{0xFFFFEB3Bu, light, 0, ColorRole::primaryContainer, 0xFFF1E48Au},
        ContrastCase{0xFFFFEB3Bu, light, 0, ColorRole::tertiary, 0xFF406652u},
        ContrastCase{0xFFFFEB3Bu, light, 0, ColorRole::onPrimaryFixedVariant, 0xFF4F4800u},
        ContrastCase{0xFFFFEB3Bu, dark, 1, ColorRole::primary, 0xFFFFF296u},
        ContrastCase{0xFFFFEB3Bu, dark, 1, ColorRole::tertiary, 0xFFCFFAE0u},
        ContrastCase{0xFFFFEB3Bu, dark, 1, ColorRole::onPrimaryFixedVariant, 0xFF141100u}));

} // namespace
