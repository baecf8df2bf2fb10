/*
 * Tests the component palette panel: its grouped tiles, the case-insensitive search, the grid
 * layout of tiles and headers, hover feedback, click-to-insert, and drag payloads. The fixture
 * builds a `PalettePanel` on the editor provided by `EditorWidgetTest`, sizes it to 300x900 and
 * shows it. Showing it gives tiles real geometry and lets them be grabbed as images. Helpers read
 * the panel's shown groups back as text lines, or find a tile by its entry name. Insertion tests
 * open a page in the editor first and then act on tiles, so the panel and editor share one
 * document state.
 */
#include "features/palette/palette_panel.h"

#include "core/console/console_model.h"
#include "core/schema/widget_catalogue.h"
#include "support/editor_widget_fixture.h"
#include "support/qt_print.h"
#include "ui/look/tesk_colors.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace pavlune::palette {
namespace {

using namespace Qt::StringLiterals;

class PalettePanelTest : public testing::EditorWidgetTest
{
protected:
    // The panel must be shown for layout to run; geometry and `grab` in later tests depend on it.
    PalettePanelTest()
    {
        panel.resize(300, 900);
        panel.show();
    }

    /// The shown groups as "TITLE: name name …" lines.
    QStringList shown() const
    {
        QStringList lines;
        for (const PalettePanel::Group &group : panel.shownGroups()) {
            QStringList names;
            for (const PaletteTile *tile : group.tiles) {
                names.append(tile->entry().name);
            }
            lines.append(group.title.toUpper() + u": "_s + names.join(u' '));
        }
        return lines;
    }

    // Returns the first tile in `tiles()` order whose entry name matches exactly, or null when
    // none does.
    PaletteTile *tile(const QString &name) const
    {
        for (PaletteTile *each : panel.tiles()) {
            if (each->entry().name == name) {
                return each;
            }
        }
        return nullptr;
    }

    // Declared after the base class, so `editor` already exists when the panel is built on it.
    PalettePanel panel{editor};
};

TEST_F(PalettePanelTest, AnEmptySearchShowsTheSixGroupsWithTheirEntriesAndIcons)
{
    struct Group
    {
        QString title;
        QStringList entries; // "name icon"
    };
    // The group sizes are 16, 7, 11, 6, 5 and 2, which add up to the 47 tiles checked at the end.
    const QList<Group> expected = {
        {u"LAYOUT"_s,
         {u"Container crop_square"_s, u"Row view_column"_s, u"Column view_agenda"_s,
          u"Stack layers"_s, u"Positioned open_with"_s, u"Padding padding"_s,
          u"Center filter_center_focus"_s, u"Align format_align_center"_s,
          u"SizedBox aspect_ratio"_s, u"Expanded unfold_more"_s, u"Flexible unfold_less"_s,
          u"Spacer space_bar"_s, u"Wrap wrap_text"_s, u"Card credit_card"_s,
          u"Divider horizontal_rule"_s, u"AspectRatio crop"_s}},
        {u"BÁSICO"_s,
         {u"Text text_fields"_s, u"RichText format_color_text"_s, u"Icon star"_s,
          u"Image.network image"_s, u"Image.asset photo"_s, u"CircleAvatar account_circle"_s,
          u"Placeholder crop_free"_s}},
        {u"BOTÕES E ENTRADA"_s,
         {u"ElevatedButton smart_button"_s, u"FilledButton smart_button"_s,
          u"OutlinedButton check_box_outline_blank"_s, u"TextButton title"_s,
          u"IconButton touch_app"_s, u"FloatingActionButton add_circle"_s, u"TextField edit"_s,
          u"Checkbox check_box"_s, u"Switch toggle_on"_s, u"Slider tune"_s,
          u"DropdownButton arrow_drop_down_circle"_s}},
        {u"SCROLL E LISTAS"_s,
         {u"SingleChildScrollView swap_vert"_s, u"ListView list"_s,
          u"ListView.builder format_list_numbered"_s, u"GridView.count grid_view"_s,
          u"PageView view_carousel"_s, u"ListTile view_list"_s}},
        {u"ESTRUTURA"_s,
         {u"Scaffold web_asset"_s, u"AppBar web"_s, u"BottomNavigationBar menu"_s,
          u"Drawer menu_open"_s, u"SafeArea security"_s}},
        {u"INTERAÇÃO"_s, {u"GestureDetector pan_tool"_s, u"InkWell ads_click"_s}},
    };
    const QList<PalettePanel::Group> groups = panel.shownGroups();
    ASSERT_EQ(groups.size(), expected.size());
    for (qsizetype g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].title.toUpper(), expected[g].title);
        QStringList entries;
        for (const PaletteTile *each : groups[g].tiles) {
            // With an empty search, every listed tile must also be visible.
            EXPECT_TRUE(each->isVisible()) << each->entry().name.toStdString();
            entries.append(each->entry().name + u' ' + each->entry().icon);
        }
        EXPECT_EQ(entries, expected[g].entries) << expected[g].title.toStdString();
    }
    EXPECT_EQ(panel.tiles().size(), 47);
}

TEST_F(PalettePanelTest, TheSearchKeepsTheEntriesWhoseNameContainsItInAnyCase)
{
    struct Case
    {
        QString query;
        QStringList shown;
    };
    // The search is a case-insensitive substring match on the name. It is not trimmed, so a
    // leading or trailing space finds nothing. "." matches only the four dotted names, and an
    // entry name the palette does not hold gives no groups.
    const Case cases[] = {
        {u"button"_s,
         {u"BOTÕES E ENTRADA: ElevatedButton FilledButton OutlinedButton TextButton IconButton "
          u"FloatingActionButton DropdownButton"_s}},
        {u"BuTTon"_s,
         {u"BOTÕES E ENTRADA: ElevatedButton FilledButton OutlinedButton TextButton IconButton "
          u"FloatingActionButton DropdownButton"_s}},
        {u"list"_s, {u"SCROLL E LISTAS: ListView ListView.builder ListTile"_s}},
        {u"."_s,
         {u"BÁSICO: Image.network Image.asset"_s,
          u"SCROLL E LISTAS: ListView.builder GridView.count"_s}},
        // Not trimmed: no name holds a blank.
        {u" text"_s, {}},
        {u"text "_s, {}},
        {u"text"_s, {u"BÁSICO: Text RichText"_s, u"BOTÕES E ENTRADA: TextButton TextField"_s}},
        // Entries the palette leaves out are never found.
        {u"Visibility"_s, {}},
        {u"FaIcon"_s, {}},
        {u"opacity"_s, {}},
        {u"focus"_s, {}},
        {u"BottomNavigationBarItem"_s, {}},
        {u"BottomNavigationBar"_s, {u"ESTRUTURA: BottomNavigationBar"_s}},
    };
    for (const Case &c : cases) {
        // Clearing first makes each query start from an empty field, because `keyClicks` types one
        // character at a time onto whatever is already there.
        panel.searchField()->clear();
        QTest::keyClicks(panel.searchField(), c.query);
        EXPECT_EQ(panel.query(), c.query);
        EXPECT_EQ(shown(), c.shown) << c.query.toStdString();
        // The tiles of other groups are hidden, not merely left out of the list.
        qsizetype visible = 0;
        for (const PaletteTile *each : panel.tiles()) {
            visible += each->isVisible() ? 1 : 0;
        }
        qsizetype listed = 0;
        for (const PalettePanel::Group &group : panel.shownGroups()) {
            listed += group.tiles.size();
        }
        EXPECT_EQ(visible, listed) << c.query.toStdString();
    }
    panel.searchField()->clear();
    // Clearing the query brings back all six groups.
    EXPECT_EQ(panel.shownGroups().size(), 6);
}

TEST_F(PalettePanelTest, TilesFillRowsOfThreeAndGroupsStackBelowTheirHeaders)
{
    QCoreApplication::processEvents();
    // The tile area is the content width less 8 on each side.
    const int inner = panel.content()->width() - 16;
    ASSERT_GT(inner, 100);
    const QList<PalettePanel::Group> groups = panel.shownGroups();
    ASSERT_EQ(groups.size(), 6);

    // Seven tiles: rows of three, three and one, each tile a third of the width less the gaps.
    const PalettePanel::Group &basic = groups[1];
    QList<int> rowTops;
    QList<int> perRow;
    for (const PaletteTile *each : basic.tiles) {
        const QRect box = each->geometry();
        EXPECT_EQ(box.height(), PaletteTile::tileHeight);
        // Three tiles and two 6-wide gaps share a row, so each tile is (inner−12)/3; for example,
        // inner 270 gives 86.
        EXPECT_NEAR(box.width(), (inner - 12) / 3.0, 1.0);
        // A change in the top edge starts a new row; this works because the group's tiles are
        // listed in row order.
        if (rowTops.isEmpty() || rowTops.last() != box.top()) {
            rowTops.append(box.top());
            perRow.append(0);
        }
        ++perRow.last();
    }
    EXPECT_EQ(perRow, (QList<int>{3, 3, 1}));
    ASSERT_EQ(rowTops.size(), 3);
    // Consecutive rows are one tile height plus a 6 gap apart.
    EXPECT_EQ(rowTops[1] - rowTops[0], PaletteTile::tileHeight + 6);
    EXPECT_EQ(rowTops[2] - rowTops[1], PaletteTile::tileHeight + 6);
    // A full row spans the list's inner width: 8 in from each side.
    EXPECT_EQ(basic.tiles[0]->geometry().left(), 8);
    // `QRect::right()` is inclusive, so +1 gives the row's outer edge.
    EXPECT_NEAR(basic.tiles[2]->geometry().right() + 1, 8 + inner, 1.0);
    EXPECT_NEAR(basic.tiles[1]->geometry().left() - basic.tiles[0]->geometry().right() - 1, 6, 1.0);

    // Each header lies 10 below the previous group's last row and 6 above its first tiles.
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // The first header is measured from the content's top; later headers are measured from the
        // previous group's last tile, with +1 because `bottom()` is inclusive.
        const int previousBottom = g == 0 ? 0 : groups[g - 1].tiles.last()->geometry().bottom() + 1;
        EXPECT_EQ(groups[g].header.top(), previousBottom + 10) << g;
        EXPECT_EQ(groups[g].tiles.first()->geometry().top(), groups[g].header.bottom() + 1 + 6)
            << g;
        EXPECT_EQ(groups[g].header.left(), 10);
    }
    // The content ends 12 below the last row, so the list scrolls to show all of it.
    EXPECT_EQ(panel.content()->height(), groups.last().tiles.last()->geometry().bottom() + 1 + 12);

    // A narrower panel narrows the tiles, still three to a row.
    panel.resize(200, 600);
    QCoreApplication::processEvents();
    const int narrow = panel.content()->width() - 16;
    EXPECT_LT(narrow, inner);
    EXPECT_NEAR(panel.shownGroups()[1].tiles[0]->width(), (narrow - 12) / 3.0, 1.0);
    // The fourth tile starts the second row, back at the left inset of 8.
    EXPECT_EQ(panel.shownGroups()[1].tiles[3]->geometry().left(), 8);
}

TEST_F(PalettePanelTest, ATileLightsUpUnderTheMouseAndTellsWhatItDoes)
{
    QCoreApplication::processEvents();
    PaletteTile *text = tile(u"Text"_s);
    ASSERT_NE(text, nullptr);
    // Colours are read from the tile's own theme, so the expected fills match what it paints.
    const ui::TeskColors &colors = ui::TeskColors::of(text);
    EXPECT_EQ(text->toolTip(), u"Text — clique para inserir, ou arraste"_s);
    EXPECT_EQ(text->cursor().shape(), Qt::PointingHandCursor);

    // Sampled just inside the border, clear of the icon and the name.
    const QPoint inside(3, text->height() / 2);
    struct Step
    {
        QEvent::Type event;
        bool hover;
        QColor fill;
    };
    const Step steps[] = {
        {QEvent::Enter, true, colors.raised},
        {QEvent::Leave, false, colors.background},
        {QEvent::Enter, true, colors.raised},
    };
    EXPECT_FALSE(text->isHovered());
    // Before any event, the tile is drawn with the background fill.
    EXPECT_EQ(text->grab().toImage().pixelColor(inside).rgb(), colors.background.rgb());
    for (const Step &step : steps) {
        if (step.event == QEvent::Enter) {
            // Enter and leave events are sent directly, so the test does not depend on the real
            // cursor position.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), text->mapToGlobal(QPointF(5, 5)));
            QApplication::sendEvent(text, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(text, &leave);
        }
        EXPECT_EQ(text->isHovered(), step.hover);
        EXPECT_EQ(text->grab().toImage().pixelColor(inside).rgb(), step.fill.rgb());
    }
    // Only the tile under the mouse lights up.
    EXPECT_FALSE(tile(u"Icon"_s)->isHovered());
}

TEST_F(PalettePanelTest, AClickInsertsAtTheSmartPlaceOrSaysThereIsNone)
{
    struct Case
    {
        QString page;
        QString tile;
        // The types in the page's root list afterwards; none: the page stays as it was and the
        // user reads the controller's message.
        QStringList children;
    };
    // A `Column` accepts the tile at the end of its children. A single `Text`, and a `Center`
    // whose child slot is already taken, leave no place, so the click is refused.
    const Case cases[] = {
        {u"Column(children: [Text('a')])"_s, u"Divider"_s, {u"Text"_s, u"Divider"_s}},
        {u"Column(children: [Text('a')])"_s,
         u"ListView.builder"_s,
         {u"Text"_s, u"ListView.builder"_s}},
        {u"Text('a')"_s, u"Divider"_s, {}},
        {u"Center(child: Text('a'))"_s, u"Icon"_s, {}},
    };
    for (const Case &c : cases) {
        const QString before = testing::pageClassSource(u"HomePage"_s, c.page);
        openPage(before);
        // Only console lines added after this point are read, so warnings from earlier cases are
        // ignored.
        const qsizetype linesBefore = editor.console().lines().size();
        PaletteTile *target = tile(c.tile);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        // The refusal reaches the user as a warning in the console (and a snack bar).
        QStringList warnings;
        const QList<core::LogLine> &lines = editor.console().lines();
        for (qsizetype i = linesBefore; i < lines.size(); ++i) {
            if (lines[i].level() == core::LogLevel::Warning) {
                warnings.append(lines[i].text());
            }
        }
        if (c.children.isEmpty()) {
            // On refusal, the page text is unchanged, the state is not marked dirty, and exactly
            // one warning is logged.
            EXPECT_EQ(pageText(), before) << c.page.toStdString();
            EXPECT_EQ(warnings,
                      QStringList{u"Selecione um widget que aceite filhos (ou uma lista)."_s})
                << c.page.toStdString();
            EXPECT_FALSE(editor.state().isDirty());
            continue;
        }
        // A successful insert logs no warning.
        EXPECT_TRUE(warnings.isEmpty()) << c.tile.toStdString();
        const core::WidgetClassInfo *info = editor.state().current();
        ASSERT_TRUE(info && info->root) << c.tile.toStdString();
        const core::TeskSlot *list = info->root->slot(u"children");
        ASSERT_NE(list, nullptr);
        QStringList types;
        for (const auto &node : list->nodes) {
            types.append(node->type());
        }
        EXPECT_EQ(types, c.children) << pageText().toStdString();
    }
}

TEST_F(PalettePanelTest, ADragCarriesTheTemplateAndTheNameAndDropsWhereItLands)
{
    // Every tile hands the drag its entry's template, nothing to move, and its name as the chip.
    for (const PaletteTile *each : panel.tiles()) {
        // The payload carries the entry's template source and no `moveId`, which marks it as a new
        // insert rather than a move.
        const drag::DragPayload payload = each->dragPayload();
        EXPECT_EQ(payload.source, std::optional(each->entry().templateSource));
        EXPECT_FALSE(payload.moveId.has_value());
        EXPECT_FALSE(each->entry().templateSource.isEmpty()) << each->entry().name.toStdString();
        EXPECT_EQ(each->dragLabel(), each->entry().name);
    }

    // The tile that a click could not place lands where it is dropped.
    openPage(
        testing::pageClassSource(u"HomePage"_s, u"Column(children: [Text('a'), Text('b')])"_s));
    const PaletteTile *divider = tile(u"Divider"_s);
    // The payload goes through mime data and back, so the drop uses what a real drag would carry.
    std::unique_ptr<QMimeData> data(drag::toMimeData(divider->dragPayload()));
    const std::optional<drag::DragPayload> carried = drag::payloadFrom(data.get());
    ASSERT_TRUE(carried.has_value());
    // Index 1 places the divider between 'a' and 'b', a place the click tests show it could not
    // choose on its own.
    drag::performDrop(editor, *carried, core::DropTarget{u"HomePage"_s, u"children"_s, 1});
    const core::WidgetClassInfo *info = editor.state().current();
    ASSERT_TRUE(info && info->root);
    QStringList types;
    for (const auto &node : info->root->slot(u"children")->nodes) {
        types.append(node->type());
    }
    EXPECT_EQ(types, (QStringList{u"Text"_s, u"Divider"_s, u"Text"_s})) << pageText().toStdString();
}

} // namespace
} // namespace pavlune::palette
