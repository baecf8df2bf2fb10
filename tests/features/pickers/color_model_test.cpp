#include "core/codec/dart_writer.h"
#include "core/codec/material_names.h"
#include "features/pickers/color_model.h"
#include "toolkit/material_colors.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace pavlune;
using pickers::Hsv;

namespace {

TEST(ColorModel, ArgbAndHsvConvertBothWays)
{
    const struct
    {
        std::uint32_t argb;
        Hsv hsv;
    } cases[] = {
        {0xFFFF0000u, {0, 1, 1, 1}},           // red: max is red
        {0xFF00FF00u, {120, 1, 1, 1}},         // green
        {0xFF0000FFu, {240, 1, 1, 1}},         // blue
        {0xFFFF00FFu, {300, 1, 1, 1}},         // magenta: (g - b) / delta wraps to a positive hue
        {0xFF808080u, {0, 0, 128 / 255.0, 1}}, // grey: hue 0, saturation 0
        {0xFF000000u, {0, 0, 0, 1}},           // black: saturation 0, no division by zero
        {0x80FFFFFFu, {0, 0, 1, 128 / 255.0}}, // alpha kept
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pickers::hexOf(c.argb).toStdString());
        const Hsv hsv = pickers::hsvFromArgb(c.argb);
        EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-9);
        EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-9);
        EXPECT_NEAR(hsv.value, c.hsv.value, 1e-9);
        EXPECT_NEAR(hsv.alpha, c.hsv.alpha, 1e-9);
        EXPECT_EQ(pickers::argbFromHsv(hsv), c.argb);
    }
    // Every hue sixth, and the ends of the circle.
    EXPECT_EQ(pickers::argbFromHsv({30, 1, 1, 1}), 0xFFFF8000u);
    EXPECT_EQ(pickers::argbFromHsv({90, 1, 1, 1}), 0xFF80FF00u);
    EXPECT_EQ(pickers::argbFromHsv({180, 1, 1, 1}), 0xFF00FFFFu);
    EXPECT_EQ(pickers::argbFromHsv({210, 1, 1, 1}), 0xFF0080FFu);
    EXPECT_EQ(pickers::argbFromHsv({360, 1, 1, 1}), 0xFFFF0000u);
    // A grey whose hue moves stays the same grey.
    EXPECT_EQ(pickers::argbFromHsv({200, 0, 0.5, 1}), pickers::argbFromHsv({0, 0, 0.5, 1}));
}

TEST(ColorModel, EveryByteValueSurvivesTheRoundTrip)
{
    for (std::uint32_t argb : {0xFF2196F3u, 0x33000000u, 0xFF123456u, 0x01FEDCBAu, 0xFFF44336u}) {
        EXPECT_EQ(pickers::argbFromHsv(pickers::hsvFromArgb(argb)), argb)
            << pickers::hexOf(argb).toStdString();
    }
}

TEST(ColorModel, HexFieldTable)
{
    const struct
    {
        const char *text;
        std::optional<std::uint32_t> expected;
    } cases[] = {
        {"#00ff00", 0xFF00FF00u},   // six digits: opaque; "#" and case ignored
        {"  00FF00 ", 0xFF00FF00u}, // blanks trimmed
        {"8000FF00", 0x8000FF00u},  // eight digits keep their alpha
        {"0F0", 0x000000F0u},       // three digits are a number: alpha and red 0
        {"1", 0x00000001u},
        {"123456789ABCDEF0", 0x9ABCDEF0u},   // sixteen digits: the low 32 bits
        {"123456789ABCDEF01", std::nullopt}, // seventeen are too many
        {"0x00FF00", std::nullopt},          // no "0x"
        {"-1", std::nullopt},                // no sign
        {"+FF", std::nullopt},
        {"GG0000", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"FF 00FF00", std::nullopt}, // inner blank
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pickers::parseHexField(QString::fromUtf8(c.text)), c.expected);
    }
    EXPECT_EQ(pickers::hexOf(0xFF00FF00u), u"FF00FF00"_s);
    EXPECT_EQ(pickers::hexOf(0x0000000Au), u"0000000A"_s);
}

TEST(ColorModel, OfferedColoursAreTheNamedOnesInOrder)
{
    const QStringList &names = pickers::pickerMaterialNames();
    ASSERT_EQ(names.size(), 52);
    EXPECT_EQ(names.front(), u"transparent"_s);
    EXPECT_EQ(names[17], u"red"_s);
    EXPECT_EQ(names.back(), u"deepOrangeAccent"_s);
    for (const QString &name : names) {
        const auto color = core::namedMaterialColor(name);
        ASSERT_TRUE(color) << name.toStdString();
        // OK on a swatch's colour writes that very name back.
        EXPECT_EQ(core::DartWriter::color(toolkit::Color(color->value())), u"Colors."_s + name)
            << name.toStdString();
    }
    ASSERT_EQ(pickers::pickerSchemeRoles().size(), 18);
    EXPECT_EQ(pickers::pickerSchemeRoles().back(), u"onSurface"_s);
    // The default start colour is Material blue; one step away is a literal.
    const toolkit::Color blue = *core::namedMaterialColor(u"blue");
    EXPECT_EQ(core::DartWriter::color(toolkit::Color(blue.value())), u"Colors.blue"_s);
    EXPECT_EQ(core::DartWriter::color(toolkit::Color(blue.value() + 1)), u"Color(0xFF2196F4)"_s);
}

} // namespace
