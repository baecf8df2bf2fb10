/*
 * Tests SeparatedList built straight from offsets: listOf finds the brackets and item spans in a
 * text, and table cases check insert, remove, commaAfter, replace and the layout queries against
 * the text applyEdits produces. Insertions must come back as zero-length edits and removals as
 * edits with an empty replacement, so every change is a pure insertion or a pure deletion. Further
 * tests check that several edits from one list apply together, that of() projects element nodes to
 * spans, and that bad brackets, spans and indexes throw std::out_of_range.
 */
#include "core/edits/separated_list.h"

#include "support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace separated_list_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A list over `text`: its brackets are the first opening and the last closing bracket, its
// items the given words, found one after the other. The words must not occur in comments.
SeparatedList listOf(const QString &text, const QStringList &words)
{
    // Both stay -1 when the text has no bracket; after the loop, open holds the first opening
    // bracket and close the last closing one.
    int open = -1;
    int close = -1;
    // A bracket inside a comment or a string counts like any other, so the case texts keep their
    // brackets in code.
    for (int i = 0; i < text.size(); ++i) {
        if (open < 0 && (text[i] == u'[' || text[i] == u'(' || text[i] == u'{')) {
            open = i;
        }
        // close is overwritten by every closing bracket, so brackets of nested calls such as "X()"
        // end up inside the list rather than ending it.
        if (text[i] == u']' || text[i] == u')' || text[i] == u'}') {
            close = i;
        }
    }
    std::vector<SourceSpan> items;
    // Searching starts just past the opening bracket, so the bracket's own line is never matched
    // as an item.
    int from = open + 1;
    for (const QString &word : words) {
        // Each word is searched from just past the previous match, so a repeated word in "[a, a]"
        // maps to two different spans, at 1 and 4.
        const auto at = static_cast<int>(text.indexOf(word, from));
        // A missing word only records a failure here; its span at -1 is still passed on to the
        // constructor.
        EXPECT_GE(at, 0) << word.toStdString();
        items.emplace_back(at, static_cast<int>(word.size()));
        from = at + static_cast<int>(word.size());
    }
    return SeparatedList(open, close, std::move(items), TextLayout(text));
}

QString applied(const QString &text, const SourceEdit &edit)
{
    return applyEdits(text, {edit}).text;
}

// One insert case: items are the item texts in order, index is where code goes, and expected is
// the whole text after the edit.
struct InsertCase
{
    const char *name;
    QString text;
    QStringList items;
    int index;
    QString code;
    // The indentation code was written at; the cases show later lines of code moved from it to the
    // list's item indent in some positions and ignored in others.
    std::optional<QString> fromIndent;
    QString expected;
};

class SeparatedListInsert : public ::testing::TestWithParam<InsertCase>
{
};

TEST_P(SeparatedListInsert, KeepsTheLayout)
{
    const InsertCase &c = GetParam();
    // The edit is computed on a list built freshly for each case, so no case sees another's edits.
    const SourceEdit edit = listOf(c.text, c.items).insert(c.index, c.code, c.fromIndent);
    // A zero length shows that no text is deleted, even when the edit also supplies a comma
    // missing after the last item.
    EXPECT_EQ(edit.length, 0) << "an insertion";
    // When appending after a trailing comma, the insertion goes just past that comma, found
    // through comments, so in MultilineAppendCommentAfterComma the line comment ends up after the
    // new item x.
    EXPECT_EQ(applied(c.text, edit), c.expected);
}

// Two items, each starting its own line, with a trailing comma; their indent of two spaces is what
// inserted items receive. In MultilineBeforeReindents, for example, kBlock's closing line moves
// from six spaces to two.
const QString kMulti = u"[\n  a,\n  b,\n]"_s;
// With no comma after b, appending must add one: the insertion is a comma, a line break, the
// indent and x, placed right after b.
const QString kMultiNoTrailing = u"[\n  a,\n  b\n]"_s;
// The same list with CRLF breaks, which every inserted line has to copy.
const QString kMultiCrlf = u"[\r\n  a,\r\n  b,\r\n]"_s;
// A block that was written at an indentation of six spaces.
const QString kBlock = u"X(\n        y,\n      )"_s;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SeparatedListInsert,
    ::testing::Values(
        // The list has no items: just after the opening bracket, text unchanged.
        InsertCase{"EmptyList", u"[]"_s, {}, 0, u"x"_s, {}, u"[x]"_s},
        InsertCase{"EmptyListIgnoresFromIndent", u"  f()"_s, {}, 3, kBlock, u"      "_s,
                   u"  f(" + kBlock + u")"},
        InsertCase{"EmptyMultilineBrackets", u"[\n]"_s, {}, 0, u"x"_s, {}, u"[x\n]"_s},
        // Before an item of a multi-line list that starts its line.
        InsertCase{"MultilineBefore", kMulti, {u"a"_s, u"b"_s}, 1, u"x"_s, {},
                   u"[\n  a,\n  x,\n  b,\n]"_s},
        InsertCase{"MultilineBeforeFirst", kMulti, {u"a"_s, u"b"_s}, 0, u"x"_s, {},
                   u"[\n  x,\n  a,\n  b,\n]"_s},
        InsertCase{"MultilineBeforeReindents", kMulti, {u"a"_s, u"b"_s}, 1, kBlock, u"      "_s,
                   u"[\n  a,\n  X(\n    y,\n  ),\n  b,\n]"_s},
        InsertCase{"MultilineBeforeCrlf", kMultiCrlf, {u"a"_s, u"b"_s}, 1, u"x"_s, {},
                   u"[\r\n  a,\r\n  x,\r\n  b,\r\n]"_s},
        // Before an item in any other list.
        InsertCase{"OneLineBefore", u"[a, b]"_s, {u"a"_s, u"b"_s}, 0, u"x"_s, {},
                   u"[x, a, b]"_s},
        InsertCase{"OneLineBeforeSecond", u"f(a, b)"_s, {u"a"_s, u"b"_s}, 1, u"x: 1"_s, {},
                   u"f(a, x: 1, b)"_s},
        InsertCase{"MultilineItemSharingItsLine", u"[\n  a, b,\n]"_s, {u"a"_s, u"b"_s}, 1,
                   u"x"_s, {}, u"[\n  a, x, b,\n]"_s},
        InsertCase{"OneLineBeforeReindents", u"[a, b]"_s, {u"a"_s, u"b"_s}, 1,
                   u"X(\n    y)"_s, u"  "_s, u"[a, X(\n  y), b]"_s},
        // Appending to a multi-line list without a comma after its last item.
        InsertCase{"MultilineAppendNoComma", kMultiNoTrailing, {u"a"_s, u"b"_s}, 2, u"x"_s, {},
                   u"[\n  a,\n  b,\n  x\n]"_s},
        InsertCase{"MultilineAppendNoCommaReindents", kMultiNoTrailing, {u"a"_s, u"b"_s}, 9,
                   kBlock, u"      "_s, u"[\n  a,\n  b,\n  X(\n    y,\n  )\n]"_s},
        // Appending to a multi-line list with a trailing comma.
        InsertCase{"MultilineAppendTrailingComma", kMulti, {u"a"_s, u"b"_s}, 2, u"x"_s, {},
                   u"[\n  a,\n  b,\n  x,\n]"_s},
        InsertCase{"MultilineAppendCommentAfterComma", u"[\n  a,\n  b, // last\n]"_s,
                   {u"a"_s, u"b"_s}, 2, u"x"_s, {}, u"[\n  a,\n  b,\n  x, // last\n]"_s},
        InsertCase{"MultilineAppendCommentBeforeComma", u"[\n  a,\n  b /* c */,\n]"_s,
                   {u"a"_s, u"b"_s}, 2, u"x"_s, {}, u"[\n  a,\n  b /* c */,\n  x,\n]"_s},
        InsertCase{"MultilineAppendCrlf", kMultiCrlf, {u"a"_s, u"b"_s}, 2, u"x"_s, {},
                   u"[\r\n  a,\r\n  b,\r\n  x,\r\n]"_s},
        InsertCase{"MultilineAppendNoCommaCrlf", u"  f(\r\n    a,\r\n    b\r\n  )"_s,
                   {u"a"_s, u"b"_s}, 2, u"x"_s, {}, u"  f(\r\n    a,\r\n    b,\r\n    x\r\n  )"_s},
        // Appending to a one-line list without a trailing comma.
        InsertCase{"OneLineAppend", u"[a, b]"_s, {u"a"_s, u"b"_s}, 2, u"x"_s, {},
                   u"[a, b, x]"_s},
        InsertCase{"OneLineAppendIgnoresFromIndent", u"[a]"_s, {u"a"_s}, 1, u"X(\n    y)"_s,
                   u"  "_s, u"[a, X(\n    y)]"_s},
        // Appending to a one-line list with a trailing comma.
        InsertCase{"OneLineAppendTrailingComma", u"[a, b,]"_s, {u"a"_s, u"b"_s}, 2, u"x"_s, {},
                   u"[a, b, x,]"_s},
        InsertCase{"OneLineAppendNestedCommentBeforeComma", u"[a /* /* */ */, ]"_s, {u"a"_s},
                   1, u"x"_s, {}, u"[a /* /* */ */, x, ]"_s}),
    [](const auto &p) { return std::string(p.param.name); });
// clang-format on

struct RemoveCase
{
    const char *name;
    QString text;
    QStringList items;
    int index;
    QString expected;
};

class SeparatedListRemove : public ::testing::TestWithParam<RemoveCase>
{
};

// Each case removes one item and compares the result with the expected text.
TEST_P(SeparatedListRemove, TakesTheSeparator)
{
    const RemoveCase &c = GetParam();
    // The single edit covers the item, its separator and, in a multi-line list where the next item
    // starts its own line, the rest of the line up to that item.
    const SourceEdit edit = listOf(c.text, c.items).remove(c.index);
    // With no replacement nothing is written back, so removing the last item keeps the previous
    // item's comma, and "[a, b]" becomes "[a,]".
    EXPECT_TRUE(edit.replacement.isEmpty()) << "a deletion";
    EXPECT_EQ(applied(c.text, edit), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SeparatedListRemove,
    ::testing::Values(
        // The only item: everything between the brackets goes.
        RemoveCase{"OnlyItem", u"[a]"_s, {u"a"_s}, 0, u"[]"_s},
        RemoveCase{"OnlyItemTrailingComma", u"f(a, )"_s, {u"a"_s}, 0, u"f()"_s},
        RemoveCase{"OnlyItemMultiline", u"[\n  // note\n  a, // why\n]"_s, {u"a"_s}, 0,
                   u"[]"_s},
        // An item that is not the last: up to the next item.
        RemoveCase{"OneLineFirst", u"[a, b]"_s, {u"a"_s, u"b"_s}, 0, u"[b]"_s},
        RemoveCase{"OneLineMiddle", u"f(a, b: 1, c)"_s, {u"a"_s, u"b: 1"_s, u"c"_s}, 1,
                   u"f(a, c)"_s},
        RemoveCase{"CommentBeforeComma", u"[a /* /* */ */, b]"_s, {u"a"_s, u"b"_s}, 0,
                   u"[b]"_s},
        RemoveCase{"MultilineWholeLine", kMulti, {u"a"_s, u"b"_s}, 0, u"[\n  b,\n]"_s},
        RemoveCase{"MultilineWholeLineWithLineComment", u"[\n  a, // first\n  b,\n]"_s,
                   {u"a"_s, u"b"_s}, 0, u"[\n  b,\n]"_s},
        RemoveCase{"MultilineWholeLineCrlf", kMultiCrlf, {u"a"_s, u"b"_s}, 0,
                   u"[\r\n  b,\r\n]"_s},
        RemoveCase{"MultilineMultiLineItem", u"[\n  A(\n    y,\n  ),\n  b,\n]"_s,
                   {u"A(\n    y,\n  )"_s, u"b"_s}, 0, u"[\n  b,\n]"_s},
        RemoveCase{"MultilineCommentLineAboveStays", u"[\n  // note\n  a,\n  b,\n]"_s,
                   {u"a"_s, u"b"_s}, 0, u"[\n  // note\n  b,\n]"_s},
        // Next item on the comma's line: only the item and its comma go.
        RemoveCase{"MultilineNextOnSameLine", u"[\n  a, b,\n  c,\n]"_s,
                   {u"a"_s, u"b"_s, u"c"_s}, 0, u"[\n  b,\n  c,\n]"_s},
        RemoveCase{"MultilineBlockCommentAfterComma", u"[\n  a, /* c */\n  b,\n]"_s,
                   {u"a"_s, u"b"_s}, 0, u"[\n  b,\n]"_s},
        RemoveCase{"MultilineItemNotStartingItsLine", u"[\n  a, b,\n  c,\n]"_s,
                   {u"a"_s, u"b"_s, u"c"_s}, 1, u"[\n  a, c,\n]"_s},
        // The last item: the previous item's comma always stays.
        RemoveCase{"OneLineLast", u"[a, b]"_s, {u"a"_s, u"b"_s}, 1, u"[a,]"_s},
        RemoveCase{"OneLineLastTrailingComma", u"[a, b,]"_s, {u"a"_s, u"b"_s}, 1, u"[a,]"_s},
        RemoveCase{"LastWithoutPreviousCommaFound", u"f(a /* , */ b)"_s, {u"a"_s, u"b"_s}, 1,
                   u"f(a)"_s},
        RemoveCase{"MultilineLastNoComma", kMultiNoTrailing, {u"a"_s, u"b"_s}, 1,
                   u"[\n  a,\n]"_s},
        RemoveCase{"MultilineLastTrailingComma", kMulti, {u"a"_s, u"b"_s}, 1, u"[\n  a,\n]"_s},
        RemoveCase{"MultilineLastCrlf", kMultiCrlf, {u"a"_s, u"b"_s}, 1, u"[\r\n  a,\r\n]"_s}),
    [](const auto &p) { return std::string(p.param.name); });
// clang-format on

TEST(SeparatedList, CommaAfterSeesThroughComments)
{
    // Each case gives a list and an item index; expected is where the comma after that item ends.
    struct Case
    {
        QString text;
        QStringList items;
        int index;
        // The offset just past the comma, or nullopt when the first code after the item is not a
        // comma.
        std::optional<int> expected;
    } const cases[] = {
        {u"[a, b]"_s, {u"a"_s, u"b"_s}, 0, 3},
        {u"[a, b]"_s, {u"a"_s, u"b"_s}, 1, std::nullopt},
        {u"[a, b,]"_s, {u"a"_s, u"b"_s}, 1, 6},
        {u"[a /* c */ , b]"_s, {u"a"_s, u"b"_s}, 0, 12},
        {u"[a /* /* */ */, b]"_s, {u"a"_s, u"b"_s}, 0, 15}, // nested block comment
        {u"[\n  a // c\n  , b]"_s, {u"a"_s, u"b"_s}, 0, 14},
        {u"[a /* , */ b]"_s, {u"a"_s, u"b"_s}, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(listOf(c.text, c.items).commaAfter(c.index), c.expected) << c.text.toStdString();
    }
}

TEST(SeparatedList, LayoutQueries)
{
    // Each case gives a text and its items, with the expected isMultiline and itemIndent results.
    struct Case
    {
        QString text;
        QStringList items;
        bool multiline;
        QString indent;
    } const cases[] = {
        {u"[]"_s, {}, false, u"  "_s},
        {u"    f(\n    )"_s, {}, false, u"      "_s}, // no items: bracket line + two spaces
        {u"[a, b]"_s, {u"a"_s, u"b"_s}, false, QString()},
        {u"  x = [a,\n    b]"_s, {u"a"_s, u"b"_s}, false, u"  "_s},
        {u"  x = [\n\ta,\n  b]"_s, {u"a"_s, u"b"_s}, true, u"\t"_s},
        {u"[ /* c */\r\n    a]"_s, {u"a"_s}, true, u"    "_s},
    };
    // In these cases a list is multi-line when a line break, possibly after a comment, lies
    // between its bracket and its first item. The indent is then that item's line indent;
    // otherwise it is the bracket line's indent, with two more spaces when there are no items.
    for (const auto &c : cases) {
        const SeparatedList list = listOf(c.text, c.items);
        EXPECT_EQ(list.isMultiline(), c.multiline) << c.text.toStdString();
        EXPECT_EQ(list.itemIndent(), c.indent) << c.text.toStdString();
    }
}

TEST(SeparatedList, ReplaceTouchesOnlyTheItem)
{
    // "b: 1" spans offsets 16 to 19, between the comma at 14 and the trailing comma at 20.
    const QString text = u"f(a /* keep */, b: 1,)"_s;
    const SeparatedList list = listOf(text, {u"a"_s, u"b: 1"_s});
    // Only the item's own span is replaced, so the neighbouring comment and both commas stay as
    // written.
    EXPECT_EQ(applied(text, list.replace(1, u"b: 2"_s)), u"f(a /* keep */, b: 2,)"_s);
    EXPECT_EQ(applied(text, list.replace(0, u"z"_s)), u"f(z /* keep */, b: 1,)"_s);
}

TEST(SeparatedList, EditsOfOneListApplyTogether)
{
    // Three items on their own lines, each with a trailing comma.
    const QString text = u"[\n  a,\n  b,\n  c,\n]"_s;
    const SeparatedList list = listOf(text, {u"a"_s, u"b"_s, u"c"_s});
    // Both edits are measured against the one original text: remove(0) ends where b starts and
    // insert(3) lands after c's comma, so they do not overlap and applyEdits accepts them
    // together.
    const AppliedEdits result = applyEdits(text, {list.remove(0), list.insert(3, u"d"_s)});
    EXPECT_EQ(result.text, u"[\n  b,\n  c,\n  d,\n]"_s);
}

TEST(SeparatedList, BuiltFromElementNodes)
{
    struct Element
    {
        int offset;
        int length;
    };
    const std::vector<Element> elements{{1, 1}, {4, 1}};
    // of() turns each element into a SourceSpan through the given function, so any node type with
    // an offset and a length can feed a list.
    const SeparatedList list = SeparatedList::of(
        0, 5, elements, [](const Element &e) { return SourceSpan(e.offset, e.length); },
        TextLayout(u"[a, b]"_s));
    EXPECT_EQ(list.items(), (std::vector<SourceSpan>{{1, 1}, {4, 1}}));
}

TEST(SeparatedList, CallersMistakesAreRefused)
{
    // The text "[a, b]" has six characters, with the brackets at 0 and 5.
    const TextLayout layout(u"[a, b]"_s);
    // A close at 9 lies outside the text, and an opening and closing bracket at the same offset
    // leave no room between them.
    EXPECT_THROW(SeparatedList(0, 9, {}, layout), std::out_of_range);
    EXPECT_THROW(SeparatedList(3, 3, {}, layout), std::out_of_range);
    // Items must come in order, and an item may neither start on the opening bracket at 0 nor
    // reach the closing one at 5.
    EXPECT_THROW(SeparatedList(0, 5, {{4, 1}, {1, 1}}, layout), std::out_of_range);
    EXPECT_THROW(SeparatedList(0, 5, {{0, 2}}, layout), std::out_of_range);
    EXPECT_THROW(SeparatedList(0, 5, {{4, 2}}, layout), std::out_of_range);
    const SeparatedList list(0, 5, {{1, 1}, {4, 1}}, layout);
    // remove, replace and commaAfter need an existing item; insert refuses a negative index, yet
    // the insert table shows it accepting an index past the end.
    EXPECT_THROW(list.remove(2), std::out_of_range);
    EXPECT_THROW(list.replace(-1, u"x"_s), std::out_of_range);
    EXPECT_THROW(list.commaAfter(5), std::out_of_range);
    EXPECT_THROW(list.insert(-1, u"x"_s), std::out_of_range);
}

} // namespace

} // namespace separated_list_test
