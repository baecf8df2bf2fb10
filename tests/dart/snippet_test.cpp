/*
 * Checks how Snippet puts a Dart fragment into fixed wrapper source, parses it and maps positions
 * back to the fragment. Expressions go into "final __x = ...;", bodies into "void __f() async
 * {\n...\n}" and conditions into "var __c = (...);". Offsets read back are fragment positions plus
 * an optional origin. A snippet is well-formed only when the fragment alone fills the wrapper's
 * hole; then expression() or block() answers that node, and otherwise both answer null.
 */
#include "dart/snippet.h"
#include "dart/source_printer.h"

#include <gtest/gtest.h>

namespace snippet_test {

using namespace pavlune::dart;
using namespace Qt::StringLiterals;

namespace {

// Lets parameterized rows carry the kind as data; the return after the switch is reached only for
// a Kind value outside the three cases.
Snippet make(Snippet::Kind kind, const QString &text, std::int32_t origin = 0)
{
    switch (kind) {
    case Snippet::Kind::Expression:
        return Snippet::expression(text, origin);
    case Snippet::Kind::FunctionBody:
        return Snippet::functionBody(text, origin);
    case Snippet::Kind::Condition:
        return Snippet::condition(text, origin);
    }
    return Snippet::expression(text, origin);
}

TEST(Snippet, WrapperPrefixesHaveTheirFixedLengths)
{
    // Each prefix is the wrapper text before the fragment: "final __x = " has 12 characters, "void
    // __f() async {" plus its newline has 19, and "var __c = (" has 11.
    EXPECT_EQ(Snippet::expression(u"a"_s).prefixLength(), 12);
    EXPECT_EQ(Snippet::functionBody(u"a();"_s).prefixLength(), 19);
    EXPECT_EQ(Snippet::condition(u"a"_s).prefixLength(), 11);
    EXPECT_EQ(Snippet::expression(u"a"_s).tree().text(), u"final __x = a;"_s);
    EXPECT_EQ(Snippet::functionBody(u"a();"_s).tree().text(), u"void __f() async {\na();\n}"_s);
    EXPECT_EQ(Snippet::condition(u"a"_s).tree().text(), u"var __c = (a);"_s);
}

TEST(Snippet, ExpressionOffsetsMapBackToTheText)
{
    const Snippet s = Snippet::expression(u"  EdgeInsets.all(8) "_s);
    ASSERT_TRUE(s.isWellFormed());
    // Leading spaces are skipped, so the expression starts at 2; "EdgeInsets.all(8)" has 17
    // characters, so it ends at 19. In the wrapped source it starts at 2 + 12 = 14, which is what
    // toWrapped(2) gives.
    EXPECT_EQ(s.offsetOf(s.expression()), 2);
    EXPECT_EQ(s.endOf(s.expression()), 19);
    EXPECT_EQ(s.toWrapped(2), s.expression()->offset());
    EXPECT_EQ(s.expression()->source(), u"EdgeInsets.all(8)"_s);

    // An origin of 100 shifts both ends: the start is 100 and the end is 100 + 9 = 109.
    const Snippet placed = Snippet::expression(u"Text('a')"_s, 100);
    EXPECT_EQ(placed.offsetOf(placed.expression()), 100);
    EXPECT_EQ(placed.endOf(placed.expression()), 109);
}

TEST(Snippet, FunctionBodyStatementsKeepTheirTextAndLines)
{
    const QString text = u"a( 1 );\n  // note\n  await b();"_s;
    const Snippet s = Snippet::functionBody(text);
    ASSERT_TRUE(s.isWellFormed());
    // The comment line holds no statement, so two remain; source() keeps the original spacing that
    // print normalizes.
    const auto statements = s.block()->statements();
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[0]->source(), u"a( 1 );"_s);
    EXPECT_EQ(SourcePrinter::print(statements[0]), u"a(1);"_s);
    EXPECT_EQ(s.offsetOf(statements[1]), text.indexOf(u"await"_s));
    EXPECT_EQ(s.location(s.offsetOf(statements[1])), (LineColumn{3, 3}));
    EXPECT_EQ(SourcePrinter::print(statements[1]), u"await b();"_s);
}

TEST(Snippet, EmptyBodyIsWellFormedWithoutStatements)
{
    const Snippet s = Snippet::functionBody(QString());
    ASSERT_TRUE(s.isWellFormed());
    EXPECT_TRUE(s.block()->statements().empty());
}

TEST(Snippet, TrailingLineCommentInABodyStaysInside)
{
    // The body wrapper puts a newline before its closing brace, so the line comment ends there. In
    // the expression row "1 // cut", the comment swallows the wrapper's ";" on the same line, so
    // that row fails.
    const Snippet s = Snippet::functionBody(u"a(); // done"_s);
    ASSERT_TRUE(s.isWellFormed());
    EXPECT_EQ(s.block()->statements().size(), 1);
}

TEST(Snippet, ConditionAnswersTheExpressionInsideTheWrapperParentheses)
{
    const Snippet s = Snippet::condition(u"(a) && b == 1"_s);
    ASSERT_TRUE(s.isWellFormed());
    // expression() answers the fragment's expression inside the wrapper's parentheses: here the
    // binary expression at 0, and for "(a)" the fragment's own parentheses.
    ASSERT_TRUE(isa<BinaryExpression>(s.expression()));
    EXPECT_EQ(s.offsetOf(s.expression()), 0);
    EXPECT_EQ(SourcePrinter::print(s.expression()), u"(a) && b == 1"_s);

    const Snippet inner = Snippet::condition(u"(a)"_s);
    ASSERT_TRUE(inner.isWellFormed());
    EXPECT_TRUE(isa<ParenthesizedExpression>(inner.expression()));
}

struct ShapeCase
{
    Snippet::Kind kind;
    const char16_t *text;
    // True when the parser reports errors; false when the text parses cleanly yet does not make a
    // single node in the hole.
    bool errors;
};

class SnippetNotWellFormed : public ::testing::TestWithParam<ShapeCase>
{
};

// Texts that parse inside the wrapper but do not fill its hole alone, and broken texts.
TEST_P(SnippetNotWellFormed, AnswersNoNode)
{
    const ShapeCase &c = GetParam();
    const Snippet s = make(c.kind, QString::fromUtf16(c.text));
    EXPECT_FALSE(s.isWellFormed());
    EXPECT_EQ(s.hasErrors(), c.errors);
    EXPECT_EQ(s.expression(), nullptr);
    EXPECT_EQ(s.block(), nullptr);
}

// The error-free rows break out of the hole: "} void g() {" closes the wrapper's body and opens a
// function, "a) || (b" closes the wrapper's parenthesis early, and the empty condition leaves
// "()", an empty record.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnippetNotWellFormed,
    ::testing::Values(ShapeCase{Snippet::Kind::Expression, u"1; final y = 2", false},
                      ShapeCase{Snippet::Kind::Expression, u"a, b = 2", false},
                      ShapeCase{Snippet::Kind::Expression, u"1; void g() {}", true},
                      ShapeCase{Snippet::Kind::Expression, u"1 // cut", true},
                      ShapeCase{Snippet::Kind::Expression, u"", true},
                      ShapeCase{Snippet::Kind::Expression, u"f(", true},
                      ShapeCase{Snippet::Kind::FunctionBody, u"} void g() {", false},
                      ShapeCase{Snippet::Kind::FunctionBody, u"a(", true},
                      ShapeCase{Snippet::Kind::Condition, u"a) || (b", false},
                      ShapeCase{Snippet::Kind::Condition, u"", false},
                      ShapeCase{Snippet::Kind::Condition, u"a ==", true}));

struct DiagnosticCase
{
    Snippet::Kind kind;
    const char16_t *text;
};

class SnippetDiagnostics : public ::testing::TestWithParam<DiagnosticCase>
{
};

// Every diagnostic lands inside the snippet's text, also those the parser reports on the
// wrapper's own closing text; positions carry the origin.
TEST_P(SnippetDiagnostics, LieInsideTheText)
{
    const DiagnosticCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // With origin 40, a fragment of n characters allows diagnostics only within 40 to 40 + n; for
    // "f(" that is 40 to 42.
    const std::int32_t origin = 40;
    const Snippet s = make(c.kind, text, origin);
    ASSERT_TRUE(s.hasErrors());
    for (const Diagnostic &d : s.diagnostics()) {
        EXPECT_GE(d.offset, origin) << d.message.toStdString();
        EXPECT_GE(d.length, 0);
        EXPECT_LE(d.offset + d.length, origin + text.size()) << d.message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SnippetDiagnostics,
                         ::testing::Values(DiagnosticCase{Snippet::Kind::Expression, u"f("},
                                           DiagnosticCase{Snippet::Kind::Expression, u"'abc"},
                                           DiagnosticCase{Snippet::Kind::Expression, u"a +"},
                                           DiagnosticCase{Snippet::Kind::FunctionBody, u"a(\nb();"},
                                           DiagnosticCase{Snippet::Kind::FunctionBody, u"if (a) {"},
                                           DiagnosticCase{Snippet::Kind::Condition, u"a =="},
                                           DiagnosticCase{Snippet::Kind::Condition, u"(a"}));

TEST(Snippet, ErrorOnALaterLineOfABodyKeepsItsLine)
{
    const Snippet s = Snippet::functionBody(u"a();\nb(;\nc();"_s);
    ASSERT_TRUE(s.hasErrors());
    EXPECT_EQ(s.location(s.diagnostics().front().offset).line, 2);
}

} // namespace

} // namespace snippet_test
