/*
 * Checks readProjectTheme, which turns the optional source text of a project's theme argument into
 * a ThemeData. Each result is compared with a theme built directly through ThemeData::make, light
 * or dark. A table of cases runs as a parameterised suite, one named test per row, and forms the
 * reader does not understand fall back to the Material 3 default. A separate test checks the
 * defaults filled in for a Material 2 light theme.
 */
#include "core/preview/theme_reader.h"

#include "toolkit/material_colors.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace theme_reader_test {

using namespace pavlune::core;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// One table row: the name given to the generated test, the source text and the expected theme.
struct ReaderCase
{
    const char *name;
    const char16_t *source; // null: no theme argument
    ThemeData expected;
};

// The fallback theme: make with only useMaterial3 set.
ThemeData m3()
{
    return ThemeData::make({.useMaterial3 = true});
}

// The forms the reader understands and those it leaves to the default, each with the theme
// that Flutter would build from the same arguments.
std::vector<ReaderCase> readerCases()
{
    // A colour literal shared by the two seed rows, which must equal the one read from
    // Color(0xFF2196F3) in their sources.
    const Color blue(0xFF2196F3u);
    return {
        {"NoSource", nullptr, m3()},
        {"NotAnExpression", u"ThemeData(", m3()},
        {"ReferenceToAProjectConstant", u"appTheme", m3()},
        {"OtherCall", u"buildTheme(context)", m3()},
        {"DarkFactoryIgnoresItsArguments",
         u"ThemeData.dark(useMaterial3: false, primaryColor: Colors.red)", ThemeData::dark(true)},
        {"LightFactory", u"ThemeData.light()", ThemeData::light(true)},
        {"LightFactoryThenCopyWith",
         u"ThemeData.light().copyWith(scaffoldBackgroundColor: Colors.black)",
         ThemeData::light(true)},
        {"CopyWithOfCopyWith", u"ThemeData.dark().copyWith().copyWith(useMaterial3: false)",
         ThemeData::dark(true)},
        {"EmptyConstructor", u"ThemeData()", m3()},
        {"MaterialTwoWithSeedLiteral",
         u"ThemeData(useMaterial3: false, colorSchemeSeed: Color(0xFF2196F3))",
         ThemeData::make({.useMaterial3 = false, .colorSchemeSeed = blue})},
        {"UseMaterial3NotABool", u"ThemeData(useMaterial3: kUseM3)", m3()},
        {"SeededDarkSchemeDropsLightBrightness",
         u"ThemeData(brightness: Brightness.light, colorScheme: ColorScheme.fromSeed("
         u"seedColor: Colors.blue, brightness: Brightness.dark))",
         ThemeData::make(
             {.colorScheme = ColorScheme::fromSeed(*materialColor(u"blue"), Brightness::dark)})},
        {"SchemeDropsSeedAndSwatch",
         u"ThemeData(colorScheme: ColorScheme.light(primary: Colors.red), "
         u"colorSchemeSeed: Colors.green, primarySwatch: Colors.purple, useMaterial3: false)",
         ThemeData::make({.useMaterial3 = false, .colorScheme = ColorScheme::light()})},
        {"DarkBaselineScheme", u"ThemeData(colorScheme: const ColorScheme.dark())",
         ThemeData::make({.colorScheme = ColorScheme::dark()})},
        {"SeedDropsSwatch",
         u"ThemeData(useMaterial3: false, primarySwatch: Colors.purple, "
         u"colorSchemeSeed: Color(0xFF2196F3))",
         ThemeData::make({.useMaterial3 = false, .colorSchemeSeed = blue})},
        {"SwatchInMaterialTwo", u"ThemeData(primarySwatch: Colors.purple, useMaterial3: false)",
         ThemeData::make({.useMaterial3 = false, .primarySwatch = *materialColor(u"purple")})},
        {"SwatchThatIsNotASwatch",
         u"ThemeData(primarySwatch: Color(0xFF9C27B0), useMaterial3: false)",
         ThemeData::make({.useMaterial3 = false})},
        {"SeedFromAProjectConstantGivesNoScheme",
         u"ThemeData(colorScheme: ColorScheme.fromSeed(seedColor: AppColors.brand), "
         u"brightness: Brightness.dark)",
         ThemeData::make({.brightness = Brightness::dark})},
        {"BrightnessFromAVariable",
         u"ThemeData(brightness: appBrightness, colorSchemeSeed: Colors.teal)",
         ThemeData::make({.colorSchemeSeed = *materialColor(u"teal")})},
        {"BrightnessOtherMemberIsLight",
         u"ThemeData(brightness: Brightness.values, useMaterial3: false)",
         ThemeData::make({.useMaterial3 = false, .brightness = Brightness::light})},
        {"PlainColours",
         u"ThemeData(brightness: Brightness.dark, scaffoldBackgroundColor: Color(0xFF101010), "
         u"primaryColor: Colors.amber, textTheme: GoogleFonts.interTextTheme())",
         ThemeData::make({.brightness = Brightness::dark,
                          .primaryColor = *materialColor(u"amber"),
                          .scaffoldBackgroundColor = Color(0xFF101010u)})},
        {"CardTheme",
         u"ThemeData(cardTheme: CardTheme(color: Colors.white, elevation: 0, "
         u"margin: EdgeInsets.all(8), "
         u"shape: RoundedRectangleBorder(borderRadius: BorderRadius.circular(16))))",
         ThemeData::make(
             {.components = {.card = CardThemeData{.color = Color(0xFFFFFFFFu),
                                                   .elevation = 0.0,
                                                   .margin = EdgeInsets::all(8),
                                                   .shape =
                                                       RoundedRectangleBorder{
                                                           BorderSide::none(),
                                                           BorderRadius::circular(16)}}}})},
        {"AppBarThemeData",
         u"ThemeData(appBarTheme: AppBarThemeData(backgroundColor: Color(0xFF101010), "
         u"foregroundColor: Colors.white, centerTitle: true, elevation: 2))",
         ThemeData::make(
             {.components = {.appBar = AppBarThemeData{.backgroundColor = Color(0xFF101010u),
                                                       .foregroundColor = Color(0xFFFFFFFFu),
                                                       .elevation = 2.0,
                                                       .centerTitle = true}}})},
        {"ButtonThemes",
         u"ThemeData(elevatedButtonTheme: ElevatedButtonThemeData(style: "
         u"ElevatedButton.styleFrom(backgroundColor: Color(0xFF101010))), "
         u"textButtonTheme: TextButtonThemeData(style: TextButton.styleFrom("
         u"padding: EdgeInsets.all(4))), outlinedButtonTheme: OutlinedButtonThemeData())",
         [] {
             // Only what the source sets is filled in: the elevated style's background colour and
             // the text button's padding. The outlined button theme, given with no style, adds
             // nothing.
             ButtonStyle elevated;
             elevated.backgroundColor.emplace(Color(0xFF101010u));
             ButtonStyle text;
             text.padding.emplace(EdgeInsets::all(4));
             return ThemeData::make(
                 {.components = {.elevatedButton = elevated, .textButton = text}});
         }()},
        {"InputDecorationAndIconThemes",
         u"ThemeData(inputDecorationTheme: InputDecorationTheme(filled: true, "
         u"fillColor: Colors.white, border: OutlineInputBorder(), isDense: true), "
         u"iconTheme: IconThemeData(color: Color(0xFF101010), size: 20))",
         [] {
             // The input decoration takes filled, fillColor, an outline border and isDense from
             // the source. The icon theme takes the colour and size 20, with its third value left
             // empty.
             InputDecoration fields;
             fields.filled = true;
             fields.fillColor = Color(0xFFFFFFFFu);
             fields.border = InputBorder::outline();
             fields.isDense = true;
             return ThemeData::make(
                 {.components = {.inputDecoration = fields,
                                 .icon = IconThemeValues{Color(0xFF101010u), 20.0, {}}}});
         }()},
        {"DividerAndFloatingButtonThemes",
         u"ThemeData(dividerTheme: DividerThemeData(color: Colors.white, thickness: 2, "
         u"space: 24), floatingActionButtonTheme: FloatingActionButtonThemeData("
         u"backgroundColor: Color(0xFF101010), elevation: 0))",
         ThemeData::make(
             {.components = {.divider = DividerThemeData{.color = Color(0xFFFFFFFFu),
                                                         .thickness = 2.0,
                                                         .space = 24.0},
                             .floatingActionButton =
                                 FloatingActionButtonThemeData{
                                     .backgroundColor = Color(0xFF101010u), .elevation = 0.0}}})},
        {"ComponentThemeOfAnotherKindIsIgnored",
         u"ThemeData(cardTheme: AppBarTheme(elevation: 3), appBarTheme: appBarTheme)", m3()},
    };
}

// Parameterised fixture: each row from readerCases becomes one test.
class ThemeReader : public ::testing::TestWithParam<ReaderCase>
{
};

// The rows pin down the reader's precedence. Per the rows, the light and dark factories ignore
// their arguments and any copyWith. A colorScheme drops both seed and swatch, and a seed drops the
// swatch. A seeded scheme's brightness wins over the theme's own. A seed from a project constant
// gives no scheme, and a swatch written as a plain Color is ignored. A component theme of the
// wrong type is skipped.
TEST_P(ThemeReader, ReadsLikeFlutterBuildsIt)
{
    const auto &c = GetParam();
    // A null source becomes std::nullopt, which stands for a project with no theme argument.
    const auto source = c.source ? std::optional(QString::fromUtf16(c.source)) : std::nullopt;
    const ThemeData theme = readProjectTheme(source);
    // On a mismatch, the theme's text form is printed to show what was read.
    EXPECT_EQ(theme, c.expected) << theme.toString().toStdString();
}

// Each generated test is named after its row's name field, so names must be unique and usable as
// test names.
INSTANTIATE_TEST_SUITE_P(Sources, ThemeReader, ::testing::ValuesIn(readerCases()),
                         [](const auto &row) { return std::string(row.param.name); });

// A FlutterFlow export's theme: Material 2 with the brightness of the mode; the preview then
// shows Material 2 widgets in Flutter's default blue.
TEST(ThemeReaderTest, FlutterFlowExportTheme)
{
    // Only brightness and useMaterial3 are given. The rest are the reader's defaults: the blue
    // primary colour, a fixed scaffold colour, 14 for bodyMedium text, and compact density.
    const auto theme = readProjectTheme(u"ThemeData(\n  brightness: Brightness.light,\n"
                                        u"  useMaterial3: false,\n)"_s);
    EXPECT_FALSE(theme.useMaterial3);
    EXPECT_EQ(theme.brightness, Brightness::light);
    EXPECT_EQ(theme.primaryColor, *materialColor(u"blue"));
    EXPECT_EQ(theme.scaffoldBackgroundColor, Color(0xFFFAFAFAu));
    // Text sizes come from localized(), not from the theme directly.
    EXPECT_EQ(theme.localized().textTheme.style(TextRole::bodyMedium)->fontSize, 14.0);
    EXPECT_EQ(theme.visualDensity, VisualDensity::compact());
}

} // namespace

} // namespace theme_reader_test
