/*
 * Tests the drag helpers. isInside tells whether an id lies in another node's subtree. childAxis
 * reads the layout axis of a parsed widget. DragPayload makes a round trip through QMimeData,
 * performDrop applies a payload to the editor, and DragChip draws the pointer's label. The parsing
 * cases build a page class with pageClassSource and read it back through parseDartFile. The drop
 * and chip tests use the EditorWidgetTest fixture.
 */
#include "features/drag/drag_payload.h"

#include "core/widget_tree/dart_file_parser.h"
#include "support/editor_widget_fixture.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::drag {
namespace {

using namespace Qt::StringLiterals;

TEST(DragPayload, IsInsideTellsTheNodeAndItsSubtreeFromEverythingElse)
{
    struct Case
    {
        QString id;
        std::optional<QString> other;
        bool inside;
    };
    // `Home/bodyX` shows that a shared string prefix alone does not count, and `Home` shows that
    // an ancestor is not inside its descendant. A missing other id always gives false.
    const Case cases[] = {
        {u"Home/body/child"_s, u"Home/body"_s, true},
        {u"Home/body"_s, u"Home/body"_s, true},
        {u"Home/body/children.1/child"_s, u"Home/body"_s, true},
        {u"Home/bodyX"_s, u"Home/body"_s, false},
        {u"Home"_s, u"Home/body"_s, false},
        {u"Home/body"_s, std::nullopt, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isInside(c.id, c.other), c.inside) << c.id.toStdString();
    }
}

TEST(DragPayload, ChildAxisReadsTheTypeThenTheArgumentsSource)
{
    struct Case
    {
        const char *expression;
        Qt::Orientation axis;
    };
    // Row, AppBar and Wrap read as horizontal whatever direction they are given. Column and a
    // ListView without a direction read as vertical. When a Flex has both scrollDirection and
    // direction, the expected axis follows scrollDirection.
    const Case cases[] = {
        {"ListView(scrollDirection: Axis.horizontal, children: [])", Qt::Horizontal},
        {"Flex(direction: Axis.horizontal, children: [])", Qt::Horizontal},
        {"Flex(direction: wide ? Axis.horizontal : Axis.vertical, children: [])", Qt::Horizontal},
        {"Wrap(direction: Axis.vertical, children: [])", Qt::Horizontal},
        {"Row(children: [])", Qt::Horizontal},
        {"AppBar()", Qt::Horizontal},
        {"Column(children: [])", Qt::Vertical},
        {"ListView(children: [])", Qt::Vertical},
        {"Flex(scrollDirection: Axis.vertical, direction: Axis.horizontal, children: [])",
         Qt::Vertical},
    };
    for (const Case &c : cases) {
        const QString source = testing::pageClassSource(u"P"_s, QString::fromLatin1(c.expression));
        const auto file = core::parseDartFile(u"/p/lib/p.dart"_s, source, {u"P"_s});
        const core::WidgetClassInfo *info = file->findClass(u"P"_s);
        ASSERT_TRUE(info && info->root) << c.expression;
        EXPECT_EQ(childAxis(*info->root), c.axis) << c.expression;
    }
}

TEST(DragPayload, TravelsThroughDragDataAndIgnoresForeignData)
{
    // The four payloads are a template only, a node id only, both together, and neither.
    const DragPayload cases[] = {
        {u"Text('Olá')"_s, std::nullopt},
        {std::nullopt, u"Home/body/children.0"_s},
        {u"Icon(Icons.add)"_s, u"Home/body"_s},
        {},
    };
    for (const DragPayload &payload : cases) {
        std::unique_ptr<QMimeData> data(toMimeData(payload));
        EXPECT_EQ(payloadFrom(data.get()), payload);
    }
    QMimeData text;
    text.setText(u"Text('x')"_s);
    // Data that only carries plain text, or no data at all, must not be read as a payload.
    EXPECT_EQ(payloadFrom(&text), std::nullopt);
    EXPECT_EQ(payloadFrom(nullptr), std::nullopt);
}

class PerformDropTest : public testing::EditorWidgetTest
{
};

TEST_F(PerformDropTest, InsertsTheTemplateMovesTheNodeAndIgnoresAnEmptyPayload)
{
    openPage(
        testing::pageClassSource(u"HomePage"_s, u"Column(children: [Text('a'), Text('b')])"_s));
    // The drop target is HomePage's children list with no index given.
    const core::DropTarget end{u"HomePage"_s, u"children"_s, std::nullopt};

    // An empty payload must leave the text unchanged and the state clean, so nothing is even
    // recorded as an edit.
    performDrop(editor, DragPayload{}, end);
    EXPECT_TRUE(pageText().contains(u"Column(children: [Text('a'), Text('b')])"_s));
    EXPECT_FALSE(editor.state().isDirty());

    performDrop(editor, DragPayload{u"Icon(Icons.add)"_s, std::nullopt}, end);
    EXPECT_TRUE(pageText().contains(u"Icon(Icons.add)"_s)) << pageText().toStdString();

    // The first text moves to the end; a payload with both fields moves too.
    performDrop(editor, DragPayload{u"Divider()"_s, u"HomePage/children.0"_s}, end);
    const QString text = pageText();
    EXPECT_FALSE(text.contains(u"Divider"_s));
    EXPECT_LT(text.indexOf(u"Text('b')"_s), text.indexOf(u"Text('a')"_s)) << text.toStdString();
}

TEST_F(PerformDropTest, DragChipIsPaddedAroundItsLabel)
{
    DragChip chip(u"ListView.builder"_s);
    const QSize size = chip.sizeHint();
    EXPECT_GT(size.width(), 20);
    // The height must be at least 24 pixels: 6 above and 6 below, around 12.
    EXPECT_GE(size.height(), 2 * 6 + 12);
    const QImage image = DragChip::pixmap(u"ListView.builder"_s).toImage();
    ASSERT_FALSE(image.isNull());
    // The outline is the accent colour; the inside is the raised colour.
    const ui::TeskColors &colors = ui::TeskColors::of(nullptr);
    // The middle of the top row is on the outline. Four pixels in from the left, at half the
    // height, lies inside the chip.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0).rgb(), colors.accent.rgb());
    EXPECT_EQ(image.pixelColor(4, image.height() / 2).rgb(), colors.raised.rgb());
}

} // namespace
} // namespace pavlune::drag
