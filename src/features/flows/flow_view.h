#pragma once

// The edits the flow canvas makes to a flow's lists, and its view transform (zoom, pan, fit),
// apart from the widget that shows them.

#include "core/actions/flow_model.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <functional>

namespace pavlune::flows {

/// Inserts, moves and removes blocks in place and tells the owner: an insertion selects the new
/// block, a removal clears the selection, every edit is a change.
class FlowEdits
{
public:
    std::function<void(core::FlowNode *)> onSelect;
    std::function<void()> onChanged;

    /// Puts `node` into `list` at `index` (clamped to the list) and selects it.
    void insert(core::FlowNodes &list, int index, core::FlowNodePtr node) const;
    /// Takes the block at `index` (with everything inside it) out of `list`; nothing selected.
    void remove(core::FlowNodes &list, int index) const;
    /// Moves the block at `index` one place up (-1) or down (+1) within its own list; nothing
    /// happens when that leaves the list. The selection stays. True when it moved.
    bool move(core::FlowNodes &list, int index, int delta) const;
};

/// The canvas's view: content coordinates mapped to the canvas area by a transform of a uniform
/// scale and a translation.
class FlowView
{
public:
    static constexpr double minScale = 0.3;
    static constexpr double maxScale = 2.0;

    const QTransform &transform() const { return m_transform; }
    void setTransform(const QTransform &transform) { m_transform = transform; }
    QSizeF viewport() const { return m_viewport; }
    void setViewport(QSizeF size) { m_viewport = size; }

    /// The largest axis scale.
    double scale() const;
    /// The scale as a percentage: "100%".
    QString percentText() const;

    /// Scales by `factor` about `focal` (the viewport's centre when absent), the new scale
    /// clamped to 0.3 … 2.0, so that the content point under the focal point stays put.
    void zoom(double factor, std::optional<QPointF> focal = std::nullopt);
    void pan(QPointF offset);
    /// Fits the content's width into the viewport, never enlarged and never below 0.4, centred
    /// horizontally with its top at the top. Nothing while either size is empty.
    void fit(QSizeF content);
    /// The wheel: Shift pans sideways, Ctrl pans up and down, otherwise a notch zooms by 1.1
    /// about the pointer (in for a negative delta).
    void wheel(double dy, bool shift, bool control, QPointF at);

private:
    QTransform m_transform;
    QSizeF m_viewport;
};

} // namespace pavlune::flows
