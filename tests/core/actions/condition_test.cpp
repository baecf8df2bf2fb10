/*
 * Tests the condition model: `parseCondition` turns a Dart boolean expression into clauses joined
 * all by AND or all by OR, `toDart` writes a model back as an expression, the operator table gives
 * labels and symbols, and `prettyExpr` shortens an expression for display. Each reading case
 * checks three things: the clauses read, the text written from them, and that this text reads back
 * to the same clauses or to a stated other result. The writing cases start from hand-built models
 * to pin down trimming, defaults for blank sides and the parentheses the writer adds.
 */
#include "core/actions/condition.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace condition_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A model as one line: clauses as "[!]op(left|right)", joined by the joining word.
QString describe(const std::optional<ConditionModel> &model)
{
    // No model prints as a fixed marker, which the cases that cannot be modelled compare against.
    if (!model) {
        return u"(nothing)"_s;
    }
    QStringList clauses;
    for (const CondClause &c : model->clauses) {
        // Each clause prints as its operator name with the two sides separated by a bar; an empty
        // side leaves nothing there, as in `isTrue(a|)`.
        clauses << (c.negated ? u"!"_s : QString()) + condOpName(c.op) + u'(' + c.left + u'|' +
                       c.right + u')';
    }
    // One joining word serves the whole model, matching the single `any` flag that covers every
    // clause.
    return clauses.join(model->any ? u" OR "_s : u" AND "_s);
}

// Shortcut for building test clauses; the right side and negation default to empty and false,
// which suits one-sided operators such as `isTrue`.
CondClause clause(CondOp op, const QString &left, const QString &right = {}, bool negated = false)
{
    return CondClause{.left = left, .op = op, .right = right, .negated = negated};
}

// ---- Reading ---------------------------------------------------------------------------------

struct ReadCase
{
    const char *name;
    QString text;
    QString model;      ///< `describe` of the answer
    QString written;    ///< the model written back (unused when nothing is answered)
    QString again = {}; ///< `describe` of the written text read again, when not `model`
};

class ParseCondition : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ParseCondition, ReadsClausesAndWritesThemBack)
{
    const ReadCase &c = GetParam();
    const std::optional<ConditionModel> model = parseCondition(c.text);
    EXPECT_EQ(describe(model), c.model) << c.text.toStdString();
    if (model) {
        // The written form need not equal the input: surplus parentheses are dropped and spacing
        // around the operator is normalised, so `((x != y))` is written `x != y`.
        EXPECT_EQ(model->toDart(), c.written);
        // What was written reads back as the same clauses.
        EXPECT_EQ(describe(parseCondition(model->toDart())), c.again.isEmpty() ? c.model : c.again);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ParseCondition,
    ::testing::Values(
        ReadCase{"Empty", u""_s, u"isTrue(|)"_s, u"true"_s, u"isTrue(true|)"_s},
        ReadCase{"Blank", u"  \n\t "_s, u"isTrue(|)"_s, u"true"_s, u"isTrue(true|)"_s},
        ReadCase{"Name", u"isLoggedIn"_s, u"isTrue(isLoggedIn|)"_s, u"isLoggedIn"_s},
        ReadCase{"NegatedName", u"!isLoggedIn"_s, u"!isTrue(isLoggedIn|)"_s, u"!isLoggedIn"_s},
        ReadCase{"NegatedComparison", u"!(a > 5)"_s, u"!gt(a|5)"_s, u"!(a > 5)"_s},
        ReadCase{"IsSet", u"user != null"_s, u"isSet(user|)"_s, u"user != null"_s},
        ReadCase{"IsNotSet", u"user == null"_s, u"isNotSet(user|)"_s, u"user == null"_s},
        ReadCase{"OtherOperatorWithNull", u"a >= null"_s, u"ge(a|)"_s, u"a >= null"_s},
        ReadCase{"Any", u"a == 1 || b == 2"_s, u"eq(a|1) OR eq(b|2)"_s, u"a == 1 || b == 2"_s},
        ReadCase{"All", u"a < 1 && b <= 2 && c"_s, u"lt(a|1) AND le(b|2) AND isTrue(c|)"_s,
                 u"a < 1 && b <= 2 && c"_s},
        ReadCase{"ParenthesisedOperand", u"a && (b)"_s, u"isTrue(a|) AND isTrue(b|)"_s,
                 u"a && b"_s},
        ReadCase{"WholeTextInParentheses", u"((x != y))"_s, u"ne(x|y)"_s, u"x != y"_s},
        ReadCase{"ArithmeticIsOneSide", u"a + b"_s, u"isTrue(a + b|)"_s, u"a + b"_s},
        ReadCase{"IfNull", u"x ?? false"_s, u"isTrue(x ?? false|)"_s, u"(x ?? false)"_s},
        ReadCase{"ConditionalSide", u"a == (b ? 1 : 2)"_s, u"eq(a|b ? 1 : 2)"_s,
                 u"a == (b ? 1 : 2)"_s},
        ReadCase{"SidesKeepSpellingAndComments", u"_model.count  >/* max */ widget.limit"_s,
                 u"gt(_model.count|widget.limit)"_s, u"_model.count > widget.limit"_s},
        ReadCase{"CommentInsideASide", u"f(a, /* b */ c) == 2"_s, u"eq(f(a, /* b */ c)|2)"_s,
                 u"f(a, /* b */ c) == 2"_s},
        ReadCase{"OnlyOneNotTakenOff", u"!!a"_s, u"!isTrue(!a|)"_s, u"!!a"_s},
        ReadCase{"NegatedCall", u"!items.contains(x)"_s, u"!isTrue(items.contains(x)|)"_s,
                 u"!items.contains(x)"_s},
        ReadCase{"NegatedNullCheck", u"!(user == null)"_s, u"!isNotSet(user|)"_s,
                 u"!(user == null)"_s},
        ReadCase{"LogicalSideOfAComparison", u"(a && b) == true"_s, u"eq(a && b|true)"_s,
                 u"(a && b) == true"_s},
        ReadCase{"ComparisonSideOfAComparison", u"x < (a == b)"_s, u"lt(x|a == b)"_s,
                 u"x < (a == b)"_s},
        ReadCase{"IfNullAcrossLines", u"(x\n    ?? true) && y"_s,
                 u"isTrue(x\n    ?? true|) AND isTrue(y|)"_s, u"(x\n    ?? true) && y"_s},
        ReadCase{"MixedAtTopLevel", u"a == 1 && b == 2 || c"_s, u"(nothing)"_s, QString()},
        ReadCase{"GroupAsOperand", u"(a || b) && c"_s, u"(nothing)"_s, QString()},
        ReadCase{"NegatedGroupAsOperand", u"!(a || b) && c"_s, u"(nothing)"_s, QString()},
        ReadCase{"SyntaxError", u"a =="_s, u"(nothing)"_s, QString()},
        ReadCase{"NotOneExpression", u"a) || (b"_s, u"(nothing)"_s, QString()},
        ReadCase{"TwoStatements", u"a); var b = (c"_s, u"(nothing)"_s, QString()}),
    [](const ::testing::TestParamInfo<ReadCase> &p) { return std::string(p.param.name); });

// ---- Writing ---------------------------------------------------------------------------------

struct WriteCase
{
    const char *name;
    ConditionModel model;
    QString written;
};

class WriteCondition : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(WriteCondition, GivesTheExpression)
{
    EXPECT_EQ(GetParam().model.toDart(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, WriteCondition,
    ::testing::Values(
        WriteCase{"NoClauses", ConditionModel{}, QString()},
        WriteCase{"BlankSides", {{clause(CondOp::lt, u"  "_s, u" "_s)}}, u"true < null"_s},
        WriteCase{"SidesTrimmed", {{clause(CondOp::eq, u" a "_s, u" 'x' "_s)}}, u"a == 'x'"_s},
        WriteCase{
            "NegatedGroupInParenthesesAgain",
            {{clause(CondOp::eq, u"a"_s, u"1"_s), clause(CondOp::isTrue, u"b || c"_s, {}, true)},
             false},
            u"a == 1 && (!(b || c))"_s},
        WriteCase{"GroupClauseInParentheses",
                  {{clause(CondOp::isTrue, u"a && b"_s), clause(CondOp::isTrue, u"c"_s)}, true},
                  u"(a && b) || c"_s},
        WriteCase{"SingleClauseNotWrapped", {{clause(CondOp::isTrue, u"a && b"_s)}}, u"a && b"_s},
        WriteCase{"NegatedSimpleIndex",
                  {{clause(CondOp::isTrue, u"flags[0].done"_s, {}, true)}},
                  u"!flags[0].done"_s},
        WriteCase{
            "NegatedSet", {{clause(CondOp::isSet, u"x"_s, u"ignored"_s, true)}}, u"!(x != null)"_s},
        WriteCase{"NegatedIfNull",
                  {{clause(CondOp::isTrue, u"x ?? false"_s, {}, true)}},
                  u"!((x ?? false))"_s},
        WriteCase{"TrueSideNotWrappedForComparison",
                  {{clause(CondOp::isTrue, u"a == b"_s)}},
                  u"a == b"_s},
        WriteCase{"SetSideWrappedForComparison",
                  {{clause(CondOp::isNotSet, u"a ?? b"_s)}},
                  u"(a ?? b) == null"_s},
        WriteCase{"WrappedRight", {{clause(CondOp::ne, u"a"_s, u"b ?? 0"_s)}}, u"a != (b ?? 0)"_s}),
    [](const ::testing::TestParamInfo<WriteCase> &p) { return std::string(p.param.name); });

// ---- Operators -------------------------------------------------------------------------------

TEST(CondOp, LabelsAndSymbolsInMenuOrder)
{
    // Rows follow the enum order, each index cast to `CondOp` below; `isTrue` alone has no symbol.
    const std::vector<std::pair<QString, QString>> expected = {
        {u"É verdadeiro"_s, QString()},
        {u"Igual a"_s, u"=="_s},
        {u"Diferente de"_s, u"!="_s},
        {u"Maior que"_s, u">"_s},
        {u"Menor que"_s, u"<"_s},
        {u"Maior ou igual a"_s, u">="_s},
        {u"Menor ou igual a"_s, u"<="_s},
        {u"Está definido (não nulo)"_s, u"!= null"_s},
        {u"Não está definido (nulo)"_s, u"== null"_s},
    };
    // If an operator is added to the enum without a row here, this count check fails before the
    // loop could index past the vector.
    ASSERT_EQ(static_cast<int>(expected.size()), kCondOpCount);
    for (int i = 0; i < kCondOpCount; ++i) {
        EXPECT_EQ(label(static_cast<CondOp>(i)), expected[i].first) << i;
        EXPECT_EQ(symbol(static_cast<CondOp>(i)), expected[i].second) << i;
    }
}

// ---- Display form ----------------------------------------------------------------------------

struct PrettyCase
{
    QString text;
    QString pretty;
};

class PrettyExpr : public ::testing::TestWithParam<PrettyCase>
{
};

TEST_P(PrettyExpr, DropsPrefixesAndBlanks)
{
    // The failing input is streamed so a mismatch shows which expression it came from.
    EXPECT_EQ(prettyExpr(GetParam().text), GetParam().pretty) << GetParam().text.toStdString();
}

// `prettyExpr` drops the app-state, widget, model and function-library prefixes, including
// `widget!.` and `AppState() . `, and collapses each run of blanks to one space, so a line break
// before `.name` becomes a single blank. Prefixes count only as whole words: `my_model.`,
// `mywidget.` and `xfunctions.` stay.
INSTANTIATE_TEST_SUITE_P(
    Conditions, PrettyExpr,
    ::testing::Values(PrettyCase{u"FFAppState().cartTotal  >  widget!.limit"_s,
                                 u"cartTotal > limit"_s},
                      PrettyCase{u"functions.sum(_model.a, 2)"_s, u"sum(a, 2)"_s},
                      PrettyCase{u"AppState() . user\n  .name"_s, u"user .name"_s},
                      PrettyCase{u"widget.item != null"_s, u"item != null"_s},
                      PrettyCase{u"my_model.x + mywidget.y + xfunctions.z"_s,
                                 u"my_model.x + mywidget.y + xfunctions.z"_s},
                      PrettyCase{u"  a\t&&\r\n b  "_s, u"a && b"_s}));

} // namespace

} // namespace condition_test
