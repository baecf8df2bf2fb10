/*
 * Tests TreePanel, the list of the current page's widget tree. It covers row geometry, badges,
 * icon colours, selection and hover shared with the editor, repaint triggers, search, scroll
 * following, the node menu, and row drags and drops. TreePanelTest opens a page through
 * EditorWidgetTest and hosts a fresh panel beside a focusable widget in a shown window. settle()
 * runs the queued events through which the panel rebuilds its rows. Tests send synthesized mouse,
 * drag, help and key events to the list's viewport, then read rows(), rowParts() geometry, grabbed
 * pixels and editor state. shape() turns the page tree into one line, so edits can be compared as
 * strings.
 */
#include "features/tree/tree_panel.h"

#include "core/editor/editor_state.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "features/tree/node_menu.h"
#include "support/editor_widget_fixture.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "ui/look/tesk_colors.h"
#include "ui/widgets/search_field.h"

#include <QAbstractScrollArea>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::tree {
namespace {

using namespace Qt::StringLiterals;
using core::TeskNode;
using drag::DragPayload;

/// The subtree of `node` in one line: "Row[Text'a', Column[]]"; a Text shows its literal.
QString shape(const TeskNode &node)
{
    // Builds the line recursively. A Text adds the source of its "#0" prop in parentheses, and
    // children go in brackets, comma-separated. A Column with one Text('um') gives
    // "Column[Text('um')]", and a childless Column gives just "Column".
    QString text = node.type();
    if (node.type() == u"Text") {
        if (const core::TeskProp *first = node.prop(u"#0")) {
            text += u'(' + first->source().toString() + u')';
        }
    }
    QStringList children;
    for (const TeskNode &child : node.children()) {
        children << shape(child);
    }
    if (!children.isEmpty()) {
        text += u'[' + children.join(u", "_s) + u']';
    }
    return text;
}

/// Counts the paintings of a widget.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    // Returns false so that the paint still happens; the filter only observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

bool near(QColor a, QColor b, int tolerance = 40)
{
    // Sums the absolute red, green and blue differences and ignores alpha. For example, (255,0,0)
    // against (250,5,0) is 10, within the default 40.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           tolerance;
}

class TreePanelTest : public testing::EditorWidgetTest
{
protected:
    /// Opens a page whose build returns `expression` and shows a fresh panel over it.
    void open(const QString &expression)
    {
        // Each call replaces the host, so the old panel is destroyed and a new one is built over
        // the newly opened page.
        openPage(testing::pageClassSource(u"HomePage"_s, expression));
        makePanel();
    }

    void makePanel()
    {
        // The host owns the layout, the focus target and the panel. Resetting it destroys the
        // panel, which some tests rely on.
        host = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(host.get());
        // The panel is handed this widget as the place to move focus when a row is clicked. Its
        // fixed 20 pixels leave the rest of the 340-pixel width to the panel.
        focusTarget = new QWidget;
        focusTarget->setFocusPolicy(Qt::StrongFocus);
        panel = new TreePanel(editor, focusTarget);
        layout->addWidget(focusTarget);
        layout->addWidget(panel);
        focusTarget->setFixedWidth(20);
        host->resize(340, 300);
        host->show();
        // Rows are built from queued work, so the panel is settled before tests read them.
        settle();
    }

    /// Lets the queued work of the panel run.
    static void settle()
    {
        // Repeated passes also run events posted while earlier ones were handled.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
    }

    QWidget *viewport() const { return panel->list()->viewport(); }

    /// A mouse event of `type` at `point` of the list's viewport: `button` the one that
    /// changed (none for a move), `buttons` those down after it.
    void mouse(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The global position is mapped from the viewport so that handlers reading either position
        // agree.
        QMouseEvent event(type, point, viewport()->mapToGlobal(point), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }

    const TeskNode &node(const QString &id) const
    {
        // Throwing makes a missing id fail the test instead of dereferencing null.
        const TeskNode *found = editor.state().current()->root->find(id);
        if (!found) {
            throw std::runtime_error("no node " + id.toStdString());
        }
        return *found;
    }

    std::string shapeOfPage() const { return shape(*editor.state().current()->root).toStdString(); }

    // The index among the rows now listed. It is -1 for a node hidden by a collapsed ancestor or
    // by the search, which tests use to check absence.
    int indexOf(const QString &id)
    {
        const std::vector<TreeRow> &rows = panel->rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].node->id() == id) {
                return int(i);
            }
        }
        return -1;
    }

    /// A point `y` pixels below the top of `id`'s row, in its label.
    QPoint at(const QString &id, int y)
    {
        // Ten pixels into the label keeps clear of the chevron and the badges. Measuring y from
        // the row's top lets drop-zone cases be written as offsets.
        const TreePanel::RowParts parts = panel->rowParts(indexOf(id));
        return QPoint(parts.label.left() + 10, parts.row.top() + y);
    }

    /// Sends a drag of `payload` entering the list and moving to `point`; gives whether the
    /// row there would take the drop.
    bool dragOver(const DragPayload &payload, QPoint point)
    {
        // Enter alone sets no drop hover; the move is what chooses a row and zone. The mime data
        // outlives both synchronous sends.
        std::unique_ptr<QMimeData> data(drag::toMimeData(payload));
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        QDragEnterEvent enter(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        return move.isAccepted();
    }

    bool dropAt(const DragPayload &payload, QPoint point)
    {
        std::unique_ptr<QMimeData> data(drag::toMimeData(payload));
        // The drop goes to the same point; its acceptance tells whether the panel took it.
        QDropEvent drop(QPointF(point), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(viewport(), &drop);
        return drop.isAccepted();
    }

    /// Replaces the search text as typed keys do.
    void type(const QString &text)
    {
        ui::SearchField *field = panel->searchField();
        // Select-all plus Backspace empties the field, then each character is typed as a key, as a
        // user would. Empty text just clears it.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    /// Whether some pixel of `rect` in the list is (nearly) `colour`.
    bool drawsColour(const QRect &rect, QColor colour) const
    {
        // Renders the viewport and scans the rectangle's bounds inclusively. A tolerance of 12
        // allows only slight antialiasing.
        const QImage image = viewport()->grab().toImage();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (near(image.pixelColor(x, y), colour, 12)) {
                    return true;
                }
            }
        }
        return false;
    }

    QColor pixel(QPoint point) const { return viewport()->grab().toImage().pixelColor(point); }

    // Only host is owned here; focusTarget and panel are raw pointers into the host's children.
    std::unique_ptr<QWidget> host;
    QWidget *focusTarget = nullptr;
    TreePanel *panel = nullptr;
};

const QString kRowPage = uR"(Scaffold(
      body: Row(children: [
        Column(children: [Text('um')]),
        GestureDetector(onTap: () {}, child: ElevatedButton(onPressed: null, child: Text('ok'))),
        Center(child: Text('centro')),
      ]),
    ))"_s;
// Ids follow the slot path from the root. The Scaffold is the root with id "HomePage". The
// GestureDetector (kWrapper) has no row of its own and shows on kButton's row, so this page lists
// 8 rows.
const QString kRow = u"HomePage/body"_s;
const QString kColumn = u"HomePage/body/children.0"_s;
const QString kOne = u"HomePage/body/children.0/children.0"_s;
const QString kWrapper = u"HomePage/body/children.1"_s;
const QString kButton = u"HomePage/body/children.1/child"_s;
const QString kCentred = u"HomePage/body/children.2/child"_s;

TEST_F(TreePanelTest, WithoutAClassOnlyTheHintShows)
{
    // With no page open, the panel shows only the hint.
    makePanel();
    EXPECT_TRUE(panel->emptyText()->isVisible());
    EXPECT_EQ(panel->emptyText()->text(), u"Selecione uma página para editar."_s);
    EXPECT_FALSE(panel->list()->isVisible());
    EXPECT_FALSE(panel->searchField()->isVisible());
    EXPECT_TRUE(panel->rows().empty());

    // Opening a page after the panel exists switches it to the list once queued work runs.
    openPage(testing::pageClassSource(u"HomePage"_s, u"Text('a')"_s));
    settle();
    EXPECT_FALSE(panel->emptyText()->isVisible());
    EXPECT_TRUE(panel->list()->isVisible());
    EXPECT_EQ(panel->searchField()->placeholderText(), u"Pesquisar na árvore"_s);
    EXPECT_EQ(panel->rows().size(), 1u);
}

TEST_F(TreePanelTest, RowsAreIndentedByDepthUpToALimit)
{
    QString expression = u"Text('fundo')"_s;
    // 21 Paddings around one Text give 22 rows at depths 0 to 21.
    for (int i = 0; i < 21; ++i) {
        expression = u"Padding(padding: EdgeInsets.zero, child: "_s + expression + u")"_s;
    }
    open(expression);
    ASSERT_EQ(panel->rows().size(), 22u);
    const struct
    {
        int depth;
        int indent;
    } cases[] = {{0, 4}, {1, 14}, {2, 24}, {14, 144}, {15, 154}, {16, 154}, {20, 154}};
    for (const auto &c : cases) {
        const TreePanel::RowParts parts = panel->rowParts(c.depth);
        EXPECT_EQ(panel->rows()[std::size_t(c.depth)].depth, c.depth);
        EXPECT_EQ(parts.chevron.left() - parts.row.left() - TreePanel::kEdge, c.indent) << c.depth;
        EXPECT_EQ(parts.icon.left(), parts.chevron.left() + TreePanel::kChevronBox) << c.depth;
        EXPECT_EQ(parts.label.left(), parts.icon.right() + 1 + TreePanel::kLabelGap) << c.depth;
        EXPECT_EQ(parts.row.height(), kRowHeight);
        // Here each depth has exactly one row, so the row's top is padding plus depth times the
        // row height.
        EXPECT_EQ(parts.row.top(), TreePanel::kListPadding + c.depth * kRowHeight);
    }
    // The last row has no children: no chevron box to click.
    EXPECT_TRUE(panel->rowParts(21).chevron.isEmpty());
}

TEST_F(TreePanelTest, BadgesShowAnimationsPageLoadActionsAndTheEye)
{
    // One stateful page carries every badge source. A post-frame callback in initState gives the
    // root the page-load badge, animateOnPageLoad gives an animation, and tap handlers and
    // onPressed give actions. Visibility(false), the ternary and the collection-if give eyes. The
    // GestureDetector folds into Text 'b's row, so twelve rows result.
    openPage(uR"(import 'package:flutter/material.dart';
import 'package:flutter/scheduler.dart';

class HomePage extends StatefulWidget {
  const HomePage({super.key});

  @override
  State<HomePage> createState() => _HomePageState();
}

class _HomePageState extends State<HomePage> {
  @override
  void initState() {
    super.initState();
    SchedulerBinding.instance.addPostFrameCallback((_) async {
      debugPrint('carregou');
    });
  }

  @override
  Widget build(BuildContext context) {
    return Column(children: [
      Text('a').animateOnPageLoad(animationsMap['textOnPageLoadAnimation']!),
      GestureDetector(onTap: () { debugPrint('t'); }, child: Text('b')),
      Visibility(visible: false, child: Text('c')),
      ElevatedButton(onPressed: () {}, child: Text('d')),
      flag ? Text('e') : Text('f'),
      if (show) Text('g'),
    ]);
  }
}
)"_s);
    makePanel();
    using Kind = TreePanel::Badge::Kind;
    const struct
    {
        QString title;
        QString hint;
        std::vector<Kind> badges;
    } cases[] = {
        {u"Column"_s, {}, {Kind::pageLoad}},
        {u"Text"_s, u"\"a\""_s, {Kind::animation}},
        {u"Text"_s, u"\"b\""_s, {Kind::actions}},
        {u"Visibility"_s, {}, {Kind::eye}},
        {u"Text"_s, u"\"c\""_s, {}},
        {u"ElevatedButton"_s, {}, {Kind::actions}},
        {u"Text"_s, u"\"d\""_s, {}},
        {u"Se flag ?"_s, {}, {Kind::eye}},
        {u"Text"_s, u"(então)"_s, {}},
        {u"Text"_s, u"(senão)"_s, {}},
        {u"Se show"_s, {}, {Kind::eye}},
        {u"Text"_s, u"(então)"_s, {}},
    };
    // Copied, because rowParts calls below must not be read against a changing vector.
    const std::vector<TreeRow> rows = panel->rows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TreePanel::LabelSpans label = TreePanel::labelOf(*rows[i].node);
        EXPECT_EQ(label.title, cases[i].title) << i;
        EXPECT_EQ(label.hint.value_or(QString()), cases[i].hint) << i;
        std::vector<Kind> kinds;
        int right = 0;
        // Badges run left to right without overlap.
        for (const TreePanel::Badge &badge : panel->rowParts(int(i)).badges) {
            kinds.push_back(badge.kind);
            EXPECT_GE(badge.rect.left(), right) << i;
            right = badge.rect.right();
        }
        EXPECT_EQ(kinds, cases[i].badges) << i;
    }
    // The badges sit at the right end; the label takes the rest.
    const TreePanel::RowParts root = panel->rowParts(0);
    EXPECT_EQ(root.badges.front().tooltip, u"Tem ações ao carregar"_s);
    // The label ends where the first badge starts. The page-load badge stops 4 pixels short of the
    // row's end, while the eye reaches the row's last pixel.
    EXPECT_EQ(root.label.right() + 1, root.badges.front().rect.left());
    EXPECT_EQ(root.badges.front().rect.right() + 1 + 4, root.row.right() + 1);
    EXPECT_EQ(panel->rowParts(1).badges.front().tooltip, u"Tem animação"_s);
    // The actions bolt carries no tooltip.
    EXPECT_TRUE(panel->rowParts(2).badges.front().tooltip.isEmpty());
    EXPECT_EQ(panel->rowParts(3).badges.back().rect.right(), root.row.right());

    // The tooltips show over their badges; the bolt and the label have none.
    const struct
    {
        QPoint point;
        QString tooltip;
    } tips[] = {
        // First those without one: a hidden tip stays on screen a moment.
        {panel->rowParts(2).badges.front().rect.center(), {}},
        {panel->rowParts(1).label.center(), {}},
        {root.badges.front().rect.center(), u"Tem ações ao carregar"_s},
        {panel->rowParts(1).badges.front().rect.center(), u"Tem animação"_s},
        {panel->rowParts(3).badges.back().rect.center(),
         u"Escondido no canvas — clique para mostrar"_s},
    };
    for (const auto &tip : tips) {
        QHelpEvent help(QEvent::ToolTip, tip.point, viewport()->mapToGlobal(tip.point));
        QApplication::sendEvent(viewport(), &help);
        // Compares the visible tip's text, or empty when no tip is shown.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), tip.tooltip);
    }
    // Hidden so no tip carries over into later tests.
    QToolTip::hideText();
}

TEST_F(TreePanelTest, KindIconsTakeTheirKindsColour)
{
    // One row of each kind: a plain widget, a ternary, a for element, and an expression that is
    // not a widget constructor.
    open(uR"(Column(children: [
        Text('a'),
        flag ? Text('e') : Text('f'),
        for (final item in items) Text(item),
        Navigator.of(context).widget,
      ]))"_s);
    const ui::TeskColors &colors = ui::TeskColors::of(panel);
    const QColor flow = QColor::fromRgba(0xFFE3B341);
    const struct
    {
        QString id;
        QColor colour;
    } cases[] = {
        {u"HomePage/children.0"_s, colors.textMuted},
        {u"HomePage/children.1"_s, flow},
        {u"HomePage/children.2"_s, flow},
        {u"HomePage/children.3"_s, colors.hint},
    };
    for (const auto &c : cases) {
        const QRect icon = panel->rowParts(indexOf(c.id)).icon;
        EXPECT_TRUE(drawsColour(icon, c.colour)) << c.id.toStdString();
        // The greys blend into each other at a glyph's edges; the flow colour stands apart.
        EXPECT_EQ(drawsColour(icon, flow), c.colour == flow) << c.id.toStdString();
    }
}

TEST_F(TreePanelTest, TheEyeShowsAndSwitchesWhatTheCanvasDraws)
{
    // The ternary starts on its then-branch and the collection-if starts shown, while
    // Visibility(visible: false) starts hidden.
    open(uR"(Column(children: [
        flag ? Text('e') : Text('f'),
        if (show) Text('g'),
        Visibility(visible: false, child: Text('c')),
      ]))"_s);
    const QString ternary = u"HomePage/children.0"_s;
    const QString onlyIf = u"HomePage/children.1"_s;
    const QString visibility = u"HomePage/children.2"_s;
    const struct
    {
        QString id;
        bool shown;
        QString tooltip;
        QString tooltipAfterClick;
    } cases[] = {
        {ternary, true, u"Canvas mostra o \"então\" — clique para o \"senão\""_s,
         u"Canvas mostra o \"senão\" — clique para o \"então\""_s},
        {onlyIf, true, u"Visível no canvas — clique para esconder"_s,
         u"Escondido no canvas — clique para mostrar"_s},
        {visibility, false, u"Escondido no canvas — clique para mostrar"_s,
         u"Visível no canvas — clique para esconder"_s},
    };
    // Snapshots proving the eye click neither selects nor edits the file.
    const std::optional<QString> selectedBefore = editor.state().selectedId;
    const int revision = editor.state().revision;
    for (const auto &c : cases) {
        const int index = indexOf(c.id);
        ASSERT_GE(index, 0) << c.id.toStdString();
        const TreePanel::Badge eye = panel->rowParts(index).badges.back();
        ASSERT_EQ(eye.kind, TreePanel::Badge::Kind::eye);
        EXPECT_EQ(eye.rect.width(), 26);
        EXPECT_EQ(panel->eyeShown(node(c.id)), c.shown);
        EXPECT_EQ(eye.tooltip, c.tooltip);
        // Shown: the open eye in the accent colour; hidden: the crossed eye, muted.
        EXPECT_EQ(drawsColour(eye.rect, ui::TeskColors::of(panel).accent), c.shown);

        testing::click(viewport(), eye.rect.center());
        settle();
        // A click stores the flipped value in previewVisibility under the node's id, and the
        // tooltip follows it.
        const bool *choice = editor.state().previewVisibility.find(c.id);
        ASSERT_TRUE(choice) << c.id.toStdString();
        EXPECT_EQ(*choice, !c.shown);
        EXPECT_EQ(panel->rowParts(index).badges.back().tooltip, c.tooltipAfterClick);
    }
    // The eye only switches the canvas: no selection, no file change.
    EXPECT_EQ(editor.state().selectedId, selectedBefore);
    EXPECT_EQ(editor.state().revision, revision);
}

TEST_F(TreePanelTest, ClicksSelectAndFocusTheEditorWhileTheChevronOnlyCollapses)
{
    open(kRowPage);
    const int columnRow = indexOf(kColumn);
    const std::size_t all = panel->rows().size();
    // Scaffold, Row, Column, Text 'um', the button row, Text 'ok', Center and Text 'centro'.
    ASSERT_EQ(all, 8u);

    // The chevron toggles the id in collapsed(), hiding Text 'um' without selecting the Column.
    testing::click(viewport(), panel->rowParts(columnRow).chevron.center());
    settle();
    EXPECT_TRUE(panel->collapsed().contains(kColumn));
    EXPECT_EQ(panel->rows().size(), all - 1);
    EXPECT_EQ(indexOf(kOne), -1);
    EXPECT_NE(editor.state().selectedId, kColumn);

    testing::click(viewport(), panel->rowParts(columnRow).chevron.center());
    settle();
    EXPECT_FALSE(panel->collapsed().contains(kColumn));
    EXPECT_EQ(panel->rows().size(), all);

    for (const QString &id : {kOne, kButton, kCentred}) {
        // A click anywhere on the row, the right end included.
        const TreePanel::RowParts parts = panel->rowParts(indexOf(id));
        // Two pixels inside the right end, so the click is on the row but away from the label.
        testing::click(viewport(), QPoint(parts.row.right() - 2, parts.row.center().y()));
        settle();
        EXPECT_EQ(editor.state().selectedId, id);
        EXPECT_EQ(host->focusWidget(), focusTarget);
        // Focus is cleared so the next iteration cannot pass on leftover focus.
        focusTarget->clearFocus();
    }
}

TEST_F(TreePanelTest, SelectionAndHoverAreDrawnAndSharedWithTheCanvas)
{
    open(kRowPage);
    const ui::TeskColors &colors = ui::TeskColors::of(panel);

    // A selected wrapper is shown on its child's row.
    editor.select(kWrapper);
    settle();
    const TreePanel::RowParts button = panel->rowParts(indexOf(kButton));
    EXPECT_EQ(pixel(QPoint(0, button.row.center().y())), colors.accent);
    EXPECT_EQ(pixel(QPoint(button.row.right() - 2, button.row.center().y())), colors.selected);

    // The pointer over a row makes its node the hovered one, for the canvas too.
    mouse(QEvent::MouseMove, at(kCentred, 12), Qt::NoButton, Qt::NoButton);
    // A pointer move writes the editor's hovered id, which the canvas reads too.
    EXPECT_EQ(editor.hoveredId.value(), kCentred);
    const TreePanel::RowParts centred = panel->rowParts(indexOf(kCentred));
    EXPECT_EQ(pixel(QPoint(centred.row.right() - 2, centred.row.center().y())), colors.hover);

    // The canvas hovers another node: the row follows, the old one clears.
    editor.hoveredId.set(kOne);
    const TreePanel::RowParts one = panel->rowParts(indexOf(kOne));
    EXPECT_EQ(pixel(QPoint(one.row.right() - 2, one.row.center().y())), colors.hover);
    EXPECT_NE(pixel(QPoint(centred.row.right() - 2, centred.row.center().y())), colors.hover);

    // Leaving the list clears the hover only when it is still the row's.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport(), &leave);
    // The hover now belongs to the canvas, so leaving the list keeps kOne. After a pointer move
    // takes it back, leaving clears it.
    EXPECT_EQ(editor.hoveredId.value(), kOne);
    mouse(QEvent::MouseMove, at(kCentred, 12), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(editor.hoveredId.value(), kCentred);
    QApplication::sendEvent(viewport(), &leave);
    EXPECT_EQ(editor.hoveredId.value(), std::nullopt);
}

// Counts paint events on the viewport around each change. View and code toggles, and a hover of an
// id with no row, draw nothing. Selection, hover, canvas visibility and a text edit do draw.
TEST_F(TreePanelTest, RedrawsOnlyForTheEditorValuesItShows)
{
    open(kRowPage);
    PaintCounter paints;
    viewport()->installEventFilter(&paints);
    settle();
    const struct
    {
        const char *change;
        std::function<void()> apply;
        bool redraws;
    } cases[] = {
        {"code view", [&] { editor.view().toggleCode(true); }, false},
        {"view", [&] { editor.view().setView(core::EditorView::code); }, false},
        {"hover of no row", [&] { editor.hoveredId.set(u"elsewhere"_s); }, false},
        {"selection", [&] { editor.select(kOne); }, true},
        {"hover", [&] { editor.hoveredId.set(kColumn); }, true},
        {"canvas visibility", [&] { editor.view().setPreviewVisibility(kColumn, false); }, true},
        {"text", [&] { editor.widgets().setProp(kOne, u"#0"_s, u"'dois'"_s); }, true},
    };
    for (const auto &c : cases) {
        const int before = paints.count;
        c.apply();
        settle();
        EXPECT_EQ(paints.count > before, c.redraws) << c.change;
    }
}

TEST_F(TreePanelTest, SearchFiltersTheRowsAndClearingBringsBackTheCollapsedView)
{
    open(kRowPage);
    // The Column is collapsed first, so the test can show that search ignores the collapse and
    // that clearing restores it.
    testing::click(viewport(), panel->rowParts(indexOf(kColumn)).chevron.center());
    settle();
    const std::size_t collapsedCount = panel->rows().size();
    // Matching is trimmed and case-insensitive, and each match brings its ancestors. "TEXT" lists
    // Text 'um' under the collapsed Column, and the GestureDetector still has no row of its own.
    const struct
    {
        QString query;
        QStringList ids;
    } cases[] = {
        {u" TEXT "_s,
         {u"HomePage"_s, kRow, kColumn, kOne, kButton, kButton + u"/child"_s,
          u"HomePage/body/children.2"_s, kCentred}},
        {u"centro"_s, {u"HomePage"_s, kRow, u"HomePage/body/children.2"_s, kCentred}},
        {u"body"_s, {u"HomePage"_s, kRow}},
        {u"xyz"_s, {}},
    };
    for (const auto &c : cases) {
        type(c.query);
        settle();
        QStringList ids;
        for (const TreeRow &row : panel->rows()) {
            ids << row.node->id();
        }
        EXPECT_EQ(ids, c.ids) << c.query.toStdString();
    }
    // The search is made non-empty again before the collapse is checked and the query cleared.
    type(u" text"_s);
    settle();
    // The collapsed row keeps its collapsed chevron while its children are listed.
    EXPECT_TRUE(panel->collapsed().contains(kColumn));
    type({});
    settle();
    EXPECT_EQ(panel->rows().size(), collapsedCount);
    EXPECT_EQ(indexOf(kOne), -1);
}

TEST_F(TreePanelTest, TheSelectionIsFollowedOpenedAndScrolledIntoView)
{
    // Sixty rows overflow the list, so the scroll bar has a range.
    QStringList items;
    for (int i = 0; i < 60; ++i) {
        items << u"Text('linha %1')"_s.arg(i);
    }
    open(u"Column(children: ["_s + items.join(u", "_s) + u"])"_s);
    QScrollBar *bar = panel->list()->verticalScrollBar();
    const int height = viewport()->height();
    ASSERT_GT(bar->maximum(), 0);
    const auto item = [](int i) {
        return u"HomePage/children.%1"_s.arg(i);
    };
    const auto expected = [&](int i) {
        // The row's top minus a third of the viewport's height, clamped to the scroll range. For
        // example, with a 270-pixel viewport, 90 is taken off the row's top.
        return std::clamp(indexOf(item(i)) * kRowHeight - height / 3, 0, bar->maximum());
    };
    const auto settleScroll = [&] {
        // The scroll animation is run to its end here rather than by Qt's animation timer,
        // which other suites of this program may leave stalled.
        const int target = panel->scrollTarget();
        if (auto *scroll = panel->findChild<QPropertyAnimation *>();
            scroll && scroll->state() == QAbstractAnimation::Running) {
            scroll->setCurrentTime(scroll->totalDuration());
        }
        EXPECT_EQ(bar->value(), target);
    };

    // A visible row: no scroll.
    editor.select(item(3));
    settle();
    // A target of 0 means no scroll was asked for.
    EXPECT_EQ(panel->scrollTarget(), 0);

    // A row below the visible part: scrolled to a third of the view from the top.
    editor.select(item(50));
    settle();
    EXPECT_EQ(panel->scrollTarget(), expected(50));
    settleScroll();

    // Cleared and selected again: already followed, not followed again.
    bar->setValue(0);
    editor.select(std::nullopt);
    settle();
    editor.select(item(50));
    settle();
    EXPECT_EQ(panel->scrollTarget(), 0);

    // Below a collapsed row: the row opens, and then the list scrolls to it.
    testing::click(viewport(), panel->rowParts(0).chevron.center());
    settle();
    ASSERT_EQ(panel->rows().size(), 1u);
    editor.select(item(40));
    settle();
    EXPECT_TRUE(panel->collapsed().isEmpty());
    EXPECT_EQ(panel->rows().size(), 61u);
    EXPECT_EQ(panel->scrollTarget(), expected(40));
}

// A row is in view only when the whole of it is, the list's padding above the rows counted.
TEST_F(TreePanelTest, ARowCutAtTheBottomIsScrolledIntoView)
{
    QStringList items;
    for (int i = 0; i < 40; ++i) {
        items << u"Text('linha %1')"_s.arg(i);
    }
    const QString row = u"HomePage/children.10"_s;
    const struct
    {
        const char *name;
        int hiddenPixels;
        bool scrolls;
    } cases[] = {
        {"the whole row in view", 0, false},
        {"two pixels of it below the view", 2, true},
        {"one pixel of it below the view", 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(u"Column(children: ["_s + items.join(u", "_s) + u"])"_s);
        // Sizes the list so its viewport ends exactly at row 10's bottom, minus hiddenPixels.
        // Cutting even one pixel of the row makes the selection scroll.
        const int wanted =
            TreePanel::kListPadding + (indexOf(row) + 1) * kRowHeight - c.hiddenPixels;
        // Grows or shrinks the host by the gap between the wanted and actual viewport heights.
        host->resize(host->width(), host->height() + wanted - viewport()->height());
        settle();
        ASSERT_EQ(viewport()->height(), wanted);
        ASSERT_EQ(panel->list()->verticalScrollBar()->value(), 0);
        editor.select(row);
        settle();
        EXPECT_EQ(panel->scrollTarget() > 0, c.scrolls);
    }
}

TEST_F(TreePanelTest, TheNodeMenuEnablesByWhereTheNodeSits)
{
    open(uR"(Scaffold(
      body: Row(children: [
        Column(children: [Text('um')]),
        GestureDetector(onTap: () {}, child: ElevatedButton(onPressed: null, child: Text('ok'))),
        Center(child: Text('centro')),
        flag ? Text('sim') : Text('não'),
        for (final item in items) Text(item),
        Navigator.of(context).widget,
      ]),
    ))"_s);
    editor.select(std::nullopt);
    // With nothing selected, no menu opens.
    EXPECT_EQ(showNodeMenu(panel, editor, QPoint(10, 10)), nullptr);

    const struct
    {
        QString id;
        QStringList disabled;
    } cases[] = {
        // The root sits in no list either.
        {u"HomePage"_s, {u"duplicate"_s, u"cut"_s, u"up"_s, u"down"_s, u"parent"_s, u"remove"_s}},
        {kCentred, {u"duplicate"_s, u"up"_s, u"down"_s}},
        {kColumn, {}},
        {kButton, {u"duplicate"_s, u"up"_s, u"down"_s}},
        {u"HomePage/body/children.3"_s, {u"unwrap"_s}},
        {u"HomePage/body/children.4"_s, {u"unwrap"_s}},
        {u"HomePage/body/children.5"_s, {u"unwrap"_s}},
    };
    for (const auto &c : cases) {
        editor.select(c.id);
        ASSERT_EQ(editor.state().selectedId, c.id);
        QMenu *menu = showNodeMenu(panel, editor, QPoint(10, 10));
        ASSERT_NE(menu, nullptr);
        QStringList values;
        QStringList disabled;
        int dividers = 0;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                ++dividers;
                continue;
            }
            values << action->data().toString();
            if (!action->isEnabled()) {
                disabled << action->data().toString();
            }
        }
        EXPECT_EQ(values.size(), 12);
        EXPECT_EQ(dividers, 3);
        EXPECT_EQ(disabled, c.disabled) << c.id.toStdString();
        // Closed so that menus do not pile up across cases.
        menu->close();
    }
}

TEST_F(TreePanelTest, TheNodeMenuRunsItsCommandsOnTheSelection)
{
    // Each case opens its own page. Removing the only Text leaves a childless Column, "down" swaps
    // two Texts, and "unwrap" replaces the Center with its Text.
    const struct
    {
        QString value;
        QString select;
        QString shape;
    } cases[] = {
        {u"duplicate"_s, kOne, u"Column[Text('um'), Text('um')]"_s},
        {u"remove"_s, kOne, u"Column"_s},
        {u"down"_s, u"HomePage/children.0"_s, u"Column[Text('dois'), Text('um')]"_s},
        {u"unwrap"_s, u"HomePage/children.1"_s, u"Column[Text('um'), Text('dois')]"_s},
    };
    for (const auto &c : cases) {
        // This page is used only by the unwrap case; the ternary below picks the page for each
        // case.
        const QString page = c.value == u"unwrap" || c.value == u"down"
                                 ? u"Column(children: [Text('um'), Center(child: Text('dois'))])"_s
                                 : u"Column(children: [Text('um')])"_s;
        open(c.value == u"down"     ? u"Column(children: [Text('um'), Text('dois')])"_s
             : c.value == u"unwrap" ? page
                                    : u"Column(children: [Text('um')])"_s);
        // kOne stands for the first Text of these one-level pages, whose id is
        // HomePage/children.0.
        const QString id = c.select == kOne ? u"HomePage/children.0"_s : c.select;
        const TreePanel::RowParts parts = panel->rowParts(indexOf(id));
        // A right button on the row selects it and opens the menu there.
        mouse(QEvent::MouseButtonPress, parts.row.center(), Qt::RightButton, Qt::RightButton);
        EXPECT_EQ(editor.state().selectedId, id);
        QMenu *menu = panel->findChild<QMenu *>();
        ASSERT_NE(menu, nullptr) << c.value.toStdString();
        for (QAction *action : menu->actions()) {
            if (action->data().toString() == c.value) {
                action->trigger();
            }
        }
        menu->close();
        settle();
        EXPECT_EQ(shapeOfPage(), c.shape.toStdString()) << c.value.toStdString();
    }
}

TEST_F(TreePanelTest, AMenuOutlivingItsPanelGoesWithIt)
{
    open(kRowPage);
    editor.select(kOne);
    // The menu is parented to the panel. Destroying the host deletes it, and the QPointer turns
    // null.
    const QPointer<QMenu> menu = showNodeMenu(panel, editor, QPoint(5, 5));
    ASSERT_TRUE(menu);
    host.reset();
    EXPECT_FALSE(menu);
}

TEST_F(TreePanelTest, RowDragsCarryTheOuterWrapperAndNeverTheRoot)
{
    open(kRowPage);
    // The root cannot be dragged.
    EXPECT_EQ(TreePanel::rowDrag(node(u"HomePage"_s)), std::nullopt);
    const struct
    {
        QString id;
        QString moveId;
        QString label;
    } cases[] = {
        {kColumn, kColumn, u"Column"_s},
        {kButton, kWrapper, u"ElevatedButton"_s},
        {kOne, kOne, u"Text"_s},
    };
    // A row drag is always a move, so source stays empty. The wrapped button moves its
    // GestureDetector while keeping the button's label.
    for (const auto &c : cases) {
        const auto drag = TreePanel::rowDrag(node(c.id));
        ASSERT_TRUE(drag) << c.id.toStdString();
        EXPECT_EQ(drag->first.moveId, c.moveId);
        EXPECT_EQ(drag->first.source, std::nullopt);
        EXPECT_EQ(drag->second, c.label);
    }
}

TEST_F(TreePanelTest, PressingAndMovingOnARowStartsItsDrag)
{
    open(kRowPage);
    const std::optional<QString> selected = editor.state().selectedId;
    const struct
    {
        QString row;
        std::optional<QString> moveId;
    } cases[] = {{kButton, kWrapper}, {kOne, kOne}, {u"HomePage"_s, std::nullopt}};
    for (const auto &c : cases) {
        const QPoint start = at(c.row, 12);
        // Two pixels past the platform's drag distance, so the move starts a drag.
        const QPoint end = start + QPoint(QApplication::startDragDistance() + 2, 0);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        // The drag the row handed to the platform, still there until the loop deletes it.
        QDrag *drag = viewport()->findChild<QDrag *>();
        EXPECT_EQ(drag != nullptr, c.moveId.has_value()) << c.row.toStdString();
        if (drag) {
            const auto payload = drag::payloadFrom(drag->mimeData());
            ASSERT_TRUE(payload);
            EXPECT_EQ(payload->moveId, c.moveId);
            // Deleted so that the next case's findChild cannot find this drag.
            delete drag;
        }
        EXPECT_EQ(panel->draggedId(), std::nullopt);
        // A press that became a drag selects nothing.
        EXPECT_EQ(editor.state().selectedId, selected);
    }
}

// A press belongs to the node its row showed: when the rows are made again before the button
// comes up (an edit elsewhere, an undo, a reload) and the row shows another node or is gone, the
// press neither drags nor selects; a change that keeps the node on its row keeps the press.
TEST_F(TreePanelTest, APressOnARowThatChangesUnderItDragsAndSelectsNothing)
{
    // The Column is removed after the press, which drops two rows and renumbers the Row's
    // children. kButton's row then shows another node, and kCentred's index falls past the end of
    // the rows.
    const struct
    {
        const char *name;
        QString pressed;
        bool removeColumn;
        bool move;
        bool dragged;
    } cases[] = {
        {"another node on the row: no drag", kButton, true, true, false},
        {"another node on the row: no selection", kButton, true, false, false},
        {"the row gone: no drag", kCentred, true, true, false},
        {"the row gone: no selection", kCentred, true, false, false},
        {"only the selection changed: the drag starts", kButton, false, true, true},
        {"only the selection changed: the click selects", kButton, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(kRowPage);
        const QPoint start = at(c.pressed, 12);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // Only the selection changes here, unless the case also removes the Column.
        editor.select(kColumn);
        if (c.removeColumn) {
            editor.widgets().removeSelected();
        }
        settle();
        const std::optional<QString> selected = editor.state().selectedId;
        const QPoint end =
            c.move ? start + QPoint(QApplication::startDragDistance() + 2, 0) : start;
        if (c.move) {
            mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        }
        mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QDrag *drag = viewport()->findChild<QDrag *>();
        if (c.move) {
            EXPECT_EQ(drag != nullptr, c.dragged);
            if (drag) {
                const auto payload = drag::payloadFrom(drag->mimeData());
                ASSERT_TRUE(payload);
                EXPECT_EQ(payload->moveId, kWrapper);
            }
            EXPECT_EQ(editor.state().selectedId, selected);
        } else {
            EXPECT_EQ(drag, nullptr);
            // A release without a move selects the pressed node only when its row still shows it;
            // otherwise the selection stays as it was.
            EXPECT_EQ(editor.state().selectedId, c.dragged ? std::optional(c.pressed) : selected);
        }
        delete drag;
    }
}

// The hover the pointer over a row set goes with the panel; one the canvas set stays.
TEST_F(TreePanelTest, APanelThatGoesTakesItsHoverWithIt)
{
    // Destroying the host clears a hover set by the pointer but keeps one set by the canvas. The
    // hover is reset after each case so the next starts clean.
    const struct
    {
        const char *name;
        bool byPointer;
        std::optional<QString> left;
    } cases[] = {
        {"set by the pointer over a row", true, std::nullopt},
        {"set elsewhere", false, kOne},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(kRowPage);
        if (c.byPointer) {
            mouse(QEvent::MouseMove, at(kOne, 12), Qt::NoButton, Qt::NoButton);
        } else {
            editor.hoveredId.set(kOne);
        }
        ASSERT_EQ(editor.hoveredId.value(), kOne);
        host.reset();
        EXPECT_EQ(editor.hoveredId.value(), c.left);
        editor.hoveredId.set(std::nullopt);
    }
}

TEST_F(TreePanelTest, DropsOnRowsInsertOrMoveWhereTheZoneSays)
{
    // Field order is source then move id. The palette inserts new source text, and moveButton
    // moves the GestureDetector.
    const DragPayload palette{u"Text('novo')"_s, std::nullopt};
    const DragPayload moveButton{std::nullopt, kWrapper};
    const QString start =
        u"Scaffold[Row[Column[Text('um')], GestureDetector[ElevatedButton[Text('ok')]], "
        "Center[Text('centro')]]]"_s;
    // On a row that can take children, the top band places before, the middle inside and the
    // bottom after. On a leaf, y 11 is before and y 12 is after. Some accepted drops leave the
    // page unchanged, like the one in the Center's single child slot. A move into its own subtree
    // or onto itself is refused and changes nothing, though the hover still records the row and
    // zone.
    const struct
    {
        QString name;
        QString page;
        DragPayload payload;
        QString row;
        int y;
        std::optional<DropZone> zone;
        bool accepted;
        QString shape;
    } cases[] = {
        {u"before a column in a row"_s, kRowPage, palette, kColumn, 5, DropZone::before, true,
         u"Scaffold[Row[Text('novo'), Column[Text('um')], GestureDetector[ElevatedButton[Text('ok')]], Center[Text('centro')]]]"_s},
        {u"inside the column"_s, kRowPage, palette, kColumn, 12, DropZone::inside, true,
         u"Scaffold[Row[Column[Text('um'), Text('novo')], GestureDetector[ElevatedButton[Text('ok')]], Center[Text('centro')]]]"_s},
        {u"after the column"_s, kRowPage, palette, kColumn, 20, DropZone::after, true,
         u"Scaffold[Row[Column[Text('um')], Text('novo'), GestureDetector[ElevatedButton[Text('ok')]], Center[Text('centro')]]]"_s},
        {u"upper half of a text"_s, kRowPage, palette, kOne, 11, DropZone::before, true,
         u"Scaffold[Row[Column[Text('novo'), Text('um')], GestureDetector[ElevatedButton[Text('ok')]], Center[Text('centro')]]]"_s},
        {u"lower half of a text"_s, kRowPage, palette, kOne, 12, DropZone::after, true,
         u"Scaffold[Row[Column[Text('um'), Text('novo')], GestureDetector[ElevatedButton[Text('ok')]], Center[Text('centro')]]]"_s},
        {u"a text in a single-child slot"_s, kRowPage, palette, kCentred, 5, DropZone::before, true,
         start},
        {u"the wrapped button moves with its wrapper"_s, kRowPage, moveButton, kColumn, 5,
         DropZone::before, true,
         u"Scaffold[Row[GestureDetector[ElevatedButton[Text('ok')]], Column[Text('um')], Center[Text('centro')]]]"_s},
        {u"before the wrapped button"_s, kRowPage, palette, kButton, 3, DropZone::before, true,
         u"Scaffold[Row[Column[Text('um')], Text('novo'), GestureDetector[ElevatedButton[Text('ok')]], Center[Text('centro')]]]"_s},
        {u"a row into its own subtree"_s, kRowPage, DragPayload{std::nullopt, kRow}, kColumn, 12,
         DropZone::inside, false, start},
        {u"a row onto itself"_s, kRowPage, DragPayload{std::nullopt, kColumn}, kColumn, 20,
         DropZone::after, false, start},
        {u"before a column in a body"_s, u"Scaffold(body: Column(children: [Text('a')]))"_s,
         palette, kRow, 5, DropZone::before, true, u"Scaffold[Column[Text('a'), Text('novo')]]"_s},
        {u"inside the root"_s, u"Column(children: [Text('a')])"_s, palette, u"HomePage"_s, 12,
         DropZone::inside, true, u"Column[Text('a'), Text('novo')]"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        open(c.page);
        const QPoint point = at(c.row, c.y);
        EXPECT_EQ(dragOver(c.payload, point), c.accepted);
        // A hover is recorded even for a refused drag, and the drop clears it.
        ASSERT_TRUE(panel->dropHover());
        EXPECT_EQ(panel->dropHover()->first, c.row);
        EXPECT_EQ(panel->dropHover()->second, c.zone);
        EXPECT_EQ(dropAt(c.payload, point), c.accepted);
        EXPECT_EQ(panel->dropHover(), std::nullopt);
        settle();
        EXPECT_EQ(shapeOfPage(), c.shape.toStdString());
    }
}

TEST_F(TreePanelTest, ADropWithoutAHoverGoesInside)
{
    // Only an enter is sent, so no zone has been chosen; the drop appends the new Text to the
    // Column's children.
    open(kRowPage);
    // The lower band would place it after the column; with no move seen (the drag entered
    // and dropped at once) it goes inside.
    const DragPayload payload{u"Text('novo')"_s, std::nullopt};
    std::unique_ptr<QMimeData> data(drag::toMimeData(payload));
    QDragEnterEvent enter(at(kColumn, 20), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enter);
    ASSERT_EQ(panel->dropHover(), std::nullopt);
    EXPECT_TRUE(dropAt(payload, at(kColumn, 20)));
    settle();
    EXPECT_EQ(shape(node(kColumn)).toStdString(), "Column[Text('um'), Text('novo')]");
}

TEST_F(TreePanelTest, DropFeedbackIsDrawnAndRedrawnOnlyWhenRowOrZoneChange)
{
    open(kRowPage);
    const ui::TeskColors &colors = ui::TeskColors::of(panel);
    const DragPayload payload{u"Text('novo')"_s, std::nullopt};
    const TreePanel::RowParts column = panel->rowParts(indexOf(kColumn));
    const int x = column.label.center().x();

    // The before zone draws an accent line along the row's top, and the after zone along its
    // bottom. The inside zone outlines all four edges, checked with the default tolerance.
    dragOver(payload, at(kColumn, 3));
    EXPECT_EQ(pixel(QPoint(x, column.row.top())), colors.accent);
    EXPECT_NE(pixel(QPoint(x, column.row.bottom())), colors.accent);
    dragOver(payload, at(kColumn, 21));
    EXPECT_EQ(pixel(QPoint(x, column.row.bottom())), colors.accent);
    EXPECT_NE(pixel(QPoint(x, column.row.top())), colors.accent);
    dragOver(payload, at(kColumn, 12));
    for (const QPoint edge :
         {QPoint(x, column.row.top()), QPoint(0, column.row.center().y()),
          QPoint(x, column.row.bottom()), QPoint(column.row.right(), column.row.center().y())}) {
        EXPECT_TRUE(near(pixel(edge), colors.accent)) << edge.x() << "," << edge.y();
    }

    PaintCounter paints;
    viewport()->installEventFilter(&paints);
    settle();
    const int before = paints.count;
    // All four offsets stay in the inside zone, so the same row and zone cause no repaint. At 19
    // the zone becomes after and the list repaints.
    for (int y : {9, 10, 14, 16}) {
        dragOver(payload, at(kColumn, y));
    }
    settle();
    EXPECT_EQ(paints.count, before);
    dragOver(payload, at(kColumn, 19));
    settle();
    EXPECT_GT(paints.count, before);

    // Leaving clears the hover and its drawn line.
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport(), &leave);
    EXPECT_EQ(panel->dropHover(), std::nullopt);
    EXPECT_NE(pixel(QPoint(x, column.row.bottom())), colors.accent);
}

} // namespace
} // namespace pavlune::tree
