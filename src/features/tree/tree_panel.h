#pragma once
// The outline of the page or component on the canvas: a search field over a list of rows, one
// per node, indented by depth. It follows the editor: the selected node's row is highlighted
// and scrolled into view (its collapsed ancestors opened first), and the node under the mouse,
// over its row or over its widget on the canvas, is highlighted in both places through the
// controller's hovered id. A row selects its node, collapses or expands its subtree, switches
// what the canvas shows of a conditional or Visibility, opens the node menu on a right click,
// and is dragged to move its node; every row takes drops of widgets. The panel keeps no model:
// every change goes to the controller, and its rows are made again from the editor's state.

#include "features/drag/drag_payload.h"
#include "features/tree/tree_rows.h"
#include "ui/kit/life_guard.h"
#include "ui/kit/screen_rebuild.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class QLabel;
class QPropertyAnimation;
class QStackedWidget;

namespace pavlune::ui {
class SearchField;
}

namespace pavlune::core {
class EditorController;
struct EditorState;
} // namespace pavlune::core

namespace pavlune::tree {

class TreeList;

class TreePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kListPadding = 4;
    /// The selection's edge at the left of every row.
    static constexpr int kEdge = 2;
    static constexpr int kLeftPadding = 4;
    static constexpr int kIndentStep = 10;
    static constexpr int kMaxIndent = 150;
    static constexpr int kChevronBox = 16;
    static constexpr int kIconSize = 14;
    static constexpr int kLabelGap = 6;
    static constexpr int kScrollMs = 150;

    /// `editorFocus` takes the focus after a click on a row, so that the editor's keys act on
    /// the new selection (none: the focus stays).
    explicit TreePanel(core::EditorController &editor, QWidget *editorFocus = nullptr,
                       QWidget *parent = nullptr);
    ~TreePanel() override;

    /// A badge at the right end of a row.
    struct Badge
    {
        enum class Kind { animation, pageLoad, actions, eye };
        Kind kind;
        QRect rect;
        /// Empty: none.
        QString tooltip;
    };

    /// Where a row's parts are, in the list's viewport.
    struct RowParts
    {
        QRect row;
        /// The box of the chevron (empty for a row without children).
        QRect chevron;
        QRect icon;
        QRect label;
        std::vector<Badge> badges;
    };

    /// The rows as the editor's state and the panel's collapsed ids and search make them now.
    const std::vector<TreeRow> &rows();
    /// The row under `point` of the list's viewport; -1 for none.
    int rowAt(QPoint point);
    RowParts rowParts(int index);
    /// The spans of a row's label: the slot prefix, the title and the hint.
    struct LabelSpans
    {
        std::optional<QString> prefix;
        QString title;
        std::optional<QString> hint;
    };
    static LabelSpans labelOf(const core::TeskNode &node);
    /// Whether the canvas shows `node` (the user's choice, else the default).
    bool eyeShown(const core::TeskNode &node);
    /// The eye's tooltip for `node`.
    static QString eyeTooltip(const core::TeskNode &node, bool shown);

    /// What dragging `node`'s row carries and the chip's label; none for the root's row.
    static std::optional<std::pair<drag::DragPayload, QString>> rowDrag(const core::TeskNode &node);

    QAbstractScrollArea *list() const;
    ui::SearchField *searchField() const { return m_search; }
    /// The text shown without a class to edit.
    QLabel *emptyText() const { return m_empty; }
    const QSet<QString> &collapsed() const { return m_collapsed; }
    /// The row under a drag and its zone.
    const std::optional<std::pair<QString, DropZone>> &dropHover() const { return m_dropHover; }
    /// The scroll offset the list is at, or heading to while it scrolls.
    int scrollTarget() const;
    /// The node whose row is being dragged.
    const std::optional<QString> &draggedId() const { return m_dragged; }

private:
    friend class TreeList;

    void markDirty();
    void ensureRows();
    void rebuild();
    void updateScrollRange();
    void followSelection(const QString &id);
    void scrollToRow(const QString &id);
    void toggleCollapsed(const QString &id);
    void setDropHover(std::optional<std::pair<QString, DropZone>> hover);
    QRect rowRect(int index) const;
    void updateRow(const QString &id);
    void startDrag(int index);

    core::EditorController &m_editor;
    /// Off once the controller is gone (a window may take its panels down after it).
    ui::LifeGuard m_editorAlive;
    QPointer<QWidget> m_editorFocus;
    std::shared_ptr<const core::EditorState> m_state;
    const core::TeskNode *m_root = nullptr;
    bool m_hasPageLoad = false;
    /// The revision and class for which `m_hasPageLoad` was read.
    std::optional<std::pair<int, std::optional<QString>>> m_pageLoadKey;
    std::optional<QString> m_shown;
    std::vector<TreeRow> m_rows;
    bool m_dirty = true;
    ui::ScreenRebuild m_rebuild{[this] {
        ensureRows();
    }};

    QSet<QString> m_collapsed;
    std::optional<QString> m_followedId;
    std::optional<std::pair<QString, DropZone>> m_dropHover;
    QString m_query;
    std::optional<QString> m_dragged;

    QStackedWidget *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    ui::SearchField *m_search = nullptr;
    TreeList *m_list = nullptr;
    QPropertyAnimation *m_scroll = nullptr;
};

} // namespace pavlune::tree
