/*
 * Builds and drives the outline panel. TreePanel holds a snapshot of the editor state and flattens
 * the current class's node tree into rows, applying the collapsed ids and the search text. It also
 * lays out each row's chevron, icon, label and badges. TreeList, the scroll area it owns, paints
 * only the rows in the dirty rectangle and turns mouse and drag events into controller calls.
 * Editor changes only mark the rows dirty, and they are rebuilt lazily through ensureRows, which
 * painting, hit testing and rowParts call first. Hover is shared with the canvas through the
 * controller's hoveredId.
 */
#include "features/tree/tree_panel.h"

#include "base/select.h"
#include "core/actions/widget_events.h"
#include "core/editor/editor_controller.h"
#include "core/editor/editor_state.h"
#include "core/editor/flow_commands.h"
#include "core/editor/view_commands.h"
#include "core/model/tesk_node.h"
#include "features/interpreter/preview_visibility.h"
#include "features/tree/node_menu.h"
#include "ui/kit/guarded.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/search_field.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace pavlune::tree {

using core::TeskNode;
using core::TeskNodeKind;

namespace {

constexpr int kEyeSize = 14;
constexpr int kEyePadding = 6;
constexpr int kBadgeSize = 13;
constexpr int kAnimationBadge = 14;
constexpr double kTitlePixels = 12;
constexpr double kSmallPixels = 11;
constexpr double kDraggedOpacity = 0.4;
constexpr QRgb kFlowColour = 0xFFE3B341;

// Picks the icon tint by node kind: custom widgets use the theme's icon colour, conditionals and
// loops share one fixed flow colour, opaque nodes the hint colour, and every other kind the muted
// text colour.
QColor kindColour(const TeskNode &node, const ui::TeskColors &colors)
{
    switch (node.kind()) {
    case TeskNodeKind::customWidget:
        return colors.icon;
    case TeskNodeKind::conditional:
    case TeskNodeKind::loop:
        return QColor::fromRgba(kFlowColour);
    case TeskNodeKind::opaque:
        return colors.hint;
    default:
        return colors.textMuted;
    }
}

// The badge depends on the node that owns the node's gesture, not on the node itself; a node with
// no gesture owner has no actions badge.
bool hasActions(const TeskNode &node)
{
    const TeskNode *owner = core::WidgetEvents::gestureOwner(node);
    return owner && !core::WidgetEvents::actionsOf(*owner).empty();
}

/// A square of `size` centred vertically in `row`, its left edge at `left`.
QRect iconBox(const QRect &row, int left, int size)
{
    // Example: a row at top 40, height 24 and size 14 gives top 40 + (24 - 14) / 2 = 45; an odd
    // difference leaves the extra pixel below the square.
    return QRect(left, row.top() + (row.height() - size) / 2, size, size);
}

} // namespace

/// The row list: a scroll area that draws only the visible rows and takes the mouse and the
/// drags on behalf of the panel.
class TreeList final : public QAbstractScrollArea
{
public:
    // Drops are accepted on both the scroll area and its viewport. Mouse tracking is on so that
    // moves with no button held reach mouseMoveEvent and can update the hover.
    explicit TreeList(TreePanel &panel) : QAbstractScrollArea(&panel), m_panel(panel)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        viewport()->setMouseTracking(true);
        viewport()->setAutoFillBackground(false);
        // One wheel or arrow step scrolls exactly one row.
        verticalScrollBar()->setSingleStep(kRowHeight);
    }

    /// Takes back the hovered id the pointer over a row set, so that the canvas does not keep
    /// outlining a node nobody hovers any more.
    void clearHover() { hover(std::nullopt); }

protected:
    // Rows are placed from the scroll bar's value at paint time, so a scroll repaints the viewport
    // instead of shifting its pixels.
    void scrollContentsBy(int, int) override { viewport()->update(); }
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // The scroll range depends on the viewport height, so it is worked out again on every
        // resize.
        m_panel.updateScrollRange();
    }
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void hover(const std::optional<QString> &id);
    void paintRow(QPainter &painter, int index);

    TreePanel &m_panel;
    /// The row whose node the pointer made the hovered one.
    std::optional<QString> m_hovering;
    /// Where the left button went down, on which row and node, and the state that row was
    /// made from (held, so that the node's address names no other node meanwhile).
    struct Press
    {
        QPoint at;
        // Stays -1 only in a default Press; a press is recorded only over a row, so a stored index
        // is never negative.
        int index = -1;
        const TeskNode *node = nullptr;
        std::shared_ptr<const core::EditorState> state;
    };
    std::optional<Press> m_press;
    /// The pressed row, while it still shows the pressed node; the rows may have been made
    /// again since the press (an edit, an undo, a reload), and then the press is dropped.
    std::optional<int> pressedRow();
};

// --- The panel -----------------------------------------------------------------------------

TreePanel::TreePanel(core::EditorController &editor, QWidget *editorFocus, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_editorAlive(this, &editor), m_editorFocus(editorFocus)
{
    // Page 0 of the stack is the empty text and page 1 the search field over the list; rebuild
    // switches between them by whether there is a root.
    m_stack = new QStackedWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    m_empty = new QLabel(u"Selecione uma página para editar."_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("role", u"small"_s);
    m_stack->addWidget(m_empty);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An edit of the search only stores the text and marks the rows dirty; the filtering happens
    // in flattenTree on the next rebuild.
    m_search = new ui::SearchField(u"Pesquisar na árvore"_s, [this](const QString &text) {
        m_query = text;
        markDirty();
    });
    auto *searchBox = new QVBoxLayout;
    searchBox->setContentsMargins(8, 8, 8, 2);
    searchBox->addWidget(m_search);
    column->addLayout(searchBox);
    m_list = new TreeList(*this);
    column->addWidget(m_list, 1);
    m_stack->addWidget(content);

    // The animation drives the scroll bar's value property, so scrollToRow only sets its start and
    // end. While it runs, scrollTarget reports the end value.
    m_scroll = new QPropertyAnimation(m_list->verticalScrollBar(), "value", this);
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);

    // The eye badges read previewVisibility, so a change of preview choices must rebuild and
    // repaint just like an edit or a class switch.
    select(
        editor, this,
        [](const core::EditorState &s) {
            return std::make_tuple(s.revision, s.currentClass, s.previewVisibility);
        },
        [this] { markDirty(); });
    // The highlighted row and the scroll-to-selection both come from rebuild, so a selection
    // change also marks the rows dirty.
    select(
        editor, this, [](const core::EditorState &s) { return s.selectedId; },
        [this] { markDirty(); });
    // A hover change repaints the rows of the old and the new hovered node, nothing else.
    select(editor.hoveredId, m_list, std::identity{},
           [this, last = editor.hoveredId.value()](const std::optional<QString> &id) mutable {
               if (last) {
                   updateRow(*last);
               }
               if (id) {
                   updateRow(*id);
               }
               last = id;
           });
    // Built at once so the first paint and any early rows() call see the current state.
    rebuild();
}

TreePanel::~TreePanel()
{
    // clearHover writes to the controller's hoveredId, so it is skipped once the controller has
    // been destroyed.
    if (m_editorAlive) {
        m_list->clearHover();
    }
}

QAbstractScrollArea *TreePanel::list() const
{
    return m_list;
}

void TreePanel::markDirty()
{
    // The rows are built again on the next turn, or sooner when something reads them.
    m_dirty = true;
    // The deferred call goes through ensureRows, so if a reader has already rebuilt, it finds
    // m_dirty false and does nothing.
    m_rebuild.request();
}

void TreePanel::ensureRows()
{
    if (m_dirty) {
        rebuild();
    }
}

const std::vector<TreeRow> &TreePanel::rows()
{
    ensureRows();
    return m_rows;
}

void TreePanel::rebuild()
{
    m_dirty = false;
    // m_rows points into the nodes of this snapshot, so m_state must be replaced together with the
    // rows and kept as long as they are used.
    m_state = m_editor.snapshot();
    const core::WidgetClassInfo *info = m_state->current();
    m_root = info ? info->root.get() : nullptr;
    // With no class or no root the rows are empty, and the stack shows the empty text.
    m_rows = m_root ? flattenTree(*m_root, m_collapsed, m_query) : std::vector<TreeRow>{};
    // The page-load registration is read from the file's text: only again when it changed.
    const std::pair<int, std::optional<QString>> textKey{m_state->revision, m_state->currentClass};
    // m_pageLoadKey starts empty, so the first rebuild always reads it. Rebuilds for search,
    // collapse or selection keep the same key and skip the read.
    if (m_pageLoadKey != textKey) {
        m_pageLoadKey = textKey;
        const std::optional<core::PageLoad> load =
            m_root ? m_editor.flows().pageLoad() : std::nullopt;
        // A page-load registration without a call counts as none, and the root gets no badge.
        m_hasPageLoad = load && load->call() != nullptr;
    }
    m_shown = shownSelection(*m_state);
    m_stack->setCurrentIndex(m_root ? 1 : 0);
    updateScrollRange();
    m_list->viewport()->update();

    // Only a selection that differs from the last one followed is scrolled to, so rebuilds for
    // edits or searches don't pull a list the user scrolled back to it. The call is posted so it
    // runs after this rebuild has set the range.
    if (m_shown && m_shown != m_followedId) {
        m_followedId = m_shown;
        QTimer::singleShot(0, this, [this, id = *m_shown] { followSelection(id); });
    }
}

void TreePanel::updateScrollRange()
{
    QScrollBar *bar = m_list->verticalScrollBar();
    const int height = m_list->viewport()->height();
    // The content height is the padding above and below plus one row height per row. For example,
    // 30 rows of 24 pixels with padding 4 give 728; in a 500-pixel viewport the maximum offset is
    // 228. Content shorter than the viewport gives a range of 0.
    const int content = 2 * kListPadding + int(m_rows.size()) * kRowHeight;
    bar->setRange(0, std::max(0, content - height));
    // At least 1, so a viewport of zero height still gets a valid page step.
    bar->setPageStep(std::max(1, height));
}

void TreePanel::followSelection(const QString &id)
{
    bool opened = false;
    // A collapsed id is opened when `id` starts with it followed by '/'. For example, a collapsed
    // "a/b" is opened for "a/b/c" but not for "a/bc". The iterator comes from erase so that
    // removing entries doesn't break the loop.
    for (auto it = m_collapsed.begin(); it != m_collapsed.end();) {
        if (id.startsWith(*it + u'/')) {
            it = m_collapsed.erase(it);
            opened = true;
        } else {
            ++it;
        }
    }
    if (opened) {
        // The opened rows are laid out first; the scroll comes on the next turn.
        rebuild();
        QTimer::singleShot(0, this, [this, id] { scrollToRow(id); });
        return;
    }
    scrollToRow(id);
}

void TreePanel::scrollToRow(const QString &id)
{
    ensureRows();
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&](const TreeRow &row) { return row.node->id() == id; });
    if (found == m_rows.end()) {
        return;
    }
    QScrollBar *bar = m_list->verticalScrollBar();
    const int top = int(found - m_rows.begin()) * kRowHeight;
    const int offset = bar->value();
    const int height = m_list->viewport()->height();
    // The rows start below the list's padding.
    if (kListPadding + top >= offset && kListPadding + top + kRowHeight <= offset + height) {
        // A row that is already fully visible is not scrolled to.
        return;
    }
    // Aims to put the row about a third of the way down. Example: row 40 with 24-pixel rows has
    // top 960; in a 600-pixel viewport that targets 960 - 200 = 760, clamped to the scroll range.
    const int target = std::clamp(top - height / 3, 0, bar->maximum());
    // Stopping first makes a new scroll start from the current offset when an earlier one is still
    // running.
    m_scroll->stop();
    m_scroll->setStartValue(offset);
    m_scroll->setEndValue(target);
    m_scroll->start();
}

int TreePanel::scrollTarget() const
{
    if (m_scroll->state() == QAbstractAnimation::Running) {
        return m_scroll->endValue().toInt();
    }
    return m_list->verticalScrollBar()->value();
}

void TreePanel::toggleCollapsed(const QString &id)
{
    // QSet::remove returns whether it removed, so one lookup decides between expanding and
    // collapsing.
    if (!m_collapsed.remove(id)) {
        m_collapsed.insert(id);
    }
    markDirty();
    // Rebuilt right away rather than on the next turn, so the clicked row and any read that
    // follows see the new rows.
    ensureRows();
}

void TreePanel::setDropHover(std::optional<std::pair<QString, DropZone>> hover)
{
    // An unchanged hover does nothing, so the stream of drag-move events over one zone causes no
    // repaints.
    if (hover == m_dropHover) {
        return;
    }
    const std::optional<std::pair<QString, DropZone>> old = std::exchange(m_dropHover, hover);
    if (old) {
        updateRow(old->first);
    }
    // The new row repaints only when it is a different row. A zone change on the same row is
    // already covered by repainting the old entry.
    if (m_dropHover && (!old || old->first != m_dropHover->first)) {
        updateRow(m_dropHover->first);
    }
}

QRect TreePanel::rowRect(int index) const
{
    // Rows are in viewport coordinates: the padding plus index times row height, minus the scroll
    // offset. Rows above the view therefore get negative tops.
    return QRect(0, kListPadding + index * kRowHeight - m_list->verticalScrollBar()->value(),
                 m_list->viewport()->width(), kRowHeight);
}

void TreePanel::updateRow(const QString &id)
{
    // Every row showing the id is repainted. The rows are read as they are, without ensureRows.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].node->id() == id) {
            m_list->viewport()->update(rowRect(int(i)));
        }
    }
}

int TreePanel::rowAt(QPoint point)
{
    ensureRows();
    // Converts to content coordinates without the padding. Example: y 50, offset 100 and padding 4
    // give 146, which is row 6 for 24-pixel rows. Points in the top padding or outside the
    // viewport's width give -1.
    const int y = point.y() - kListPadding + m_list->verticalScrollBar()->value();
    if (y < 0 || point.x() < 0 || point.x() >= m_list->viewport()->width()) {
        return -1;
    }
    const int index = y / kRowHeight;
    // Points below the last row, including the bottom padding, also give -1.
    return index < int(m_rows.size()) ? index : -1;
}

TreePanel::LabelSpans TreePanel::labelOf(const TeskNode &node)
{
    return {slotPrefix(node), nodeTitle(node), nodeHint(node)};
}

bool TreePanel::eyeShown(const TeskNode &node)
{
    ensureRows();
    // ensureRows first, so the choice is read from the same snapshot the rows were built from.
    if (const bool *choice = m_state->previewVisibility.find(node.id())) {
        return *choice;
    }
    return interpreter::defaultPreviewShown(node);
}

QString TreePanel::eyeTooltip(const TeskNode &node, bool shown)
{
    // A conditional with an else slot switches the canvas between its two branches. Its tooltip
    // therefore names the branch shown and the one a click would switch to. Other nodes toggle
    // plain visibility.
    if (node.kind() == TeskNodeKind::conditional && node.slot(u"else") != nullptr) {
        const QString then = u"\"então\""_s;
        const QString otherwise = u"\"senão\""_s;
        return u"Canvas mostra o "_s + (shown ? then : otherwise) + u" — clique para o "_s +
               (shown ? otherwise : then);
    }
    return shown ? u"Visível no canvas — clique para esconder"_s
                 : u"Escondido no canvas — clique para mostrar"_s;
}

TreePanel::RowParts TreePanel::rowParts(int index)
{
    ensureRows();
    RowParts parts;
    // An index outside the rows yields empty rectangles and no badges, so hit tests against it
    // match nothing.
    if (index < 0 || index >= int(m_rows.size())) {
        return parts;
    }
    const TreeRow &row = m_rows[std::size_t(index)];
    const TeskNode &node = *row.node;
    parts.row = rowRect(index);
    // The indent grows by kIndentStep per level but stops at kMaxIndent. Depth 20 would give 200
    // and is capped at 150, so every row deeper than 15 shares one indent.
    const int left =
        parts.row.left() + kEdge + kLeftPadding + std::min(row.depth * kIndentStep, kMaxIndent);
    if (row.hasChildren) {
        // The chevron box spans the full row height, so a click anywhere in that column toggles
        // the subtree.
        parts.chevron = QRect(left, parts.row.top(), kChevronBox, kRowHeight);
    }
    // The icon sits after the chevron column even when there is no chevron, so sibling rows with
    // and without children line up.
    parts.icon = iconBox(parts.row, left + kChevronBox, kIconSize);

    // The badges from the right end leftwards, then put back in their order.
    int right = parts.row.right() + 1;
    std::vector<Badge> fromRight;
    if (interpreter::hasPreviewToggle(node)) {
        // The eye's clickable width is its icon plus padding on both sides, 14 + 2 * 6 = 26
        // pixels, at the far right.
        const int width = kEyeSize + 2 * kEyePadding;
        fromRight.push_back({Badge::Kind::eye,
                             QRect(right - width, parts.row.top(), width, kRowHeight),
                             eyeTooltip(node, eyeShown(node))});
        right -= width;
    }
    // A badge of `size` after a gap of `gap` to the left of the one before.
    const auto addBadge = [&](Badge::Kind kind, int gap, int size, QString tooltip) {
        right -= gap;
        fromRight.push_back({kind, iconBox(parts.row, right - size, size), std::move(tooltip)});
        right -= size;
    };
    if (hasActions(node)) {
        // The actions badge is set off by 6 pixels and the others by 4. It has no tooltip, so
        // hovering it shows nothing.
        addBadge(Badge::Kind::actions, 6, kBadgeSize, {});
    }
    // The page-load badge appears only on the root's row.
    if (&node == m_root && m_hasPageLoad) {
        addBadge(Badge::Kind::pageLoad, 4, kBadgeSize, u"Tem ações ao carregar"_s);
    }
    if (!node.animations().empty()) {
        addBadge(Badge::Kind::animation, 4, kAnimationBadge, u"Tem animação"_s);
    }
    // fromRight holds the badges right to left. Reversing gives animation, page load, actions, eye
    // from left to right when all four are present.
    parts.badges.assign(fromRight.rbegin(), fromRight.rend());
    const int labelLeft = parts.icon.right() + 1 + kLabelGap;
    // The label takes what is left between the icon's gap and the leftmost badge. A row too narrow
    // gives a label of zero width, never a negative one.
    parts.label = QRect(labelLeft, parts.row.top(), std::max(0, right - labelLeft), kRowHeight);
    return parts;
}

std::optional<std::pair<drag::DragPayload, QString>> TreePanel::rowDrag(const TeskNode &node)
{
    // Only the root has no parent here, so the root's row can't be dragged.
    if (!node.parent()) {
        return std::nullopt;
    }
    drag::DragPayload payload;
    // The payload names outerNode(node)'s id as the node to move, while the chip shows the row
    // node's own type.
    payload.moveId = outerNode(node).id();
    return std::make_pair(payload, node.type());
}

void TreePanel::startDrag(int index)
{
    const TeskNode &node = *m_rows[std::size_t(index)].node;
    const auto drag = rowDrag(node);
    if (!drag) {
        return;
    }
    // Marks the row so that paintRow draws it faded for the whole drag.
    m_dragged = node.id();
    updateRow(*m_dragged);
    // exec runs its own event loop, and the panel may be destroyed meanwhile. In that case `alive`
    // is false afterwards and no member is touched.
    const ui::LifeGuard alive(this);
    QDrag *qdrag = drag::makeWidgetDrag(m_list->viewport(), drag->first, drag->second);
    // Move and copy are offered, with move as the default action.
    qdrag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (!alive) {
        return;
    }
    // Whatever the outcome of the drag, the fade and any drop indicator are cleared afterwards.
    m_dragged.reset();
    setDropHover(std::nullopt);
    m_list->viewport()->update();
}

// --- The row list --------------------------------------------------------------------------

bool TreeList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        hover(std::nullopt);
    } else if (event->type() == QEvent::ToolTip) {
        // A tooltip comes only from a badge under the pointer that has a non-empty tooltip. The
        // badge rectangle is passed so the tip belongs to that area only.
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = m_panel.rowAt(help->pos());
        if (index >= 0) {
            for (const TreePanel::Badge &badge : m_panel.rowParts(index).badges) {
                if (badge.rect.contains(help->pos()) && !badge.tooltip.isEmpty()) {
                    QToolTip::showText(help->globalPos(), badge.tooltip, viewport(), badge.rect);
                    return true;
                }
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TreeList::hover(const std::optional<QString> &id)
{
    // The controller's hovered id is cleared only if it still holds the id this list set, so a
    // hover the canvas set since is kept. Example: the list set "x" and the canvas then set "y";
    // moving off the row leaves "y".
    if (id == m_hovering) {
        return;
    }
    ValueNotifier<std::optional<QString>> &hovered = m_panel.m_editor.hoveredId;
    if (m_hovering && hovered.value() == m_hovering) {
        hovered.set(std::nullopt);
    }
    m_hovering = id;
    if (id) {
        hovered.set(id);
    }
}

void TreeList::paintEvent(QPaintEvent *event)
{
    m_panel.ensureRows();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int offset = verticalScrollBar()->value();
    // Only rows touching the dirty rectangle are painted. Example: offset 100, padding 4, dirty
    // rows 0 to 49 and 24-pixel rows give first 96 / 24 = 4 and last 145 / 24 = 6.
    const int first =
        std::max(0, (event->rect().top() + offset - TreePanel::kListPadding) / kRowHeight);
    // Clamped to the last row; an empty list gives last -1 and paints nothing.
    const int last =
        std::min(int(m_panel.m_rows.size()) - 1,
                 (event->rect().bottom() + offset - TreePanel::kListPadding) / kRowHeight);
    for (int i = first; i <= last; ++i) {
        paintRow(painter, i);
    }
}

void TreeList::paintRow(QPainter &painter, int index)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    const TreeRow &row = m_panel.m_rows[std::size_t(index)];
    const TeskNode &node = *row.node;
    const TreePanel::RowParts parts = m_panel.rowParts(index);
    const QRect box = parts.row;
    // The highlight follows m_shown from the last rebuild, not the raw selectedId of the state.
    const bool selected = m_panel.m_shown == node.id();
    const bool hovered = m_panel.m_editor.hoveredId.value() == node.id();

    // The dragged row's opacity applies to everything up to restore. The drop indicator is drawn
    // after restore and stays fully opaque.
    painter.save();
    if (m_panel.m_dragged == node.id()) {
        painter.setOpacity(kDraggedOpacity);
    }
    if (selected) {
        painter.fillRect(box, colors.selected);
    } else if (hovered) {
        painter.fillRect(box, colors.hover);
    }
    // Selection wins over hover for the fill and also gets the accent edge, kEdge pixels wide, at
    // the left.
    if (selected) {
        painter.fillRect(QRect(box.left(), box.top(), TreePanel::kEdge, box.height()),
                         colors.accent);
    }

    if (row.hasChildren) {
        // The chevron points right when collapsed and down when expanded. Its 14-pixel icon is
        // placed one pixel into the chevron box and centred vertically.
        const bool closed = m_panel.m_collapsed.contains(node.id());
        ui::paintIcon(painter, ui::materialOrBlank(closed ? u"chevron_right" : u"expand_more"),
                      iconBox(parts.chevron, parts.chevron.left() + 1, 14), colors.textMuted);
    }
    ui::paintIcon(painter, ui::iconForNode(node), parts.icon, kindColour(node, colors));

    // The label: one line of up to three spans, cut with an ellipsis where it ends.
    const TreePanel::LabelSpans spans = TreePanel::labelOf(node);
    struct Span
    {
        QString text;
        double pixels;
        QColor colour;
    };
    std::vector<Span> line;
    // The prefix and hint are small muted spans around the regular title; the hint is set off by
    // two spaces.
    if (spans.prefix) {
        line.push_back({*spans.prefix, kSmallPixels, colors.textMuted});
    }
    line.push_back({spans.title, kTitlePixels, colors.text});
    if (spans.hint) {
        line.push_back({u"  "_s + *spans.hint, kSmallPixels, colors.textMuted});
    }
    const QFontMetricsF titleMetrics(ui::uiFont(kTitlePixels));
    // All spans share one baseline taken from the title font, centred between its ascent and
    // descent, so the smaller spans sit on the title's baseline.
    const double baseline =
        box.top() + (box.height() + titleMetrics.ascent() - titleMetrics.descent()) / 2.0;
    double x = parts.label.left();
    const double end = parts.label.right() + 1;
    for (const Span &span : line) {
        const QFont font = ui::uiFont(span.pixels);
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(span.text);
        // A span that fits before the label's end is drawn whole. The first that doesn't is elided
        // to the remaining width, and the rest are dropped. Example: end 200, x 150 after the
        // prefix, and an 80-pixel title cut to 50 pixels with an ellipsis; the hint is not drawn.
        const bool fits = x + width <= end;
        const QString text =
            fits ? span.text : metrics.elidedText(span.text, Qt::ElideRight, end - x);
        painter.setFont(font);
        painter.setPen(span.colour);
        painter.drawText(QPointF(x, baseline), text);
        if (!fits) {
            break;
        }
        x += width;
    }

    for (const TreePanel::Badge &badge : parts.badges) {
        switch (badge.kind) {
        case TreePanel::Badge::Kind::animation:
            ui::paintIcon(painter, ui::materialOrBlank(u"play_arrow_rounded"), badge.rect,
                          colors.accent);
            break;
        case TreePanel::Badge::Kind::pageLoad:
            ui::paintIcon(painter, ui::materialOrBlank(u"rocket_launch_outlined"), badge.rect,
                          colors.textMuted);
            break;
        case TreePanel::Badge::Kind::actions:
            ui::paintIcon(painter, ui::materialOrBlank(u"bolt"), badge.rect, colors.textMuted);
            break;
        case TreePanel::Badge::Kind::eye: {
            // The open or crossed-out icon is chosen from the current visibility, inset by the
            // padding inside the wider clickable badge.
            const bool shown = m_panel.eyeShown(node);
            ui::paintIcon(
                painter,
                ui::materialOrBlank(shown ? u"visibility_outlined" : u"visibility_off_outlined"),
                iconBox(badge.rect, badge.rect.left() + kEyePadding, kEyeSize),
                shown ? colors.accent : colors.textMuted);
            break;
        }
        }
    }
    painter.restore();

    // The drop feedback, drawn over the row.
    if (m_panel.m_dropHover && m_panel.m_dropHover->first == node.id()) {
        // Before and after draw a 2-pixel line on the row's top or bottom edge. Inside outlines
        // the row, inset by half the 1.5-pixel pen so the stroke stays within it.
        switch (m_panel.m_dropHover->second) {
        case DropZone::before:
            painter.fillRect(QRect(box.left(), box.top(), box.width(), 2), colors.accent);
            break;
        case DropZone::after:
            painter.fillRect(QRect(box.left(), box.bottom() - 1, box.width(), 2), colors.accent);
            break;
        case DropZone::inside:
            painter.setPen(QPen(colors.accent, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75));
            break;
        }
    }
}

void TreeList::mousePressEvent(QMouseEvent *event)
{
    // A left press only records the row, point, node and snapshot; selection waits for release so
    // that starting a drag doesn't select. A press outside the rows clears any earlier record.
    const int index = m_panel.rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_press.reset();
        if (index >= 0) {
            m_press = Press{event->position().toPoint(), index,
                            m_panel.m_rows[std::size_t(index)].node, m_panel.m_state};
        }
        event->accept();
        return;
    }
    // The node is selected first so that the menu acts on it.
    if (event->button() == Qt::RightButton && index >= 0) {
        m_panel.m_editor.select(m_panel.m_rows[std::size_t(index)].node->id());
        showNodeMenu(&m_panel, m_panel.m_editor, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TreeList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int index = m_panel.rowAt(at);
    // With the left button up, movement only updates the hover.
    if (!(event->buttons() & Qt::LeftButton)) {
        hover(index >= 0 ? std::optional(m_panel.m_rows[std::size_t(index)].node->id())
                         : std::nullopt);
        return;
    }
    // A drag starts once the pointer has moved the platform's drag distance from the press. The
    // press is used up either way, so one press starts at most one drag, and only if its row still
    // shows the pressed node.
    if (m_press && (at - m_press->at).manhattanLength() >= QApplication::startDragDistance()) {
        const std::optional<int> pressed = pressedRow();
        m_press.reset();
        if (pressed) {
            m_panel.startDrag(*pressed);
        }
    }
}

std::optional<int> TreeList::pressedRow()
{
    m_panel.ensureRows();
    const std::vector<TreeRow> &rows = m_panel.m_rows;
    // The rows are rebuilt first. The press is stale if its index is past the end or now holds
    // another node, for example after an undo shifted the rows.
    if (!m_press || m_press->index >= int(rows.size()) ||
        rows[std::size_t(m_press->index)].node != m_press->node) {
        return std::nullopt;
    }
    return m_press->index;
}

void TreeList::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no recorded press does nothing; this includes a press already used up by a
    // drag.
    if (event->button() != Qt::LeftButton || !m_press) {
        return;
    }
    const std::optional<int> pressed = pressedRow();
    m_press.reset();
    const QPoint at = event->position().toPoint();
    // Releasing over another row, or after the press went stale, cancels the click.
    if (!pressed || m_panel.rowAt(at) != *pressed) {
        return;
    }
    const int index = *pressed;
    const TreePanel::RowParts parts = m_panel.rowParts(index);
    const TeskNode &node = *m_panel.m_rows[std::size_t(index)].node;
    // Checked in order: chevron, then eye, then the row itself. The eye sets the opposite of what
    // is shown now.
    if (parts.chevron.contains(at)) {
        m_panel.toggleCollapsed(node.id());
        return;
    }
    for (const TreePanel::Badge &badge : parts.badges) {
        if (badge.kind == TreePanel::Badge::Kind::eye && badge.rect.contains(at)) {
            m_panel.m_editor.view().setPreviewVisibility(node.id(), !m_panel.eyeShown(node));
            return;
        }
    }
    // A plain row click selects the node and then gives focus to the editor widget if it still
    // exists; the QPointer is null once that widget is destroyed.
    m_panel.m_editor.select(node.id());
    if (m_panel.m_editorFocus) {
        m_panel.m_editorFocus->setFocus(Qt::MouseFocusReason);
    }
}

void TreeList::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry a recognised payload enter.
    if (drag::payloadFrom(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TreeList::dragMoveEvent(QDragMoveEvent *event)
{
    const std::optional<drag::DragPayload> payload = drag::payloadFrom(event->mimeData());
    const QPoint at = event->position().toPoint();
    const int index = payload ? m_panel.rowAt(at) : -1;
    if (index < 0) {
        m_panel.setDropHover(std::nullopt);
        event->ignore();
        return;
    }
    const TeskNode &node = *m_panel.m_rows[std::size_t(index)].node;
    // The zone comes from the pointer's height inside the row.
    const DropZone zone = zoneFor(node, at.y() - m_panel.rowRect(index).top());
    m_panel.setDropHover(std::make_pair(node.id(), zone));
    // Rows that isInside reports against the moved id still show the zone, but refuse the drop.
    if (drag::isInside(node.id(), payload->moveId)) {
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
}

void TreeList::dragLeaveEvent(QDragLeaveEvent *)
{
    m_panel.setDropHover(std::nullopt);
}

void TreeList::dropEvent(QDropEvent *event)
{
    const std::optional<drag::DragPayload> payload = drag::payloadFrom(event->mimeData());
    const int index = payload ? m_panel.rowAt(event->position().toPoint()) : -1;
    // The zone is copied before the indicator is cleared. It is used only if it was for this same
    // row; otherwise the drop goes inside.
    const std::optional<std::pair<QString, DropZone>> hover = m_panel.m_dropHover;
    m_panel.setDropHover(std::nullopt);
    if (index < 0) {
        event->ignore();
        return;
    }
    const TeskNode &node = *m_panel.m_rows[std::size_t(index)].node;
    if (drag::isInside(node.id(), payload->moveId)) {
        event->ignore();
        return;
    }
    const DropZone zone = hover && hover->first == node.id() ? hover->second : DropZone::inside;
    event->acceptProposedAction();
    // targetFor may find no target for this node and zone; then the drop is accepted but nothing
    // changes. The drop itself runs through runGuarded with the controller's console.
    if (const std::optional<core::DropTarget> target = targetFor(node, zone)) {
        ui::runGuarded(&m_panel, m_panel.m_editor.console(), "outline drop",
                       [&] { drag::performDrop(m_panel.m_editor, *payload, *target); });
    }
}

} // namespace pavlune::tree
