/*
 * Checks the Color value type. A table of constructors and modifiers is compared against packed
 * ARGB bytes, then single tests cover the unrounded components behind those bytes, material
 * swatches keeping their own kind through copies, relative luminance at the extremes, and the text
 * form. Each table row is read through both toARGB32 and value, so those two accessors must agree
 * for every row.
 */
#include "toolkit/color.h"

#include "support/qt_print.h"
#include "toolkit/material_colors.h"

#include <gtest/gtest.h>

using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// One table row: a label used in failure messages and as the test name, the colour made by the
// call under test, and the packed value and four channel bytes expected of it.
struct ByteCase
{
    const char *name;
    Color color;
    std::uint32_t argb;
    int alpha, red, green, blue;
};

class ColorBytesTest : public testing::TestWithParam<ByteCase>
{
};

TEST_P(ColorBytesTest, ComponentsAndValue)
{
    const auto &c = GetParam();
    EXPECT_EQ(c.color.toARGB32(), c.argb) << c.name;
    EXPECT_EQ(c.color.value(), c.argb) << c.name;
    EXPECT_EQ(c.color.alpha(), c.alpha) << c.name;
    EXPECT_EQ(c.color.red(), c.red) << c.name;
    EXPECT_EQ(c.color.green(), c.green) << c.name;
    EXPECT_EQ(c.color.blue(), c.blue) << c.name;
}

// Traced rows: in "fromARGB wraps", 263 keeps 7, 300 keeps 44 (0x2C) and -1 keeps 255.
// withOpacity(0.2) gives 0.2 × 255 = 51 = 0x33, and an opacity of 0.5 gives 127.5, which becomes
// 128 (0x80). In "from clamps bytes" the arguments run alpha, red, green, blue, so 2.0 clamps to
// 255 and -1.0 clamps to 0.
INSTANTIATE_TEST_SUITE_P(
    Constructors, ColorBytesTest,
    testing::Values(
        ByteCase{"hex", Color(0x80FF4020u), 0x80FF4020u, 0x80, 0xFF, 0x40, 0x20},
        ByteCase{"zero", Color(), 0u, 0, 0, 0, 0},
        ByteCase{"fromARGB", Color::fromARGB(255, 1, 2, 3), 0xFF010203u, 255, 1, 2, 3},
        // Only the low eight bits of each argument count.
        ByteCase{"fromARGB wraps", Color::fromARGB(256 + 7, 300, -1, 0), 0x072CFF00u, 7, 44, 255,
                 0},
        ByteCase{"fromRGBO", Color::fromRGBO(16, 32, 48, 0.5), 0x80102030u, 128, 16, 32, 48},
        ByteCase{"withOpacity", Color(0xFF336699u).withOpacity(0.2), 0x33336699u, 0x33, 0x33, 0x66,
                 0x99},
        ByteCase{"withAlpha", Color(0xFF336699u).withAlpha(0x10), 0x10336699u, 0x10, 0x33, 0x66,
                 0x99},
        ByteCase{"withRed", Color(0xFF336699u).withRed(0), 0xFF006699u, 0xFF, 0, 0x66, 0x99},
        ByteCase{"withValues", Color(0xFF336699u).withValues(0.5), 0x80336699u, 128, 0x33, 0x66,
                 0x99},
        // Components beyond 0..1 are kept but the bytes clamp.
        ByteCase{"from clamps bytes", Color::from(2.0, -1.0, 0.5, 1.0), 0xFF0080FFu, 255, 0, 128,
                 255}),
    [](const auto &row) {
        // Parameter names may hold only letters, digits and underscores, so every other character
        // becomes '_' ("fromARGB wraps" becomes "fromARGB_wraps"). The labels must stay distinct
        // after this replacement.
        std::string name = row.param.name;
        for (char &ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(ColorTest, KeepsUnquantisedComponents)
{
    // fromRGBO and withValues keep the opacity as given; Color(int) divides the byte by 255.
    EXPECT_DOUBLE_EQ(Color::fromRGBO(0, 0, 0, 0.5).a(), 0.5);
    // 128/255 is about 0.50196, not 0.5, so the two colours differ as values while their packed
    // bytes are the same.
    EXPECT_DOUBLE_EQ(Color(0x80000000u).a(), 128.0 / 255.0);
    EXPECT_NE(Color::fromRGBO(0, 0, 0, 0.5), Color(0x80000000u));
    EXPECT_EQ(Color::fromRGBO(0, 0, 0, 0.5).toARGB32(), Color(0x80000000u).toARGB32());
    // withOpacity quantises to a byte, so it equals the hexadecimal colour.
    EXPECT_EQ(Color(0xFF000000u).withOpacity(0.5), Color(0x80000000u));
    EXPECT_DOUBLE_EQ(Color(0xFF000000u).withOpacity(0.5).opacity(), 128.0 / 255.0);
}

TEST(ColorTest, SwatchesAreColoursOfTheirOwnKind)
{
    const Color red = *materialColor(u"red");
    const Color plainRed(0xFFF44336u);
    EXPECT_EQ(red.kind(), ColorKind::material);
    EXPECT_EQ(red.toARGB32(), plainRed.toARGB32());
    // As in Flutter, a swatch never equals a plain colour of the same value...
    EXPECT_NE(red, plainRed);
    // ...but a copy stays a swatch and equals the original.
    const Color copy = red;
    EXPECT_EQ(copy, red);
    EXPECT_EQ(copy.shade(300), Color(0xFFE57373u));
    // Changing the colour gives a plain colour.
    EXPECT_EQ(red.withAlpha(255).kind(), ColorKind::plain);
    EXPECT_EQ(red.withAlpha(255), plainRed);
    ASSERT_TRUE(MaterialColor::from(red).has_value());
    EXPECT_EQ(MaterialColor::from(red)->shade900(), Color(0xFFB71C1Cu));
    EXPECT_FALSE(MaterialAccentColor::from(red).has_value());
    EXPECT_FALSE(MaterialColor::from(plainRed).has_value());
    EXPECT_FALSE(plainRed.shade(500).has_value());
    EXPECT_TRUE(plainRed.shades().empty());
}

TEST(ColorTest, LuminanceOfTheExtremes)
{
    EXPECT_DOUBLE_EQ(Color(0xFF000000u).computeLuminance(), 0.0);
    EXPECT_NEAR(Color(0xFFFFFFFFu).computeLuminance(), 1.0, 1e-12);
    // For a grey the three channels are equal, so the luminance is the linearised sRGB value of
    // 128/255.
    EXPECT_NEAR(Color(0xFF808080u).computeLuminance(), 0.2158605, 1e-6);
}

TEST(ColorTest, TextForms)
{
    EXPECT_EQ(Color(0xFFFF0000u).toString(),
              u"Color(alpha: 1.0000, red: 1.0000, green: 0.0000, blue: 0.0000, "
              u"colorSpace: ColorSpace.sRGB)"_s);
    EXPECT_EQ(materialColor(u"redAccent")->toString(),
              u"MaterialAccentColor(primary value: Color(alpha: 1.0000, red: 1.0000, "
              u"green: 0.3216, blue: 0.3216, colorSpace: ColorSpace.sRGB))"_s);
}

} // namespace
