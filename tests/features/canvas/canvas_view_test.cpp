// The canvas over a real editor and project: fit and status, the frame, hover and selection
// with their outlines, drops and their bands, the inline text field, and the wheel.

#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "features/canvas/canvas_view.h"

#include "base/fault_report.h"
#include "base/refusal.h"
#include "core/model/tesk_expr.h"
#include "support/editor_widget_fixture.h"
#include "support/fault_log_capture.h"
#include "support/qt_print.h"
#include "ui/look/tesk_colors.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pavlune::canvas {
namespace {

using namespace Qt::StringLiterals;

// Opens a page around one expression, shows a CanvasView over it and drives the view with
// synthetic Qt events. The canvas controller is a fixture member so tests can move the view
// directly. It is declared before view, so it is destroyed after the view built over it.
class CanvasViewTest : public testing::EditorWidgetTest
{
protected:
    // Every call builds a fresh view over a freshly opened page. Any earlier view goes when the
    // pointer takes the new one, so case loops can call this again and again.
    void show(const QString &expression, QSize size = {900, 1000})
    {
        openPage(testing::pageClassSource(u"HomePage"_s, expression));
        view = std::make_unique<CanvasView>(editor, canvas);
        view->resize(size);
        view->show();
        settle();
    }

    // Events queued by resize or show are delivered before refresh, so refresh sees the size and
    // state they leave.
    void settle()
    {
        QApplication::processEvents();
        view->refresh();
    }

    /// Zoom 1 with the frame's corner at `offset`, so page pixels are canvas pixels.
    void atZoom(double zoom, QPointF offset = {20, 20})
    {
        // setView passes through the controller's 0.1..4 clamp. settle lets the view catch up
        // before the test reads rects.
        canvas.setView({offset.x(), offset.y()}, zoom);
        settle();
    }

    const core::TeskNode &root() const { return *editor.state().current()->root; }
    const core::TeskNode &child(const core::TeskNode &node, int index,
                                QStringView slot = u"children") const
    {
        return *node.slot(slot)->nodes.at(std::size_t(index));
    }

    // Press and release share one timestamp. The view tells a double click from two clicks by the
    // gap between press timestamps, so tests pass far-apart times to keep unrelated presses from
    // pairing.
    void press(QPointF at, Qt::MouseButton button, quint64 timestamp = 0)
    {
        QMouseEvent event(QEvent::MouseButtonPress, at, view->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(view.get(), &event);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(timestamp);
        QApplication::sendEvent(view.get(), &release);
    }

    /// A mouse event of `type` at `at`: `button` the one that changed, `buttons` those down
    /// after it.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }

    void move(QPointF at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton, buttons);
    }

    // The angle goes in the vertical angle delta, 120 per notch, with no pixel delta.
    void wheel(QPointF at, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &event);
    }

    QPointF offset() const { return {canvas.state().offset.dx, canvas.state().offset.dy}; }

    // Tests change the view through this controller; the CanvasView reads it.
    canvas::CanvasController canvas;
    std::unique_ptr<CanvasView> view;
};

// Fit and status ---------------------------------------------------------------------------------

TEST_F(CanvasViewTest, FirstLayoutFitsAndTheStatusLineFollows)
{
    struct Case
    {
        QSize area;
        double zoom;
        QPointF offset;
        QString status;
    };
    // These are the geometry test's first two fits. The first layout alone must produce them.
    const Case cases[] = {
        {{500, 400}, 0.37915, {176.07, 40}, u"390 × 844 · 38%"_s},
        {{3000, 2400}, 1.5, {1207.5, 40}, u"390 × 844 · 150%"_s},
    };
    for (const Case &c : cases) {
        // The view is reset first, so the fit must come from the new layout and not from the
        // previous case.
        canvas.setView({0, 0}, 1);
        show(u"const Text('Olá')"_s, c.area);
        EXPECT_NEAR(canvas.state().zoom, c.zoom, 1e-5);
        EXPECT_NEAR(offset().x(), c.offset.x(), 0.01);
        EXPECT_NEAR(offset().y(), c.offset.y(), 1e-9);
        EXPECT_EQ(view->statusText(), c.status);
        // The frame is the offset plus the device size scaled by the zoom, e.g. 390 × 844 ×
        // 0.37915 ≈ 147.9 × 320.
        EXPECT_EQ(view->frameRect(), QRectF(offset(), QSizeF(390, 844) * canvas.state().zoom));
    }
}

TEST_F(CanvasViewTest, ResizingDoesNotRefitButAFitRequestDoes)
{
    show(u"const Text('Olá')"_s, {500, 400});
    const double fitted = canvas.state().zoom;
    // A resize alone keeps the zoom; a new fitRequest refits.
    view->resize(1200, 1400);
    settle();
    EXPECT_EQ(canvas.state().zoom, fitted);
    canvas.fit();
    // In 1200 × 1400 both fits exceed 1.5, so the cap wins.
    settle();
    EXPECT_NEAR(canvas.state().zoom, 1.5, 1e-12);
    // An area that shrinks to nothing and grows again fits again.
    view->resize(0, 0);
    settle();
    view->resize(500, 400);
    settle();
    EXPECT_NEAR(canvas.state().zoom, fitted, 1e-12);
}

TEST_F(CanvasViewTest, SyntaxErrorsShowTheBanner)
{
    const struct
    {
        QString expression;
        bool banner;
    } cases[] = {
        {u"Column(children: [const Text('a')])"_s, false},
        {u"Column(children: [const Text('a')]"_s, true},
    };
    for (const auto &c : cases) {
        show(c.expression, {500, 400});
        // Only the unclosed call leaves a problem on the file.
        ASSERT_EQ(!editor.state().currentFile()->problems.empty(), c.banner);
        const QColor canvasColor = ui::TeskColors::of(view.get()).canvas;
        const QColor sampled = view->grab().toImage().pixelColor(4, 4);
        if (!c.banner) {
            EXPECT_EQ(sampled, canvasColor);
            continue;
        }
        // The banner's red at 15 % over the canvas.
        const QColor red(0xE5, 0x67, 0x5F);
        // The banner is a 15 % blend: each channel is 0.85 of the canvas plus 0.15 of the red,
        // within 2 for rounding.
        EXPECT_NEAR(sampled.red(), canvasColor.red() * 0.85 + red.red() * 0.15, 2);
        EXPECT_NEAR(sampled.green(), canvasColor.green() * 0.85 + red.green() * 0.15, 2);
        EXPECT_NEAR(sampled.blue(), canvasColor.blue() * 0.85 + red.blue() * 0.15, 2);
    }
}

TEST_F(CanvasViewTest, StatusShowsTheLastEditTime)
{
    show(u"const Text('Olá')"_s, {500, 400});
    // Any edit records lastEditMs, which the status line shows with one decimal.
    editor.widgets().setProp(root().id(), u"#0"_s, u"'Oi'"_s);
    ASSERT_TRUE(editor.state().lastEditMs);
    EXPECT_EQ(view->statusText(), u"390 × 844 · 38% · edição "_s +
                                      QString::number(*editor.state().lastEditMs, 'f', 1) +
                                      u" ms"_s);
}

TEST_F(CanvasViewTest, DrawsTheDotsTheFrameAndThePage)
{
    show(u"Container(color: const Color(0xFF00C000))"_s, {500, 400});
    const QImage image = view->grab().toImage();
    const ui::TeskColors &colors = ui::TeskColors::of(view.get());
    const QRectF frame = view->frameRect();
    // The frame's centre shows the container's colour, so the page is drawn inside the frame.
    EXPECT_EQ(image.pixelColor(frame.center().toPoint()), QColor(0, 0xC0, 0));
    EXPECT_EQ(image.pixelColor(3, 3), colors.canvas);
    // A dot of radius 1 centred on the corner of pixel (9, 9); none between the dots.
    EXPECT_NE(image.pixelColor(9, 9), colors.canvas);
    EXPECT_EQ(image.pixelColor(18, 9), colors.canvas);
    // Left of the frame, above its shadow: bare canvas.
    EXPECT_EQ(image.pixelColor(int(frame.left()) - 40, 3), colors.canvas);
    // The status line is drawn in the hint colour near the bottom left.
    bool hintText = false;
    // Scans x 14..119 and y 374..389 of the 400-high view for a pixel that is neither canvas nor
    // dot colour.
    for (int x = 14; x < 120 && !hintText; ++x) {
        for (int y = 400 - 26; y < 400 - 10 && !hintText; ++y) {
            hintText = image.pixelColor(x, y) != colors.canvas &&
                       image.pixelColor(x, y) != colors.canvasDots;
        }
    }
    EXPECT_TRUE(hintText);
}

// Hover, selection and the overlay -------------------------------------------------------------

TEST_F(CanvasViewTest, HoverAndSelectionOutlineTheirNodesWithTheLabelOnTop)
{
    show(u"Column(children: [Container(width: 100, height: 40, color: Colors.red), "
         u"const Text('Olá')])"_s);
    // Zoom 1 makes rect sizes equal page sizes, so the 100 × 40 container measures 100 × 40.
    atZoom(1, {20, 200});
    const QString box = child(root(), 0).id();
    const QString text = child(root(), 1).id();
    const QRectF boxRect = *view->rectOf(box);
    EXPECT_EQ(boxRect.size(), QSizeF(100, 40));

    // With nothing selected, the box gets the hover outline alone.
    editor.select(std::nullopt);
    move(boxRect.center());
    EXPECT_EQ(editor.hoveredId.value(), box);
    CanvasView::OverlayShapes shapes = view->overlayShapes();
    EXPECT_EQ(shapes.hovered, std::vector<QRectF>{boxRect});
    EXPECT_TRUE(shapes.selected.empty());

    // Selecting the text gives it an outline and a pill labelled with its type. The pill sits on
    // the outline's top edge, 0.75 to its left, as labelPill places it.
    editor.select(text);
    shapes = view->overlayShapes();
    ASSERT_EQ(shapes.selected.size(), 1u);
    EXPECT_EQ(shapes.label, u"Text"_s);
    ASSERT_TRUE(shapes.labelPill);
    EXPECT_DOUBLE_EQ(shapes.labelPill->bottom(), shapes.selected.front().top());
    EXPECT_DOUBLE_EQ(shapes.labelPill->left(), shapes.selected.front().left() - 0.75);

    const QImage image = view->grab().toImage();
    const ui::TeskColors &colors = ui::TeskColors::of(view.get());
    // Three pixels into the pill is its accent fill, before the text starts 7 in.
    EXPECT_EQ(image.pixelColor(
                  QPointF(shapes.labelPill->left() + 3, shapes.labelPill->center().y()).toPoint()),
              colors.accent);

    // Hovering the selected node shows only its solid outline.
    move(shapes.selected.front().center());
    EXPECT_EQ(editor.hoveredId.value(), text);
    EXPECT_TRUE(view->overlayShapes().hovered.empty());

    // At the top of the canvas the label goes inside the rectangle.
    atZoom(1, {20, 0});
    editor.select(box);
    shapes = view->overlayShapes();
    ASSERT_TRUE(shapes.labelPill);
    EXPECT_DOUBLE_EQ(shapes.labelPill->top(), shapes.selected.front().top());

    // Leaving the canvas clears the hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(editor.hoveredId.value(), std::nullopt);
}

// The hover the pointer over the page set goes with the canvas; one the outline set stays.
TEST_F(CanvasViewTest, ACanvasThatGoesTakesItsHoverWithIt)
{
    const struct
    {
        const char *name;
        bool byPointer;
        bool kept;
    } cases[] = {
        {"set by the pointer over the page", true, false},
        {"set elsewhere", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show(u"Column(children: [Container(width: 100, height: 40, color: Colors.red)])"_s);
        atZoom(1, {20, 200});
        const QString box = child(root(), 0).id();
        if (c.byPointer) {
            move(view->rectOf(box)->center());
        } else {
            editor.hoveredId.set(box);
        }
        ASSERT_EQ(editor.hoveredId.value(), box);
        // Destroying the view is the event under test. The second case shows that not every hover
        // is cleared.
        view.reset();
        EXPECT_EQ(editor.hoveredId.value(), c.kept ? std::optional(box) : std::nullopt);
        // The hover is cleared so the next case starts with none.
        editor.hoveredId.set(std::nullopt);
    }
}

TEST_F(CanvasViewTest, ANodeDrawnSeveralTimesIsOutlinedEveryTimeAndLabelledOnce)
{
    // itemCount 3 draws the one itemBuilder node three times.
    show(u"ListView.builder(itemCount: 3, itemBuilder: (context, index) => const Text('x'))"_s);
    atZoom(1, {20, 20});
    const QString item = child(root(), 0, u"itemBuilder").id();
    editor.select(std::nullopt);
    editor.hoveredId.set(item);
    // A hover outlines every drawing of the node.
    EXPECT_EQ(view->overlayShapes().hovered.size(), 3u);
    editor.select(item);
    const CanvasView::OverlayShapes shapes = view->overlayShapes();
    ASSERT_EQ(shapes.selected.size(), 3u);
    EXPECT_LT(shapes.selected[0].top(), shapes.selected[1].top());
    ASSERT_TRUE(shapes.labelPill);
    // The single pill goes on the topmost drawing.
    EXPECT_DOUBLE_EQ(shapes.labelPill->bottom(), shapes.selected[0].top());
}

TEST_F(CanvasViewTest, SelectingAndHoveringDoNotInterpretThePageAgain)
{
    show(u"Column(children: [const Text('a'), const Text('b')])"_s);
    // previewBuilds counts how often the page has been interpreted. Selection, hover and view
    // moves must not add to it; an edit adds exactly one.
    const int builds = view->previewBuilds();
    editor.select(child(root(), 1).id());
    move(view->rectOf(child(root(), 0).id())->center());
    canvas.setView({5, 5}, 0.8);
    settle();
    EXPECT_EQ(view->previewBuilds(), builds);
    editor.widgets().setProp(child(root(), 0).id(), u"#0"_s, u"'c'"_s);
    settle();
    EXPECT_EQ(view->previewBuilds(), builds + 1);
}

TEST_F(CanvasViewTest, PressesSelectOpenTheMenuOrPan)
{
    show(u"Column(children: [Container(width: 100, height: 40, color: Colors.red)])"_s);
    atZoom(1, {20, 200});
    const QString box = child(root(), 0).id();
    std::vector<QPoint> menus;
    // The menu callback records the global point it gets, so the test sees whether and where a
    // menu opened.
    view->setNodeMenu([&](QPoint global) { menus.push_back(global); });

    press(view->rectOf(box)->center(), Qt::LeftButton);
    EXPECT_EQ(editor.state().selectedId, box);
    // Outside the frame: the page's root; a right click there does nothing.
    press({5, 5}, Qt::LeftButton, 1000);
    EXPECT_EQ(editor.state().selectedId, editor.state().currentClass);
    press({5, 5}, Qt::RightButton);
    EXPECT_TRUE(menus.empty());
    const QPointF onBox = view->rectOf(box)->center();
    // A right press on a node selects it and opens the menu at the press's global point.
    press(onBox, Qt::RightButton);
    EXPECT_EQ(editor.state().selectedId, box);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus.front(), view->mapToGlobal(onBox.toPoint()));

    // The middle button pans.
    const QPointF before = offset();
    mouse(QEvent::MouseButtonPress, QPointF(300, 300), Qt::MiddleButton, Qt::MiddleButton);
    move({330, 320}, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, QPointF(330, 320), Qt::MiddleButton, Qt::NoButton);
    // The offset moves by the drag: (330, 320) − (300, 300) = (30, 20).
    EXPECT_EQ(offset(), before + QPointF(30, 20));

    // The primary button pans while Space is held, and selects nothing.
    editor.select(box);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QApplication::sendEvent(view.get(), &space);
    mouse(QEvent::MouseButtonPress, QPointF(300, 300), Qt::LeftButton, Qt::LeftButton);
    move({290, 310}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPointF(290, 310), Qt::LeftButton, Qt::NoButton);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QApplication::sendEvent(view.get(), &spaceUp);
    // The second drag is (−10, 10), so the total is (30, 20) + (−10, 10) = (20, 30). The press
    // that started it selected nothing.
    EXPECT_EQ(offset(), before + QPointF(20, 30));
    EXPECT_EQ(editor.state().selectedId, box);
    // Without Space the same press selects.
    press({300, 300}, Qt::LeftButton, 5000);
    EXPECT_EQ(editor.state().selectedId, editor.state().currentClass);
}

// Space pans only while it is held: let go, or with the window gone inactive meanwhile (the
// release then goes to another window), a primary press selects again.
TEST_F(CanvasViewTest, SpaceStopsPanningWhenLetGoOrTheWindowGoesInactive)
{
    const struct
    {
        const char *name;
        QEvent::Type after;
        bool pans;
    } cases[] = {
        {"still held", QEvent::None, true},
        {"let go", QEvent::KeyRelease, false},
        {"the window went inactive", QEvent::WindowDeactivate, false},
    };
    // Each case presses Space, may end it, then drags 10 right and down from the box's centre. A
    // pan moves the offset and selects nothing; otherwise the press selects the box.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show(u"Column(children: [Container(width: 100, height: 40, color: Colors.red)])"_s);
        atZoom(1, {20, 200});
        const QString box = child(root(), 0).id();
        editor.select(std::nullopt);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
        QApplication::sendEvent(view.get(), &space);
        if (c.after == QEvent::KeyRelease) {
            QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s);
            QApplication::sendEvent(view.get(), &spaceUp);
        } else if (c.after == QEvent::WindowDeactivate) {
            QEvent deactivate(QEvent::WindowDeactivate);
            // The deactivation goes to the view's window, not to the view itself.
            QApplication::sendEvent(view->window(), &deactivate);
        }
        const QPointF before = offset();
        const QPointF at = view->rectOf(box)->center();
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        move(at + QPointF(10, 10), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at + QPointF(10, 10), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(offset() != before, c.pans);
        EXPECT_EQ(editor.state().selectedId == box, !c.pans);
        // Space is released in every case, so the next case starts without it.
        QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s);
        QApplication::sendEvent(view.get(), &spaceUp);
    }
}

TEST_F(CanvasViewTest, APrimaryPressFocusesTheEditorsKeys)
{
    show(u"const Text('Olá')"_s);
    QLineEdit keys(view.get());
    keys.setGeometry(0, 0, 10, 10);
    keys.show();
    view->activateWindow();
    // The widget given here takes focus on a primary press in the canvas; it has none before the
    // press.
    view->setEditorFocus(&keys);
    ASSERT_FALSE(keys.hasFocus());
    press({400, 400}, Qt::LeftButton);
    EXPECT_TRUE(keys.hasFocus());
}

// Drops ------------------------------------------------------------------------------------------

TEST_F(CanvasViewTest, DropBandsGiveLinesAroundAndBoxesInside)
{
    show(u"Column(children: [Container(width: 200, height: 40), const Text('abc'), "
         u"Container(width: 200, height: 100)])"_s);
    // At zoom 1 rect sizes are page sizes, so the geometry test's bands apply: 10 for 40 high, 12
    // for 100 high, and halves for the text, which takes no children.
    atZoom(1, {20, 20});
    const QString column = root().id();
    const QString small = child(root(), 0).id();
    const QString text = child(root(), 1).id();
    const QString big = child(root(), 2).id();
    const QRectF smallRect = *view->rectOf(small);
    const QRectF textRect = *view->rectOf(text);
    const QRectF bigRect = *view->rectOf(big);
    const drag::DragPayload palette{u"const Text('Novo')"_s, std::nullopt};

    struct Case
    {
        const char *name;
        QPointF at;
        DropIndicator drop;
    };
    // A line targets the column's children at the index its edge stands for: before child i is i,
    // after it is i + 1.
    const auto line = [&](const QRectF &rect, int index, bool after) {
        return DropIndicator{{column, u"children"_s, index}, dropLine(rect, true, after), true};
    };
    // Inside means the child's own child slot, with no index and a box instead of a line.
    const auto inside = [&](const QString &id, const QRectF &rect) {
        return DropIndicator{{id, u"child"_s, std::nullopt}, rect, false};
    };
    const Case cases[] = {
        {"40 high, near its top",
         {smallRect.center().x(), smallRect.top() + 5},
         line(smallRect, 0, false)},
        {"40 high, near its bottom",
         {smallRect.center().x(), smallRect.bottom() - 5},
         line(smallRect, 1, true)},
        {"40 high, in between", smallRect.center(), inside(small, smallRect)},
        {"text, upper half",
         {textRect.center().x(), textRect.top() + textRect.height() * 0.3},
         line(textRect, 1, false)},
        {"text, lower half",
         {textRect.center().x(), textRect.top() + textRect.height() * 0.7},
         line(textRect, 2, true)},
        {"100 high, 11 from the top",
         {bigRect.center().x(), bigRect.top() + 11},
         line(bigRect, 2, false)},
        {"100 high, 13 from the top",
         {bigRect.center().x(), bigRect.top() + 13},
         inside(big, bigRect)},
        {"100 high, 11 from the bottom",
         {bigRect.center().x(), bigRect.bottom() - 11},
         line(bigRect, 3, true)},
    };
    for (const Case &c : cases) {
        const std::optional<DropIndicator> drop = view->computeDrop(c.at, palette);
        ASSERT_TRUE(drop) << c.name;
        EXPECT_EQ(drop->target, c.drop.target) << c.name;
        EXPECT_EQ(drop->rect, c.drop.rect) << c.name;
        EXPECT_EQ(drop->isLine, c.drop.isLine) << c.name;
    }

    // Moving a node: the node itself offers the enclosing column instead.
    const drag::DragPayload moving{std::nullopt, small};
    const std::optional<DropIndicator> self = view->computeDrop(smallRect.center(), moving);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->target.parentId, column);
    EXPECT_FALSE(self->isLine);
    // Outside the frame nothing takes it.
    EXPECT_FALSE(view->computeDrop({5, 5}, palette));
}

TEST_F(CanvasViewTest, DropIndexInsideARowFollowsTheChildrensCentres)
{
    // Three 100-wide boxes at the row's start put the children's centres at 50, 150 and 250, as in
    // the geometry test's insertion cases.
    show(u"Column(children: [Container(height: 80, child: Row(crossAxisAlignment: "
         u"CrossAxisAlignment.start, children: [SizedBox(width: 100, height: 20), "
         u"SizedBox(width: 100, height: 20), SizedBox(width: 100, height: 20)])), "
         u"Container(width: 200, height: 80, child: Column(children: []))])"_s);
    atZoom(1, {20, 20});
    const core::TeskNode &row = child(child(root(), 0), 0, u"child");
    const core::TeskNode &empty = child(child(root(), 1), 0, u"child");
    const QRectF rowRect = *view->rectOf(row.id());
    const QRectF emptyRect = *view->rectOf(empty.id());
    const drag::DragPayload palette{u"const Text('Novo')"_s, std::nullopt};
    struct Case
    {
        QPointF at;
        core::DropTarget target;
    };
    // At y 60 the pointer is below the 20-high boxes, so the row itself takes the drop, at the
    // index the centres give. The empty column gives no index.
    const Case cases[] = {
        {rowRect.topLeft() + QPointF(160, 60), {row.id(), u"children"_s, 2}},
        {rowRect.topLeft() + QPointF(300, 60), {row.id(), u"children"_s, 3}},
        {rowRect.topLeft() + QPointF(10, 60), {row.id(), u"children"_s, 0}},
        {emptyRect.center(), {empty.id(), u"children"_s, std::nullopt}},
    };
    for (const Case &c : cases) {
        const std::optional<DropIndicator> drop = view->computeDrop(c.at, palette);
        ASSERT_TRUE(drop) << c.at.x();
        EXPECT_EQ(drop->target, c.target) << c.at.x();
        EXPECT_FALSE(drop->isLine);
    }
}

TEST_F(CanvasViewTest, DragEventsShowTheIndicatorAndDropInserts)
{
    show(u"Column(children: [Container(width: 200, height: 40)])"_s);
    atZoom(1, {20, 20});
    const QRectF target = *view->rectOf(child(root(), 0).id());
    const drag::DragPayload payload{u"const Text('Novo')"_s, std::nullopt};
    // 3 below the top is in the 10 band, so the drop goes before the container, as a line.
    const QPointF at(target.center().x(), target.top() + 3);

    std::unique_ptr<QMimeData> data(drag::toMimeData(payload));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enter);
    // Qt delivers no move or drop for a drag whose enter was not accepted.
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent moveEvent(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                             Qt::NoModifier);
    QApplication::sendEvent(view.get(), &moveEvent);
    ASSERT_TRUE(view->dropIndicator());
    EXPECT_TRUE(view->dropIndicator()->isLine);
    // The line is filled in the accent colour over the page.
    EXPECT_EQ(view->grab().toImage().pixelColor(view->dropIndicator()->rect.center().toPoint()),
              ui::TeskColors::of(view.get()).accent);

    QDragLeaveEvent leave;
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(view->dropIndicator());

    // Back in: a drag enters again before it moves and drops.
    QDragEnterEvent again(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &again);
    QApplication::sendEvent(view.get(), &moveEvent);
    // The drop inserts at index 0 and clears the indicator, which leaves the container at index 1.
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &drop);
    EXPECT_FALSE(view->dropIndicator());
    const core::TeskNode &first = child(root(), 0);
    EXPECT_EQ(first.type(), u"Text"_s);
    EXPECT_EQ(child(root(), 1).type(), u"Container"_s);

    // A release where nothing takes the widget changes nothing.
    const QString before = pageText();
    // (5, 5) is outside the frame, so nothing takes the drop.
    QDragEnterEvent enterOutside(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton,
                                 Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enterOutside);
    QDropEvent outside(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &outside);
    EXPECT_EQ(pageText(), before);
}

TEST_F(CanvasViewTest, ACommandThatThrowsInADropEndsInTheSnackBarOrTheConsoleNotInQt)
{
    // The drop's command throws from within (a listener of the editor's change throws): a
    // refusal is shown to the user, anything else is a fault; neither reaches Qt.
    struct Case
    {
        std::function<void()> thrower;
        std::optional<QString> snack;
        core::LogLevel level;
        QString consoleText;
        bool faultLogged;
    };
    const Case cases[] = {
        {[] { throw Refusal(u"O widget não cabe aqui."_s); }, u"O widget não cabe aqui."_s,
         core::LogLevel::Warning, u"O widget não cabe aqui."_s, false},
        {[] { throw std::runtime_error("estado quebrado"); }, std::nullopt, core::LogLevel::Error,
         unexpectedFaultText(), true},
    };
    for (const Case &c : cases) {
        show(u"Column(children: [Container(width: 200, height: 40)])"_s);
        atZoom(1, {20, 20});
        const QRectF target = *view->rectOf(child(root(), 0).id());
        const QPointF at(target.center().x(), target.top() + 3);
        std::unique_ptr<QMimeData> data(
            drag::toMimeData(drag::DragPayload{u"const Text('Novo')"_s, std::nullopt}));
        // The throwing slot runs on the editor's change signal, with the view as context, so the
        // throw happens inside the drop's command.
        const QMetaObject::Connection throwing =
            QObject::connect(&editor, &NotifierBase::changed, view.get(), c.thrower);
        const qsizetype linesBefore = console.lines().size();
        // Captures only the fault reports made during this case.
        testing::FaultLogCapture faults;

        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // sendEvent must return normally, so the view has to catch the throw itself.
        EXPECT_NO_THROW(QApplication::sendEvent(view.get(), &drop));
        QObject::disconnect(throwing);

        const ui::SnackBar *bar = ui::SnackBar::current(view->window());
        // A Refusal's message reaches the snack bar and the console as a warning, with no fault
        // logged. Any other exception shows no snack, logs the fixed unexpected-fault text as an
        // error and records a fault.
        EXPECT_EQ(bar ? std::optional(bar->text()) : std::nullopt, c.snack);
        ASSERT_GT(console.lines().size(), linesBefore);
        EXPECT_EQ(console.lines().back().text(), c.consoleText);
        EXPECT_EQ(console.lines().back().level(), c.level);
        EXPECT_EQ(!faults.lines().isEmpty(), c.faultLogged)
            << faults.lines().join(u'\n').toStdString();
        // A fresh view per case keeps one case's snack bar from answering for the next.
        view.reset();
    }
}

// Inline text editing ----------------------------------------------------------------------------

TEST_F(CanvasViewTest, DoubleClickOpensTheFieldOverTheText)
{
    show(u"Column(children: [const Text('Olá'), const Text('Olá')])"_s);
    struct Case
    {
        double zoom;
        quint64 gap;
        int childIndex;
        bool opens;
    };
    // Presses 399 apart open the field and 400 apart do not. The zoom scales the field's font and
    // its place.
    const Case cases[] = {
        {1, 399, 0, true},
        {1, 400, 0, false},
        {0.5, 100, 0, true},
        {2, 100, 1, true},
    };
    quint64 clock = 10000;
    for (const Case &c : cases) {
        atZoom(c.zoom, {20, 40});
        const QString id = child(root(), c.childIndex).id();
        const QRectF rect = *view->rectOf(id);
        // Each case starts 5000 after the last, so its first press cannot pair with the previous
        // case's second.
        clock += 5000;
        press(rect.center(), Qt::LeftButton, clock);
        press(rect.center(), Qt::LeftButton, clock + c.gap);
        QLineEdit *field = view->inlineField();
        EXPECT_EQ(field != nullptr, c.opens) << c.gap;
        if (field == nullptr) {
            continue;
        }
        EXPECT_EQ(field->text(), u"Olá"_s);
        QApplication::processEvents();
        EXPECT_EQ(field->selectedText(), u"Olá"_s);
        // The font is 14 px times the zoom, rounded: 14, 7 and 28 for zooms 1, 0.5 and 2.
        EXPECT_EQ(field->font().pixelSize(), int(std::lround(14 * c.zoom)));
        // The field sits 2 up and 2 left of the text's rect and is 40 wider than it, never under
        // 120.
        EXPECT_EQ(field->geometry().topLeft(),
                  QPoint(int(std::lround(rect.left() - 2)), int(std::lround(rect.top() - 2))));
        EXPECT_EQ(field->width(), int(std::lround(std::max(rect.width() + 40, 120.0))));
        // Closes the field before the next case presses.
        view->commitInline(true);
    }
    // Two presses on different nodes never open it.
    atZoom(1, {20, 40});
    // Only 10 apart but on different nodes, so these are two single clicks.
    press(view->rectOf(child(root(), 0).id())->center(), Qt::LeftButton, 90000);
    press(view->rectOf(child(root(), 1).id())->center(), Qt::LeftButton, 90010);
    EXPECT_EQ(view->inlineField(), nullptr);
}

TEST_F(CanvasViewTest, FieldWidthHasAFloor)
{
    show(
        u"Column(children: [const Text('i'), const Text('um texto bem mais comprido que oitenta')])"_s);
    atZoom(1, {20, 40});
    for (int index : {0, 1}) {
        const QString id = child(root(), index).id();
        const QRectF rect = *view->rectOf(id);
        editor.select(id);
        // Bumping inlineEditRequest opens the field over the selected node without any clicks.
        canvas.inlineEditRequest.set(canvas.inlineEditRequest.value() + 1);
        ASSERT_NE(view->inlineField(), nullptr);
        // 'i' is narrow, so width + 40 falls under 120 and the floor applies; the long text goes
        // over it.
        const int expected = rect.width() + 40 < 120 ? 120 : int(std::lround(rect.width() + 40));
        EXPECT_EQ(view->inlineField()->width(), expected) << index;
        view->commitInline(true);
    }
}

TEST_F(CanvasViewTest, InlineCommitWritesOnlyToTheTextItOpenedOn)
{
    struct Case
    {
        const char *name;
        QString typed;
        /// What happens between opening and committing.
        std::function<void(core::EditorController &, const QString &rootId, const QString &id)>
            meanwhile;
        bool cancel;
        /// The first child's literal afterwards, and whether the drop was reported.
        QString literal;
        bool dropped;
    };
    // When the page changes under an open field, the typed text is dropped with a snack containing
    // "descartada". This happens whether the literal itself changes or an insert makes the opened
    // id name another text.
    const Case cases[] = {
        {"typed and committed", u"Oi"_s, nullptr, false, u"'Oi'"_s, false},
        {"emptied", u""_s, nullptr, false, u"''"_s, false},
        {"escape", u"Oi"_s, nullptr, true, u"'Olá'"_s, false},
        {"unchanged", u"Olá"_s, nullptr, false, u"'Olá'"_s, false},
        {"the literal changed meanwhile", u"Oi"_s,
         [](core::EditorController &editor, const QString &, const QString &id) {
             editor.widgets().setProp(id, u"#0"_s, u"'Outro'"_s);
         },
         false, u"'Outro'"_s, true},
        {"the id names another text now", u"Oi"_s,
         [](core::EditorController &editor, const QString &rootId, const QString &) {
             editor.widgets().insertAt({rootId, u"children"_s, 0}, u"const Text('Novo')"_s);
         },
         false, u"'Novo'"_s, true},
    };
    for (const Case &c : cases) {
        show(u"Column(children: [const Text('Olá'), const Text('Fim')])"_s);
        const QString id = child(root(), 0).id();
        editor.select(id);
        canvas.inlineEditRequest.set(canvas.inlineEditRequest.value() + 1);
        QLineEdit *field = view->inlineField();
        ASSERT_NE(field, nullptr) << c.name;
        field->setText(c.typed);
        if (c.meanwhile) {
            c.meanwhile(editor, root().id(), id);
        }
        // Undo state and page text are taken just before the key, to show that a cancel, a no-op
        // or a dropped commit adds no edit.
        const bool couldUndo = editor.state().canUndo;
        const QString before = pageText();
        if (c.cancel) {
            QTest::keyClick(field, Qt::Key_Escape);
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }
        EXPECT_EQ(view->inlineField(), nullptr) << c.name;
        EXPECT_EQ(child(root(), 0).prop(u"#0")->source().toString(), c.literal) << c.name;
        const ui::SnackBar *bar = ui::SnackBar::current(view.get());
        EXPECT_EQ(bar != nullptr && bar->text().contains(u"descartada"_s), c.dropped) << c.name;
        if (c.literal == u"'Olá'"_s || c.dropped) {
            EXPECT_EQ(pageText(), before) << c.name;
            EXPECT_EQ(editor.state().canUndo, couldUndo) << c.name;
        }
        view.reset();
    }
}

TEST_F(CanvasViewTest, OnlyLiteralTextsOpenAField)
{
    struct Case
    {
        QString expression;
        bool message;
    };
    // Texts built by concatenation or interpolation answer a double click with a snack containing
    // "expressão". The Icon and the Text.rich open no field and show no snack.
    const Case cases[] = {
        {u"Text('Olá' + 'x')"_s, true},
        {u"Text('Olá ${1 + 1}')"_s, true},
        {u"const Icon(Icons.add)"_s, false},
        {u"const Text.rich(TextSpan(text: 'x'))"_s, false},
    };
    for (const Case &c : cases) {
        show(u"Column(children: ["_s + c.expression + u"])"_s);
        atZoom(1, {20, 40});
        const QString id = child(root(), 0).id();
        const QRectF rect = *view->rectOf(id);
        // Two presses 100 apart on one node make a double click, and the first press still selects
        // the node.
        press(rect.center(), Qt::LeftButton, 1000);
        press(rect.center(), Qt::LeftButton, 1100);
        EXPECT_EQ(view->inlineField(), nullptr) << c.expression.toStdString();
        EXPECT_EQ(editor.state().selectedId, id);
        const ui::SnackBar *bar = ui::SnackBar::current(view.get());
        EXPECT_EQ(bar != nullptr && bar->text().contains(u"expressão"_s), c.message)
            << c.expression.toStdString();
        view.reset();
    }
}

TEST_F(CanvasViewTest, FocusLeavingTheFieldCommits)
{
    show(u"Column(children: [const Text('Olá')])"_s);
    QLineEdit elsewhere(view.get());
    elsewhere.setGeometry(0, 0, 50, 20);
    elsewhere.show();
    view->activateWindow();
    const QString id = child(root(), 0).id();
    editor.select(id);
    canvas.inlineEditRequest.set(1);
    QApplication::processEvents();
    ASSERT_NE(view->inlineField(), nullptr);
    view->inlineField()->setText(u"Tchau"_s);
    ASSERT_TRUE(view->inlineField()->hasFocus());
    // Moving focus to another widget commits what was typed.
    elsewhere.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(view->inlineField(), nullptr);
    EXPECT_EQ(child(root(), 0).prop(u"#0")->source().toString(), u"'Tchau'"_s);
}

TEST_F(CanvasViewTest, TypedLineBreaksAndTabsAreWrittenEscapedAndEnterGivesTheFocusBack)
{
    show(u"Column(children: [const Text('Olá')])"_s);
    QWidget holder(view.get());
    holder.setFocusPolicy(Qt::StrongFocus);
    holder.setGeometry(60, 0, 10, 10);
    holder.show();
    QLineEdit next(view.get());
    next.setGeometry(0, 0, 50, 20);
    next.show();
    // holder is where focus goes back after Return.
    view->setEditorFocus(&holder);
    view->activateWindow();
    QApplication::setActiveWindow(view.get());
    const QString id = child(root(), 0).id();
    struct Case
    {
        QString typed;
        QString written;
    };
    // Typed text is written as a single-quoted literal. A newline becomes \n and a tab \t; a
    // quote, a dollar or a backslash each get a backslash before them.
    const Case cases[] = {
        {u"um\ndois"_s, u"'um\\ndois'"_s},
        {u"a\tb"_s, u"'a\\tb'"_s},
        {u"it's $5 \\ ok"_s, u"'it\\'s \\$5 \\\\ ok'"_s},
    };
    for (const Case &c : cases) {
        editor.select(id);
        canvas.inlineEditRequest.set(canvas.inlineEditRequest.value() + 1);
        QApplication::processEvents();
        ASSERT_NE(view->inlineField(), nullptr);
        view->inlineField()->setText(c.typed);
        // Return in a QLineEdit emits returnPressed, so emitting it directly takes the same path.
        Q_EMIT view->inlineField()->returnPressed();
        QApplication::processEvents();
        EXPECT_EQ(view->inlineField(), nullptr);
        EXPECT_EQ(child(root(), 0).prop(u"#0")->source().toString(), c.written)
            << c.typed.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), &holder) << "Enter hands the keys back";
    }
}

TEST_F(CanvasViewTest, EscInTheFieldCancelsBeforeAnyShortcutOfTheWindowSeesIt)
{
    show(u"Column(children: [const Text('Olá')])"_s);
    int parentSelections = 0;
    // A window-wide Escape shortcut counts if the key reaches it. The field must take Esc before
    // it does.
    QShortcut selectParent(QKeySequence(Qt::Key_Escape), view.get());
    selectParent.setContext(Qt::WindowShortcut);
    QObject::connect(&selectParent, &QShortcut::activated, [&] { ++parentSelections; });
    view->activateWindow();
    QApplication::setActiveWindow(view.get());
    editor.select(child(root(), 0).id());
    canvas.inlineEditRequest.set(canvas.inlineEditRequest.value() + 1);
    QApplication::processEvents();
    QLineEdit *field = view->inlineField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());
    field->setText(u"Tchau"_s);
    QTest::keyClick(field, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(parentSelections, 0);
    EXPECT_EQ(view->inlineField(), nullptr);
    EXPECT_EQ(child(root(), 0).prop(u"#0")->source().toString(), u"'Olá'"_s);
}

// The wheel --------------------------------------------------------------------------------------

TEST_F(CanvasViewTest, CtrlWheelZoomsAboutThePointerUpToTheCeiling)
{
    show(u"const Text('Olá')"_s, {800, 900});
    atZoom(1, {100, 50});
    const QPointF pointer(300, 250);
    // At zoom 1 and offset (100, 50), pointer (300, 250) is page point (200, 200). After ×1.1 that
    // point must stay under the pointer, so the offset becomes (80, 30).
    const QPointF pageBefore = (pointer - offset()) / canvas.state().zoom;
    wheel(pointer, 120, Qt::ControlModifier);
    EXPECT_NEAR(canvas.state().zoom, 1.1, 1e-12);
    const QPointF pageAfter = (pointer - offset()) / canvas.state().zoom;
    EXPECT_NEAR(pageAfter.x(), pageBefore.x(), 1e-9);
    EXPECT_NEAR(pageAfter.y(), pageBefore.y(), 1e-9);
    wheel(pointer, -120, Qt::ControlModifier);
    // −120 divides by 1.1, so the zoom is back to 1 within rounding.
    EXPECT_NEAR(canvas.state().zoom, 1.0, 1e-12);

    atZoom(4, {100, 50});
    wheel(pointer, 120, Qt::ControlModifier);
    EXPECT_EQ(canvas.state().zoom, 4.0);
    // At 4 the zoom cannot grow, and the offset does not move either.
    EXPECT_EQ(offset(), QPointF(100, 50));
}

TEST_F(CanvasViewTest, WheelScrollsAListThenPansAtItsEnd)
{
    show(u"ListView(children: [SizedBox(height: 300), SizedBox(height: 300), "
         u"SizedBox(height: 300), SizedBox(height: 300)])"_s,
         {800, 900});
    atZoom(0.5, {100, 20});
    const QString list = root().id();
    ASSERT_TRUE(view->scrollControllers().contains(list));
    // The pointer is kept to compare with the list's controller after the preview changes.
    const engine::ScrollControllerPtr held = view->scrollControllers().at(list);
    const engine::ScrollController &controller = *held;
    // The frame's centre is over the list, so the wheel goes to the list first.
    const QPointF over = view->frameRect().center();

    // One notch moves the content by 60 canvas pixels: 120 page pixels at zoom 0.5.
    wheel(over, -120);
    EXPECT_DOUBLE_EQ(controller.pixels(), 120);
    EXPECT_EQ(offset(), QPointF(100, 20));
    // On to the end (1200 of content in 842), then the canvas pans.
    for (int i = 0; i < 2; ++i) {
        // The extent is 1200 − 842 = 358. The second notch takes the list to 240 and the third
        // stops it at 358.
        wheel(over, -120);
    }
    EXPECT_DOUBLE_EQ(controller.pixels(), controller.maxScrollExtent());
    EXPECT_DOUBLE_EQ(controller.maxScrollExtent(), 1200 - 842);
    wheel(over, -120);
    // With the list at its end, the fourth notch pans the canvas up by 60 instead.
    EXPECT_EQ(offset(), QPointF(100, 20 - 60));
    // The other way the list scrolls again.
    wheel(view->frameRect().center(), 120);
    // The wheel up scrolls the list back, 358 − 120 = 238, and the canvas stays put.
    EXPECT_DOUBLE_EQ(controller.pixels(), 1200 - 842 - 120);
    EXPECT_EQ(offset(), QPointF(100, 20 - 60));

    // Shift and the wheel outside the page pan sideways.
    wheel({5, 5}, -120, Qt::ShiftModifier);
    // Shift turns the notch sideways, and off the page there is no list to scroll, so the canvas
    // pans by −60 in x.
    EXPECT_EQ(offset(), QPointF(100 - 60, 20 - 60));

    // A change of what the preview shows starts the lists from their beginning again.
    editor.view().setPreviewVisibility(child(root(), 0).id(), false);
    settle();
    ASSERT_TRUE(view->scrollControllers().contains(list));
    // The change gives the list a new controller at 0 instead of moving the old one.
    EXPECT_NE(view->scrollControllers().at(list), held);
    EXPECT_EQ(view->scrollControllers().at(list)->pixels(), 0);
}

// The page image at high zoom -------------------------------------------------------------------

// Coloured bands and texts, so samples across the page tell its parts apart.
const QString kBandedPage = uR"(Column(children: [
    Container(height: 120, color: const Color(0xFFC00000)),
    const Text('Olá, mundo', style: TextStyle(fontSize: 40)),
    Container(height: 160, color: const Color(0xFF0000C0)),
    const Text('Segunda linha', style: TextStyle(fontSize: 28)),
    Container(height: 90, color: const Color(0xFF00A000)),
  ]))"_s;

TEST_F(CanvasViewTest, PageImageStaysWithinTheViewportAtHighZoom)
{
    struct Case
    {
        std::optional<toolkit::Size> customSize; // the desktop when none
        QPointF offset;
        double ratio;
    };
    // At zoom 4 the 1440 × 900 desktop frame is 5760 × 3600, far larger than the 1200 × 800
    // viewport. The offsets put the frame's inside, its near corner and its far corner (ending at
    // 360, 300) in view, and the tall custom size its middle.
    const Case cases[] = {
        {std::nullopt, {-2000, -1000}, 1},
        {std::nullopt, {-2000, -1000}, 2},
        {std::nullopt, {300, 200}, 2},     // the frame's corner inside the viewport
        {std::nullopt, {-5400, -3300}, 2}, // its far corner
        {toolkit::Size{400, 6000}, {-200, -12000}, 2},
    };
    show(kBandedPage, {1200, 800});
    const double margin = CanvasView::pageImageMargin;
    for (const Case &c : cases) {
        if (c.customSize) {
            canvas.setCustomSize(*c.customSize);
        } else {
            canvas.setDevice(canvas::DeviceKind::desktop);
        }
        settle(); // the device's fit first
        atZoom(4, c.offset);
        const QImage &image = view->pageImage(c.ratio);
        const QSizeF whole = QSizeF(view->frameRect().size()) * c.ratio;
        EXPECT_FALSE(image.isNull()) << c.offset.x();
        // The image is at most the viewport plus pageImageMargin on each side, times the ratio. It
        // is also under a quarter of the whole frame's area, so it follows the viewport and not
        // the frame.
        EXPECT_LE(image.width(), std::ceil((1200 + 2 * margin) * c.ratio)) << c.offset.x();
        EXPECT_LE(image.height(), std::ceil((800 + 2 * margin) * c.ratio)) << c.offset.x();
        EXPECT_LT(image.width() * double(image.height()), whole.width() * whole.height() / 4)
            << c.offset.x();
        // The image covers the viewport's part of the frame's content.
        const QRectF placed(view->pageImageOrigin(), QSizeF(image.size()) / c.ratio);
        const QRectF content = view->frameRect().adjusted(4, 4, -4, -4);
        EXPECT_TRUE(placed.contains(content.intersected(QRectF(view->rect())))) << c.offset.x();
        // The shadow's blur is worked out, and kept, at a fraction of the zoomed frame.
        view->grab();
        const QImage &shadow = view->shadowImage();
        EXPECT_FALSE(shadow.isNull());
        // After a grab has painted it, the shadow image must be under a sixteenth of the frame's
        // area.
        EXPECT_LT(shadow.width() * double(shadow.height()),
                  view->frameRect().width() * view->frameRect().height() / 16)
            << c.offset.x();
    }
}

TEST_F(CanvasViewTest, ZoomedPannedPageMatchesTheWholePage)
{
    // The same page at zoom 2 in a canvas large enough that its image is the whole page.
    show(kBandedPage, {400, 300});
    // A second view and controller over the same editor, large enough at zoom 2 to hold the whole
    // page: 388 × 842 page pixels make a 776 × 1684 image.
    canvas::CanvasController wholeCanvas;
    CanvasView whole(editor, wholeCanvas);
    whole.resize(900, 1800);
    whole.show();
    QApplication::processEvents();
    wholeCanvas.setView({20, 20}, 2);
    whole.refresh();
    const QImage wholeImage = whole.grab().toImage();
    ASSERT_EQ(whole.pageImage(1).size(), (QSize(388, 842) * 2));

    const QPointF offsets[] = {{-100, -60}, {-300, -500}, {-420, -1500}, {150, 100}};
    for (const QPointF offset : offsets) {
        atZoom(2, offset);
        const QImage image = view->grab().toImage();
        EXPECT_LT(view->pageImage(1).height(), whole.pageImage(1).height()) << offset.y();
        const QRectF content = view->frameRect().adjusted(3, 3, -3, -3) & QRectF(view->rect());
        // shift maps a point of the small view onto the same page point in the large one.
        const QPoint shift = (whole.frameRect().topLeft() - view->frameRect().topLeft()).toPoint();
        QSet<QRgb> colors;
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                // Dividing by 8.5 keeps the ninth sample inside the content, giving 81 samples in
                // all.
                const QPoint at(int(content.left() + content.width() * i / 8.5),
                                int(content.top() + content.height() * j / 8.5));
                colors.insert(image.pixel(at));
                EXPECT_EQ(image.pixelColor(at), wholeImage.pixelColor(at + shift))
                    << offset.x() << "," << offset.y() << " at " << at.x() << "," << at.y();
            }
        }
        // The samples fell on different parts of the page, not on one band.
        if (offset.y() > -1000) {
            // Far down, the samples can all fall on one colour, so the spread is checked only
            // above −1000; the pixel match above still holds there.
            EXPECT_GE(colors.size(), 2) << offset.y();
        }
    }
}

TEST_F(CanvasViewTest, PansInsideTheMarginAndOverlayChangesReuseThePageImage)
{
    show(kBandedPage, {600, 500});
    // At zoom 4 the page image covers only part of the page, so a pan past its margin forces a new
    // render.
    atZoom(4, {-200, -600});
    view->repaint();
    const core::TeskNode &text = child(root(), 1);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        int renders;
    };
    // Pans by moving the offset at the current zoom.
    const auto panBy = [this](QPointF delta) {
        const canvas::CanvasState &state = canvas.state();
        canvas.setView({state.offset.dx + delta.x(), state.offset.dy + delta.y()}, state.zoom);
    };
    // Hover, selection and pans that stay within the margin reuse the image; after the second step
    // the net pan is (−160, 120). Going 600 further left leaves the margin, and a zoom or an edit
    // each render once.
    const Step steps[] = {
        {"hover", [&] { move(view->rectOf(text.id())->center()); }, 0},
        {"select", [&] { editor.select(text.id()); }, 0},
        {"small pan",
         [&] {
             panBy({40, -30});
         },
         0},
        {"pan back and on",
         [&] {
             panBy({-200, 150});
         },
         0},
        {"pan past the margin",
         [&] {
             panBy({-600, 0});
         },
         1},
        {"zoom",
         [&] {
             canvas.setView({-800, -600}, 3.5);
         },
         1},
        {"edit", [&] { editor.widgets().setProp(text.id(), u"#0"_s, u"'Outra'"_s); }, 1},
    };
    for (const Step &step : steps) {
        const int before = view->pageRenders();
        step.act();
        settle();
        // repaint paints at once, so any render a step needs is counted before the check.
        view->repaint();
        EXPECT_EQ(view->pageRenders() - before, step.renders) << step.name;
    }
}

} // namespace
} // namespace pavlune::canvas
