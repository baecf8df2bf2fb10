/*
 * Tests for parsing and editing theme colours. AppColors classes and FlutterFlow theme files are
 * parsed into file objects; a failed parse becomes an exception in the helpers. `colors()` lists
 * each colour constant with its name, value and the span of its literal in the source. Each edit
 * (`addColor`, `setColor`, `removeColor`) is a const call that returns a whole new text, which is
 * compared with an expected text, repeated with CRLF line endings through `crlf`, and often parsed
 * again to confirm the new listing. `hex` formatting and `seedColorSpan` are tested on their own.
 */
#include "core/theme/theme_color_exception.h"
#include "core/theme/theme_colors.h"

#include "core/app_state/codec_test_texts.h"
#include "support/files.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::core::codec_tests;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Reads a fixture from the theme fixture folder, e.g. "app_colors.dart" becomes
// "theme/app_colors.dart".
QString fixture(const QString &name)
{
    return fixtureText(u"theme/"_s + name);
}

// Throws instead of dereferencing an empty optional, so a text that does not parse fails its test
// with a message.
AppColorsFile appColors(const QString &text)
{
    std::optional<AppColorsFile> file = AppColorsFile::parse(text);
    if (!file) {
        throw std::runtime_error("no AppColors class in the test text");
    }
    return *file;
}

// The same for FlutterFlow theme texts: a text with no mode colours throws.
FlutterFlowThemeFile flutterFlowTheme(const QString &text)
{
    std::optional<FlutterFlowThemeFile> file = FlutterFlowThemeFile::parse(text);
    if (!file) {
        throw std::runtime_error("no mode colours in the test text");
    }
    return *file;
}

/// The text after inserting each piece right after the first occurrence of its anchor.
QString withInsertions(QString text, const std::vector<std::pair<QString, QString>> &insertions)
{
    // Pieces go in one by one, and each anchor is searched from the start of the text as already
    // changed, so an earlier piece could hold a later anchor.
    for (const auto &[anchor, piece] : insertions) {
        const qsizetype at = text.indexOf(anchor);
        // A missing anchor throws, so an expected text can never silently equal its input.
        if (at < 0) {
            throw std::runtime_error("anchor missing: " + anchor.toStdString());
        }
        // The piece goes right after the anchor: for the anchor "ab" found at 3, it goes in at 5.
        text.insert(at + anchor.size(), piece);
    }
    return text;
}

// One expected colour: its name, its parsed value, and the literal exactly as written in the
// source, with the source's case and underscores.
struct Listed
{
    QString name;
    std::int64_t value;
    QString literal;
};

// Compares colours in order, so the parser's order matters as well as its contents.
void expectColors(const QString &text, const std::vector<ThemeColorEntry> &colors,
                  const std::vector<Listed> &expected)
{
    // ASSERT stops the check here, so the loop never indexes past a shorter list.
    ASSERT_EQ(colors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(colors[i].name, expected[i].name);
        EXPECT_EQ(colors[i].value, expected[i].value) << expected[i].name.toStdString();
        // The span covers only the literal, e.g. "0xff123456" with its lower case, while the value
        // is 4279383126.
        EXPECT_EQ(colors[i].span.of(text), expected[i].literal) << expected[i].name.toStdString();
    }
}

// `hex` writes "0x" and eight upper-case digits padded with zeros, so 255 becomes 0x000000FF and 0
// becomes 0x00000000.
TEST(ThemeColors, Hex)
{
    struct Case
    {
        std::uint32_t argb;
        QString hex;
    } const cases[] = {
        {4281558732u, u"0xFF3366CC"_s}, {255u, u"0x000000FF"_s},
        {0u, u"0x00000000"_s},          {4278255360u, u"0xFF00FF00"_s},
        {0xFFFFFFFFu, u"0xFFFFFFFF"_s}, {0x0ABCDEF0u, u"0x0ABCDEF0"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hex(c.argb), c.hex) << c.argb;
    }
}

// ---- app_colors.dart -----------------------------------------------------------------------

TEST(AppColorsFileParse, ListsStaticColourConstants)
{
    // Only static fields set by the unnamed Color constructor whose first argument is a
    // non-negative integer literal are listed. The declared type does not matter (even `int`),
    // `const`/`new` are allowed, digit underscores are read (0xFF_00_00_FF is 0xFF0000FF), and
    // only the first AppColors class counts.
    struct Case
    {
        const char *what;
        QString text;
        std::vector<Listed> colors;
    } const cases[] = {
        {"typed and untyped constants of one value",
         u"class AppColors {\n  static const Color brand = Color(0xFF123456);\n  static const brand2 = Color(0xff123456);\n}\n"_s,
         {{u"brand"_s, 4279383126, u"0xFF123456"_s}, {u"brand2"_s, 4279383126, u"0xff123456"_s}}},
        {"references, named constructors, other arguments and instance fields are no colours",
         uR"(class AppColors {
  static const Color grey = Colors.grey;
  static const Color argb = Color.fromARGB(255, 1, 2, 3);
  static const Color named = const Color.fromARGB(255, 1, 2, 3);
  static final Color computed = Color(base);
  static final Color negative = Color(-1);
  static final Color named2 = Color(value: 1);
  static Color none;
  Color instance = Color(0xFF000000);
  final Color another = const Color(0xFF000000);
})"_s,
         {}},
        {"every colour constructor form, any declared type, several variables",
         uR"(class AppColors {
  static const a = const Color(0x10203040), b = Color(7);
  static final Color? c = new Color(0xFF_00_00_FF, 1);
  static const ui.Color d = const ui.Color(4281558732);
  static const int e = Color(0XAbCdEf01);
})"_s,
         {{u"a"_s, 0x10203040, u"0x10203040"_s},
          {u"b"_s, 7, u"7"_s},
          {u"c"_s, 0xFF0000FF, u"0xFF_00_00_FF"_s},
          {u"d"_s, 4281558732, u"4281558732"_s},
          {u"e"_s, 0xABCDEF01, u"0XAbCdEf01"_s}}},
        {"the first class AppColors",
         u"class AppColors {\n  static const a = Color(1);\n}\nclass AppColors {\n  static const b = Color(2);\n}\n"_s,
         {{u"a"_s, 1, u"1"_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AppColorsFile file = appColors(c.text);
        // The parsed file keeps its source exactly as given.
        EXPECT_EQ(file.source(), c.text);
        expectColors(c.text, file.colors(), c.colors);
        // Each class here closes at the start of a line; the first one's brace is the place.
        EXPECT_EQ(file.insertOffset(), c.text.indexOf(u"\n}"_s) + 1);
    }
}

TEST(AppColorsFileParse, Fixture)
{
    const QString text = fixture(u"app_colors.dart"_s);
    // An empty read means the fixture is missing, which would only cause confusing failures
    // further down.
    ASSERT_FALSE(text.isEmpty());
    const AppColorsFile file = appColors(text);
    expectColors(text, file.colors(),
                 {{u"brand"_s, 4279383126, u"0xFF123456"_s},
                  {u"brandDark"_s, 0xFF0A1B2C, u"0xff0a1b2c"_s},
                  {u"accent"_s, 4281558732, u"4281558732"_s}});
    // In the fixture the AppColors brace is the last '}' of the file, so the insertion point is
    // that brace.
    EXPECT_EQ(file.insertOffset(), text.lastIndexOf(u'}'));
}

TEST(AppColorsFileParse, NotAnAppColorsFile)
{
    // An empty text, a class with another name, a declaration without a body and an enum all give
    // no file.
    const QString texts[] = {
        QString(),
        u"class Palette {\n  static const a = Color(1);\n}\n"_s,
        u"class AppColors;\n"_s,
        u"enum AppColors { a }\n"_s,
    };
    for (const QString &text : texts) {
        EXPECT_FALSE(AppColorsFile::parse(text)) << text.toStdString();
    }
}

TEST(AppColorsFileEdit, AddColor)
{
    // `addColor` adds a typed constant `static const Color <name> = Color(<hex>);` on its own
    // indented line before the closing brace. The second case has no newline after its brace and a
    // comment before the class.
    struct Case
    {
        const char *what;
        QString text;
        QString name;
        std::uint32_t argb;
        QString expected;
    } const cases[] = {
        {"a closing brace that begins its line",
         u"class AppColors {\n  static const Color brand = Color(0xFF123456);\n}\n"_s, u"accent"_s,
         0xFF00FF00,
         u"class AppColors {\n  static const Color brand = Color(0xFF123456);\n  static const Color accent = Color(0xFF00FF00);\n}\n"_s},
        {"an empty class", u"// c\nclass AppColors {\n}"_s, u"a"_s, 0,
         u"// c\nclass AppColors {\n  static const Color a = Color(0x00000000);\n}"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString result = appColors(c.text).addColor(c.name, c.argb);
        EXPECT_EQ(result, c.expected);
        // Under CRLF endings the new line gets CRLF as well, so the result equals the LF result
        // converted.
        EXPECT_EQ(appColors(crlf(c.text)).addColor(c.name, c.argb), crlf(c.expected));
        // The new constant is listed last with its value.
        const AppColorsFile again = appColors(result);
        // Stops before `back()` would read from an empty list.
        ASSERT_FALSE(again.colors().empty());
        EXPECT_EQ(again.colors().back().name, c.name);
        EXPECT_EQ(again.colors().back().value, c.argb);
    }
}

TEST(AppColorsFileEdit, AddColorRefusesATakenName)
{
    // Every listed name of the fixture is refused, and the message names the colour in quotes.
    const AppColorsFile file = appColors(fixture(u"app_colors.dart"_s));
    for (const QString &name : {u"brand"_s, u"brandDark"_s, u"accent"_s}) {
        try {
            (void)file.addColor(name, 0xFF000000);
            ADD_FAILURE() << "no refusal for " << name.toStdString();
        } catch (const ThemeColorException &e) {
            EXPECT_EQ(e.message(), u"Já existe a cor \""_s + name + u"\"."_s);
            // `what()` carries the same message in UTF-8.
            EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
        }
    }
    // A field that is not listed does not block the name.
    EXPECT_NO_THROW((void)file.addColor(u"grey"_s, 0xFF888888));
}

TEST(AppColorsFileEdit, SetAndRemoveColor)
{
    const QString text = fixture(u"app_colors.dart"_s);
    const AppColorsFile file = appColors(text);
    // `setColor` swaps only the literal inside the constant's Color(...) for the `hex` form and
    // keeps `const` and the rest. Names that are not listed (grey is Colors.grey) or absent return
    // the text unchanged.
    struct SetCase
    {
        QString name;
        std::uint32_t argb;
        QString before;
        QString after;
    } const sets[] = {
        {u"brandDark"_s, 4278255360u, u"brandDark = Color(0xff0a1b2c)"_s,
         u"brandDark = Color(0xFF00FF00)"_s},
        {u"brand"_s, 0u, u"brand = Color(0xFF123456)"_s, u"brand = Color(0x00000000)"_s},
        {u"accent"_s, 0x80FFFFFFu, u"const Color(4281558732)"_s, u"const Color(0x80FFFFFF)"_s},
        {u"grey"_s, 0u, QString(), QString()},
        {u"missing"_s, 0u, QString(), QString()},
    };
    for (const SetCase &c : sets) {
        SCOPED_TRACE(c.name.toStdString());
        QString expected = text;
        // An empty `before` means no change is expected.
        if (!c.before.isEmpty()) {
            // Checks that the fragment occurs once, so `replace` changes exactly the intended
            // place.
            ASSERT_EQ(expected.count(c.before), 1);
            expected.replace(c.before, c.after);
        }
        EXPECT_EQ(file.setColor(c.name, c.argb), expected);
    }

    struct RemoveCase
    {
        QString name;
        // The text of the whole line, indent and newline included, that removing the name takes
        // out; null means the text stays as it is. "bra" shows that names match whole, so brand is
        // kept.
        QString removed;
    } const removes[] = {
        {u"brand"_s, u"  static const Color brand = Color(0xFF123456);\n"_s},
        {u"brandDark"_s, u"  static const brandDark = Color(0xff0a1b2c);\n"_s},
        {u"accent"_s, u"  static const Color accent = const Color(4281558732);\n"_s},
        // Not listed, but a constant of that name is still a line that declares it.
        {u"grey"_s, u"  static const Color grey = Colors.grey;\n"_s},
        {u"notStatic"_s, QString()},
        {u"bra"_s, QString()},
    };
    for (const RemoveCase &c : removes) {
        SCOPED_TRACE(c.name.toStdString());
        QString expected = text;
        expected.remove(c.removed);
        EXPECT_EQ(file.removeColor(c.name), expected);
        // Removal under CRLF endings takes the CRLF with the line.
        EXPECT_EQ(appColors(crlf(text)).removeColor(c.name), crlf(expected));
    }
}

TEST(AppColorsFileEdit, RemoveColorLineShapes)
{
    // The whole declaration goes even over two lines, a trailing line comment goes with it, and
    // other code on the same line keeps the line unchanged.
    struct Case
    {
        const char *what;
        QString text;
        QString name;
        QString expected;
    } const cases[] = {
        {"a declaration over two lines",
         u"class AppColors {\n  static const Color wide =\n      Color(0xFF000000);\n  static const Color wider = Color(1);\n}\n"_s,
         u"wide"_s, u"class AppColors {\n  static const Color wider = Color(1);\n}\n"_s},
        {"a line comment after the declaration goes with it",
         u"class AppColors {\n  static const Color gold = Color(0xFFD0B27D);   // Warm gold\n  static const Color blue = Color(1); // Blue\n}\n"_s,
         u"gold"_s, u"class AppColors {\n  static const Color blue = Color(1); // Blue\n}\n"_s},
        {"code after the declaration keeps it",
         u"class AppColors {\n  static const Color a = Color(1); static const b = Color(2);\n}\n"_s,
         u"a"_s,
         u"class AppColors {\n  static const Color a = Color(1); static const b = Color(2);\n}\n"_s},
        // Dart names may hold "$", which is neither a word character nor a pattern one.
        {"a name that continues with $ is another name",
         u"class AppColors {\n  static const Color a$b = Color(1);\n  static const Color a = Color(2);\n}\n"_s,
         u"a"_s, u"class AppColors {\n  static const Color a$b = Color(1);\n}\n"_s},
        {"a name that ends in $",
         u"class AppColors {\n  static const Color c$ = Color(1);\n  static const Color c = Color(2);\n}\n"_s,
         u"c$"_s, u"class AppColors {\n  static const Color c = Color(2);\n}\n"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each shape is tried with LF and with CRLF endings.
        EXPECT_EQ(appColors(c.text).removeColor(c.name), c.expected);
        EXPECT_EQ(appColors(crlf(c.text)).removeColor(c.name), crlf(c.expected));
    }
}

// ---- flutter_flow_theme.dart ---------------------------------------------------------------

TEST(FlutterFlowThemeFileParse, Fixture)
{
    const QString text = fixture(u"flutter_flow_theme.dart"_s);
    ASSERT_FALSE(text.isEmpty());
    const FlutterFlowThemeFile file = flutterFlowTheme(text);
    // One entry per mode class, each paired with a label: Tema claro for the light mode and Tema
    // escuro for the dark one.
    ASSERT_EQ(file.colors().size(), 2u);
    EXPECT_EQ(file.colors()[0].first, u"Tema claro"_s);
    EXPECT_EQ(file.colors()[1].first, u"Tema escuro"_s);
    expectColors(text, file.colors()[0].second,
                 {{u"primary"_s, 0xFF3366CC, u"0xFF3366CC"_s},
                  {u"primaryText"_s, 0xFF101213, u"0xFF101213"_s}});
    expectColors(text, file.colors()[1].second,
                 {{u"primary"_s, 0xFF4B39EF, u"0xFF4B39EF"_s},
                  {u"primaryText"_s, 0xFFFFFFFF, u"0xFFFFFFFF"_s},
                  {u"alternate"_s, 0xFF262D34, u"0xff262d34"_s}});
    // The offset just past a piece of code, here the end of a field line before its newline.
    const auto after = [&](const QString &code) {
        return static_cast<int>(text.indexOf(code) + code.size());
    };
    // New abstract fields go after the last Color field of the abstract class.
    EXPECT_EQ(file.abstractInsertOffset(), after(u"  late Color alternate;"_s));
    // Each mode's insertion point follows its last Color field, even one that is not listed, like
    // `Colors.grey` in the light mode.
    const std::vector<std::pair<QString, int>> offsets = {
        {u"Tema claro"_s, after(u"  late Color alternate = Colors.grey;"_s)},
        {u"Tema escuro"_s, after(u"  late Color alternate = const Color(0xff262d34);"_s)},
    };
    EXPECT_EQ(file.modeInsertOffsets(), offsets);
    // `has` looks across all modes and is case-sensitive: "Primary" and "primaryColor" are not
    // found.
    EXPECT_TRUE(file.has(u"alternate"));
    EXPECT_TRUE(file.has(u"primaryText"));
    EXPECT_FALSE(file.has(u"primaryColor"));
    EXPECT_FALSE(file.has(u"Primary"));
    // `colorsOf` takes a mode label and points into `colors()`; a class name is no label and gives
    // null.
    EXPECT_EQ(file.colorsOf(u"Tema escuro"), &file.colors()[1].second);
    EXPECT_EQ(file.colorsOf(u"LightModeTheme"), nullptr);
}

TEST(FlutterFlowThemeFileParse, Shapes)
{
    // Modes are listed in file order. A nullable `Color?` field is not counted, and a mode class
    // with no colour fields is left out. With no FlutterFlowTheme class there is no abstract
    // insertion point.
    struct Case
    {
        const char *what;
        QString text;
        std::vector<QString> labels;
        QString abstractAfter; // the last Color field of FlutterFlowTheme; null: none
    } const cases[] = {
        {"the modes in file order; only a type written exactly Color counts",
         uR"(class DarkModeTheme {
  late Color? a = const Color(1);
  final Color b = Color(2);
}
class LightModeTheme {
  static const Color c = Color(3);
})"_s,
         {u"Tema escuro"_s, u"Tema claro"_s},
         QString()},
        {"a mode without colour fields is left out",
         u"abstract class FlutterFlowTheme {\n  late Color a;\n}\nclass LightModeTheme extends FlutterFlowTheme {\n  late Color a = const Color(1);\n}\nclass DarkModeTheme extends FlutterFlowTheme {}\n"_s,
         {u"Tema claro"_s},
         u"  late Color a;"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FlutterFlowThemeFile file = flutterFlowTheme(c.text);
        std::vector<QString> labels;
        for (const ModeColors &mode : file.colors()) {
            labels.push_back(mode.first);
        }
        EXPECT_EQ(labels, c.labels);
        // A null `abstractAfter` means no offset is expected; otherwise the expected offset lies
        // just past that text.
        const std::optional<int> offset =
            c.abstractAfter.isNull()
                ? std::nullopt
                : std::optional(
                      static_cast<int>(c.text.indexOf(c.abstractAfter) + c.abstractAfter.size()));
        EXPECT_EQ(file.abstractInsertOffset(), offset);
    }
}

TEST(FlutterFlowThemeFileParse, NoModeColours)
{
    // No file is parsed without a mode class holding a Color field set by a Color literal: an
    // abstract class alone, references only, a nullable field and a wrong class name all fail.
    const QString texts[] = {
        QString(),
        u"abstract class FlutterFlowTheme {\n  late Color primary;\n}\n"_s,
        u"class LightModeTheme {\n  late Color primary = Colors.blue;\n  late Color? b = Color(1);\n}\n"_s,
        u"class LightTheme {\n  late Color primary = const Color(1);\n}\n"_s,
    };
    for (const QString &text : texts) {
        EXPECT_FALSE(FlutterFlowThemeFile::parse(text)) << text.toStdString();
    }
}

TEST(FlutterFlowThemeFileEdit, AddColor)
{
    const QString text = fixture(u"flutter_flow_theme.dart"_s);
    // One bare `late Color accent;` goes into the abstract class, and each mode gets an
    // initialised line, each on a new line after its insertion point.
    const QString expected =
        withInsertions(text, {{u"  late Color alternate;"_s, u"\n  late Color accent;"_s},
                              {u"  late Color alternate = Colors.grey;"_s,
                               u"\n  late Color accent = const Color(0xFF00FF00);"_s},
                              {u"  late Color alternate = const Color(0xff262d34);"_s,
                               u"\n  late Color accent = const Color(0xFF00FF00);"_s}});
    const QString result = flutterFlowTheme(text).addColor(u"accent"_s, 0xFF00FF00);
    EXPECT_EQ(result, expected);
    EXPECT_EQ(flutterFlowTheme(crlf(text)).addColor(u"accent"_s, 0xFF00FF00), crlf(expected));

    const FlutterFlowThemeFile again = flutterFlowTheme(result);
    // After parsing again, every mode ends with the new colour and its value.
    for (const ModeColors &mode : again.colors()) {
        EXPECT_EQ(mode.second.back().name, u"accent"_s) << mode.first.toStdString();
        EXPECT_EQ(mode.second.back().value, 0xFF00FF00) << mode.first.toStdString();
    }
}

TEST(FlutterFlowThemeFileEdit, AddColorWithoutDarkMode)
{
    const QString text = uR"(abstract class FlutterFlowTheme {
  late Color primary;
  String get font => 'Inter';
}

class LightModeTheme extends FlutterFlowTheme {
  late Color primary = const Color(0xFF3366CC);
}

class DarkModeTheme extends FlutterFlowTheme {
  String get font => 'Roboto';
}
)"_s;
    // The dark mode has no colour fields, so it is not a listed mode and gets no line; 255 is
    // written as 0x000000FF.
    const QString expected = uR"(abstract class FlutterFlowTheme {
  late Color primary;
  late Color info;
  String get font => 'Inter';
}

class LightModeTheme extends FlutterFlowTheme {
  late Color primary = const Color(0xFF3366CC);
  late Color info = const Color(0x000000FF);
}

class DarkModeTheme extends FlutterFlowTheme {
  String get font => 'Roboto';
}
)"_s;
    const FlutterFlowThemeFile file = flutterFlowTheme(text);
    ASSERT_EQ(file.colors().size(), 1u);
    EXPECT_EQ(file.colors()[0].first, u"Tema claro"_s);
    EXPECT_EQ(file.addColor(u"info"_s, 255), expected);
    EXPECT_EQ(flutterFlowTheme(crlf(text)).addColor(u"info"_s, 255), crlf(expected));
}

TEST(FlutterFlowThemeFileEdit, AddColorRefusesANameOfAnyMode)
{
    const QString text =
        u"class LightModeTheme {\n  late Color a = const Color(1);\n}\nclass DarkModeTheme {\n  late Color onlyDark = const Color(2);\n}\n"_s;
    const FlutterFlowThemeFile file = flutterFlowTheme(text);
    // A name is refused even when only one mode declares it, as onlyDark shows.
    for (const QString &name : {u"a"_s, u"onlyDark"_s}) {
        try {
            (void)file.addColor(name, 0);
            ADD_FAILURE() << "no refusal for " << name.toStdString();
        } catch (const ThemeColorException &e) {
            EXPECT_EQ(e.message(), u"Já existe a cor \""_s + name + u"\"."_s);
        }
    }
}

TEST(FlutterFlowThemeFileEdit, SetColor)
{
    const QString text = fixture(u"flutter_flow_theme.dart"_s);
    const FlutterFlowThemeFile file = flutterFlowTheme(text);
    // A colour is chosen by mode label and name, and only that mode's literal changes. The light
    // alternate is `Colors.grey`, not a constant, so it stays as written, as do a class name given
    // for the label and an unknown name.
    struct Case
    {
        QString mode;
        QString name;
        QString before;
        QString after;
    } const cases[] = {
        {u"Tema escuro"_s, u"alternate"_s, u"alternate = const Color(0xff262d34)"_s,
         u"alternate = const Color(0xFF00FF00)"_s},
        {u"Tema claro"_s, u"primary"_s, u"primary = const Color(0xFF3366CC)"_s,
         u"primary = const Color(0xFF00FF00)"_s},
        {u"Tema claro"_s, u"alternate"_s, QString(), QString()},  // not a colour constant
        {u"DarkModeTheme"_s, u"primary"_s, QString(), QString()}, // labels name the modes
        {u"Tema escuro"_s, u"accent"_s, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.mode + u' ' + c.name).toStdString());
        QString expected = text;
        if (!c.before.isEmpty()) {
            ASSERT_EQ(expected.count(c.before), 1);
            expected.replace(c.before, c.after);
        }
        EXPECT_EQ(file.setColor(c.mode, c.name, 0xFF00FF00), expected);
    }
}

TEST(FlutterFlowThemeFileEdit, RemoveColor)
{
    const QString text = fixture(u"flutter_flow_theme.dart"_s);
    const FlutterFlowThemeFile file = flutterFlowTheme(text);
    struct Case
    {
        QString name;
        std::vector<QString> removed;
    } const cases[] = {
        {u"primary"_s,
         {u"  late Color primary;\n"_s, u"  late Color primary = const Color(0xFF3366CC);\n"_s,
          u"  late Color primary = const Color(0xFF4B39EF);\n"_s}},
        {u"alternate"_s,
         {u"  late Color alternate;\n"_s, u"  late Color alternate = Colors.grey;\n"_s,
          u"  late Color alternate = const Color(0xff262d34);\n"_s}},
        {u"primaryColor"_s, {}},
        {u"prim"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString expected = text;
        for (const QString &line : c.removed) {
            // Each removed line must occur exactly once, so `remove` cannot take out an unintended
            // copy.
            ASSERT_EQ(expected.count(line), 1) << line.toStdString();
            expected.remove(line);
        }
        EXPECT_EQ(file.removeColor(c.name), expected);
        EXPECT_EQ(flutterFlowTheme(crlf(text)).removeColor(c.name), crlf(expected));
    }
}

// ---- Seed colour ---------------------------------------------------------------------------

TEST(SeedColorSpan, FindsTheSeedExpression)
{
    // The span covers the expression after the first seedColor or colorSchemeSeed label and its
    // colon, up to a comma or closing parenthesis, with trailing white space left out. Offsets are
    // shifted by `base`, so with base 40 the span starts 40 past its place in `text`. An empty
    // argument gives a zero-length span, and no colon gives none.
    struct Case
    {
        QString text;
        int base;
        std::optional<QString> covered;
    } const cases[] = {
        {u"ThemeData(colorSchemeSeed: Colors.blue, useMaterial3: true)"_s, 0, u"Colors.blue"_s},
        {u"ColorScheme.fromSeed(seedColor: Color(0xFF3366CC))"_s, 0, u"Color(0xFF3366CC)"_s},
        {u"ThemeData(colorSchemeSeed: Colors.teal )"_s, 0, u"Colors.teal"_s},
        {u"ThemeData(colorScheme: ColorScheme.fromSeed(seedColor: Color.fromARGB(255, 1, 2, 3), brightness: b))"_s,
         40, u"Color.fromARGB(255, 1, 2, 3)"_s},
        {u"x(seedColor : palette[2] , y: 1)"_s, 7, u"palette[2]"_s},
        {u"ThemeData(\n  colorSchemeSeed:\n      Colors.red\n      ,\n)"_s, 0, u"Colors.red"_s},
        {u"colorSchemeSeed: kSeed"_s, 100, u"kSeed"_s},
        {u"ThemeData(seedColor: a, colorSchemeSeed: b)"_s, 0, u"a"_s},
        {u"ThemeData(seedColor: )"_s, 0, u""_s},
        {u"ThemeData(primaryColor: Colors.blue)"_s, 0, std::nullopt},
        {u"ThemeData(colorSchemeSeed Colors.blue)"_s, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<SourceSpan> span = seedColorSpan(c.text, c.base);
        if (!c.covered) {
            EXPECT_FALSE(span);
            continue;
        }
        ASSERT_TRUE(span);
        // Subtracting the base moves the span back into `c.text`.
        const SourceSpan local(span->offset - c.base, span->length);
        EXPECT_EQ(local.of(c.text), *c.covered);
        // The span starts right after the argument's colon and the white space after it.
        EXPECT_TRUE(c.text.left(local.offset).endsWith(u':') ||
                    c.text.at(local.offset - 1).isSpace());
        // Only white space may lie between the colon and the span.
        EXPECT_TRUE(c.text.left(local.offset).trimmed().endsWith(u':'));
    }
}

} // namespace
