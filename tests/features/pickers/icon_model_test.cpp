/*
 * Tests the icon picker's model: which rows of the Material and Font Awesome name tables are shown
 * for a search, how an icon value maps back to its name and preview, and what the list model gives
 * per row. A small helper turns shown row indexes back into names, so each test compares plain
 * name lists. The tests run against the real tables, so fixed counts such as 426 are the length of
 * the common list.
 */
#include "core/eval/eval_value.h"
#include "core/eval/icon_tables.h"
#include "features/pickers/icon_list_model.h"
#include "features/pickers/icon_model.h"
#include "toolkit/material_icons.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;
using namespace pavlune;
using pickers::IconNameTable;

namespace {

// Maps the row indexes that shownIconRows returns for a tab and search back to names from the same
// table, keeping the order the rows come in.
QStringList namesOf(bool fontAwesome, const QString &search)
{
    const IconNameTable &table =
        fontAwesome ? IconNameTable::fontAwesome() : IconNameTable::material();
    QStringList names;
    for (int row : pickers::shownIconRows(fontAwesome, search)) {
        names.append(table.name(row));
    }
    return names;
}

TEST(IconModel, CommonListIsShownWithoutSearch)
{
    const QStringList &common = pickers::commonIconNames();
    ASSERT_EQ(common.size(), 426);
    EXPECT_EQ(common.front(), u"add"_s);
    EXPECT_EQ(common.back(), u"grass"_s);
    // A set drops repeats, so any duplicate name would make its size fall below 426.
    EXPECT_EQ(std::set<QString>(common.begin(), common.end()).size(), 426u) << "no repeats";
    // Every common name is a Material name, so every row is found.
    EXPECT_EQ(namesOf(false, {}), common);
}

TEST(IconModel, MaterialSearchIsCaseBlindAndKeepsTableOrder)
{
    EXPECT_EQ(IconNameTable::material().size(), qsizetype(toolkit::materialIconTable().size()));
    const QStringList arrows = namesOf(false, u"arrow"_s);
    // "Arrow" and "arrow" must give the same list, so the match ignores case.
    EXPECT_EQ(namesOf(false, u"Arrow"_s), arrows);
    // Counts the table entries whose name contains "arrow" with a plain loop, giving the expected
    // number without going through shownIconRows.
    qsizetype expected = 0;
    for (const auto &entry : toolkit::materialIconTable()) {
        expected += entry.nameView().contains(u"arrow"_s) ? 1 : 0;
    }
    EXPECT_EQ(arrows.size(), expected);
    EXPECT_TRUE(arrows.contains(u"arrow_back"_s));
    EXPECT_TRUE(arrows.contains(u"arrow_back_ios_new_outlined"_s)) << "variants included";
    // arrow_back comes before arrow_back_sharp, showing that matches keep table order rather than
    // being ranked.
    EXPECT_LT(arrows.indexOf(u"arrow_back"_s), arrows.indexOf(u"arrow_back_sharp"_s));
    EXPECT_TRUE(namesOf(false, u"no such icon"_s).isEmpty());
}

TEST(IconModel, FontAwesomeTabListsEachIconOnceAndSearchesCamelCase)
{
    const IconNameTable &fa = IconNameTable::fontAwesome();
    EXPECT_EQ(fa.name(0), u"zero"_s);
    EXPECT_EQ(namesOf(true, {}).size(), fa.size());
    // Former names repeat an icon of a constant before them and are left out.
    EXPECT_LT(fa.size(), qsizetype(core::fontAwesomeIconTable().size()));
    // Each Font Awesome icon is keyed by font family and code point. insert returns false for a
    // pair it already holds, so the loop fails on any icon that is listed twice under two names.
    std::set<std::pair<QString, int>> icons;
    for (qsizetype i = 0; i < fa.size(); ++i) {
        EXPECT_TRUE(icons.insert({*fa.icon(i).fontFamily, fa.icon(i).codePoint}).second)
            << fa.name(i).toStdString();
    }
    // The lowercase search "circlecheck" finds camel-case names such as circleCheck and
    // solidCircleCheck, so this tab's search ignores case too.
    EXPECT_TRUE(namesOf(true, u"circlecheck"_s).contains(u"circleCheck"_s));
    EXPECT_TRUE(namesOf(true, u"circlecheck"_s).contains(u"solidCircleCheck"_s));
}

TEST(IconModel, IconNamesOfValues)
{
    const auto star = toolkit::materialIcon(u"star");
    ASSERT_TRUE(star);
    EXPECT_EQ(pickers::iconName(core::EvalValue(*star)), u"star"_s);
    const auto heart = core::fontAwesomeIcon(u"solidHeart");
    ASSERT_TRUE(heart);
    EXPECT_EQ(pickers::iconName(core::EvalValue(*heart)), u"solidHeart"_s);
    // A code point no table has, and values that are no icon.
    EXPECT_EQ(pickers::iconName(core::EvalValue(toolkit::IconData{.codePoint = 0x10FFFF})),
              std::nullopt);
    // A plain string value is no icon: iconName gives nullopt, while iconPreview falls back to the
    // help_outline Material icon.
    EXPECT_EQ(pickers::iconName(core::EvalValue(u"star"_s)), std::nullopt);
    EXPECT_EQ(pickers::iconPreview(core::EvalValue(u"star"_s)),
              *toolkit::materialIcon(u"help_outline"));
    EXPECT_EQ(pickers::iconPreview(core::EvalValue(*heart)), heart->data);
}

TEST(IconModel, ListModelGivesSourcesOfTheShownTab)
{
    // A fresh model shows the Material common list, so row 0 is add and its source is the Dart
    // expression Icons.add.
    pickers::IconListModel model;
    EXPECT_EQ(model.rowCount(), 426);
    EXPECT_EQ(model.sourceAt(0), u"Icons.add"_s);
    model.show(false, u"star"_s);
    EXPECT_EQ(model.rowCount(), int(pickers::shownIconRows(false, u"star").size()));
    EXPECT_EQ(model.sourceAt(0), u"Icons."_s + model.nameAt(0));
    EXPECT_TRUE(model.nameAt(0).contains(u"star"_s));
    // Switching to the Font Awesome tab with the same search changes the prefix of the sources.
    model.show(true, u"star"_s);
    EXPECT_TRUE(model.sourceAt(0).startsWith(u"FontAwesomeIcons."_s));
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), model.nameAt(0));
    // A row one past the end gives an empty string.
    EXPECT_EQ(model.sourceAt(model.rowCount()), QString());
}

} // namespace
