// Pathologically deep code against every recursive walk of the Dart front end, each run on a
// thread with the 1 MB stack that Windows gives its main thread. The parser refuses nesting
// past its limit ("The code is nested too deeply.") but reads left-leaning chains (`a + b + ...`,
// `a.b().c()...`) of any length in loops; every walker takes whole what the parser accepts by
// recursion, and stops in a chain at the same limit with its own outcome instead of overflowing.

#include "dart/ast_dump.h"
#include "dart/ast_visitor.h"
#include "dart/depth_guard.h"
#include "dart/formatter.h"
#include "dart/parser.h"
#include "dart/source_printer.h"
#include "support/small_stack.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <vector>

using namespace pavlune::dart;
using namespace Qt::StringLiterals;
using pavlune::testing::onSmallStack;

namespace {

/// `open` n times, then `middle`, then `close` n times.
QString nested(int n, const QString &open, const QString &middle, const QString &close)
{
    return open.repeated(n) + middle + close.repeated(n);
}

/// `first`, then `step` n times.
QString chained(int n, const QString &first, const QString &step)
{
    return first + step.repeated(n);
}

QString declaration(const QString &expression)
{
    return u"var x = "_s + expression + u";\n"_s;
}

QString inFunction(const QString &statements)
{
    return u"void f() {\n"_s + statements + u"\n}\n"_s;
}

QString withoutBlanks(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

/// A file of one pathological shape, written `n` levels deep.
struct DeepShape
{
    const char *name;
    std::function<QString(int)> make;
};

void PrintTo(const DeepShape &shape, std::ostream *out)
{
    *out << shape.name;
}

std::string shapeName(const testing::TestParamInfo<DeepShape> &param)
{
    return param.param.name;
}

// Read by the parser's loops into trees as deep as they are long.
const DeepShape kChains[] = {
    {"plus",
     [](int n) {
         return declaration(chained(n, u"'a'"_s, u" + 'a'"_s));
     }},
    {"logicalAnd",
     [](int n) {
         return declaration(chained(n, u"a"_s, u" && a"_s));
     }},
    {"methodCalls",
     [](int n) {
         return declaration(chained(n, u"a"_s, u".b()"_s));
     }},
    {"properties",
     [](int n) {
         return declaration(chained(n, u"a"_s, u".b"_s));
     }},
    {"indexes",
     [](int n) {
         return declaration(chained(n, u"a"_s, u"[0]"_s));
     }},
    {"calls",
     [](int n) {
         return declaration(chained(n, u"a"_s, u"()"_s));
     }},
    {"nullAsserts",
     [](int n) {
         return declaration(chained(n, u"a"_s, u"!"_s));
     }},
    {"casts",
     [](int n) {
         return declaration(chained(n, u"a"_s, u" as T"_s));
     }},
    {"functionTypes",
     [](int n) -> QString {
         return chained(n, u"int"_s, u" Function()"_s) + u" x;\n"_s;
     }},
    {"orPatterns",
     [](int n) {
         return inFunction(u"switch (x) { case "_s + chained(n, u"1"_s, u" || 1"_s) + u": }"_s);
     }},
};

// Read by the parser's recursion, which refuses them past its limit.
const DeepShape kNestings[] = {
    {"parentheses",
     [](int n) {
         return declaration(nested(n, u"("_s, u"1"_s, u")"_s));
     }},
    {"lists",
     [](int n) {
         return declaration(nested(n, u"["_s, u"1"_s, u"]"_s));
     }},
    {"maps",
     [](int n) {
         return declaration(nested(n, u"{'k': "_s, u"1"_s, u"}"_s));
     }},
    {"widgets",
     [](int n) {
         return declaration(nested(n, u"Container(child: "_s, u"Text('x')"_s, u")"_s));
     }},
    {"negations",
     [](int n) {
         return declaration(nested(n, u"- "_s, u"1"_s, QString()));
     }},
    {"decrements",
     [](int n) {
         return declaration(nested(n, u"--"_s, u"a"_s, QString()));
     }},
    {"conditionals",
     [](int n) {
         return declaration(nested(n, u"a ? b : "_s, u"c"_s, QString()));
     }},
    {"callbacks",
     [](int n) {
         return declaration(nested(n, u"f(() { return "_s, u"1"_s, u"; })"_s));
     }},
    {"typeArguments",
     [](int n) -> QString {
         return declaration(nested(n, u"<List"_s, u"<int>"_s, u">"_s) + u"[]"_s);
     }},
    {"blocks",
     [](int n) {
         return inFunction(nested(n, u"{"_s, QString(), u"}"_s));
     }},
    {"ifs",
     [](int n) {
         return inFunction(nested(n, u"if (a) "_s, u"f();"_s, QString()));
     }},
};

constexpr int kChainLength = 10000;
constexpr int kPastTheParser = 5000;

bool hasDiagnostic(const SyntaxTree &tree, const QString &message)
{
    for (const Diagnostic &d : tree.diagnostics()) {
        if (d.message == message) {
            return true;
        }
    }
    return false;
}

/// The deepest `shape` the parser reads without an error, found by bisection.
int deepestAccepted(const DeepShape &shape)
{
    int low = 1;
    int high = kPastTheParser;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (parseCompilationUnit(shape.make(mid))->hasErrors()) {
            high = mid - 1;
        } else {
            low = mid;
        }
    }
    return low;
}

/// The nodes of a tree, counted without recursion.
int nodeCount(const Node *root)
{
    int count = 0;
    std::vector<const Node *> pending{root};
    while (!pending.empty()) {
        const Node *node = pending.back();
        pending.pop_back();
        ++count;
        node->forEachChild([&](const Node *child) { pending.push_back(child); });
    }
    return count;
}

/// Walks the whole tree through `visitChildren` and counts the nodes it reached.
class CountingVisitor : public RecursiveAstVisitor
{
public:
    int count = 0;
    void visitNode(const Node &node) override
    {
        ++count;
        node.visitChildren(*this);
    }
};

// ---- Chains: the parser reads them whole, the walkers stop ---------------------------------

class DeepChains : public testing::TestWithParam<DeepShape>
{
};

TEST_P(DeepChains, ParserReadsTheWholeChain)
{
    const QString text = GetParam().make(kChainLength);
    const auto tree = onSmallStack([&] { return parseCompilationUnit(text); });
    ASSERT_TRUE(tree && tree->root());
    EXPECT_FALSE(tree->hasErrors()) << tree->diagnostics().front().message.toStdString();
    EXPECT_EQ(tree->root()->end(), text.size());
    EXPECT_TRUE(nestsDeeperThan(tree->root(), kMaxNestingDepth));
}

// The printer writes the part too deep for it as it stands in the source, so a chain (printed
// as written but for blanks) loses nothing; the formatter refuses the text; the dump keeps its
// own stack and writes the whole tree; a visitor stops and says so.
TEST_P(DeepChains, WalkersStopAtTheLimit)
{
    const QString text = GetParam().make(kChainLength);
    onSmallStack([&] {
        const auto tree = parseCompilationUnit(text);
        EXPECT_EQ(withoutBlanks(SourcePrinter::print(tree->root())), withoutBlanks(text));
        EXPECT_FALSE(formatDartSource(text).has_value());
        const QString dump = dumpTree(tree->root());
        EXPECT_TRUE(dump.startsWith(u"CompilationUnit("_s));
        EXPECT_GT(dump.size(), text.size());
        CountingVisitor visitor;
        tree->root()->accept(visitor);
        EXPECT_TRUE(visitor.walkDepth().exceeded());
        EXPECT_GT(visitor.count, kMaxNestingDepth);
        EXPECT_LT(visitor.count, 3 * kChainLength);
    });
}

// Just inside the limit nothing is refused yet: the same chain formats.
TEST_P(DeepChains, ChainsWithinTheLimitFormat)
{
    const QString text = GetParam().make(kMaxNestingDepth / 2);
    const auto formatted = onSmallStack([&] { return formatDartSource(text); });
    ASSERT_TRUE(formatted.has_value());
    EXPECT_EQ(withoutBlanks(*formatted), withoutBlanks(text));
}

INSTANTIATE_TEST_SUITE_P(Chains, DeepChains, testing::ValuesIn(kChains), shapeName);

// ---- Nestings: the parser refuses them past its limit, the walkers take the rest ----------

class DeepNestings : public testing::TestWithParam<DeepShape>
{
};

TEST_P(DeepNestings, ParserReportsNestingPastItsLimit)
{
    const QString text = GetParam().make(kPastTheParser);
    const auto tree = onSmallStack([&] { return parseCompilationUnit(text); });
    ASSERT_TRUE(tree && tree->root());
    EXPECT_EQ(tree->root()->end(), text.size());
    EXPECT_TRUE(hasDiagnostic(*tree, u"The code is nested too deeply."_s));
}

TEST_P(DeepNestings, WalkersTakeTheDeepestNestingTheParserAccepts)
{
    const int deepest = deepestAccepted(GetParam());
    EXPECT_GE(deepest, kMaxNestingDepth / 8);
    const QString text = GetParam().make(deepest);
    onSmallStack([&] {
        const auto tree = parseCompilationUnit(text);
        ASSERT_FALSE(tree->hasErrors());
        EXPECT_FALSE(nestsDeeperThan(tree->root(), kMaxNestingDepth));
        EXPECT_EQ(withoutBlanks(SourcePrinter::print(tree->root())), withoutBlanks(text));
        const auto formatted = formatDartSource(text);
        ASSERT_TRUE(formatted.has_value());
        EXPECT_EQ(withoutBlanks(*formatted), withoutBlanks(text));
        CountingVisitor visitor;
        tree->root()->accept(visitor);
        EXPECT_FALSE(visitor.walkDepth().exceeded());
        EXPECT_EQ(visitor.count, nodeCount(tree->root()));
        EXPECT_TRUE(dumpTree(tree->root()).endsWith(u')'));
    });
}

INSTANTIATE_TEST_SUITE_P(Nestings, DeepNestings, testing::ValuesIn(kNestings), shapeName);

// ---- The shared guard ------------------------------------------------------------------------

// The parser's limit is the shared one: a prefix operator costs it one level, the initializer
// two more (the expression and its operand).
TEST(DepthGuard, TheParserNestsAsDeepAsTheSharedLimit)
{
    const DeepShape negations{"negations", [](int n) {
                                  return declaration(nested(n, u"- "_s, u"1"_s, QString()));
                              }};
    EXPECT_EQ(deepestAccepted(negations), kMaxNestingDepth - 2);
}

TEST(DepthGuard, CountsLevelsAndRemembersThatTheWalkWentTooDeep)
{
    WalkDepth walk(3);
    {
        const DepthGuard one(walk);
        const DepthGuard none(walk, 0);
        EXPECT_EQ(walk.depth(), 1);
        const DepthGuard three(walk, 2);
        EXPECT_EQ(walk.depth(), 3);
        EXPECT_FALSE(three.tooDeep());
        EXPECT_FALSE(walk.exceeded());
        const DepthGuard four(walk);
        EXPECT_TRUE(four.tooDeep());
        EXPECT_TRUE(walk.exceeded());
    }
    EXPECT_EQ(walk.depth(), 0);
    EXPECT_TRUE(walk.exceeded());
}

} // namespace
