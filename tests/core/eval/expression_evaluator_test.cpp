/*
 * Reads Dart expression text and checks what the evaluator makes of it in a given scope: colours,
 * insets, text styles, numbers, interpolated strings, theme and palette lookups, decorations,
 * icons, function literals and deeply nested input. Most checks are rows of parameterised suites
 * that pass each text through evalText with the shared projectScope, sometimes with an expected
 * type name that lets dot shorthands such as `.center` resolve. A third suite lists inputs that
 * must give the unknown value rather than a wrong guess. Separate tests cover scope-dependent
 * themes and palettes, the expected-type rules of expectedTypeFor, and the nesting limit.
 */
#include "core/codec/flutter_flow_palette.h"
#include "core/codec/material_names.h"
#include "core/eval/eval_env.h"
#include "core/eval/eval_test_support.h"
#include "core/eval/expression_evaluator.h"
#include "dart/depth_guard.h"
#include "toolkit/material_icons.h"
#include "toolkit/theme_data.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pavlune::core;
using namespace pavlune::core::evaltest;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// Builds the palette once, from Dart source text, so every test that reads
// `FlutterFlowTheme.of(context)` compares against the same instance; the test at the palette
// section compares by value against this object.
const FlutterFlowPalette &palette()
{
    // The result of fromSource is dereferenced without a check, so a change to this source that
    // stops it from parsing breaks every test that uses the scope.
    static const FlutterFlowPalette colors =
        *FlutterFlowPalette::fromSource(u"class FlutterFlowTheme {\n"
                                        u"  late Color primary = const Color(0xFF4B39EF);\n"
                                        u"  late Color secondary = Color(0xFF39D2C0);\n"
                                        u"  late Color primaryText = const Color(0xFF101213);\n"
                                        u"  late Color alternate = Color(0x33E0E3E7);\n"
                                        u"}\n"_s);
    // Returned by reference to a function-local static, which lives for the whole test run.
    return colors;
}

/// A scope with a palette, app colours, a custom screen size and a few variables.
const EvalEnv &projectScope()
{
    // Built once and shared by all parameterised rows; its screen size 360 by 640 gives the
    // MediaQuery cases, `count` of 3 and `price` of 2.5 feed the arithmetic rows, and `nothing`
    // holds the none value, distinct from the unknown value that an undefined name such as
    // `missing` gives.
    static const EvalEnv scope(
        {.screenSize = {360, 640},
         .palette = palette(),
         .appColors = {{u"brand"_s, Color(0xFF0A84FFu)}},
         .vars = {{u"nome"_s, EvalValue(u"Ana"_s)},
                  {u"count"_s, EvalValue(3)},
                  {u"price"_s, EvalValue(2.5)},
                  {u"flag"_s, EvalValue(true)},
                  {u"off"_s, EvalValue(false)},
                  {u"nothing"_s, EvalValue()},
                  {u"items"_s, EvalValue(EvalList{EvalValue(1), EvalValue(2)})}}});
    // Callers pass this as the env argument of evalText; tests that omit it get
    // EvalEnv::defaults(), which has no palette, no app colours and none of these variables.
    return scope;
}

// ---- Colours --------------------------------------------------------------------------------

struct ColorCase
{
    // Becomes the gtest case name through the naming lambda, so it must be unique within its suite
    // and a valid identifier.
    const char *name;
    // Dart source read as one expression.
    QString text;
    // Expected colour packed as alpha, red, green, blue from the high byte down, compared with
    // toARGB32.
    quint32 argb;
};

// Parameterised over ColorCase rows; each row must evaluate to a Color, not just any value.
class ColorEval : public testing::TestWithParam<ColorCase>
{
};

// Asserts a Color first so a wrong kind of value fails with its printed text instead of
// dereferencing a null pointer.
TEST_P(ColorEval, GivesTheColour)
{
    // The value is kept in a local because `as<Color>` hands back a pointer into it.
    const EvalValue value = evalText(GetParam().text, projectScope());
    const Color *color = value.as<Color>();
    // ASSERT stops the case here, since the next line dereferences the pointer.
    ASSERT_TRUE(color) << value.toString().toStdString();
    // The hex manipulator makes a mismatch readable in the same base as the expected constants.
    EXPECT_EQ(color->toARGB32(), GetParam().argb)
        << std::hex << color->toARGB32() << " for " << GetParam().text.toStdString();
}

// Rows with worked channels: fromARGB(256, 257, 2, 3) keeps only the low eight bits of each
// channel, 256 to 0x00 and 257 to 0x01, giving 0x00010203; withOpacity(0.2) scales 255 by 0.2 to
// 51, which is 0x33; a six-digit hex literal has no alpha byte, so the alpha is zero; withValues
// without an alpha argument leaves the colour unchanged even when red is given.
INSTANTIATE_TEST_SUITE_P(
    Colors, ColorEval,
    testing::Values(
        ColorCase{"named", u"Colors.teal"_s, 0xFF009688u},
        ColorCase{"plainNamed", u"Colors.white70"_s, 0xB3FFFFFFu},
        ColorCase{"shadeChain", u"Colors.red.shade200"_s, 0xFFEF9A9Au},
        ColorCase{"shadeIndex", u"Colors.red[300]"_s, 0xFFE57373u},
        ColorCase{"shadeChainSame", u"Colors.red.shade300"_s, 0xFFE57373u},
        ColorCase{"accentShade", u"Colors.redAccent.shade700"_s, 0xFFD50000u},
        ColorCase{"accentIndex", u"Colors.redAccent[200]"_s, 0xFFFF5252u},
        ColorCase{"hex", u"Color(0xFF1A2B3C)"_s, 0xFF1A2B3Cu},
        ColorCase{"hexSixDigits", u"const Color(0x1A2B3C)"_s, 0x001A2B3Cu},
        ColorCase{"fromARGB", u"Color.fromARGB(255, 1, 2, 3)"_s, 0xFF010203u},
        ColorCase{"fromARGBLowBits", u"Color.fromARGB(256, 257, 2, 3)"_s, 0x00010203u},
        ColorCase{"fromRGBO", u"Color.fromRGBO(255, 0, 0, 0.5)"_s, 0x80FF0000u},
        ColorCase{"withOpacity", u"Colors.black.withOpacity(0.5)"_s, 0x80000000u},
        ColorCase{"withOpacityOnHex", u"Color(0xFF2196F3).withOpacity(0.2)"_s, 0x332196F3u},
        ColorCase{"withAlpha", u"Color(0xFF000000).withAlpha(16)"_s, 0x10000000u},
        ColorCase{"withValues", u"Colors.white.withValues(alpha: 0.2)"_s, 0x33FFFFFFu},
        ColorCase{"withValuesNoAlpha", u"Colors.white.withValues(red: 0.2)"_s, 0xFFFFFFFFu},
        ColorCase{"themePrimary", u"Theme.of(context).colorScheme.primary"_s, 0xFF6750A4u},
        ColorCase{"themeScheme", u"Theme.of(context).colorScheme.onSurface"_s, 0xFF1D1B20u},
        ColorCase{"themeStandIn", u"Theme.of(context).colorScheme.surfaceContainerHigh"_s,
                  ThemeData::fallback().colorScheme.surfaceContainerHigh().toARGB32()},
        ColorCase{"themeMember", u"Theme.of(context).primaryColor"_s, 0xFF6750A4u},
        ColorCase{"palette", u"FlutterFlowTheme.of(context).primaryText"_s, 0xFF101213u},
        ColorCase{"paletteAlias", u"FlutterFlowTheme.of(context).primaryColor"_s, 0xFF4B39EFu},
        ColorCase{"paletteOpacity", u"FlutterFlowTheme.of(context).secondary.withOpacity(0)"_s,
                  0x0039D2C0u},
        ColorCase{"appColors", u"AppColors.brand"_s, 0xFF0A84FFu},
        ColorCase{"conditional", u"flag ? Colors.black : Colors.white"_s, 0xFF000000u},
        ColorCase{"listIndex", u"[Colors.red, Colors.blue][1]"_s, 0xFF2196F3u},
        ColorCase{"textStyleColor", u"TextStyle(color: Colors.blue).color"_s, 0xFF2196F3u}),
    [](const auto &row) { return std::string(row.param.name); });

// Checks that a named colour keeps its kind, material or materialAccent, and not just its ARGB
// value, so later shade lookups on it still work.
TEST(ColorEval, SwatchKeepsItsShades)
{
    // withValues without an alpha gives the receiver itself, still a swatch.
    EXPECT_EQ(evalText(u"Colors.blue.withValues(red: 0.5)"_s), evalText(u"Colors.blue"_s));
    // `Colors.blue` is read again so its kind can be inspected, not only its equality with the
    // withValues result.
    const EvalValue value = evalText(u"Colors.blue"_s);
    const Color *color = value.as<Color>();
    ASSERT_TRUE(color);
    // Only a material swatch answers `.shadeNNN` and `[NNN]`; a plain named colour such as
    // Colors.black gives unknown for those, as the Vocabulary suite shows.
    EXPECT_EQ(color->kind(), ColorKind::material);
    // Compared with the colour table entry itself, so this tracks any change made to that table.
    EXPECT_EQ(*color, *namedMaterialColor(u"blue"));
    // The pointer comes from a temporary and is used within the same full expression, before the
    // temporary goes away.
    EXPECT_EQ(evalText(u"Colors.redAccent"_s).as<Color>()->kind(), ColorKind::materialAccent);
}

// ---- Values of other kinds ----------------------------------------------------------------

struct ValueCase
{
    // Gtest case name; unique per suite and a valid identifier.
    const char *name;
    // Dart source read as one expression.
    QString text;
    // Compared with operator== of EvalValue, so the kind must match as well as the content: 3 and
    // 3.0 are different expectations.
    EvalValue expected;
    // Expected type name passed to the evaluator; empty means none, and dot shorthands such as
    // `.all(8)` only resolve when it names their owner.
    QString type = {};
};

// Parameterised over ValueCase rows shared by several instantiations below.
class ValueEval : public testing::TestWithParam<ValueCase>
{
};

// Each row is evaluated in projectScope, so its variables and its 360 by 640 screen are in reach.
TEST_P(ValueEval, GivesTheValue)
{
    EXPECT_EQ(evalText(GetParam().text, projectScope(), GetParam().type), GetParam().expected)
        << GetParam().text.toStdString();
}

// Builds a TextStyle with only size, weight and colour set, leaving every other member at its
// default, so expectations match styles built from a few named arguments.
TextStyle style(std::optional<double> size, std::optional<FontWeight> weight = std::nullopt,
                std::optional<Color> color = std::nullopt)
{
    // Default-constructed, so all members start unset.
    TextStyle result;
    result.fontSize = size;
    result.fontWeight = weight;
    result.color = color;
    return result;
}

// EdgeInsets literals are listed left, top, right, bottom, as fromLTRB(1, 2, 3, 4) giving {1, 2,
// 3, 4} shows; directional start and end map to left and right. A single unreadable side in `only`
// is dropped and gives zero insets, while `EdgeInsets.all(missing)` gives unknown (Vocabulary
// suite).
INSTANTIATE_TEST_SUITE_P(
    EdgeInsetsForms, ValueEval,
    testing::Values(
        ValueCase{"all", u"EdgeInsets.all(8)"_s, EdgeInsets::all(8)},
        ValueCase{"allArithmetic", u"const EdgeInsets.all(2 * 4.5)"_s, EdgeInsets::all(9)},
        ValueCase{"symmetric", u"EdgeInsets.symmetric(horizontal: 16)"_s, EdgeInsets{16, 0, 16, 0}},
        ValueCase{"only", u"EdgeInsets.only(left: 4, bottom: 2)"_s, EdgeInsets{4, 0, 0, 2}},
        ValueCase{"onlyUnknownSide", u"EdgeInsets.only(left: missing)"_s, EdgeInsets{}},
        ValueCase{"fromLTRB", u"EdgeInsets.fromLTRB(1, 2, 3, 4)"_s, EdgeInsets{1, 2, 3, 4}},
        ValueCase{"fromSTEB", u"EdgeInsetsDirectional.fromSTEB(1, 2, 3, 4)"_s,
                  EdgeInsets{1, 2, 3, 4}},
        ValueCase{"directionalOnly", u"EdgeInsetsDirectional.only(start: 5, end: 6)"_s,
                  EdgeInsets{5, 0, 6, 0}},
        ValueCase{"directionalAll", u"EdgeInsetsDirectional.all(3)"_s, EdgeInsets::all(3)},
        ValueCase{"directionalSymmetric", u"EdgeInsetsDirectional.symmetric(vertical: 7)"_s,
                  EdgeInsets{0, 7, 0, 7}},
        ValueCase{"zero", u"EdgeInsets.zero"_s, EdgeInsets{}},
        ValueCase{"directionalZero", u"EdgeInsetsDirectional.zero"_s, EdgeInsets{}},
        ValueCase{"shorthand", u".all(8)"_s, EdgeInsets::all(8), u"EdgeInsets"_s},
        ValueCase{"shorthandSymmetric", u".symmetric(vertical: 4)"_s, EdgeInsets{0, 4, 0, 4},
                  u"EdgeInsets"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// Wrong kinds of named arguments are skipped rather than failing the style: fontSize 'x' and color
// 3 give a default TextStyle. Reading a member that was never set gives the none value, not
// unknown.
INSTANTIATE_TEST_SUITE_P(
    TextStyles, ValueEval,
    testing::Values(
        ValueCase{"plain", u"TextStyle(fontSize: 14, fontWeight: FontWeight.w600)"_s,
                  style(14, FontWeight::w600())},
        ValueCase{"shorthandWeight", u"TextStyle(fontWeight: .bold, color: Colors.red)"_s,
                  style(std::nullopt, FontWeight::bold(), *namedMaterialColor(u"red"))},
        ValueCase{"copyWith",
                  u"TextStyle(fontSize: 12, fontWeight: FontWeight.w300).copyWith(fontSize: 20)"_s,
                  style(20, FontWeight::w300())},
        ValueCase{"weightMember", u"TextStyle(fontWeight: FontWeight.normal).fontWeight"_s,
                  FontWeight::w400()},
        ValueCase{"unsetMember", u"TextStyle(fontSize: 3).color"_s, EvalValue()},
        ValueCase{"wrongKindUnset", u"TextStyle(fontSize: 'x', color: 3)"_s, TextStyle()}),
    [](const auto &row) { return std::string(row.param.name); });

// Integer and real results are distinguished: `6 / 2` is the real 3.0 while `7 ~/ 2` is the
// integer 3. `~/` truncates toward zero, so -7 ~/ 2 is -3, not -4, and 7.5 ~/ 2 is 3. Integer
// overflow wraps: the qint64 maximum plus 1 gives the qint64 minimum. A real renders with its
// fraction, so (4 / 2).toString() is "2.0".
INSTANTIATE_TEST_SUITE_P(
    Numbers, ValueEval,
    testing::Values(ValueCase{"intSum", u"1 + 2"_s, EvalValue(3)},
                    ValueCase{"intMinus", u"10 - 4"_s, EvalValue(6)},
                    ValueCase{"intTimesReal", u"2 * 1.5"_s, EvalValue(3.0)},
                    ValueCase{"divisionIsReal", u"6 / 2"_s, EvalValue(3.0)},
                    ValueCase{"truncating", u"7 ~/ 2"_s, EvalValue(3)},
                    ValueCase{"truncatingNegative", u"-7 ~/ 2"_s, EvalValue(-3)},
                    ValueCase{"truncatingReal", u"7.5 ~/ 2"_s, EvalValue(3)},
                    ValueCase{"wraps", u"9223372036854775807 + 1"_s,
                              EvalValue(std::numeric_limits<qint64>::min())},
                    ValueCase{"negateVar", u"-count"_s, EvalValue(-3)},
                    ValueCase{"negateReal", u"-(price * 2)"_s, EvalValue(-5.0)},
                    ValueCase{"concat", u"'a' + 'b'"_s, EvalValue(u"ab"_s)},
                    ValueCase{"infinity", u"double.infinity"_s,
                              EvalValue(std::numeric_limits<double>::infinity())},
                    ValueCase{"maxFinite", u"double.maxFinite"_s,
                              EvalValue(1.7976931348623157e308)},
                    ValueCase{"textLength", u"nome.length"_s, EvalValue(3)},
                    ValueCase{"listLength", u"items.length"_s, EvalValue(2)},
                    ValueCase{"listIndex", u"items[1]"_s, EvalValue(2)},
                    ValueCase{"upper", u"nome.toUpperCase()"_s, EvalValue(u"ANA"_s)},
                    ValueCase{"toStringInt", u"count.toString()"_s, EvalValue(u"3"_s)},
                    ValueCase{"toStringNull", u"nothing.toString()"_s, EvalValue(u"null"_s)},
                    ValueCase{"toStringReal", u"(4 / 2).toString()"_s, EvalValue(u"2.0"_s)}),
    [](const auto &row) { return std::string(row.param.name); });

// Interpolation looks names up in the scope, and `widget.nome` resolves to the scope variable
// `nome`. A name that is missing, a none value, a failing expression such as 1 ~/ 0, or a
// placeholder whose result is not text, is replaced with an ellipsis character while the rest of
// the string still renders. In the C++ literals `\\$` is the Dart escape `\$`, which yields a
// plain dollar sign; `\n` yields just `n`.
INSTANTIATE_TEST_SUITE_P(
    Interpolation, ValueEval,
    testing::Values(
        ValueCase{"variable", u"'Olá $nome'"_s, EvalValue(u"Olá Ana"_s)},
        ValueCase{"widgetField", u"'Olá ${widget.nome}!'"_s, EvalValue(u"Olá Ana!"_s)},
        ValueCase{"twoAdjacent", u"'$nome$count'"_s, EvalValue(u"Ana3"_s)},
        ValueCase{"expression", u"'${count + 1} itens'"_s, EvalValue(u"4 itens"_s)},
        ValueCase{"real", u"'R\\$ $price'"_s, EvalValue(u"R$ 2.5"_s)},
        ValueCase{"missing", u"'x $missing y'"_s, EvalValue(u"x \u2026 y"_s)},
        ValueCase{"missingWidgetField", u"'${widget.outro}'"_s, EvalValue(u"\u2026"_s)},
        ValueCase{"noneValue", u"'[$nothing]'"_s, EvalValue(u"[\u2026]"_s)},
        ValueCase{"escapedDollarDigits", u"'\\$12 $nome'"_s, EvalValue(u"$12 Ana"_s)},
        ValueCase{"escapeKeptLiteral", u"'a\\nb $nome'"_s, EvalValue(u"anb Ana"_s)},
        ValueCase{"nestedBraces", u"'${[1, 2, 3].length} itens'"_s, EvalValue(u"3 itens"_s)},
        ValueCase{"failureStaysInside", u"'${1 ~/ 0} e $nome'"_s, EvalValue(u"\u2026 e Ana"_s)},
        ValueCase{"nonText", u"'${Colors.black.withOpacity(1) == null}'"_s,
                  EvalValue(u"\u2026"_s)}),
    [](const auto &row) { return std::string(row.param.name); });

// A condition picks the then branch only when it is the boolean true; unknown, none and
// non-boolean conditions such as the integer count all take the else branch. The expected type
// reaches both branches, so `.center` resolves as an Alignment. valueOrDefault falls back for
// unknown, none and the empty string.
INSTANTIATE_TEST_SUITE_P(
    Conditionals, ValueEval,
    testing::Values(
        ValueCase{"thenBranch", u"flag ? 1 : 2"_s, EvalValue(1)},
        ValueCase{"elseBranch", u"off ? 1 : 2"_s, EvalValue(2)},
        ValueCase{"unknownCondition", u"missing ? 1 : 2"_s, EvalValue(2)},
        ValueCase{"noneCondition", u"nothing ? 1 : 2"_s, EvalValue(2)},
        ValueCase{"notBoolean", u"count ? 1 : 2"_s, EvalValue(2)},
        ValueCase{"branchGetsType", u"flag ? .center : .topLeft"_s, Alignment::center(),
                  u"Alignment"_s},
        ValueCase{"valueOrDefaultUnknown", u"valueOrDefault(missing, 'padrão')"_s,
                  EvalValue(u"padrão"_s)},
        ValueCase{"valueOrDefaultNone", u"valueOrDefault(nothing, 'padrão')"_s,
                  EvalValue(u"padrão"_s)},
        ValueCase{"valueOrDefaultEmpty", u"valueOrDefault('', 'padrão')"_s, EvalValue(u"padrão"_s)},
        ValueCase{"valueOrDefaultValue", u"valueOrDefault(nome, 'padrão')"_s, EvalValue(u"Ana"_s)}),
    [](const auto &row) { return std::string(row.param.name); });

// Screen values come from projectScope, so height 640 times 0.5 is 320.0. The same `.center` gives
// a CrossAxisAlignment enum value or an Alignment depending only on the type passed in.
// Directional names are read left to right: topStart is topLeft. In BorderRadius.only the bare
// number 3 for bottomRight is no Radius and is dropped, leaving only topLeft.
INSTANTIATE_TEST_SUITE_P(
    ScreenAndConstants, ValueEval,
    testing::Values(
        ValueCase{"sizeOfWidth", u"MediaQuery.sizeOf(context).width"_s, EvalValue(360.0)},
        ValueCase{"sizeOfHeight", u"MediaQuery.sizeOf(context).height * 0.5"_s, EvalValue(320.0)},
        ValueCase{"sizeOf", u"MediaQuery.sizeOf(context)"_s, Size{360, 640}},
        ValueCase{"enumMember", u"MainAxisAlignment.spaceBetween"_s,
                  EnumValue::of(MainAxisAlignment::spaceBetween)},
        ValueCase{"dotEnum", u".center"_s, EnumValue::of(CrossAxisAlignment::center),
                  u"CrossAxisAlignment"_s},
        ValueCase{"alignmentShorthand", u".center"_s, Alignment::center(), u"Alignment"_s},
        ValueCase{"alignmentNew", u".new(0.5, 1)"_s, Alignment{0.5, 1}, u"Alignment"_s},
        ValueCase{"directionalName", u"AlignmentDirectional.topStart"_s, Alignment::topLeft()},
        ValueCase{"directionalCtor", u"AlignmentDirectional(0.5, 1)"_s, Alignment{0.5, 1}},
        ValueCase{"weightAlias", u"FontWeight.normal"_s, FontWeight::w400()},
        ValueCase{"offset", u"Offset(0, 2)"_s, Offset{0, 2}},
        ValueCase{"radiusAll", u"BorderRadius.all(.circular(12))"_s, BorderRadius::circular(12)},
        ValueCase{"radiusCircular", u"BorderRadius.circular(8)"_s, BorderRadius::circular(8)},
        ValueCase{"radiusDirectional", u"BorderRadiusDirectional.circular(6)"_s,
                  BorderRadius::circular(6)},
        ValueCase{"radiusOnly", u"BorderRadius.only(topLeft: Radius.circular(8), bottomRight: 3)"_s,
                  BorderRadius::only(Radius::circular(8), {}, {}, {})},
        ValueCase{"radiusVertical", u"BorderRadius.vertical(top: .circular(8))"_s,
                  BorderRadius::vertical(Radius::circular(8), {})},
        ValueCase{"radiusHorizontal", u"BorderRadius.horizontal(right: Radius.circular(2))"_s,
                  BorderRadius::horizontal({}, Radius::circular(2))},
        ValueCase{"borderAll", u"Border.all(color: Colors.black, width: 2)"_s,
                  Border::all(Color(0xFF000000u), 2)},
        ValueCase{"borderAllDefaults", u"Border.all()"_s, Border::all()},
        ValueCase{"blur", u"ImageFilter.blur(sigmaX: 4, sigmaY: 2)"_s, ImageFilter::blur(4, 2)},
        ValueCase{"roundedShape",
                  u"RoundedRectangleBorder(borderRadius: BorderRadius.circular(12))"_s,
                  RoundedRectangleBorder{BorderSide::none(), BorderRadius::circular(12)}},
        ValueCase{"inputBorderNone", u"InputBorder.none"_s, InputBorder::none()},
        ValueCase{"outlineDefaults", u"OutlineInputBorder()"_s, InputBorder::outline()},
        ValueCase{"underlineSide",
                  u"UnderlineInputBorder(borderSide: BorderSide(color: Colors.black, width: 2))"_s,
                  InputBorder::underline(BorderSide{Color(0xFF000000u), 2})}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- Unknown ------------------------------------------------------------------------------

struct UnknownCase
{
    // Gtest case name; unique per suite and a valid identifier.
    const char *name;
    // Dart source read as one expression.
    QString text;
    // Expected type name; empty means none.
    QString type = {};
};

// Parameterised over UnknownCase rows, each of which must give the unknown value.
class UnknownEval : public testing::TestWithParam<UnknownCase>
{
};

// Checks both isUnknown and equality with EvalValue::unknown(), so an unknown value must also
// compare equal to another unknown.
TEST_P(UnknownEval, GivesTheUnknownValue)
{
    // Evaluated in projectScope, so `missing` and `widget.outro` are undefined there while `nome`
    // and `items` exist.
    const EvalValue value = evalText(GetParam().text, projectScope(), GetParam().type);
    EXPECT_TRUE(value.isUnknown())
        << GetParam().text.toStdString() << " gave " << value.toString().toStdString();
    // Fails if the evaluator returns some other value that also reports isUnknown but compares
    // unequal.
    EXPECT_EQ(value, EvalValue::unknown());
}

INSTANTIATE_TEST_SUITE_P(
    Vocabulary, UnknownEval,
    testing::Values(UnknownCase{"blackIsNoSwatch", u"Colors.black.shade100"_s},
                    UnknownCase{"shadeNotANumber", u"Colors.red.shadeX"_s},
                    UnknownCase{"shadeWithoutNumber", u"Colors.red.shade"_s},
                    UnknownCase{"shadeMissing", u"Colors.red.shade150"_s},
                    UnknownCase{"accentLacksShade", u"Colors.redAccent.shade500"_s},
                    UnknownCase{"colorsFourParts", u"Colors.red.shade200.shade100"_s},
                    UnknownCase{"noSuchColor", u"Colors.crimson"_s},
                    UnknownCase{"colorOfText", u"Color('x')"_s},
                    UnknownCase{"colorOfReal", u"Color(1.5)"_s},
                    UnknownCase{"rgboNotNumber", u"Color.fromRGBO('a', 0, 0, 1)"_s},
                    UnknownCase{"rgboRealChannel", u"Color.fromRGBO(255.0, 0, 0, 1)"_s},
                    UnknownCase{"rgboRealInList", u"[1, Color.fromRGBO(1, 2.5, 3, 1)]"_s},
                    UnknownCase{"widget", u"Container(color: Colors.red)"_s},
                    UnknownCase{"unknownFunction", u"foo()"_s},
                    UnknownCase{"mediaQueryMember", u"MediaQuery.of(context).size.width"_s},
                    UnknownCase{"paletteNoSuchRole", u"FlutterFlowTheme.of(context).bodyHuge"_s},
                    UnknownCase{"schemeCapital", u"Theme.of(context).colorScheme.Primary"_s},
                    UnknownCase{"themeNoMember", u"Theme.of(context).brightness"_s},
                    UnknownCase{"dotWithoutType", u".center"_s},
                    UnknownCase{"dotCallWithoutType", u".all(8)"_s},
                    UnknownCase{"dotWrongType", u".middle"_s, u"Alignment"_s},
                    UnknownCase{"textPlusNumber", u"'a' + 1"_s},
                    UnknownCase{"negateText", u"-nome"_s}, UnknownCase{"divideByZero", u"7 ~/ 0"_s},
                    UnknownCase{"divideByZeroInList", u"[1, 7 ~/ 0]"_s},
                    UnknownCase{"truncateInfinity", u"double.infinity ~/ 2"_s},
                    UnknownCase{"truncateByZeroReal", u"1.5 ~/ 0.0"_s},
                    UnknownCase{"edgeInsetsAllUnknown", u"EdgeInsets.all(missing)"_s},
                    UnknownCase{"fromLTRBShort", u"EdgeInsets.fromLTRB(1, 2, 3)"_s},
                    UnknownCase{"radiusAllNotRadius", u"BorderRadius.all(8)"_s},
                    UnknownCase{"gradientNonColour", u"LinearGradient(colors: [Colors.red, 3])"_s},
                    UnknownCase{"gradientNoColours", u"LinearGradient()"_s},
                    UnknownCase{"iconText", u"IconData('x')"_s},
                    UnknownCase{"iconNoSuchCode", u"IconData(1)"_s},
                    UnknownCase{"faNoSuchCode", u"IconData(1, fontFamily: 'FontAwesomeSolid')"_s},
                    UnknownCase{"faOfNumber", u"FaIconData(3)"_s},
                    UnknownCase{"noSuchIcon", u"Icons.not_an_icon"_s},
                    UnknownCase{"noSuchFaIcon", u"FontAwesomeIcons.notAnIcon"_s},
                    UnknownCase{"noSuchAppColor", u"AppColors.nope"_s},
                    UnknownCase{"noSuchEnumMember", u"MainAxisAlignment.middle"_s},
                    UnknownCase{"undefinedName", u"missing"_s},
                    UnknownCase{"undefinedWidgetField", u"widget.outro"_s},
                    UnknownCase{"listOutOfRange", u"items[2]"_s},
                    UnknownCase{"listNegativeIndex", u"items[-1]"_s},
                    UnknownCase{"toStringOfUnknown", u"missing.toString()"_s},
                    UnknownCase{"withOpacityText", u"Colors.red.withOpacity('x')"_s},
                    UnknownCase{"withAlphaReal", u"Colors.red.withAlpha(0.5)"_s},
                    UnknownCase{"valueOrDefaultOneArgument", u"valueOrDefault(nome)"_s},
                    UnknownCase{"valueOrDefaultReceiver", u"x.valueOrDefault(nome, 'a')"_s},
                    UnknownCase{"copyWithOnColour", u"Colors.red.copyWith(fontSize: 2)"_s},
                    UnknownCase{"nullAware", u"nothing ?? 3"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- Themes and palettes ------------------------------------------------------------------

TEST(ThemeEval, TextRolesComeFromTheLocalisedTheme)
{
    // The expectation comes from the localized fallback theme, the theme these tests assume
    // EvalEnv::defaults() carries.
    const ThemeData localized = ThemeData::fallback().localized();
    // No env argument, so EvalEnv::defaults() is used.
    const EvalValue title = evalText(u"Theme.of(context).textTheme.titleLarge"_s);
    ASSERT_TRUE(title.is<TextStyle>());
    // Whole-style equality guards against any member drifting from the theme table.
    EXPECT_EQ(*title.as<TextStyle>(), *localized.textTheme.style(TextRole::titleLarge));
    // A fixed number, so a change to the theme table itself is also caught here.
    EXPECT_EQ(title.as<TextStyle>()->fontSize, 22.0);

    // copyWith changes only the weight; every other member must still match bodySmall.
    const EvalValue copied =
        evalText(u"Theme.of(context).textTheme.bodySmall.copyWith(fontWeight: FontWeight.bold)"_s);
    // Copied from the theme so the expectation differs from it in just one field.
    TextStyle expected = *localized.textTheme.style(TextRole::bodySmall);
    expected.fontWeight = FontWeight::bold();
    EXPECT_EQ(copied, EvalValue(expected));
}

// Confirms that Theme.of(context) reads the theme of the given scope rather than a fixed one.
TEST(ThemeEval, ScopeThemeIsUsed)
{
    // The scope sets only its theme; the other fields take their defaults.
    const ThemeData dark = ThemeData::dark();
    const EvalEnv scope({.theme = dark});
    EXPECT_EQ(evalText(u"Theme.of(context).colorScheme.primary"_s, scope),
              EvalValue(dark.colorScheme.primary()));
    EXPECT_EQ(evalText(u"Theme.of(context).scaffoldBackgroundColor"_s, scope),
              EvalValue(dark.scaffoldBackgroundColor));
    // Without this difference the two checks above could pass while the scope theme is ignored.
    EXPECT_NE(dark.colorScheme.primary(), ThemeData::fallback().colorScheme.primary());
}

// A palette text role takes its colour from the palette's primaryText, here 0xFF101213 from the
// source in palette().
TEST(PaletteEval, TextRoleTakesThePrimaryTextColour)
{
    // bodyMedium in projectScope; its size 14 comes from the theme, not the palette.
    const EvalValue body = evalText(u"FlutterFlowTheme.of(context).bodyMedium"_s, projectScope());
    ASSERT_TRUE(body.is<TextStyle>());
    EXPECT_EQ(body.as<TextStyle>()->color, Color(0xFF101213u));
    EXPECT_EQ(body.as<TextStyle>()->fontSize, 14.0);

    // override changes only the named fields; the colour and the weight must stay those of the
    // base role.
    const EvalValue bigger = evalText(
        u"FlutterFlowTheme.of(context).bodyMedium.override(fontSize: 20, letterSpacing: 0.0)"_s,
        projectScope());
    ASSERT_TRUE(bigger.is<TextStyle>());
    EXPECT_EQ(bigger.as<TextStyle>()->fontSize, 20.0);
    EXPECT_EQ(bigger.as<TextStyle>()->letterSpacing, 0.0);
    EXPECT_EQ(bigger.as<TextStyle>()->color, Color(0xFF101213u));
    EXPECT_EQ(bigger.as<TextStyle>()->fontWeight, body.as<TextStyle>()->fontWeight);

    // Without a member access, the palette itself is the value.
    const EvalValue palette = evalText(u"FlutterFlowTheme.of(context)"_s, projectScope());
    ASSERT_TRUE(palette.is<FlutterFlowPalette>());
    // The local `palette` shadows the helper, hence the global qualifier to reach it.
    EXPECT_EQ(*palette.as<FlutterFlowPalette>(), ::palette());
}

// EvalEnv::defaults() has no palette, so each form, including a role with override, must give
// unknown rather than theme values.
TEST(PaletteEval, WithoutPaletteEverythingIsUnknown)
{
    // Every form is checked in the same loop, and each failure names its text.
    for (const QString &text :
         {u"FlutterFlowTheme.of(context)"_s, u"FlutterFlowTheme.of(context).primary"_s,
          u"FlutterFlowTheme.of(context).bodyMedium"_s,
          u"FlutterFlowTheme.of(context).bodyMedium.override(fontSize: 20)"_s}) {
        EXPECT_TRUE(evalText(text).isUnknown()) << text.toStdString();
    }
}

// A palette with no primaryText leaves the role with the theme's own colour.
TEST(PaletteEval, WithoutPrimaryTextTheRoleKeepsItsColour)
{
    // The palette is built directly from one name-to-colour pair, not from source.
    const EvalEnv scope({.palette = FlutterFlowPalette({{u"primary"_s, Color(0xFF00FF00u)}})});
    const EvalValue body = evalText(u"FlutterFlowTheme.of(context).bodyMedium"_s, scope);
    ASSERT_TRUE(body.is<TextStyle>());
    // Compared with the localized fallback theme's bodyMedium colour.
    EXPECT_EQ(body.as<TextStyle>()->color,
              ThemeData::fallback().localized().textTheme.style(TextRole::bodyMedium)->color);
}

// ---- Composite values ----------------------------------------------------------------------

TEST(CompositeEval, BoxDecorationKeepsItsMembers)
{
    // One BoxDecoration with every member set, including a shadow list that mixes a BoxShadow with
    // the number 3, and a gradient that names begin but not end.
    const EvalValue value =
        evalText(u"BoxDecoration(color: Colors.white, borderRadius: BorderRadius.circular(8), "
                 u"border: Border.all(color: Colors.black12), shape: BoxShape.circle, "
                 u"boxShadow: [BoxShadow(blurRadius: 4, offset: Offset(0, 2)), 3], "
                 u"gradient: LinearGradient(colors: [Colors.red, Colors.blue], stops: [0, 1], "
                 u"begin: Alignment.topCenter))"_s);
    const auto *decoration = value.as<BoxDecoration>();
    ASSERT_TRUE(decoration) << value.toString().toStdString();
    EXPECT_EQ(decoration->color, Color(0xFFFFFFFFu));
    EXPECT_EQ(decoration->borderRadius, BorderRadius::circular(8));
    // Border.all takes Colors.black12 as 0x1F000000 and keeps the other members at their defaults.
    EXPECT_EQ(decoration->border, Border::all(Color(0x1F000000u)));
    EXPECT_EQ(decoration->shape, BoxShape::circle);
    ASSERT_TRUE(decoration->boxShadow);
    // Unlike a list of plain values, where one bad item makes the list unknown, here the
    // non-shadow item is dropped and the decoration keeps the rest.
    ASSERT_EQ(decoration->boxShadow->size(), 1u); // the item that is no shadow is left out
    // No colour was given, so this is the colour BoxShadow takes by default.
    EXPECT_EQ(decoration->boxShadow->front().color, Color(0x33000000u));
    EXPECT_EQ(decoration->boxShadow->front().blurRadius, 4.0);
    EXPECT_EQ(decoration->boxShadow->front().offset, (Offset{0, 2}));
    ASSERT_TRUE(decoration->gradient);
    EXPECT_EQ(decoration->gradient->colors.size(), 2u);
    EXPECT_EQ(decoration->gradient->stops, (std::vector<double>{0, 1}));
    EXPECT_EQ(decoration->gradient->begin, Alignment::topCenter());
    // End was not given and is expected as centerRight.
    EXPECT_EQ(decoration->gradient->end, Alignment::centerRight());
}

// Tries an image argument in several spellings of asset and network sources; an unreadable asset
// path, a memory image and a bare NetworkImage give no image, yet the decoration itself is still
// built.
TEST(CompositeEval, ADecorationsImageIsReadFromEachWayOfNamingIt)
{
    using Source = DecorationImage::Source;
    // Pairs one image expression with the image the decoration should end up with, or nullopt for
    // none.
    struct Case
    {
        QString image;
        std::optional<DecorationImage> expected;
    };
    // A network provider with an unreadable URL still gives a network image with an empty URL,
    // while an asset with an unreadable path gives no image at all.
    const Case cases[] = {
        {u"DecorationImage(image: AssetImage('assets/images/a.png'), fit: BoxFit.cover)"_s,
         DecorationImage{Source::asset, u"assets/images/a.png"_s, BoxFit::cover}},
        {u"DecorationImage(fit: BoxFit.fitWidth, image: Image.asset('assets/b.jpg').image, "
         u"alignment: AlignmentDirectional(0.0, -1.0))"_s,
         DecorationImage{Source::asset, u"assets/b.jpg"_s, BoxFit::fitWidth, {0, -1}}},
        {u"DecorationImage(image: NetworkImage('https://x.test/c.png'))"_s,
         DecorationImage{Source::network, u"https://x.test/c.png"_s}},
        {u"DecorationImage(image: Image.network('https://x.test/d.png').image)"_s,
         DecorationImage{Source::network, u"https://x.test/d.png"_s}},
        {u"DecorationImage(image: CachedNetworkImageProvider(widget.photo), fit: BoxFit.cover)"_s,
         DecorationImage{Source::network, {}, BoxFit::cover}},
        // An asset whose path cannot be read, and what is no image: no picture.
        {u"DecorationImage(image: AssetImage(widget.path))"_s, std::nullopt},
        {u"DecorationImage(image: MemoryImage(bytes))"_s, std::nullopt},
        {u"NetworkImage('https://x.test/e.png')"_s, std::nullopt},
    };
    // Each case is wrapped in the same BoxDecoration with a white colour, so the colour check
    // confirms the rest of the decoration still evaluates.
    for (const Case &c : cases) {
        // Labels any failure with the image expression of this case.
        SCOPED_TRACE(c.image.toStdString());
        const EvalValue value =
            evalText(u"BoxDecoration(color: Colors.white, image: "_s + c.image + u")"_s);
        const auto *decoration = value.as<BoxDecoration>();
        ASSERT_TRUE(decoration) << value.toString().toStdString();
        EXPECT_EQ(decoration->color, Color(0xFFFFFFFFu));
        // Compared as optionals, so nullopt matches only an absent image.
        EXPECT_EQ(decoration->image, c.expected);
    }
}

// Two colours need exactly two numeric stops; a list that is too short, a list with text, or a
// single number drops stops but keeps the gradient.
TEST(CompositeEval, GradientStopsNeedOneNumberPerColour)
{
    // `u')'` is a single character, appended to close the LinearGradient call.
    for (const QString &stops : {u"[0]"_s, u"[0, 'a']"_s, u"3"_s}) {
        const EvalValue value =
            evalText(u"LinearGradient(colors: [Colors.red, Colors.blue], stops: "_s + stops + u')');
        ASSERT_TRUE(value.is<LinearGradient>()) << stops.toStdString();
        // The optional stops must be empty, not a partial list.
        EXPECT_FALSE(value.as<LinearGradient>()->stops) << stops.toStdString();
    }
}

// Wrong kinds of arguments are handled one by one: labelText 3 leaves the label unset, while
// isDense 1 is expected to compare equal to false.
TEST(CompositeEval, InputDecorationAndButtonStyle)
{
    const EvalValue value = evalText(
        u"InputDecoration(hintText: 'Busca', labelText: 3, filled: true, isDense: 1, "
        u"fillColor: Colors.white, contentPadding: EdgeInsetsDirectional.fromSTEB(8, 0, 8, 0), "
        u"border: OutlineInputBorder(borderRadius: BorderRadius.circular(12)), "
        u"hintStyle: TextStyle(fontSize: 12))"_s);
    const auto *decoration = value.as<InputDecoration>();
    ASSERT_TRUE(decoration);
    EXPECT_EQ(decoration->hintText, u"Busca"_s);
    EXPECT_FALSE(decoration->labelText);
    EXPECT_TRUE(decoration->filled);
    EXPECT_EQ(decoration->isDense, false);
    EXPECT_EQ(decoration->contentPadding, (EdgeInsets{8, 0, 8, 0}));
    // OutlineInputBorder given only a radius keeps a default BorderSide.
    const InputBorder outline = InputBorder::outline(BorderSide(), BorderRadius::circular(12));
    EXPECT_EQ(decoration->border, outline);
    // enabledBorder takes border when it is not given, but focusedBorder does not, as the next
    // check shows.
    EXPECT_EQ(decoration->enabledBorder, outline); // falls back to border
    EXPECT_FALSE(decoration->focusedBorder);
    EXPECT_EQ(decoration->hintStyle, style(12));

    // styleFrom wraps each property so it is read through resolve(); a property not passed, such
    // as foregroundColor, stays empty.
    const EvalValue button = evalText(
        u"ElevatedButton.styleFrom(backgroundColor: Colors.black, padding: EdgeInsets.all(4))"_s);
    const auto *buttonStyle = button.as<ButtonStyle>();
    ASSERT_TRUE(buttonStyle);
    ASSERT_TRUE(buttonStyle->backgroundColor);
    EXPECT_EQ(buttonStyle->backgroundColor->resolve(), Color(0xFF000000u));
    EXPECT_FALSE(buttonStyle->foregroundColor);
    // padding is dereferenced directly, so if it were unset this would crash instead of failing.
    EXPECT_EQ(buttonStyle->padding->resolve(), EdgeInsets::all(4));

    // The sizes, shape, side, elevation and text style of styleFrom.
    const EvalValue sized =
        evalText(u"OutlinedButton.styleFrom(fixedSize: Size(200, 48), minimumSize: Size(10, 10), "
                 u"elevation: 2, iconSize: 20, side: BorderSide(color: Colors.red, width: 2), "
                 u"shape: RoundedRectangleBorder(borderRadius: BorderRadius.circular(6)), "
                 u"textStyle: TextStyle(fontSize: 12))"_s);
    const auto *sizedStyle = sized.as<ButtonStyle>();
    ASSERT_TRUE(sizedStyle);
    // Qualified because another Size is visible through the using directives at the top.
    EXPECT_EQ(sizedStyle->fixedSize->resolve(), (pavlune::toolkit::Size{200, 48}));
    EXPECT_EQ(sizedStyle->minimumSize->resolve(), (pavlune::toolkit::Size{10, 10}));
    // maximumSize was not passed, so it stays empty.
    EXPECT_FALSE(sizedStyle->maximumSize);
    EXPECT_EQ(sizedStyle->elevation->resolve(), 2.0);
    EXPECT_EQ(sizedStyle->iconSize->resolve(), 20.0);
    // Only the width of the resolved side is checked here.
    EXPECT_EQ(sizedStyle->side->resolve().width, 2.0);
    EXPECT_EQ(sizedStyle->shape->resolve().borderRadius, BorderRadius::circular(6));
    EXPECT_EQ(sizedStyle->textStyle->resolve(), style(12));

    // The texts of a decoration beyond label, hint and helper.
    const EvalValue texts = evalText(
        u"InputDecoration(errorText: 'Obrigatório', counterText: '0/10', prefixText: 'R\\$ ', "
        u"suffixText: 'kg', errorBorder: OutlineInputBorder())"_s);
    const auto *textsDecoration = texts.as<InputDecoration>();
    ASSERT_TRUE(textsDecoration);
    EXPECT_EQ(textsDecoration->errorText, u"Obrigatório"_s);
    EXPECT_EQ(textsDecoration->counterText, u"0/10"_s);
    EXPECT_EQ(textsDecoration->prefixText, u"R$ "_s);
    EXPECT_EQ(textsDecoration->suffixText, u"kg"_s);
    // OutlineInputBorder() with no arguments is expected to carry a circular radius of 4.
    EXPECT_EQ(textsDecoration->errorBorder,
              InputBorder::outline(BorderSide(), BorderRadius::circular(4)));
}

// ---- Icons -----------------------------------------------------------------------------

TEST(IconEval, MaterialAndFontAwesome)
{
    // Material names are looked up in the icon table; the code point and the MaterialIcons family
    // are checked.
    const EvalValue home = evalText(u"Icons.home"_s);
    ASSERT_TRUE(home.is<IconData>());
    EXPECT_EQ(home.as<IconData>()->codePoint, 0xe318);
    EXPECT_EQ(home.as<IconData>()->fontFamily, u"MaterialIcons"_s);
    // Compared with the table entry itself, not a fixed number.
    EXPECT_EQ(evalText(u"Icons.home_outlined"_s), EvalValue(*materialIcon(u"home_outlined")));

    // Font Awesome names give FaIconData, and the family is chosen by the icon: solidHeart solid,
    // heart regular, github brands.
    const EvalValue solid = evalText(u"FontAwesomeIcons.solidHeart"_s);
    ASSERT_TRUE(solid.is<FaIconData>());
    EXPECT_EQ(solid.as<FaIconData>()->data.codePoint, 0xf004);
    EXPECT_EQ(solid.as<FaIconData>()->data.fontFamily, u"FontAwesomeSolid"_s);
    EXPECT_EQ(evalText(u"FontAwesomeIcons.heart"_s).as<FaIconData>()->data.fontFamily,
              u"FontAwesomeRegular"_s);
    EXPECT_EQ(evalText(u"FontAwesomeIcons.github"_s).as<FaIconData>()->data.fontFamily,
              u"FontAwesomeBrands"_s);
}

// IconData built from a code point and family must equal the named icon, so equality covers both
// fields.
TEST(IconEval, IconDataByCodePoint)
{
    const EvalValue home = evalText(u"IconData(0xe318, fontFamily: 'MaterialIcons')"_s);
    ASSERT_TRUE(home.is<IconData>());
    EXPECT_EQ(home.as<IconData>()->codePoint, 0xe318);
    EXPECT_EQ(home.as<IconData>()->fontFamily, u"MaterialIcons"_s);

    EXPECT_EQ(evalText(u"IconData(0xf004, fontFamily: 'FontAwesomeSolid')"_s),
              evalText(u"FontAwesomeIcons.solidHeart"_s));
    // 61595 in decimal is 0xf09b, so decimal and hex literals find the same icon.
    EXPECT_EQ(evalText(u"IconData(61595, fontFamily: 'FontAwesomeBrands')"_s),
              evalText(u"FontAwesomeIcons.github"_s));
    // FaIconData accepts IconData for a Font Awesome code point, or an existing FaIconData
    // unchanged.
    EXPECT_EQ(evalText(u"FaIconData(IconData(0xf09b, fontFamily: 'FontAwesomeBrands'))"_s),
              evalText(u"FontAwesomeIcons.github"_s));
    EXPECT_EQ(evalText(u"FaIconData(FontAwesomeIcons.star)"_s),
              evalText(u"FontAwesomeIcons.star"_s));
    // A Material icon's data names no Font Awesome icon.
    EXPECT_TRUE(evalText(u"FaIconData(Icons.home)"_s).isUnknown());
}

// ---- Expected types ----------------------------------------------------------------------

struct TypeCase
{
    // Name of the widget or constructor that owns the argument.
    const char *owner;
    // Argument name, matched case-sensitively: `Color` finds nothing while a lowercase argument
    // could.
    const char *argument;
    // nullopt when no type rule applies.
    std::optional<QString> expected;
};

// Parameterised over TypeCase rows; with no naming lambda, gtest numbers the cases.
class ExpectedTypeFor : public testing::TestWithParam<TypeCase>
{
};

// The same argument name maps to different types by owner: `fit` is StackFit, FlexFit or BoxFit,
// and `decoration` is TextDecoration, InputDecoration or BoxDecoration.
TEST_P(ExpectedTypeFor, NamesTheType)
{
    // Owners and arguments are ASCII, so the Latin-1 conversion is enough.
    EXPECT_EQ(expectedTypeFor(QString::fromLatin1(GetParam().owner),
                              QString::fromLatin1(GetParam().argument)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, ExpectedTypeFor,
                         testing::Values(TypeCase{"Stack", "fit", u"StackFit"_s},
                                         TypeCase{"Flexible", "fit", u"FlexFit"_s},
                                         TypeCase{"Image.network", "fit", u"BoxFit"_s},
                                         TypeCase{"TextStyle", "decoration", u"TextDecoration"_s},
                                         TypeCase{"TextFormField", "decoration",
                                                  u"InputDecoration"_s},
                                         TypeCase{"Container", "decoration", u"BoxDecoration"_s},
                                         TypeCase{"Wrap", "alignment", u"WrapAlignment"_s},
                                         TypeCase{"Container", "alignment", u"Alignment"_s},
                                         TypeCase{"EdgeInsets.only", "padding", u"EdgeInsets"_s},
                                         TypeCase{"Border", "top", u"Radius"_s},
                                         TypeCase{"Text", "style", u"TextStyle"_s},
                                         TypeCase{"TextField", "keyboardType", u"TextInputType"_s},
                                         TypeCase{"Text", "data", std::nullopt},
                                         TypeCase{"Container", "Color", std::nullopt}));

// ---- Functions and deep input ---------------------------------------------------------------

TEST(FunctionEval, LiteralEvaluatesToItselfAndStaysAlive)
{
    // A function literal is a value in its own right; the result must point at the parsed node
    // itself, not at a copy.
    ExprPtr expression = parseExpression(u"(a, b) { print(a); }"_s);
    ASSERT_TRUE(expression);
    // Raw pointer taken before the reset below, kept only for the identity comparison.
    const TeskExpr *literal = expression.get();
    EvalValue value = evalExpr(expression, EvalEnv::defaults());
    ASSERT_TRUE(value.is<ExprFunction>());
    // The ExprFunction inside the value is compared with the parsed node by address.
    EXPECT_EQ(static_cast<const TeskExpr *>(value.as<ExprFunction>()), literal);
    // Dropping the last outside owner of the tree; the next line reads the value after this, so
    // the value must keep the node alive.
    expression.reset();
    // Parameter names come in source order.
    EXPECT_EQ(value.as<ExprFunction>()->params(), (std::vector<QString>{u"a"_s, u"b"_s}));

    // Inside a list, the item is the nested literal.
    const ExprPtr list = parseExpression(u"[1, () => 2]"_s);
    // A list evaluates each item, and a function item keeps its own node from the list.
    const EvalValue items = evalExpr(list, EvalEnv::defaults());
    ASSERT_TRUE(items.is<EvalList>());
    // Identity against the second item of the parsed list, index 1 after the literal 1.
    EXPECT_EQ(static_cast<const TeskExpr *>((*items.as<EvalList>())[1].as<ExprFunction>()),
              list->as<ExprList>()->items()[1].get());
}

// Nesting deeper than the shared limit must give unknown without exhausting the stack, both just
// past the limit and far past it.
TEST(DeepEval, NestingBeyondTheLimitIsUnknownNotACrash)
{
    // Builds `depth` unary minus nodes around the literal 1; a null left operand makes each node a
    // negation.
    const auto nested = [](int depth) {
        ExprPtr expression =
            std::make_shared<ExprLiteral>(ExprOrigin::standalone(u"1"_s), qint64(1));
        // Each loop step wraps the previous expression, so depth counts minus signs.
        for (int i = 0; i < depth; ++i) {
            expression = std::make_shared<ExprArithmetic>(ExprOrigin::standalone(u"-"_s), u"-"_s,
                                                          nullptr, expression);
        }
        return expression;
    };
    // Each level of the model counts two of the shared nesting limit; the literal is one too.
    constexpr int levels =
        pavlune::dart::kMaxNestingDepth / pavlune::dart::kLevelsPerNestedExpression;
    // levels - 2 negations must be an even count, since the test expects 1 here, and the odd count
    // at levels - 1 gives -1; levels - 1 is thus the deepest nesting that still evaluates.
    EXPECT_EQ(evalExpr(nested(levels - 2), EvalEnv::defaults()), EvalValue(1));
    EXPECT_EQ(evalExpr(nested(levels - 1), EvalEnv::defaults()), EvalValue(-1));
    // One more level passes the limit, so the evaluator must stop and give unknown.
    EXPECT_TRUE(evalExpr(nested(levels), EvalEnv::defaults()).isUnknown());
    // Far past the limit; this would exhaust the stack if each level recursed without the guard.
    EXPECT_TRUE(evalExpr(nested(20000), EvalEnv::defaults()).isUnknown());

    // A long sum read from text.
    QString sum = u"1"_s;
    // 3000 additions read from text; parsing must succeed, and the test expects their nesting to
    // pass the same limit.
    for (int i = 0; i < 3000; ++i) {
        sum += u" + 1"_s;
    }
    const ExprPtr parsed = parseExpression(sum);
    ASSERT_TRUE(parsed);
    // The test expects unknown here even though every term is a plain integer.
    EXPECT_TRUE(evalExpr(parsed, EvalEnv::defaults()).isUnknown());
}

// A null expression pointer gives unknown whether or not a type name is passed.
TEST(DeepEval, MissingExpressionIsUnknown)
{
    EXPECT_TRUE(evalExpr(nullptr, EvalEnv::defaults()).isUnknown());
    EXPECT_TRUE(evalExpr(nullptr, EvalEnv::defaults(), u"Color").isUnknown());
}

} // namespace
