/*
 * Checks FlutterFlowPalette::fromSource, which scans theme source text for fields of the form late
 * Color name = Color(0x...). It keeps them in order of first declaration and then appends
 * primaryColor, secondaryColor and tertiaryColor aliases. A source with no such field gives no
 * palette at all. describe turns a palette into comparable text, and color() looks up one colour
 * by its exact name.
 */
#include "core/codec/flutter_flow_palette.h"

#include "support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

/// "name=AARRGGBB" per colour, in palette order.
QStringList describe(const FlutterFlowPalette &palette)
{
    QStringList out;
    for (const auto &[name, color] : palette.colors()) {
        // QString::number adds no padding, so a colour with alpha 0 prints fewer than eight
        // digits: 0x004B39EF prints as 4B39EF.
        out.append(name + u'=' + QString::number(color.toARGB32(), 16).toUpper());
    }
    return out;
}

struct PaletteCase
{
    const char *name;
    QString source;
    std::optional<QStringList> colors;
};

class PaletteFromSource : public testing::TestWithParam<PaletteCase>
{
};

TEST_P(PaletteFromSource, ReadsColourFields)
{
    const auto palette = FlutterFlowPalette::fromSource(GetParam().source);
    // No expected list means the source must give no palette.
    if (!GetParam().colors) {
        EXPECT_FALSE(palette.has_value());
        return;
    }
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ(describe(*palette), *GetParam().colors);
}

// The light theme comes first, so its declarations win over the dark theme's. info is declared
// only in the dark theme and is still added, after the light names.
const QString kThemeFile = uR"(class LightModeTheme extends FlutterFlowTheme {
  late Color primary = const Color(0xFF4B39EF);
  late Color secondary = const Color(0xFF39D2C0);
  late Color tertiary = const Color(0xFFEE8B60);
  late Color primaryText = const Color(0xFF14181B);
  late Color primaryBackground = Color(0xfff1f4f8);
}

class DarkModeTheme extends FlutterFlowTheme {
  late Color primary = const Color(0xFF000000);
  late Color primaryText = const Color(0xFFFFFFFF);
  late Color info = const Color(0xFFFFFFFF);
}
)"_s;

// An undeclared alias copies primary, secondary or tertiary when present and is FF000000 when not.
// Hex digits may be lower case and const is optional. Seven digits still read as a number:
// 0xFF00000 is 0x0FF00000, printed as FF00000. Two spaces, a named colour, five or ten digits, or
// final in place of late all fail to match.
INSTANTIATE_TEST_SUITE_P(
    Files, PaletteFromSource,
    testing::Values(
        // The first declaration of a name wins: the light theme's.
        PaletteCase{"twoThemes", kThemeFile,
                    QStringList{u"primary=FF4B39EF"_s, u"secondary=FF39D2C0"_s,
                                u"tertiary=FFEE8B60"_s, u"primaryText=FF14181B"_s,
                                u"primaryBackground=FFF1F4F8"_s, u"info=FFFFFFFF"_s,
                                u"primaryColor=FF4B39EF"_s, u"secondaryColor=FF39D2C0"_s,
                                u"tertiaryColor=FFEE8B60"_s}},
        PaletteCase{"onlyPrimary", u"late Color primary = Color(0xFF112233);"_s,
                    QStringList{u"primary=FF112233"_s, u"primaryColor=FF112233"_s,
                                u"secondaryColor=FF000000"_s, u"tertiaryColor=FF000000"_s}},
        // Six digits read as Color(int) reads them: alpha 0.
        PaletteCase{"sixDigits", u"late Color accent1 = Color(0x4B39EF);"_s,
                    QStringList{u"accent1=4B39EF"_s, u"primaryColor=FF000000"_s,
                                u"secondaryColor=FF000000"_s, u"tertiaryColor=FF000000"_s}},
        // An alias that the file declares itself is kept as declared.
        PaletteCase{"declaredAlias",
                    u"late Color primaryColor = Color(0xFF010101); late Color primary = "
                    u"Color(0xFF020202);"_s,
                    QStringList{u"primaryColor=FF010101"_s, u"primary=FF020202"_s,
                                u"secondaryColor=FF000000"_s, u"tertiaryColor=FF000000"_s}},
        PaletteCase{"sevenDigits", u"late Color primary = Color(0xFF00000);"_s,
                    QStringList{u"primary=FF00000"_s, u"primaryColor=FF00000"_s,
                                u"secondaryColor=FF000000"_s, u"tertiaryColor=FF000000"_s}},
        PaletteCase{"noColorFields", u"class Theme { Color get primary => Colors.red; }"_s,
                    std::nullopt},
        PaletteCase{"empty", u""_s, std::nullopt},
        // Single spaces exactly, and only Color(0x...) literals.
        PaletteCase{"otherShapes",
                    u"late Color  primary = Color(0xFF000000);\n"
                    u"late Color secondary = Colors.red;\n"
                    u"late Color tertiary = Color(0xFF000);\n"
                    u"late Color info = Color(0xFFAABBCCDD);\n"
                    u"final Color error = Color(0xFFFF0000);"_s,
                    std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(FlutterFlowPaletteTest, ColourByName)
{
    const auto palette = FlutterFlowPalette::fromSource(kThemeFile);
    ASSERT_TRUE(palette.has_value());
    // Lookup is by exact name, so a different case or a name the source lacks gives no colour.
    EXPECT_EQ(palette->color(u"primaryText"), Color(0xFF14181Bu));
    EXPECT_FALSE(palette->color(u"PrimaryText").has_value());
    EXPECT_FALSE(palette->color(u"alternate").has_value());
}

} // namespace
