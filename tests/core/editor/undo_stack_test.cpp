/*
 * Tests the editor's undo history, where each push records the texts of the files a change
 * touched, before and after it. Pushes under the same key that come less than 1500 ms after the
 * newest entry merge into it, and a size bound on the sum of the undo list's texts drops the
 * oldest entries. A parameterised suite covers when two pushes merge. The single tests cover undo
 * and redo, the bound, rewriting the newest entry's after-text, clearing, and groups that gather
 * every push made while a Group object lives into one entry. The last test pins the deleted
 * marker's text.
 */
#include "core/editor/deleted_marker.h"
#include "core/editor/undo_stack.h"

#include <gtest/gtest.h>

namespace undo_stack_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Two absolute paths used throughout. Whether a push merges depends on whether it touches only
// paths the newest entry already holds.
const QString kHome = u"/p/lib/home.dart"_s;
const QString kList = u"/p/lib/list.dart"_s;

// Times are fixed offsets in milliseconds from one base, so pushes can be placed exactly around
// the merge window.
QDateTime at(qint64 ms)
{
    return QDateTime(QDate(2026, 3, 2), QTime(10, 0)).addMSecs(ms);
}

// Builds one history entry. A nullopt key never merges, and ms is the offset from at()'s base.
HistoryEntry change(FileTexts before, FileTexts after, std::optional<QString> key, qint64 ms,
                    std::optional<QString> selectionBefore = {},
                    std::optional<QString> selectId = {})
{
    HistoryEntry entry;
    entry.before = std::move(before);
    entry.after = std::move(after);
    entry.selectionBefore = std::move(selectionBefore);
    entry.selectId = std::move(selectId);
    entry.coalesceKey = std::move(key);
    entry.time = at(ms);
    return entry;
}

// The expected total of a list, summed from each entry's own size, to check the stack's running
// total after each kind of change.
qint64 sizeOf(const std::vector<HistoryEntry> &entries)
{
    qint64 total = 0;
    for (const HistoryEntry &entry : entries) {
        total += entry.size();
    }
    return total;
}

// A second push following a first one on `kHome` under key "padding" at time 0.
struct MergeCase
{
    const char *name;
    std::optional<QString> firstKey;
    std::optional<QString> secondKey;
    // Offset of the second push from the first; 1499 merges and 1500 does not.
    qint64 secondMs;
    // Paths the second change touches, each going from "ab" to "abc".
    QStringList secondPaths;
    bool merges;
};

class UndoStackMerge : public ::testing::TestWithParam<MergeCase>
{
};

} // namespace

TEST_P(UndoStackMerge, MergesOnlyWhenAllowed)
{
    const MergeCase &c = GetParam();
    UndoStack stack;
    // The first entry holds both files, so a later change of either path touches only held paths.
    // kList's text is the same on both sides.
    stack.push(change({{kHome, u"a"_s}, {kList, u"l"_s}}, {{kHome, u"ab"_s}, {kList, u"l"_s}},
                      c.firstKey, 0, u"Home"_s, u"Home/Column"_s));
    FileTexts before, after;
    for (const QString &path : c.secondPaths) {
        before.insert(path, u"ab"_s);
        after.insert(path, u"abc"_s);
    }
    const HistoryEntry second =
        change(before, after, c.secondKey, c.secondMs, u"Home/Column"_s, u"Home/Column/Text"_s);
    stack.push(second);

    ASSERT_EQ(stack.undoList().size(), c.merges ? 1u : 2u);
    // The running total must equal the sum of entry sizes whether or not the merge happened.
    EXPECT_EQ(stack.totalSize(), sizeOf(stack.undoList()));
    const HistoryEntry &newest = stack.undoList().back();
    if (c.merges) {
        // The run keeps its first before-texts, selection before and key, and takes the
        // later change's after-texts, selection and time.
        const FileTexts expectedBefore{{kHome, u"a"_s}, {kList, u"l"_s}};
        EXPECT_EQ(newest.before, expectedBefore);
        EXPECT_EQ(newest.selectionBefore, u"Home"_s);
        EXPECT_EQ(newest.coalesceKey, c.firstKey);
        EXPECT_EQ(newest.selectId, u"Home/Column/Text"_s);
        EXPECT_EQ(newest.time, at(c.secondMs));
        // After-texts are the first entry's with the second's laid over them: kHome becomes "abc",
        // and kList stays "l" unless the second change touched it too.
        FileTexts expectedAfter{{kHome, u"ab"_s}, {kList, u"l"_s}};
        for (const QString &path : c.secondPaths) {
            expectedAfter.insert(path, u"abc"_s);
        }
        EXPECT_EQ(newest.after, expectedAfter);
    } else {
        // Without a merge, the second entry is kept exactly as it was pushed.
        EXPECT_EQ(newest, second);
    }
}

// 1499 ms merges and 1500 ms does not. A missing key on either side blocks the merge, as in the
// null cases, and so does a path the first entry does not hold, such as new.dart.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoStackMerge,
    ::testing::Values(
        MergeCase{"same_key_1499ms", u"padding"_s, u"padding"_s, 1499, {kHome}, true},
        MergeCase{"same_key_1500ms", u"padding"_s, u"padding"_s, 1500, {kHome}, false},
        MergeCase{"same_key_0ms", u"padding"_s, u"padding"_s, 0, {kHome}, true},
        MergeCase{"null_keys_100ms", std::nullopt, std::nullopt, 100, {kHome}, false},
        MergeCase{"null_new_key_100ms", u"padding"_s, std::nullopt, 100, {kHome}, false},
        MergeCase{"other_key_100ms", u"padding"_s, u"margin"_s, 100, {kHome}, false},
        MergeCase{"second_file_not_held",
                  u"padding"_s,
                  u"padding"_s,
                  100,
                  {kHome, u"/p/lib/new.dart"_s},
                  false},
        MergeCase{"both_files_held", u"padding"_s, u"padding"_s, 100, {kList, kHome}, true}),
    [](const ::testing::TestParamInfo<MergeCase> &p) { return std::string(p.param.name); });

TEST(UndoStack, MergeWindowCountsWholeMillisecondsTruncated)
{
    // 1499.9 ms apart is 1499 whole milliseconds and merges; QDateTime holds milliseconds, so
    // the difference is already whole.
    UndoStack stack;
    stack.push(change({{kHome, u"a"_s}}, {{kHome, u"b"_s}}, u"k"_s, 0));
    stack.push(change({{kHome, u"b"_s}}, {{kHome, u"c"_s}}, u"k"_s, 1499));
    // 1499 + 1500 is 2999, which is exactly 1500 after the merged entry's time of 1499. The third
    // push therefore starts a new entry, which shows the window counts from the newest change, not
    // the first.
    stack.push(change({{kHome, u"c"_s}}, {{kHome, u"d"_s}}, u"k"_s, 1499 + 1500));
    ASSERT_EQ(stack.undoList().size(), 2u);
    EXPECT_EQ(*stack.undoList().front().after.find(kHome), u"c"_s);
    EXPECT_EQ(*stack.undoList().back().before.find(kHome), u"c"_s);
}

TEST(UndoStack, MergedRunUndoesAndRedoesAsOne)
{
    // Each change under 1500 ms after the one before: the run outlasts the window as a whole
    // and still stays one entry.
    UndoStack stack;
    stack.push(change({{kHome, u"v0"_s}}, {{kHome, u"v1"_s}}, u"drag"_s, 0, u"Home/Text"_s,
                      u"Home/Padding"_s));
    stack.push(change({{kHome, u"v1"_s}}, {{kHome, u"v2"_s}}, u"drag"_s, 1000, u"Home/Padding"_s,
                      u"Home/Padding"_s));
    stack.push(change({{kHome, u"v2"_s}}, {{kHome, u"v3"_s}}, u"drag"_s, 2000, u"Home/Padding"_s,
                      u"Home/Padding/Text"_s));
    // Pushes at 0, 1000 and 2000 ms each come 1000 ms after the newest entry's time, so all three
    // merge although the run spans 2000 ms.
    ASSERT_EQ(stack.undoList().size(), 1u);
    const qint64 sizeBefore = stack.totalSize();

    // Undo hands back the whole merged entry, so the caller restores v0 and the selection from
    // before the first push.
    const std::optional<HistoryEntry> undone = stack.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(*undone->before.find(kHome), u"v0"_s);
    EXPECT_EQ(undone->selectionBefore, u"Home/Text"_s);
    EXPECT_FALSE(stack.canUndo());
    EXPECT_TRUE(stack.canRedo());
    // Undone entries leave the total. With the only entry in the redo list the total is 0, and
    // redo adds its size back.
    EXPECT_EQ(stack.totalSize(), 0);

    const std::optional<HistoryEntry> redone = stack.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(*redone->after.find(kHome), u"v3"_s);
    EXPECT_EQ(redone->selectId, u"Home/Padding/Text"_s);
    EXPECT_TRUE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.totalSize(), sizeBefore);
}

TEST(UndoStack, EmptyListsGiveNothing)
{
    UndoStack stack;
    EXPECT_FALSE(stack.undo());
    EXPECT_FALSE(stack.redo());
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.totalSize(), 0);
}

TEST(UndoStack, AnyPushEmptiesTheRedoList)
{
    struct Case
    {
        const char *name;
        std::optional<QString> key;
        qint64 ms;
        size_t undoEntries;
    };
    // In the merged case, the push after the undo carries the first entry's key k 100 ms after it
    // and touches a held path, so it joins that entry. With no key it becomes a second entry. In
    // both cases the redo list empties.
    const Case cases[] = {
        {"merged", u"k"_s, 100, 1},
        {"not_merged", std::nullopt, 100, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UndoStack stack;
        stack.push(change({{kHome, u"a"_s}}, {{kHome, u"b"_s}}, u"k"_s, 0));
        // A different key makes this push an entry of its own, which the undo then moves to the
        // redo list.
        stack.push(change({{kHome, u"b"_s}}, {{kList, u"c"_s}}, u"other"_s, 50));
        ASSERT_TRUE(stack.undo());
        ASSERT_TRUE(stack.canRedo());
        stack.push(change({{kHome, u"b"_s}}, {{kHome, u"x"_s}}, c.key, c.ms));
        EXPECT_FALSE(stack.canRedo());
        EXPECT_TRUE(stack.redoList().empty());
        EXPECT_EQ(stack.undoList().size(), c.undoEntries);
        EXPECT_EQ(stack.totalSize(), sizeOf(stack.undoList()));
    }
}

TEST(UndoStack, NewestEntrySurvivesBeyondTheBound)
{
    // One text shared by both sides: the entry holds 2 × (2^25 + 1) characters, just over the
    // bound.
    const QString huge(UndoStack::sizeLimit / 2 + 1, u'x');
    UndoStack stack;
    stack.push(change({{kHome, u"a"_s}}, {{kHome, u"b"_s}}, std::nullopt, 0));
    stack.push(change({{kHome, huge}}, {{kHome, huge}}, std::nullopt, 10));
    ASSERT_EQ(stack.undoList().size(), 1u);
    // The single entry counts both copies of huge, sizeLimit + 2 characters, which is over the
    // bound. It stays because it is the newest, while the older small entry is dropped.
    EXPECT_EQ(stack.totalSize(), UndoStack::sizeLimit + 2);
    EXPECT_EQ(stack.undoList().back().after.find(kHome)->size(), huge.size());

    // The next push trims the oversized entry, leaving only the new entry of 2 characters.
    stack.push(change({{kHome, u"c"_s}}, {{kHome, u"d"_s}}, std::nullopt, 20));
    ASSERT_EQ(stack.undoList().size(), 1u);
    EXPECT_EQ(stack.totalSize(), 2);
    EXPECT_EQ(*stack.undoList().back().after.find(kHome), u"d"_s);
}

TEST(UndoStack, TrimRemovesOldestUntilWithinTheBound)
{
    // Four entries of a quarter of the bound each fill it exactly; the fifth pushes out the
    // first only.
    const QString quarter(UndoStack::sizeLimit / 8, u'q');
    UndoStack stack;
    for (int i = 0; i < 5; ++i) {
        // Each entry holds the quarter text on both sides, sizeLimit / 4 characters in all, and
        // its index as its selection so the survivor can be identified.
        stack.push(change({{kHome, quarter}}, {{kHome, quarter}}, std::nullopt, i * 10,
                          QString::number(i)));
        EXPECT_EQ(stack.totalSize(), sizeOf(stack.undoList()));
    }
    ASSERT_EQ(stack.undoList().size(), 4u);
    EXPECT_EQ(stack.totalSize(), UndoStack::sizeLimit);
    // Entry 0 is the only one dropped, because five quarters exceed the bound by exactly one
    // quarter.
    EXPECT_EQ(stack.undoList().front().selectionBefore, u"1"_s);
}

TEST(UndoStack, RedoDoesNotTrim)
{
    // Four quarter entries fill the bound exactly; growing the newest undoable one after an
    // undo and then redoing takes the total past the bound, and nothing is dropped.
    const QString eighth(UndoStack::sizeLimit / 8, u'q');
    UndoStack stack;
    for (int i = 0; i < 4; ++i) {
        stack.push(change({{kHome, eighth}}, {{kHome, eighth}}, std::nullopt, i * 10));
    }
    ASSERT_EQ(stack.totalSize(), UndoStack::sizeLimit);
    ASSERT_TRUE(stack.undo());
    // The undone fourth entry sits in the redo list, outside the total. This grows the third
    // entry's after-text by one character, and redo then adds the fourth entry's quarter back.
    ASSERT_TRUE(stack.replaceLastAfter(kHome, eighth, eighth + u"x"_s));
    ASSERT_TRUE(stack.redo());
    EXPECT_EQ(stack.undoList().size(), 4u);
    EXPECT_EQ(stack.totalSize(), UndoStack::sizeLimit + 1);
}

TEST(UndoStack, ReplaceLastAfter)
{
    struct Case
    {
        const char *name;
        bool undoFirst;
        QString path;
        QString expected;
        bool replaces;
        // The after-texts of the entry that replaceLastAfter looked at, afterwards.
        QString homeAfter;
    };
    // The newest entry's after-text is replaced only when it equals the expected text. A path the
    // entry does not hold gives false even when the expected text is the deleted marker. After an
    // undo the entry looked at is the older one, whose after-text is v1.
    const Case cases[] = {
        {"current_text", false, kHome, u"v2"_s, true, u"v2 formatted"_s},
        {"stale_text", false, kHome, u"v1"_s, false, u"v2"_s},
        {"path_not_in_entry", false, kList, u"v2"_s, false, u"v2"_s},
        {"marker_as_expected_for_absent_path", false, kList, deletedMarker(), false, u"v2"_s},
        {"after_undo_sees_older_entry", true, kHome, u"v1"_s, true, u"v2 formatted"_s},
        {"after_undo_newer_text_is_stale", true, kHome, u"v2"_s, false, u"v1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UndoStack stack;
        stack.push(change({{kHome, u"v0"_s}}, {{kHome, u"v1"_s}}, std::nullopt, 0));
        stack.push(change({{kHome, u"v1"_s}}, {{kHome, u"v2"_s}}, std::nullopt, 10));
        if (c.undoFirst) {
            ASSERT_TRUE(stack.undo());
        }
        const std::vector<HistoryEntry> redoBefore = stack.redoList();
        const HistoryEntry newestBefore = stack.undoList().back();

        EXPECT_EQ(stack.replaceLastAfter(c.path, c.expected, u"v2 formatted"_s), c.replaces);
        const HistoryEntry &newest = stack.undoList().back();
        EXPECT_EQ(*newest.after.find(kHome), c.homeAfter);
        EXPECT_EQ(newest.before, newestBefore.before);
        // The entry still holds one path, since a replacement adds no path.
        EXPECT_EQ(newest.after.size(), 1);
        // The redo list is left untouched in every case.
        EXPECT_EQ(stack.redoList(), redoBefore);
        EXPECT_EQ(stack.totalSize(), sizeOf(stack.undoList()));
    }
}

TEST(UndoStack, ReplaceLastAfterOnEmptyHistoryDoesNothing)
{
    UndoStack stack;
    EXPECT_FALSE(stack.replaceLastAfter(kHome, u"a"_s, u"b"_s));
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(stack.totalSize(), 0);
}

TEST(UndoStack, UndoThenRedoKeepsTheTotal)
{
    UndoStack stack;
    // The marker counts by its length of 10, like any other text.
    stack.push(change({{kHome, deletedMarker()}}, {{kHome, u"class Home {}"_s}}, std::nullopt, 0));
    stack.push(change({{kHome, u"class Home {}"_s}, {kList, u"x"_s}},
                      {{kHome, u"class Home {} "_s}, {kList, deletedMarker()}}, std::nullopt, 10));
    const qint64 total = stack.totalSize();
    // The total is the sum of every before and after length. The first entry gives marker 10 +
    // "class Home {}" 13; the second gives 13 + "x" 1 + "class Home {} " 14 + marker 10.
    EXPECT_EQ(total, 10 + 13 + 13 + 1 + 14 + 10);
    ASSERT_TRUE(stack.undo());
    ASSERT_TRUE(stack.undo());
    EXPECT_EQ(stack.totalSize(), 0);
    ASSERT_TRUE(stack.redo());
    ASSERT_TRUE(stack.redo());
    EXPECT_EQ(stack.totalSize(), total);
    // Both entries are back in the undo list, so there is nothing left to redo.
    EXPECT_FALSE(stack.redo());
}

TEST(UndoStack, ClearForgetsEverything)
{
    UndoStack stack;
    stack.push(change({{kHome, u"a"_s}}, {{kHome, u"b"_s}}, std::nullopt, 0));
    stack.push(change({{kHome, u"b"_s}}, {{kList, u"c"_s}}, u"k"_s, 10));
    stack.push(change({{kHome, u"c"_s}}, {{kHome, u"d"_s}}, u"k"_s, 10));
    ASSERT_TRUE(stack.undo());
    stack.clear();
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.totalSize(), 0);
    // A push after clearing never merges into a forgotten entry.
    stack.push(change({{kHome, u"x"_s}}, {{kHome, u"y"_s}}, u"k"_s, 20));
    ASSERT_EQ(stack.undoList().size(), 1u);
    EXPECT_EQ(*stack.undoList().back().before.find(kHome), u"x"_s);
    // Size 2 counts only "x" and "y", nothing from before the clear.
    EXPECT_EQ(stack.totalSize(), 2);
}

TEST(UndoStack, AGroupIsOneEntryOfAllItsChanges)
{
    UndoStack stack;
    // Outside a group, a push with the same key 10 ms later on a held path would merge into this
    // entry.
    const HistoryEntry earlier = change({{kHome, u"a"_s}}, {{kHome, u"b"_s}}, u"import"_s, 0);
    stack.push(earlier);
    {
        // Group acts as a scope guard: pushes join one entry from its construction until it is
        // destroyed, and the inner group nests without starting a separate entry.
        const UndoStack::Group group(stack);
        // Neither merges into the earlier entry of the same key nor needs a key of its own; a
        // new file, another key and a later time all join.
        stack.push(change({{kHome, u"b"_s}}, {{kHome, u"c"_s}}, u"import"_s, 10, u"Home"_s,
                          u"Home/Text"_s));
        {
            const UndoStack::Group inner(stack);
            stack.push(change({{kList, deletedMarker()}}, {{kList, u"l"_s}}, std::nullopt, 5000,
                              u"Home/Text"_s, u"List"_s));
        }
        stack.push(change({{kHome, u"c"_s}}, {{kHome, u"d"_s}}, u"other"_s, 9000));
    }
    ASSERT_EQ(stack.undoList().size(), 2u);
    EXPECT_EQ(stack.undoList().front(), earlier);
    const HistoryEntry &group = stack.undoList().back();
    // Before-texts keep the first text seen for each path and after-texts the last: kHome goes
    // from b to d, and kList from the marker to l.
    EXPECT_EQ(group.before, (FileTexts{{kHome, u"b"_s}, {kList, deletedMarker()}}));
    EXPECT_EQ(group.after, (FileTexts{{kHome, u"d"_s}, {kList, u"l"_s}}));
    EXPECT_EQ(group.selectionBefore, u"Home"_s);
    // The group entry carries neither selectId nor key, and its time is the last push's, 9000.
    EXPECT_EQ(group.selectId, std::nullopt);
    EXPECT_EQ(group.coalesceKey, std::nullopt);
    EXPECT_EQ(group.time, at(9000));
    EXPECT_EQ(stack.totalSize(), sizeOf(stack.undoList()));

    // After the group, a change of the same file, at once, is a step of its own.
    stack.push(change({{kHome, u"d"_s}}, {{kHome, u"e"_s}}, u"import"_s, 9001));
    EXPECT_EQ(stack.undoList().size(), 3u);
    stack.undo();
    EXPECT_EQ(stack.undo(), group);
}

TEST(UndoStack, AnUndoInsideAGroupEndsTheJoining)
{
    UndoStack stack;
    const HistoryEntry earlier = change({{kList, u"k"_s}}, {{kList, u"l"_s}}, std::nullopt, 0);
    stack.push(earlier);
    // The group lives until the end of the test, so only the undo stops later pushes from joining.
    const UndoStack::Group group(stack);
    stack.push(change({{kHome, u"a"_s}}, {{kHome, u"b"_s}}, std::nullopt, 1));
    // The undo moves the group's entry to the redo list. The push that follows clears that list,
    // so the undone change cannot be redone.
    stack.undo();
    // The earlier entry is the newest again: the next change does not join it.
    const HistoryEntry next = change({{kHome, u"a"_s}}, {{kHome, u"c"_s}}, std::nullopt, 2);
    stack.push(next);
    ASSERT_EQ(stack.undoList().size(), 2u);
    EXPECT_EQ(stack.undoList().front(), earlier);
    EXPECT_EQ(stack.undoList().back(), next);
    EXPECT_FALSE(stack.canRedo());
}

TEST(DeletedMarker, IsNulFollowedByDeleted)
{
    // Ten characters: a NUL followed by the nine characters of <deleted>, so a file whose text is
    // only <deleted> is not read as deleted.
    EXPECT_EQ(deletedMarker().size(), 10);
    EXPECT_EQ(deletedMarker().at(0).unicode(), 0);
    EXPECT_EQ(deletedMarker().mid(1), u"<deleted>"_s);
    EXPECT_TRUE(isDeletedMarker(deletedMarker()));
    EXPECT_FALSE(isDeletedMarker(u"<deleted>"_s));
    // A null string is not the marker either.
    EXPECT_FALSE(isDeletedMarker(QString()));
}

} // namespace undo_stack_test
