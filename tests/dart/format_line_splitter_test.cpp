/*
 * Tests the chunk builder's line splitting by writing chunks by hand and comparing the text that
 * end() returns. layout makes an arena and a builder for a page width and a leading indent, lets a
 * callback write into it, and ends with a '\n' line ending, not as a compilation unit. writeCall
 * writes an argument list in the shape shared by several cases. Each case pairs nestExpression
 * with unnest, startSpan with endSpan, startRule with endRule and startBlock with endBlock,
 * nesting them as writeCall does. Parameterised suites run one shape at several widths or overflow
 * settings.
 */
#include "dart/format_chunk_builder.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

using namespace pavlune::dart::fmt;

namespace {

// Builds `name(a1, a2, ...)` the way an argument list is written: one rule with a split point
// before each argument, nested one expression level, inside a span.
void writeCall(ChunkBuilder &b, const QString &name, const QStringList &args)
{
    b.write(name);
    b.write(u"("_s);
    // The nesting opened here gives split arguments their four-space indent in the expected
    // strings.
    b.nestExpression(indent::Expression, true);
    b.startSpan();
    // A single rule covers every argument split, so the splits break together or not at all.
    b.startRule();
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The unsplit expected text has a space before every argument but the first, and the
        // second argument is true exactly for those splits.
        b.split(true, i > 0);
        b.write(args[i]);
        if (i + 1 < args.size()) {
            b.write(u","_s);
        }
    }
    b.endRule();
    b.endSpan();
    b.unnest();
    b.write(u")"_s);
}

// leading goes to the builder as its third argument. Each test line of output starts with that
// many spaces.
QString layout(int width, const std::function<void(ChunkBuilder &)> &build, int leading = 0)
{
    ChunkArena arena;
    ChunkBuilder b(arena, width, leading);
    build(b);
    return b.end(u"\n"_s, false).text;
}

struct SplitCase
{
    const char *name;
    int width;
    const char *expected;
};

class CallSplitting : public testing::TestWithParam<SplitCase>
{
};

TEST_P(CallSplitting, BreaksAllArgumentsOrNone)
{
    const SplitCase &c = GetParam();
    const QString out = layout(c.width, [](ChunkBuilder &b) {
        writeCall(b, u"method"_s, {u"first"_s, u"second"_s, u"third"_s});
        b.write(u";"_s);
    });
    EXPECT_EQ(out, QString::fromUtf8(c.expected));
}

// "method(first, second, third);" is 29 characters, so width 29 fits exactly and 28 splits every
// argument. At width 5 even "method(" overflows, yet the split layout is still chosen.
INSTANTIATE_TEST_SUITE_P(
    Widths, CallSplitting,
    testing::Values(SplitCase{"fits", 80, "method(first, second, third);"},
                    SplitCase{"exactlyFits", 29, "method(first, second, third);"},
                    SplitCase{"oneOver", 28, "method(\n    first,\n    second,\n    third);"},
                    SplitCase{"tooNarrowStillSplits", 5,
                              "method(\n    first,\n    second,\n    third);"}),
    [](const testing::TestParamInfo<SplitCase> &p) { return std::string(p.param.name); });

// Unsplit, the statement runs past 30 columns. With both calls split, inner's arguments sit at
// eight spaces, four for each nesting level.
TEST(LineSplitter, NestedCallSplitsOuterFirstAndIndentsOnlyUsedNesting)
{
    // Splitting the inner call forces the outer one to split too; the inner arguments indent
    // by both nesting levels.
    const QString out = layout(30, [](ChunkBuilder &b) {
        b.write(u"outer"_s);
        b.write(u"("_s);
        b.nestExpression(indent::Expression, true);
        b.startSpan();
        b.startRule();
        b.split(true, false);
        writeCall(b, u"inner"_s, {u"argumentOne"_s, u"argumentTwo"_s});
        b.write(u","_s);
        b.split(true, true);
        b.write(u"last"_s);
        b.endRule();
        b.endSpan();
        b.unnest();
        b.write(u")"_s);
        b.write(u";"_s);
    });
    EXPECT_EQ(out,
              u"outer(\n    inner(\n        argumentOne,\n        argumentTwo),\n    last);"_s);
}

// In the expected output, the hard newline breaks the rule's soft split after "f(", while "b"
// after the newline starts at column 0.
TEST(LineSplitter, HardSplitInsideRuleForcesItToSplit)
{
    const QString out = layout(80, [](ChunkBuilder &b) {
        b.write(u"f("_s);
        b.nestExpression(indent::Expression, true);
        b.startRule();
        b.split(true, false);
        b.write(u"a"_s);
        b.write(u","_s);
        b.writeNewline();
        b.write(u"b"_s);
        b.endRule();
        b.unnest();
        b.write(u");"_s);
    });
    EXPECT_EQ(out, u"f(\n    a,\nb);"_s);
}

// Constructor initializers after a split parameter list: a hard split inside an initializer
// makes the initializer rule split, but only as far as it must. Its cheaper split value (the
// `:` kept on the signature's line) is taken over the fullest one, which moves the `:` down.
TEST(LineSplitter, HardSplitInsideRuleThatMustSplitTakesItsCheaperValue)
{
    ChunkArena arena;
    ChunkBuilder b(arena, 80, 0);
    {
        b.write(u"A()"_s);
        // The rule is made through the arena and handed to startRule, in place of the rule a bare
        // startRule() call opens.
        auto *rule = arena.rule<InitializerRule>(true, false);
        b.startRule(rule);
        b.nestExpression(indent::Expression, true);
        rule->setColon(b.split(true, true));
        b.write(u": a = 1,"_s);
        b.split(true, true);
        b.write(u"b ="_s);
        b.startRule();
        b.split(true, true);
        b.write(u"x"_s);
        // This hard newline inside the inner rule is what forces the enclosing initializer rule to
        // split. In the expected text, "y;" keeps the four-space nesting indent.
        b.writeNewline(false, false, true);
        b.write(u"y;"_s);
        b.endRule();
        b.unnest();
        b.endRule();
    }
    const QString out = b.end(u"\n"_s, false).text;
    EXPECT_EQ(out, u"A() : a = 1,\n    b =\n    x\n    y;"_s);
}

TEST(LineSplitter, BlockStaysInlineWhenShortAndSplitsWhenLong)
{
    auto build = [](const QStringList &elements) {
        return [elements](ChunkBuilder &b) {
            b.startRule();
            b.write(u"var x = ["_s);
            // startBlock returns the builder for the block's contents, and endBlock returns the
            // outer builder. Later writes go through the returned pointers.
            ChunkBuilder *inner = b.startBlock(nullptr, true, false);
            inner->startRule();
            for (qsizetype i = 0; i < elements.size(); ++i) {
                if (i > 0) {
                    inner->split(false, true);
                }
                inner->write(elements[i]);
                if (i + 1 < elements.size()) {
                    inner->write(u","_s);
                }
            }
            inner->endRule();
            ChunkBuilder *outer = inner->endBlock(false);
            outer->endRule();
            outer->write(u"];"_s);
        };
    };
    // "var x = [1, 2, 3];" is 18 characters and fits in 40. At width 20 the block splits, putting
    // the elements at two spaces and "];" at column 0.
    EXPECT_EQ(layout(40, build({u"1"_s, u"2"_s, u"3"_s})), u"var x = [1, 2, 3];"_s);
    EXPECT_EQ(layout(20, build({u"element1"_s, u"element2"_s, u"element3"_s})),
              u"var x = [\n  element1,\n  element2,\n  element3\n];"_s);
}

TEST(LineSplitter, LeadingIndentAndBlankLinesAreKept)
{
    const QString out = layout(
        80,
        [](ChunkBuilder &b) {
            b.write(u"a;"_s);
            // The blank line from writeNewline(true) holds no indent spaces, while every text line
            // gets the leading four.
            b.writeNewline(true);
            b.write(u"b;"_s);
            b.writeNewline();
            b.write(u"c;"_s);
        },
        4);
    EXPECT_EQ(out, u"    a;\n\n    b;\n    c;"_s);
}

TEST(LineSplitter, CompilationUnitEndsWithTheLineEnding)
{
    ChunkArena arena;
    ChunkBuilder b(arena, 80, 0);
    b.write(u"a;"_s);
    b.writeNewline();
    b.write(u"b;"_s);
    // With true, end adds the line ending after the last line, and the given "\r\n" replaces every
    // newline.
    EXPECT_EQ(b.end(u"\r\n"_s, true).text, u"a;\r\nb;\r\n"_s);
}

// Unsplit, the statement is 36 columns. After "=", the second line is 4 + 25 = 29, which fits 30
// without opening the span.
TEST(LineSplitter, SpanCostPrefersSplittingOutsideTheSpan)
{
    // `x = longCall(a, b)`: splitting after "=" costs less than breaking the argument list,
    // which lies inside a span.
    const QString out = layout(30, [](ChunkBuilder &b) {
        b.write(u"variable ="_s);
        b.nestExpression(indent::Expression, true);
        b.startRule();
        b.split(true, true);
        b.endRule();
        writeCall(b, u"someFunction"_s, {u"arg1"_s, u"arg2"_s});
        b.unnest();
        b.write(u";"_s);
    });
    EXPECT_EQ(out, u"variable =\n    someFunction(arg1, arg2);"_s);
}

// One soft-overflow scenario: the builder setting, the quoted operand and the text expected at 40
// columns.
struct SoftOverflowCase
{
    const char *name;
    bool softOverflow;
    const char *operand;
    const char *expected;
};

class SoftOverflow : public testing::TestWithParam<SoftOverflowCase>
{
};

// `operand + 'string';` at 40 columns, the string and the `;` soft: a split that only shortens
// soft overflow is not worth its cost; one that makes everything fit still is.
TEST_P(SoftOverflow, SplitsOnlyWhenSplittingHelps)
{
    const SoftOverflowCase &c = GetParam();
    const QString out = layout(40, [&](ChunkBuilder &b) {
        b.setSoftOverflow(c.softOverflow);
        b.write(u"veryLongOperand +"_s);
        b.nestExpression(indent::Expression, true);
        b.startRule();
        b.split(true, true);
        b.endRule();
        // The two trailing true arguments make this write soft, the write the test comment above
        // calls the string.
        b.write(QString::fromUtf8(c.operand), true, true);
        b.unnest();
        b.write(u";"_s, true, true);
    });
    EXPECT_EQ(out, QString::fromUtf8(c.expected));
}

// Unsplit, the first operand gives 55 columns. Split, it gives 4 + 36 + 1 = 41, still one over, so
// with soft overflow the split is not taken. Counting every character takes the split, and the
// shorter operand's split line fits.
INSTANTIATE_TEST_SUITE_P(
    Lines, SoftOverflow,
    testing::Values(
        SoftOverflowCase{"softStringHangs", true, "'some extremely long operand string'",
                         "veryLongOperand + 'some extremely long operand string';"},
        SoftOverflowCase{"hardCountsEveryCharacter", false, "'some extremely long operand string'",
                         "veryLongOperand +\n    'some extremely long operand string';"},
        SoftOverflowCase{"splitThatFitsWins", true, "'some loooooooooong operand string'",
                         "veryLongOperand +\n    'some loooooooooong operand string';"}),
    [](const testing::TestParamInfo<SoftOverflowCase> &p) { return std::string(p.param.name); });

} // namespace
