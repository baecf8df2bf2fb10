/*
 * Checks the expression model. Each expression keeps an ExprOrigin: the text it was read from, a
 * span into that text, and a reported offset. Its source() is a view into that shared text, not a
 * copy. The tests also cover the kind tags and the is/as casts through ExprPtr, how ExprCall forms
 * a qualified name and looks up named arguments and argument spans, and ExprRef's first and last
 * name parts.
 */
#include "core/model/tesk_expr.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

TEST(TeskExpr, SourceIsASliceOfTheTextRead)
{
    const QString text = u"Padding(padding: EdgeInsets.all(8))"_s;
    // "Padding(padding: " is 17 units long, and "EdgeInsets.all(8)" is the next 17. Span (17, 17)
    // therefore picks out exactly the argument.
    const SourceSpan span(17, 17);
    const auto expr = std::make_shared<ExprUnknown>(ExprOrigin{text, span, 5});
    EXPECT_EQ(expr->source(), u"EdgeInsets.all(8)");
    EXPECT_EQ(expr->source().data(), text.constData() + 17) << "shared, not copied";
    // The third ExprOrigin field, 5 here, comes back as given rather than from the span's offset
    // of 17.
    EXPECT_EQ(expr->offset(), 5) << "the reported offset may be shifted";
    EXPECT_EQ(expr->kind(), ExprKind::Unknown);
    // The text is 35 units long. A span of 10 starting at 30 would end at 40, so construction
    // throws.
    EXPECT_THROW(ExprUnknown(ExprOrigin{text, SourceSpan(30, 10), 30}), std::out_of_range);
}

TEST(TeskExpr, KindsAndCasts)
{
    const ExprPtr literal =
        std::make_shared<ExprLiteral>(ExprOrigin::standalone(u"8"_s), LiteralValue(qint64(8)));
    EXPECT_TRUE(literal->is<ExprLiteral>());
    EXPECT_EQ(literal->as<ExprRef>(), nullptr);
    ASSERT_NE(literal->as<ExprLiteral>(), nullptr);
    EXPECT_EQ(std::get<qint64>(literal->as<ExprLiteral>()->value()), 8);
    const QString names[] = {u"Literal"_s,     u"Interpolation"_s, u"Ref"_s,    u"Call"_s,
                             u"Property"_s,    u"Index"_s,         u"List"_s,   u"Arithmetic"_s,
                             u"Conditional"_s, u"Function"_s,      u"Unknown"_s};
    // The names array fixes the enum order 0 to 10. Adding an ExprKind anywhere but the end shifts
    // every cast in this loop.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(exprKindName(static_cast<ExprKind>(i)), names[i]);
    }
}

TEST(ExprCall, QualifiedName)
{
    struct Case
    {
        std::optional<QString> type;
        std::optional<QString> ctor;
        std::optional<QString> method;
        std::optional<QString> expected;
    } const cases[] = {
        {u"Image"_s, u"network"_s, {}, u"Image.network"_s},
        {u"Text"_s, {}, {}, u"Text"_s},
        {u"."_s, u"all"_s, {}, u"..all"_s},
        {{}, {}, u"toList"_s, std::nullopt}, // a plain method call
    };
    // Per the rows: type and ctor join with a dot; a type alone is the whole name; a type of "."
    // is still joined, giving "..all"; a call with only a method has no qualified name.
    for (const auto &c : cases) {
        ExprCallParts parts;
        parts.type = c.type;
        parts.ctor = c.ctor;
        parts.method = c.method;
        const ExprCall call(ExprOrigin::standalone(u"x()"_s), std::move(parts));
        EXPECT_EQ(call.qualifiedName(), c.expected);
    }
}

TEST(ExprCall, ArgumentLookups)
{
    const QString text = u"f(1, b: 2)"_s;
    ExprCallParts parts;
    parts.method = u"f"_s;
    parts.args.push_back(
        std::make_shared<ExprLiteral>(ExprOrigin{text, {2, 1}, 2}, LiteralValue(qint64(1))));
    parts.named.emplace_back(u"b"_s, std::make_shared<ExprLiteral>(ExprOrigin{text, {8, 1}, 8},
                                                                   LiteralValue(qint64(2))));
    parts.argsSpan = SourceSpan(1, 9);
    // Argument spans are keyed by argument name, positional ones as "#" plus their index. Only one
    // positional argument is listed here, so "#1" finds nothing.
    parts.argSpans = {{u"#0"_s, {2, 1}}, {u"b"_s, {5, 4}}};
    const ExprCall call(ExprOrigin{text, {0, 10}, 0}, std::move(parts));
    ASSERT_NE(call.namedArg(u"b"), nullptr);
    EXPECT_EQ(call.namedArg(u"b")->source(), u"2");
    EXPECT_EQ(call.namedArg(u"c"), nullptr);
    EXPECT_EQ(call.argSpan(u"#0"), SourceSpan(2, 1));
    EXPECT_EQ(call.argSpan(u"b"), SourceSpan(5, 4));
    EXPECT_EQ(call.argSpan(u"#1"), std::nullopt);
    // No receiver was set in the parts, so receiver() is null.
    EXPECT_EQ(call.receiver(), nullptr);
}

TEST(ExprRef, FirstAndLast)
{
    const ExprRef ref(ExprOrigin::standalone(u"Colors.blue.shade100"_s),
                      {u"Colors"_s, u"blue"_s, u"shade100"_s});
    EXPECT_EQ(ref.first(), u"Colors"_s);
    EXPECT_EQ(ref.last(), u"shade100"_s);
    // ExprRef needs at least one name part, so first() and last() always have a part to return. An
    // empty list throws std::invalid_argument.
    EXPECT_THROW(ExprRef(ExprOrigin::standalone(u"x"_s), {}), std::invalid_argument);
}

} // namespace
