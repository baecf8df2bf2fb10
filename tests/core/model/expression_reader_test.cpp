/*
 * Tests for the expression reader. parseExpression turns the text of one Dart expression into a
 * typed model (ExprCall, ExprRef, ExprLiteral and others), and exprFromAst builds the same model
 * from a node that has already been parsed. A table checks each input's ExprKind, root source and
 * root offset. Further tests read each model type's fields and the offsets of nested models, which
 * stay in wrapped-text coordinates while only the root is shifted. The `as` and `read` helpers
 * cast to the expected type or throw, so a wrong kind fails the test; creationName, isUpperName
 * and use from several threads are checked last.
 */
#include "core/model/expression_reader.h"
#include "support/qt_print.h"

#include "dart/ast.h"
#include "dart/parser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pavlune::core;
using namespace Qt::StringLiterals;
namespace dart = pavlune::dart;

namespace {

// Only the root's offset is moved back into `text`. Nested models keep wrapper positions, so a
// child at text position 15 reports 15 + 12 = 27.
constexpr int kShift = 12; // the reader's wrapper prefix "final __x = "

// ---- Classification ---------------------------------------------------------------------

struct ClassifyCase
{
    // Also becomes the gtest parameter name through the generator lambda below, so it must be
    // unique and made only of letters, digits or underscores.
    const char *name;
    QString text;
    ExprKind kind;
    QString source; // the root's source text
    int offset;     // the root's offset in `text`
};

// Empty fixture: each row of the table below runs KindSourceAndOffset once as its own named test.
class ParseExpressionClassify : public testing::TestWithParam<ClassifyCase>
{
};

TEST_P(ParseExpressionClassify, KindSourceAndOffset)
{
    const ClassifyCase &c = GetParam();
    const ExprPtr expr = parseExpression(c.text);
    ASSERT_NE(expr, nullptr) << c.text.toStdString();
    // Kinds are compared by name so a mismatch prints readable names.
    EXPECT_EQ(exprKindName(expr->kind()), exprKindName(c.kind));
    EXPECT_EQ(expr->source(), c.source);
    // The root's offset is a position in `text` itself, so leading parentheses and blanks move it:
    // "((8))" and "  8 " both give 2.
    EXPECT_EQ(expr->offset(), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseExpressionClassify,
    testing::Values(
        // Parentheses are looked through: the model of what they hold.
        ClassifyCase{"Parenthesised", u"(Colors.red)"_s, ExprKind::Ref, u"Colors.red"_s, 1},
        ClassifyCase{"DoublyParenthesised", u"((8))"_s, ExprKind::Literal, u"8"_s, 2},
        ClassifyCase{"DotShorthandProperty", u".center"_s, ExprKind::Ref, u".center"_s, 0},
        ClassifyCase{"PropertyChain", u"Colors.blue.shade100"_s, ExprKind::Ref,
                     u"Colors.blue.shade100"_s, 0},
        ClassifyCase{"NullAwareChain", u"a?.b"_s, ExprKind::Ref, u"a?.b"_s, 0},
        ClassifyCase{"PropertyOfCall", u"Theme.of(context).textTheme"_s, ExprKind::Property,
                     u"Theme.of(context).textTheme"_s, 0},
        ClassifyCase{"UnaryMinus", u"-8"_s, ExprKind::Arithmetic, u"-8"_s, 0},
        ClassifyCase{"Negation", u"!a"_s, ExprKind::Unknown, u"!a"_s, 0},
        ClassifyCase{"Division", u"16 / 9"_s, ExprKind::Arithmetic, u"16 / 9"_s, 0},
        ClassifyCase{"IntegerDivision", u"7 ~/ 2"_s, ExprKind::Arithmetic, u"7 ~/ 2"_s, 0},
        ClassifyCase{"Remainder", u"7 % 2"_s, ExprKind::Unknown, u"7 % 2"_s, 0},
        ClassifyCase{"Equality", u"a == b"_s, ExprKind::Unknown, u"a == b"_s, 0},
        ClassifyCase{"NullCoalescing", u"a ?? b"_s, ExprKind::Unknown, u"a ?? b"_s, 0},
        ClassifyCase{"Conditional", u"c ? 1 : 2"_s, ExprKind::Conditional, u"c ? 1 : 2"_s, 0},
        ClassifyCase{"Index", u"items[0]"_s, ExprKind::Index, u"items[0]"_s, 0},
        ClassifyCase{"List", u"[1, 2]"_s, ExprKind::List, u"[1, 2]"_s, 0},
        ClassifyCase{"ConstTypedList", u"const <int>[1]"_s, ExprKind::List, u"const <int>[1]"_s, 0},
        ClassifyCase{"ListWithIf", u"[1, if (c) 2]"_s, ExprKind::Unknown, u"[1, if (c) 2]"_s, 0},
        ClassifyCase{"ListWithSpread", u"[...a]"_s, ExprKind::Unknown, u"[...a]"_s, 0},
        ClassifyCase{"ArrowFunction", u"(x) => x * 2"_s, ExprKind::Function, u"(x) => x * 2"_s, 0},
        ClassifyCase{"ConstCreation", u"const EdgeInsets.all(8)"_s, ExprKind::Call,
                     u"const EdgeInsets.all(8)"_s, 0},
        ClassifyCase{"ConstructorWithoutNew", u"Text('a')"_s, ExprKind::Call, u"Text('a')"_s, 0},
        ClassifyCase{"StaticCall", u"EdgeInsets.all(8)"_s, ExprKind::Call, u"EdgeInsets.all(8)"_s,
                     0},
        ClassifyCase{"MethodCall", u"items.toList()"_s, ExprKind::Call, u"items.toList()"_s, 0},
        ClassifyCase{"DotShorthandCall", u".all(8)"_s, ExprKind::Call, u".all(8)"_s, 0},
        ClassifyCase{"DotShorthandNew", u".new()"_s, ExprKind::Call, u".new()"_s, 0},
        ClassifyCase{"Identifier", u"name"_s, ExprKind::Ref, u"name"_s, 0},
        ClassifyCase{"PrefixedIdentifier", u"Icons.add"_s, ExprKind::Ref, u"Icons.add"_s, 0},
        ClassifyCase{"Null", u"null"_s, ExprKind::Literal, u"null"_s, 0},
        ClassifyCase{"Integer", u"42"_s, ExprKind::Literal, u"42"_s, 0},
        ClassifyCase{"Boolean", u"false"_s, ExprKind::Literal, u"false"_s, 0},
        ClassifyCase{"Double", u"1.5"_s, ExprKind::Literal, u"1.5"_s, 0},
        ClassifyCase{"String", u"'a'"_s, ExprKind::Literal, u"'a'"_s, 0},
        ClassifyCase{"Interpolation", u"'hi $name'"_s, ExprKind::Interpolation, u"'hi $name'"_s, 0},
        ClassifyCase{"AdjacentPlain", u"'a' 'b'"_s, ExprKind::Literal, u"'a' 'b'"_s, 0},
        ClassifyCase{"AdjacentInterpolated", u"'a' '$b'"_s, ExprKind::Interpolation, u"'a' '$b'"_s,
                     0},
        ClassifyCase{"EmptyMap", u"{}"_s, ExprKind::Unknown, u"{}"_s, 0},
        ClassifyCase{"As", u"a as B"_s, ExprKind::Unknown, u"a as B"_s, 0},
        ClassifyCase{"Is", u"a is B"_s, ExprKind::Unknown, u"a is B"_s, 0},
        ClassifyCase{"NullAssert", u"a!"_s, ExprKind::Unknown, u"a!"_s, 0},
        ClassifyCase{"Assignment", u"a = 1"_s, ExprKind::Unknown, u"a = 1"_s, 0},
        ClassifyCase{"Cascade", u"a..b()"_s, ExprKind::Unknown, u"a..b()"_s, 0},
        ClassifyCase{"Record", u"(1, 2)"_s, ExprKind::Unknown, u"(1, 2)"_s, 0},
        ClassifyCase{"Symbol", u"#sym"_s, ExprKind::Unknown, u"#sym"_s, 0},
        ClassifyCase{"Blanks", u"  8 "_s, ExprKind::Literal, u"8"_s, 2}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(ParseExpression, NotExactlyOneExpression)
{
    // Each input must give nullptr: empty or blank text, two expressions side by side, a
    // declaration or statement after a comma or semicolon, an unclosed call, a trailing line
    // comment and even a lone trailing semicolon.
    const QString texts[] = {
        QString(),           u"   "_s,      u"a b"_s,       u"1, y = 2"_s,
        u"1; final y = 2"_s, u"Text('a'"_s, u"8 // note"_s, u"1;"_s,
    };
    for (const QString &text : texts) {
        EXPECT_EQ(parseExpression(text), nullptr) << text.toStdString();
    }
}

// ---- Fields and nested offsets ----------------------------------------------------------

template <class T> const T &as(const ExprPtr &expr)
{
    // A null pointer and a model of another type both throw, which gtest reports as a failure of
    // the running test instead of a crash on dereference.
    const T *typed = expr ? expr->as<T>() : nullptr;
    if (!typed) {
        throw std::runtime_error("unexpected kind");
    }
    return *typed;
}

// The model of `text` as a `T`, kept alive by the returned pointer.
template <class T> std::shared_ptr<const T> read(const QString &text)
{
    const ExprPtr expr = parseExpression(text);
    if (!expr || !expr->is<T>()) {
        throw std::runtime_error("unexpected kind for " + text.toStdString());
    }
    // The is<T>() check above is what makes this unchecked downcast valid. The result shares
    // ownership with expr, so children reached by reference stay valid while it lives.
    return std::static_pointer_cast<const T>(expr);
}

// Overload for children that accessors hand out by reference, such as right() or target().
template <class T> const T &as(const TeskExpr &expr)
{
    const T *typed = expr.as<T>();
    if (!typed) {
        throw std::runtime_error("unexpected kind");
    }
    return *typed;
}

TEST(ParseExpression, StaticCallWithWrapperOffsets)
{
    const ExprPtr expr = parseExpression(u"EdgeInsets.all(8)"_s);
    const ExprCall *call = &as<ExprCall>(expr);
    EXPECT_EQ(call->offset(), 0);
    EXPECT_EQ(call->type(), u"EdgeInsets"_s);
    EXPECT_EQ(call->ctor(), u"all"_s);
    // A call through a type name fills type and ctor and leaves method empty.
    EXPECT_FALSE(call->method().has_value());
    ASSERT_EQ(call->args().size(), 1u);
    const auto &eight = as<ExprLiteral>(call->args()[0]);
    EXPECT_EQ(std::get<qint64>(eight.value()), 8);
    EXPECT_EQ(eight.offset(), 27) << "wrapper position: 15 in the text";
    EXPECT_EQ(eight.offset() - kShift, 15);
    // "(8)" starts at text position 14, so its span is (14 + 12, 3). The lone positional argument
    // is labelled #0.
    EXPECT_EQ(call->argsSpan(), SourceSpan(26, 3));
    EXPECT_EQ(call->argSpans(), (std::vector<std::pair<QString, SourceSpan>>{{u"#0"_s, {27, 1}}}));
}

TEST(ParseExpression, NamedAndPositionalArguments)
{
    const ExprPtr expr = parseExpression(u"Text('a', style: s)"_s);
    const ExprCall *call = &as<ExprCall>(expr);
    EXPECT_EQ(call->type(), u"Text"_s);
    EXPECT_FALSE(call->ctor().has_value());
    ASSERT_EQ(call->args().size(), 1u);
    EXPECT_EQ(std::get<QString>(as<ExprLiteral>(call->args()[0]).value()), u"a"_s);
    ASSERT_EQ(call->named().size(), 1u);
    EXPECT_EQ(call->named()[0].first, u"style"_s);
    // Named arguments are kept in named(), apart from args(). `s` sits at text position 17, so 17
    // + 12 = 29.
    EXPECT_EQ(call->named()[0].second->offset(), 29);
    // The argument list runs from '(' at 4 to ')' at 18, giving (16, 15). The named argument's
    // span covers "style: s", name included: 8 characters from position 10.
    EXPECT_EQ(call->argsSpan(), SourceSpan(16, 15));
    EXPECT_EQ(call->argSpans(), (std::vector<std::pair<QString, SourceSpan>>{
                                    {u"#0"_s, {17, 3}}, {u"style"_s, {22, 8}}}));
}

// Rows fix how the callee is split. An upper-case name, with or without const or new, is a type
// with an optional ctor. A dot shorthand uses "." as its type. A bare lower-case or underscore-led
// name is a method with no receiver. A call on a target puts its last name in method and the
// target in receiver, without any type arguments.
TEST(ParseExpression, CallShapes)
{
    struct Case
    {
        QString text;
        std::optional<QString> type;
        std::optional<QString> ctor;
        std::optional<QString> method;
        bool hasReceiver;
    } const cases[] = {
        {u"Text('a')"_s, u"Text"_s, {}, {}, false},
        {u"const Text('a')"_s, u"Text"_s, {}, {}, false},
        {u"new Image.network(u)"_s, u"Image"_s, u"network"_s, {}, false},
        {u"const EdgeInsets.all(8)"_s, u"EdgeInsets"_s, u"all"_s, {}, false},
        {u"Theme.of(context)"_s, u"Theme"_s, u"of"_s, {}, false},
        {u"ListView.builder(itemBuilder: b)"_s, u"ListView"_s, u"builder"_s, {}, false},
        {u".all(8)"_s, u"."_s, u"all"_s, {}, false},
        {u".new()"_s, u"."_s, u"new"_s, {}, false},
        {u"foo(1)"_s, {}, {}, u"foo"_s, false},
        {u"_Header(child: x)"_s, {}, {}, u"_Header"_s, false},
        {u"items.map(f)"_s, {}, {}, u"map"_s, true},
        {u"a.b.c()"_s, {}, {}, u"c"_s, true},
        {u"context.watch<AppState>()"_s, {}, {}, u"watch"_s, true},
    };
    for (const auto &c : cases) {
        const ExprPtr expr = parseExpression(c.text);
        ASSERT_NE(expr, nullptr) << c.text.toStdString();
        const ExprCall *call = &as<ExprCall>(expr);
        EXPECT_EQ(call->type(), c.type) << c.text.toStdString();
        EXPECT_EQ(call->ctor(), c.ctor) << c.text.toStdString();
        EXPECT_EQ(call->method(), c.method) << c.text.toStdString();
        EXPECT_EQ(call->receiver() != nullptr, c.hasReceiver) << c.text.toStdString();
    }
}

TEST(ParseExpression, ReceiverIsTheTargetsModel)
{
    const auto call = read<ExprCall>(u"a.b.c()"_s);
    const auto &receiver = as<ExprRef>(call->receiver());
    EXPECT_EQ(receiver.parts(), (std::vector<QString>{u"a"_s, u"b"_s}));
    // As a nested model, the Ref for a.b reports the wrapper position 0 + 12.
    EXPECT_EQ(receiver.offset(), 12);
}

TEST(ParseExpression, PropertyOverCall)
{
    const auto property = read<ExprProperty>(u"Theme.of(context).textTheme"_s);
    EXPECT_EQ(property->name(), u"textTheme"_s);
    const ExprCall *call = &as<ExprCall>(property->target());
    EXPECT_EQ(call->qualifiedName(), u"Theme.of"_s);
    // Nested under the property, so the call reports 0 + 12 rather than 0.
    EXPECT_EQ(call->offset(), 12);
    const auto nested = read<ExprProperty>(u"Theme.of(context).textTheme.bodyMedium"_s);
    EXPECT_EQ(nested->name(), u"bodyMedium"_s);
    // Each further property wraps the previous one, so the outer model's target is itself a
    // Property.
    EXPECT_TRUE(nested->target().is<ExprProperty>());
}

TEST(ParseExpression, References)
{
    struct Case
    {
        QString text;
        std::vector<QString> parts;
    } const cases[] = {
        {u"name"_s, {u"name"_s}},
        {u"Icons.add"_s, {u"Icons"_s, u"add"_s}},
        {u"Colors.blue.shade100"_s, {u"Colors"_s, u"blue"_s, u"shade100"_s}},
        {u".center"_s, {u"."_s, u"center"_s}},
        {u"(Colors.red)"_s, {u"Colors"_s, u"red"_s}},
    };
    for (const auto &c : cases) {
        // For a dot shorthand the first part is the literal ".", and parentheses are looked
        // through.
        EXPECT_EQ(read<ExprRef>(c.text)->parts(), c.parts) << c.text.toStdString();
    }
}

TEST(ParseExpression, Arithmetic)
{
    const auto minus = read<ExprArithmetic>(u"-8"_s);
    EXPECT_EQ(minus->op(), u"-"_s);
    // A unary operator leaves left() null and keeps its operand in right(). The 8 sits at text
    // position 1, hence 13.
    EXPECT_EQ(minus->left(), nullptr);
    EXPECT_EQ(std::get<qint64>(as<ExprLiteral>(minus->right()).value()), 8);
    EXPECT_EQ(minus->right().offset(), 13);

    // * binds tighter, so the root is + with the product on its right. The left 1 at text position
    // 0 gives 12, and the product starting at position 4 gives 16.
    const auto sum = read<ExprArithmetic>(u"1 + 2 * 3"_s);
    EXPECT_EQ(sum->op(), u"+"_s);
    ASSERT_NE(sum->left(), nullptr);
    EXPECT_EQ(sum->left()->offset(), 12);
    const auto &product = as<ExprArithmetic>(sum->right());
    EXPECT_EQ(product.op(), u"*"_s);
    EXPECT_EQ(product.source(), u"2 * 3");
    EXPECT_EQ(product.offset(), 16);

    EXPECT_EQ(read<ExprArithmetic>(u"16 / 9"_s)->op(), u"/"_s);
    EXPECT_EQ(read<ExprArithmetic>(u"7 ~/ 2"_s)->op(), u"~/"_s);
    EXPECT_EQ(read<ExprArithmetic>(u"a - b"_s)->op(), u"-"_s);
}

TEST(ParseExpression, ConditionalIndexAndList)
{
    const auto conditional = read<ExprConditional>(u"c ? 1 : (2)"_s);
    // The three parts sit at text positions 0, 4 and 9, each reported plus the 12-character
    // prefix.
    EXPECT_EQ(conditional->condition().offset(), 12);
    EXPECT_EQ(conditional->then().offset(), 16);
    EXPECT_EQ(conditional->otherwise().offset(), 21) << "inside the parentheses";
    EXPECT_EQ(conditional->otherwise().source(), u"2");

    const auto index = read<ExprIndex>(u"items[0]"_s);
    EXPECT_EQ(index->target().offset(), 12);
    // '0' is at text position 6, so 18.
    EXPECT_EQ(index->index().offset(), 18);

    const auto list = read<ExprList>(u"const [1, 'b']"_s);
    ASSERT_EQ(list->items().size(), 2u);
    // The items sit at text positions 7 and 10.
    EXPECT_EQ(list->items()[0]->offset(), 19);
    EXPECT_EQ(list->items()[1]->offset(), 22);
    EXPECT_TRUE(read<ExprList>(u"[]"_s)->items().empty());
}

TEST(ParseExpression, Functions)
{
    const auto block = read<ExprFunction>(u"(v) async { x(); }"_s);
    // Only parameter names are kept. body() is the text between the braces, without them, so inner
    // spaces and newlines survive.
    EXPECT_EQ(block->params(), std::vector<QString>{u"v"_s});
    EXPECT_TRUE(block->isAsync());
    EXPECT_TRUE(block->isBlock());
    EXPECT_EQ(block->body(), u" x(); "_s);

    const auto arrow = read<ExprFunction>(u"(x) => x * 2"_s);
    EXPECT_FALSE(arrow->isBlock());
    EXPECT_FALSE(arrow->isAsync());
    EXPECT_EQ(arrow->body(), u"x * 2"_s);

    const auto unnamed = read<ExprFunction>(u"(_, i) {\n  return i;\n}"_s);
    EXPECT_EQ(unnamed->params(), (std::vector<QString>{u"_"_s, u"i"_s}));
    EXPECT_EQ(unnamed->body(), u"\n  return i;\n"_s);

    const auto generator = read<ExprFunction>(u"() async* { yield 1; }"_s);
    // async* counts as async.
    EXPECT_TRUE(generator->isAsync());
    EXPECT_TRUE(generator->params().empty());

    const auto typed = read<ExprFunction>(u"(int a, {required String b}) {}"_s);
    // Types, the braces of named parameters and `required` are dropped from params. An empty block
    // gives an empty body.
    EXPECT_EQ(typed->params(), (std::vector<QString>{u"a"_s, u"b"_s}));
    EXPECT_EQ(typed->body(), QString());
}

TEST(ParseExpression, LiteralValues)
{
    struct Case
    {
        QString text;
        // A number outside 64 bits gives std::monostate, the same value as null, so the two cannot
        // be told apart by value alone.
        LiteralValue value;
    } const cases[] = {
        {u"null"_s, std::monostate{}},
        {u"true"_s, true},
        {u"false"_s, false},
        {u"42"_s, qint64(42)},
        {u"1_000"_s, qint64(1000)},
        {u"0xFF00FF00"_s, qint64(0xFF00FF00)},
        {u"9223372036854775807"_s, qint64(9223372036854775807)},
        {u"9223372036854775808"_s, std::monostate{}}, // does not fit in 64 bits
        {u"0xFFFFFFFFFFFFFFFF"_s, std::monostate{}},
        {u"1.5"_s, 1.5},
        {u"2e3"_s, 2000.0},
        {u"'a'"_s, u"a"_s},
        {u"\"a\""_s, u"a"_s},
        {u"'a\\nb\\t\\'c\\$'"_s, u"a\nb\t'c$"_s},
        {u"'\\x41\\u0042\\u{43}'"_s, u"ABC"_s},
        {u"'\\u{1F600}'"_s, u"\U0001F600"_s},
        {u"r'a\\nb'"_s, u"a\\nb"_s},
        {u"'''\n  x'''"_s, u"  x"_s}, // a blank first line is dropped
        {u"'''  \r\nx'''"_s, u"x"_s},
        {u"'''a\nb'''"_s, u"a\nb"_s},
        {u"\"\"\"x\"\"\""_s, u"x"_s},
        {u"'a' \"b\" r'\\c'"_s, u"ab\\c"_s},
    };
    for (const auto &c : cases) {
        const ExprPtr expr = parseExpression(c.text);
        ASSERT_NE(expr, nullptr) << c.text.toStdString();
        const auto *literal = expr->as<ExprLiteral>();
        // The type is checked with ASSERT here so a non-literal fails with the input text in the
        // message.
        ASSERT_NE(literal, nullptr) << c.text.toStdString();
        EXPECT_EQ(literal->value(), c.value) << c.text.toStdString();
    }
}

// Interpolated strings are not decoded: text() is the content between the quotes with escapes as
// written. When adjacent strings are involved, it is the whole source with quotes, whichever part
// interpolates.
TEST(ParseExpression, InterpolatedText)
{
    struct Case
    {
        QString text;
        QString expected;
    } const cases[] = {
        {u"'hi $name'"_s, u"hi $name"_s}, {u"\"a ${b.c} d\""_s, u"a ${b.c} d"_s},
        {u"'''x\n$y'''"_s, u"x\n$y"_s},   {u"\"\"\"$a\"\"\""_s, u"$a"_s},
        {u"'a\\n$b'"_s, u"a\\n$b"_s},   // escapes as written
        {u"'a' '$b'"_s, u"'a' '$b'"_s}, // adjacent: the whole source
        {u"'$a' 'b'"_s, u"'$a' 'b'"_s},
    };
    for (const auto &c : cases) {
        const ExprPtr expr = parseExpression(c.text);
        ASSERT_NE(expr, nullptr) << c.text.toStdString();
        EXPECT_EQ(as<ExprInterpolation>(expr).text(), c.expected) << c.text.toStdString();
    }
}

TEST(ExprFromAst, OnlyTheRootIsShifted)
{
    const QString text = u"final a = (b.c(1));"_s;
    const auto tree = dart::parseCompilationUnit(text);
    const auto *declaration =
        dart::cast<dart::TopLevelVariableDeclaration>(tree->unit()->declarations()[0]);
    const dart::Expression *initializer = declaration->variables()->variables()[0]->initializer();
    // The text is the whole declaration with no wrapper, so nested offsets are plain positions in
    // it; the third argument is added to the root's offset only.
    const ExprPtr expr = exprFromAst(*initializer, text, 100);
    const ExprCall *call = &as<ExprCall>(expr);
    EXPECT_EQ(call->offset(), 111) << "first token inside the parentheses, plus the shift";
    EXPECT_EQ(call->source(), u"b.c(1)");
    // b is at 11 and the argument 1 at 15, and "(1)" spans 3 characters from 14, none of them
    // shifted.
    EXPECT_EQ(call->receiver()->offset(), 11);
    EXPECT_EQ(call->args()[0]->offset(), 15);
    EXPECT_EQ(call->argsSpan(), SourceSpan(14, 3));
    // Without a shift the root keeps its position 11. The model is owned by a temporary pointer,
    // which lives until the end of this full expression, long enough for the comparison.
    EXPECT_EQ(as<ExprCall>(exprFromAst(*initializer, text)).offset(), 11);
}

// ---- creationName ------------------------------------------------------------------------

TEST(CreationName, ReadWithoutResolution)
{
    // creationName reads the name from syntax alone, with no import lookup, so case decides the
    // reading. EdgeInsets.all keeps both parts while prefix.Text loses the prefix, and type
    // arguments are skipped before a constructor name.
    struct Case
    {
        QString text;
        QString expected;
    } const cases[] = {
        {u"const Text('a')"_s, u"Text"_s},                   // no prefix, no constructor
        {u"const prefix.Text('a')"_s, u"Text"_s},            // an import prefix is dropped
        {u"const EdgeInsets.all(8)"_s, u"EdgeInsets.all"_s}, // read as prefix and type
        {u"new lib.EdgeInsets.all(8)"_s, u"EdgeInsets.all"_s},
        {u"new lib.thing.named()"_s, u"lib.thing"_s}, // a lower-case type keeps P
        {u"const Foo<int>.bar()"_s, u"Foo.bar"_s},    // constructor after type arguments
        {u"const Foo<int>()"_s, u"Foo"_s},
    };
    for (const auto &c : cases) {
        const auto tree = dart::parseExpression(c.text);
        // dyn_cast gives null when the root is not an instance creation, and the ASSERT turns that
        // into a failure naming the input.
        const auto *creation = dart::dyn_cast<dart::InstanceCreationExpression>(tree->root());
        ASSERT_NE(creation, nullptr) << c.text.toStdString();
        EXPECT_EQ(creationName(*creation), c.expected) << c.text.toStdString();
    }
}

// An accented capital, a leading underscore and the empty string all fail, so among these rows
// only ASCII A–Z starts pass. CallShapes likewise reads _Header(...) as a method call rather than
// a type.
TEST(IsUpperName, AsciiCapitalsOnly)
{
    EXPECT_TRUE(isUpperName(u"Text"));
    EXPECT_TRUE(isUpperName(u"Z"));
    EXPECT_FALSE(isUpperName(u"text"));
    EXPECT_FALSE(isUpperName(u"_Header"));
    EXPECT_FALSE(isUpperName(u"Ébano"));
    EXPECT_FALSE(isUpperName(u""));
}

TEST(ParseExpression, SafeOnSeveralThreads)
{
    // The reader keeps no state: models read at once on other threads are complete.
    std::vector<std::thread> threads;
    // Atomic because four threads increment it at once.
    std::atomic<int> good = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const ExprPtr expr = parseExpression(u"EdgeInsets.symmetric(horizontal: 8)"_s);
                if (expr && expr->as<ExprCall>() &&
                    expr->as<ExprCall>()->qualifiedName() == u"EdgeInsets.symmetric"_s) {
                    ++good;
                }
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    // 4 threads × 50 reads = 200, so every parse on every thread must give the full call model.
    EXPECT_EQ(good, 200);
}

} // namespace
