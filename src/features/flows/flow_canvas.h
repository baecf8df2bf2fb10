#pragma once

// The flow editor's middle column: one widget that paints the laid-out diagram of a flow under
// its view transform, hit-tests clicks through the transform's inverse, and inserts, moves and
// removes blocks through the insert menu and each card's menu. Dragging pans, the wheel zooms
// (Shift and Ctrl pan), and a small toolbar zooms and fits.

#include "features/flows/flow_layout.h"
#include "features/flows/flow_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
#include <QMenu>

namespace pavlune::flows {

/// What the insert menu offers besides the step kinds.
enum class InsertChoice : std::uint8_t { step, condition, periodic, stop };

class FlowCanvas : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(core::FlowNode *)> onSelect;
        std::function<void()> onChanged;
        std::function<core::ActionStep(core::StepKind)> newStep;
        std::function<core::FlowNodePtr()> newPeriodic;
    };

    FlowCanvas(core::ActionFlow &flow, Hooks hooks, QWidget *parent = nullptr);

    /// The owner's selection; the diagram is laid out again.
    void setSelected(const core::FlowNode *node);
    /// Lays the diagram out again after the flow changed outside (a form edited a block).
    void relayout();

    const FlowLayout &layout() const { return m_layout; }
    FlowView &view() { return m_view; }
    /// The insert or card menu opened last, while it is open.
    QMenu *openMenu() const { return m_menu; }
    /// The toolbar's percentage label.
    QLabel *zoomLabel() const { return m_zoomLabel; }

    /// The block an insert menu choice makes.
    core::FlowNodePtr nodeFor(InsertChoice choice, core::StepKind kind) const;

    /// Opens the insert menu of an insert button, or the menu of a card.
    void openInsertMenu(const LayoutItem &button, QPoint at);
    void openCardMenu(const LayoutItem &card, QPoint at);

    /// Zoom by a factor about the centre, and fit, as the toolbar's buttons do.
    void zoomBy(double factor);
    void fitView();
    /// Takes the colours of the look now applied.
    void applyLook();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void viewChanged();
    void placeToolbar();

    core::ActionFlow &m_flow;
    Hooks m_hooks;
    FlowEdits m_edits;
    FlowFonts m_fonts = FlowFonts::standard();
    FlowLayout m_layout;
    const core::FlowNode *m_selected = nullptr;
    FlowView m_view;
    bool m_fitted = false;
    std::optional<QPointF> m_dragFrom;
    QPointer<QMenu> m_menu;
    QWidget *m_toolbar = nullptr;
    QLabel *m_zoomLabel = nullptr;
};

/// Paints `layout` with `painter` in content coordinates, in the colours of `widget`'s look.
void paintFlow(QPainter &painter, const FlowLayout &layout, const FlowFonts &fonts,
               const QWidget *widget);

} // namespace pavlune::flows
