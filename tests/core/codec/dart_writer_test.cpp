/*
 * Checks the Dart source text that DartWriter produces for strings, numbers, colours, geometry
 * values, enums and a box shadow. Most cases are parameterised tables. Each one compares the exact
 * text and then feeds it back through parseExpression, so the output must match byte for byte and
 * also stay readable by the project's own expression reader. literalString is the bridge for
 * strings, and the number tests accept a literal read back as either qint64 or double. Geometry
 * cases compute their text when the table is built and name the call the reader should see, or
 * none for a plain reference.
 */
#include "core/codec/dart_writer.h"

#include "core/model/expression_reader.h"
#include "support/qt_print.h"
#include "toolkit/material_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace pavlune::core;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// Used for both signs of infinity in the number table.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// The text that `parseExpression` reads as the value of a string literal, or none.
std::optional<QString> literalString(const QString &source)
{
    const auto expr = parseExpression(source);
    if (!expr) {
        return std::nullopt;
    }
    const auto *literal = expr->as<ExprLiteral>();
    // Any other expression kind, or a literal that is not a string, counts as no string and so
    // fails the round-trip check.
    if (!literal || !std::holds_alternative<QString>(literal->value())) {
        return std::nullopt;
    }
    return std::get<QString>(literal->value());
}

// ---- string -----------------------------------------------------------------------------

struct StringCase
{
    // Becomes the gtest parameter name, so it has to be unique in its table and made of letters,
    // digits or underscores.
    const char *name;
    QString text;
    QString written;
};

class WriteString : public testing::TestWithParam<StringCase>
{
};

TEST_P(WriteString, EscapesAndReadsBack)
{
    const auto &c = GetParam();
    const QString written = DartWriter::string(c.text);
    EXPECT_EQ(written, c.written);
    // The reader resolves the escapes back to the same text, with no interpolation.
    EXPECT_EQ(literalString(written), c.text);
}

// Single quotes delimit the text. A single quote, $, backslash, newline, tab and carriage return
// are escaped; $ is escaped so that no interpolation is read back. Double quotes and non-ASCII
// text pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, WriteString,
    testing::Values(StringCase{"empty", u""_s, u"''"_s},
                    StringCase{"plain", u"Olá, mundo"_s, u"'Olá, mundo'"_s},
                    StringCase{"quoteAndDollar", u"it's $5"_s, u"'it\\'s \\$5'"_s},
                    StringCase{"lineBreak", u"a\nb"_s, u"'a\\nb'"_s},
                    StringCase{"tabAndReturn", u"a\tb\r"_s, u"'a\\tb\\r'"_s},
                    StringCase{"backslash", u"C:\\dir"_s, u"'C:\\\\dir'"_s},
                    StringCase{"interpolationLike", u"${x} $y"_s, u"'\\${x} \\$y'"_s},
                    StringCase{"doubleQuote", u"\"ok\""_s, u"'\"ok\"'"_s},
                    StringCase{"emoji", u"hi 😀"_s, u"'hi 😀'"_s}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(WriteStringTest, OtherControlCharactersAndLoneSurrogatesStayAsTheyAre)
{
    // 0x07 has no escape of its own and 0xD800 is an unpaired high surrogate; both are copied
    // inside the quotes unchanged.
    const QString text = u"a"_s + QChar(0x07) + QChar(0xD800) + u"b"_s;
    EXPECT_EQ(DartWriter::string(text), u"'"_s + text + u"'"_s);
}

// ---- number -----------------------------------------------------------------------------

struct NumberCase
{
    double value;
    QString written;
};

class WriteNumber : public testing::TestWithParam<NumberCase>
{
};

TEST_P(WriteNumber, RoundsToThreeDecimals)
{
    EXPECT_EQ(DartWriter::number(GetParam().value), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Reals, WriteNumber,
    testing::Values(NumberCase{3.0, u"3"_s}, NumberCase{3.25, u"3.25"_s},
                    NumberCase{0.0001, u"0"_s}, NumberCase{-2.5, u"-2.5"_s},
                    NumberCase{8.0, u"8"_s}, NumberCase{-0.0, u"0"_s}, NumberCase{0.5, u"0.5"_s},
                    NumberCase{1.23456, u"1.235"_s}, NumberCase{2.0004, u"2"_s},
                    NumberCase{-1.9999, u"-2"_s}, NumberCase{0.0005, u"0.001"_s},
                    NumberCase{1e15, u"1000000000000000"_s},
                    NumberCase{1e16, u"10000000000000000"_s},
                    NumberCase{123456789.125, u"123456789.125"_s}, NumberCase{1e21, u"1e+21"_s},
                    NumberCase{-1.5e22, u"-1.5e+22"_s}, NumberCase{kInfinity, u"double.infinity"_s},
                    // The choices for the values that have no literal of their own.
                    NumberCase{-kInfinity, u"-double.infinity"_s}, NumberCase{-0.0001, u"0"_s},
                    NumberCase{std::numeric_limits<double>::quiet_NaN(), u"double.nan"_s}));

TEST(WriteNumberTest, Integers)
{
    // The integer overload prints every digit, including the qint64 minimum, which has no positive
    // counterpart.
    EXPECT_EQ(DartWriter::number(3), u"3"_s);
    EXPECT_EQ(DartWriter::number(qint64(-42)), u"-42"_s);
    EXPECT_EQ(DartWriter::number(std::numeric_limits<qint64>::min()), u"-9223372036854775808"_s);
}

TEST(WriteNumberTest, NumbersReadBackAsTheirRounding)
{
    // 99.9995 is stored just below the tie, so it reads back as 99.999.
    const std::pair<double, double> cases[] = {
        {0.0, 0.0},    {3.0, 3.0},   {3.25, 3.25},       {0.1, 0.1},        {1.23456, 1.235},
        {2.0004, 2.0}, {1e15, 1e15}, {7.0 / 3.0, 2.333}, {99.9995, 99.999}, {0.0005, 0.001}};
    for (const auto &[value, rounded] : cases) {
        // The written text is parsed again. Integral results come back as qint64, so both
        // alternatives are converted to double before comparing; for example 7/3 is written 2.333
        // and reads back as 2.333.
        const auto expr = parseExpression(DartWriter::number(value));
        ASSERT_NE(expr, nullptr) << value;
        const auto *literal = expr->as<ExprLiteral>();
        ASSERT_NE(literal, nullptr) << value;
        const double read = std::holds_alternative<qint64>(literal->value())
                                ? static_cast<double>(std::get<qint64>(literal->value()))
                                : std::get<double>(literal->value());
        EXPECT_EQ(read, rounded) << value;
    }
}

// ---- colour -----------------------------------------------------------------------------

struct ColorCase
{
    const char *name;
    Color color;
    QString written;
};

class WriteColor : public testing::TestWithParam<ColorCase>
{
};

TEST_P(WriteColor, NameOrHexadecimal)
{
    EXPECT_EQ(DartWriter::color(GetParam().color), GetParam().written);
    // Whatever form the colour takes, the text must also parse.
    EXPECT_NE(parseExpression(GetParam().written), nullptr);
}

// A colour takes a Material name when it equals a named colour, an accent, or a swatch's primary
// shade. Otherwise it is written Color(0x...) with eight upper-case digits, leading zeros kept.
// For halfBlack, opacity 0.5 gives an alpha of 0.5 × 255 = 127.5, which comes out as 0x80 (128).
INSTANTIATE_TEST_SUITE_P(
    Colors, WriteColor,
    testing::Values(ColorCase{"blueSwatch", *materialColor(u"blue"), u"Colors.blue"_s},
                    ColorCase{"white", Color(0xFFFFFFFFu), u"Colors.white"_s},
                    ColorCase{"white70", *materialColor(u"white70"), u"Colors.white70"_s},
                    ColorCase{"transparent", Color(), u"Colors.transparent"_s},
                    // A plain colour equal to a swatch's primary shade takes its name.
                    ColorCase{"plainTeal", Color(0xFF009688u), u"Colors.teal"_s},
                    ColorCase{"accent", *materialColor(u"tealAccent"), u"Colors.tealAccent"_s},
                    // Shades other than the primary have no name.
                    ColorCase{"shade", *materialColor(u"red")->shade(300), u"Color(0xFFE57373)"_s},
                    ColorCase{"unnamed", Color(0xFF123abcu), u"Color(0xFF123ABC)"_s},
                    ColorCase{"leadingZeros", Color(0x00000001u), u"Color(0x00000001)"_s},
                    // Written from the colour's bytes.
                    ColorCase{"halfBlack", Color::fromRGBO(0, 0, 0, 0.5), u"Color(0x80000000)"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- alignment, edge insets, border radius ----------------------------------------------

struct TextCase
{
    const char *name;
    QString written;
    QString expected;
    QString qualifiedName; // of the call read back; empty for a reference
};

class WriteGeometry : public testing::TestWithParam<TextCase>
{
};

TEST_P(WriteGeometry, FormsThatReadBack)
{
    const auto &c = GetParam();
    EXPECT_EQ(c.written, c.expected);
    const auto expr = parseExpression(c.written);
    ASSERT_NE(expr, nullptr);
    // An empty name means the text must read as a reference such as Alignment.center, not as a
    // call.
    if (c.qualifiedName.isEmpty()) {
        EXPECT_EQ(expr->kind(), ExprKind::Ref);
    } else {
        const auto *call = expr->as<ExprCall>();
        ASSERT_NE(call, nullptr);
        // The qualified name includes any named constructor, as in EdgeInsets.all.
        EXPECT_EQ(call->qualifiedName(), c.qualifiedName);
    }
}

// A named constant is used only when the value matches it exactly; otherwise the narrowest
// constructor is chosen. all is used for equal sides, symmetric for mirrored pairs, naming only
// the non-zero axes, and only for the rest, listing non-zero sides in left, top, right, bottom
// order; border radius corners work the same way. enumValue joins type and member without checking
// the table, so BoxFit.noSuchFit is written as given.
INSTANTIATE_TEST_SUITE_P(
    Values, WriteGeometry,
    testing::Values(
        TextCase{
            "alignmentCenter", DartWriter::alignment(Alignment{0, 0}), u"Alignment.center"_s, {}},
        TextCase{"alignmentBottomRight",
                 DartWriter::alignment(Alignment{1, 1}),
                 u"Alignment.bottomRight"_s,
                 {}},
        TextCase{"alignmentOther", DartWriter::alignment(Alignment{0.5, -1}),
                 u"Alignment(0.5, -1)"_s, u"Alignment"_s},
        TextCase{
            "insetsZero", DartWriter::edgeInsets(EdgeInsets::zero()), u"EdgeInsets.zero"_s, {}},
        TextCase{"insetsAll", DartWriter::edgeInsets(EdgeInsets::all(8)), u"EdgeInsets.all(8)"_s,
                 u"EdgeInsets.all"_s},
        TextCase{"insetsHorizontal", DartWriter::edgeInsets(EdgeInsets::fromLTRB(16, 0, 16, 0)),
                 u"EdgeInsets.symmetric(horizontal: 16)"_s, u"EdgeInsets.symmetric"_s},
        TextCase{"insetsVertical", DartWriter::edgeInsets(EdgeInsets::fromLTRB(0, 4, 0, 4)),
                 u"EdgeInsets.symmetric(vertical: 4)"_s, u"EdgeInsets.symmetric"_s},
        TextCase{"insetsSymmetric", DartWriter::edgeInsets(EdgeInsets::symmetric(2.5, 6)),
                 u"EdgeInsets.symmetric(horizontal: 2.5, vertical: 6)"_s,
                 u"EdgeInsets.symmetric"_s},
        TextCase{"insetsLeft", DartWriter::edgeInsets(EdgeInsets::fromLTRB(4, 0, 0, 0)),
                 u"EdgeInsets.only(left: 4)"_s, u"EdgeInsets.only"_s},
        TextCase{"insetsFour", DartWriter::edgeInsets(EdgeInsets::fromLTRB(1, 2, 3, 4)),
                 u"EdgeInsets.only(left: 1, top: 2, right: 3, bottom: 4)"_s, u"EdgeInsets.only"_s},
        TextCase{"insetsNegative", DartWriter::edgeInsets(EdgeInsets::fromLTRB(-1, 0, 1, 0)),
                 u"EdgeInsets.only(left: -1, right: 1)"_s, u"EdgeInsets.only"_s},
        TextCase{"radiusZero",
                 DartWriter::borderRadius(BorderRadius::zero()),
                 u"BorderRadius.zero"_s,
                 {}},
        TextCase{"radiusAll", DartWriter::borderRadius(BorderRadius::circular(12)),
                 u"BorderRadius.all(Radius.circular(12))"_s, u"BorderRadius.all"_s},
        TextCase{
            "radiusTop",
            DartWriter::borderRadius(BorderRadius::vertical(Radius::circular(8), Radius::zero())),
            u"BorderRadius.only(topLeft: Radius.circular(8), topRight: Radius.circular(8))"_s,
            u"BorderRadius.only"_s},
        TextCase{"radiusBottomRight",
                 DartWriter::borderRadius(BorderRadius::only(Radius::zero(), Radius::zero(),
                                                             Radius::zero(), Radius::circular(3))),
                 u"BorderRadius.only(bottomRight: Radius.circular(3))"_s, u"BorderRadius.only"_s},
        // Only the x radius is written.
        TextCase{"radiusElliptical",
                 DartWriter::borderRadius(BorderRadius::all(Radius::elliptical(6, 2))),
                 u"BorderRadius.all(Radius.circular(6))"_s, u"BorderRadius.all"_s},
        TextCase{"border", DartWriter::border(Color(0xFF2196F3u), 1.5),
                 u"Border.all(color: Colors.blue, width: 1.5)"_s, u"Border.all"_s},
        TextCase{"gradient",
                 DartWriter::linearGradient({Color(0xFFFFFFFFu), Color(0xFF112233u)},
                                            Alignment::topCenter(), Alignment{0, 0.5}),
                 u"LinearGradient(begin: Alignment.topCenter, end: Alignment(0, 0.5), colors: "
                 u"[Colors.white, Color(0xFF112233)])"_s,
                 u"LinearGradient"_s},
        TextCase{"gradientNoColors",
                 DartWriter::linearGradient({}, Alignment::centerLeft(), Alignment::centerRight()),
                 u"LinearGradient(begin: Alignment.centerLeft, end: Alignment.centerRight, "
                 u"colors: [])"_s,
                 u"LinearGradient"_s},
        TextCase{"enum",
                 DartWriter::enumValue(u"MainAxisAlignment", u"spaceBetween"),
                 u"MainAxisAlignment.spaceBetween"_s,
                 {}},
        TextCase{"enumUnchecked",
                 DartWriter::enumValue(u"BoxFit", u"noSuchFit"),
                 u"BoxFit.noSuchFit"_s,
                 {}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(WriteBoxShadowTest, OneShadowInAList)
{
    // Arguments are written in the order color, blurRadius, offset, and no spreadRadius appears.
    const QString written = DartWriter::boxShadow(Color(0x33000000u), Offset{0, 2}, 8);
    EXPECT_EQ(written,
              u"[BoxShadow(color: Color(0x33000000), blurRadius: 8, offset: Offset(0, 2))]"_s);
    const auto expr = parseExpression(written);
    ASSERT_NE(expr, nullptr);
    const auto *list = expr->as<ExprList>();
    ASSERT_NE(list, nullptr);
    // The single shadow is wrapped in a one-item list, the shape a boxShadow argument takes in
    // Flutter.
    ASSERT_EQ(list->items().size(), 1u);
    const auto *shadow = list->items().front()->as<ExprCall>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->qualifiedName(), u"BoxShadow"_s);
    EXPECT_EQ(shadow->named().size(), 3u);
    EXPECT_EQ(shadow->namedArg(u"spreadRadius"), nullptr);
}

} // namespace
