#include "core/edits/text_layout.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace text_layout_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

TEST(TextLayout, LineEnding)
{
    struct Case
    {
        QString text;
        QString ending;
    } const cases[] = {
        {u"a\nb\r\nc\nd\n"_s, u"\r\n"_s}, // one CRLF among LFs
        {u"a\r\nb\r\n"_s, u"\r\n"_s},
        {u"a\nb\n"_s, u"\n"_s},
        {u"a\rb\r"_s, u"\n"_s}, // a lone CR is no CRLF
        {QString(), u"\n"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextLayout(c.text).lineEnding(), c.ending) << c.text.toStdString();
    }
}

TEST(TextLayout, SkipTrivia)
{
    struct Case
    {
        QString text;
        int from;
        int expected;
    } const cases[] = {
        {u"x"_s, 0, 0},
        {u"  \t\r\nx"_s, 0, 5},
        {u"// line\nx"_s, 0, 8},
        {u"// line\r\n  x"_s, 0, 11},
        {u"// to the end"_s, 0, 13},
        {u"/* a */x"_s, 0, 7},
        {u"/* a */ /* b */ , x"_s, 0, 16},
        {u"/* /* */ */x"_s, 0, 11}, // block comments nest
        {u"/* a /* b */ c */ ,"_s, 0, 18},
        {u"/**/x"_s, 0, 4},
        {u"/*/ x */y"_s, 0, 8},      // "/*/" opens, it does not close
        {u"/* open"_s, 0, 7},        // unterminated: runs to the end
        {u"/* /* */ open"_s, 0, 13}, // still open after the inner comment
        {u"/ x"_s, 0, 0},            // a lone slash is code
        {u"a  b"_s, 1, 3},
        {u"ab"_s, 2, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextLayout(c.text).skipTrivia(c.from), c.expected) << c.text.toStdString();
    }
}

TEST(TextLayout, StartsLine)
{
    struct Case
    {
        QString text;
        int pos;
        bool expected;
    } const cases[] = {
        {u"abc"_s, 0, true},
        {u"  abc"_s, 2, true},
        {u"x abc"_s, 2, false},
        {u"x\n  abc"_s, 4, true},
        {u"x\r\n\tabc"_s, 4, true},
        {u"x\n\u00A0\u3000abc"_s, 4, true}, // Dart's trim set, not only spaces and tabs
        {u"x\n  a, b"_s, 7, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextLayout(c.text).startsLine(c.pos), c.expected)
            << c.text.toStdString() << " at " << c.pos;
    }
}

TEST(TextLayout, HasNewlineBetween)
{
    const TextLayout layout(u"a\nb\r\nc"_s);
    EXPECT_TRUE(layout.hasNewlineBetween(0, 2));
    EXPECT_FALSE(layout.hasNewlineBetween(0, 1));
    EXPECT_TRUE(layout.hasNewlineBetween(2, 5));
    EXPECT_FALSE(layout.hasNewlineBetween(2, 4)); // "b\r" has no "\n"
    EXPECT_FALSE(layout.hasNewlineBetween(5, 0)); // a >= b
    EXPECT_FALSE(layout.hasNewlineBetween(3, 3));
}

TEST(TextLayout, IndentAt)
{
    const TextLayout layout(u"top\n  \tchild(x)\r\n    \r\nend"_s);
    EXPECT_EQ(layout.indentAt(0), QString());
    EXPECT_EQ(layout.indentAt(10), u"  \t"_s);
    EXPECT_EQ(layout.indentAt(5), u"  \t"_s); // inside the indentation: the whole of it
    EXPECT_EQ(layout.indentAt(4), u"  \t"_s); // the line's first position
    EXPECT_EQ(layout.indentAt(19), u"    "_s);
    EXPECT_EQ(layout.indentAt(25), QString());
}

TEST(TextLayout, LineEnd)
{
    const TextLayout layout(u"ab\r\ncd\nef"_s);
    EXPECT_EQ(layout.lineEnd(0), 2); // offset of the "\r" of "\r\n"
    EXPECT_EQ(layout.lineEnd(2), 2);
    EXPECT_EQ(layout.lineEnd(3), 2); // on the "\n" of "\r\n": still the line's "\r\n"
    EXPECT_EQ(layout.lineEnd(4), 6); // offset of the "\n"
    EXPECT_EQ(layout.lineEnd(7), 9); // last line without a break: the text's length
    EXPECT_EQ(layout.lineEnd(9), 9);
}

TEST(TextLayout, LineStart)
{
    const TextLayout layout(u"ab\r\ncd\nef"_s);
    EXPECT_EQ(layout.lineStart(0), 0);
    EXPECT_EQ(layout.lineStart(2), 0);
    EXPECT_EQ(layout.lineStart(4), 4);
    EXPECT_EQ(layout.lineStart(5), 4);
    EXPECT_EQ(layout.lineStart(9), 7);
}

TEST(TextLayout, PositionsOutsideTheTextAreRefused)
{
    const TextLayout layout(u"abc"_s);
    EXPECT_THROW(layout.skipTrivia(4), std::out_of_range);
    EXPECT_THROW(layout.lineEnd(-1), std::out_of_range);
    EXPECT_THROW(layout.indentAt(9), std::out_of_range);
    EXPECT_THROW(layout.startsLine(4), std::out_of_range);
    EXPECT_THROW(layout.hasNewlineBetween(0, 7), std::out_of_range);
}

struct ReindentCase
{
    const char *name;
    QString code;
    QString oldIndent;
    QString newIndent;
    QString expected;
};

class ReindentTest : public ::testing::TestWithParam<ReindentCase>
{
};

TEST_P(ReindentTest, MovesLaterLines)
{
    const ReindentCase &c = GetParam();
    EXPECT_EQ(TextLayout::reindent(c.code, c.oldIndent, c.newIndent), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ReindentTest,
    ::testing::Values(
        ReindentCase{"EqualIndents", u"A(\n    b,\n  )"_s, u"  "_s, u"  "_s,
                     u"A(\n    b,\n  )"_s},
        ReindentCase{"OneLine", u"  A(b)"_s, u""_s, u"    "_s, u"  A(b)"_s},
        // Every line begins with the empty indent, blank lines included.
        ReindentCase{"FromEmptyIndent", u"A(\n  b,\n\n)"_s, QString(), u"    "_s,
                     u"A(\n      b,\n    \n    )"_s},
        ReindentCase{"MatchingLinesMoveRight", u"A(\n    b,\n  )"_s, u"  "_s, u"      "_s,
                     u"A(\n        b,\n      )"_s},
        ReindentCase{"MatchingLinesMoveLeft", u"A(\n      b,\n    )"_s, u"    "_s, u"  "_s,
                     u"A(\n    b,\n  )"_s},
        // Lines not at the old indent: no line goes below column 0.
        ReindentCase{"ShiftLeftStopsAtColumnZero", u"A(\n    b,\n  )"_s, u"      "_s, u"  "_s,
                     u"A(\nb,\n)"_s},
        ReindentCase{"LineBeyondOldIndentKeepsItsExtra", u"A(\n       b,\n)"_s, u"    "_s, u"  "_s,
                     u"A(\n     b,\n)"_s},
        ReindentCase{"ShiftRightPrefixesPartOfNewIndent", u"A(\nb,\n)"_s, u"  "_s, u"\t\t  "_s,
                     u"A(\n\t\tb,\n\t\t)"_s},
        ReindentCase{"BlankLineWithoutOldIndentStays", u"A(\n \n    b)"_s, u"    "_s, u"  "_s,
                     u"A(\n \n  b)"_s},
        ReindentCase{"TabCountsAsOneColumn", u"A(\n \tb)"_s, u"\t\t"_s, u"\t"_s,
                     u"A(\n b)"_s},
        // A "\r" stays at the end of its line.
        ReindentCase{"CrlfCode", u"A(\r\n    b,\r\n  )"_s, u"  "_s, u"    "_s,
                     u"A(\r\n      b,\r\n    )"_s},
        ReindentCase{"CrlfShiftLeft", u"A(\r\n    b\r\n)"_s, u"    "_s, u"  "_s,
                     u"A(\r\n  b\r\n)"_s}),
    [](const auto &p) { return std::string(p.param.name); });
// clang-format on

} // namespace

} // namespace text_layout_test
