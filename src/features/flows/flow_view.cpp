/*
 * Carries out the canvas's list edits and its view arithmetic. FlowEdits changes a list in place
 * and then calls its optional callbacks, the selection before the change. FlowView keeps one
 * QTransform from content to viewport: zoom, pan and the wheel compose onto it, while fit replaces
 * it outright. A zoom without a focal point, and fit, need setViewport first.
 */
#include "features/flows/flow_view.h"

#include <algorithm>
#include <cmath>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

void FlowEdits::insert(core::FlowNodes &list, int index, core::FlowNodePtr node) const
{
    // An index past the end appends and a negative one prepends: with three blocks, 7 becomes 3
    // and -2 becomes 0.
    index = std::clamp(index, 0, int(list.size()));
    // The raw pointer is taken before the move empties `node`; it is what onSelect receives.
    core::FlowNode *raw = node.get();
    list.insert(list.begin() + index, std::move(node));
    if (onSelect) {
        onSelect(raw);
    }
    if (onChanged) {
        onChanged();
    }
}

void FlowEdits::remove(core::FlowNodes &list, int index) const
{
    // An out-of-range index changes nothing and calls neither callback.
    if (index < 0 || index >= int(list.size())) {
        return;
    }
    list.erase(list.begin() + index);
    if (onSelect) {
        onSelect(nullptr);
    }
    if (onChanged) {
        onChanged();
    }
}

bool FlowEdits::move(core::FlowNodes &list, int index, int delta) const
{
    const int target = index + delta;
    // Both ends must lie in the list: the first block with delta -1 gives target -1, returns false
    // and calls nothing.
    if (index < 0 || index >= int(list.size()) || target < 0 || target >= int(list.size())) {
        return false;
    }
    // The local pointer holds the block across the erase; erasing and then inserting at `target`
    // puts it there, e.g. index 1, delta +1 in four blocks ends at 2.
    core::FlowNodePtr node = list[size_t(index)];
    list.erase(list.begin() + index);
    list.insert(list.begin() + target, std::move(node));
    if (onChanged) {
        onChanged();
    }
    return true;
}

double FlowView::scale() const
{
    // Each axis's scale is the length of its basis vector; with the uniform scale used here both
    // are equal.
    const double sx = std::hypot(m_transform.m11(), m_transform.m12());
    const double sy = std::hypot(m_transform.m21(), m_transform.m22());
    return std::max(sx, sy);
}

QString FlowView::percentText() const
{
    return QString::number(std::lround(scale() * 100)) + u'%';
}

void FlowView::zoom(double factor, std::optional<QPointF> focal)
{
    const double current = scale();
    if (current <= 0) {
        return;
    }
    const QPointF at = focal.value_or(QPointF(m_viewport.width() / 2, m_viewport.height() / 2));
    // The result is clamped, not the factor: at 1.9 a factor of 1.1 gives 2.09, cut to 2.0, so k
    // is about 1.053.
    const double next = std::clamp(current * factor, minScale, maxScale);
    const double k = next / current;
    // The right-hand factors apply after the current mapping: the viewport point `at` goes to the
    // origin, is scaled by k and goes back, so it stays fixed.
    m_transform = m_transform * QTransform::fromTranslate(-at.x(), -at.y()) *
                  QTransform::fromScale(k, k) * QTransform::fromTranslate(at.x(), at.y());
}

void FlowView::pan(QPointF offset)
{
    // Applied after the scale, so the offset is in viewport pixels whatever the zoom.
    m_transform = m_transform * QTransform::fromTranslate(offset.x(), offset.y());
}

void FlowView::fit(QSizeF content)
{
    if (content.width() <= 0 || content.height() <= 0 || m_viewport.width() <= 0 ||
        m_viewport.height() <= 0) {
        return;
    }
    // Width only: content 1000 wide in a 600 viewport gets 0.6, in 2000 it stays 1.0, in 300 it is
    // raised to 0.4 and overflows.
    const double s = std::clamp(m_viewport.width() / content.width(), 0.4, 1.0);
    // Scales first, then shifts in viewport pixels: viewport 800, content 600 gives s 1.0 and an x
    // offset of 100.
    m_transform = QTransform::fromScale(s, s) *
                  QTransform::fromTranslate((m_viewport.width() - content.width() * s) / 2, 0);
}

void FlowView::wheel(double dy, bool shift, bool control, QPointF at)
{
    if (shift) {
        pan(QPointF(-dy, 0));
    } else if (control) {
        pan(QPointF(0, -dy));
    } else if (dy != 0) {
        // Each call is one step of 1.1 whatever the delta's size, and 1/1.1 undoes it.
        zoom(dy < 0 ? 1.1 : 1 / 1.1, at);
    }
}

} // namespace pavlune::flows
