/*
 * Hands a child's hit test the parent's position in the child's coordinates, by subtracting its
 * paint offset or through its inverted paint transform.
 */
#include "toolkit/engine/hit_test.h"

namespace pavlune::engine {

bool HitTestResult::addWithPaintOffset(Offset paintOffset, Offset position,
                                       const std::function<bool(HitTestResult &, Offset)> &hitTest)
{
    return hitTest(*this, position - paintOffset);
}

bool HitTestResult::addWithPaintTransform(
    const QTransform &transform, Offset position,
    const std::function<bool(HitTestResult &, Offset)> &hitTest)
{
    bool invertible = false;
    const QTransform inverse = transform.inverted(&invertible);
    if (!invertible) {
        return false;
    }
    // With a transform that scales by 2, parent point (10, 4) reaches the child as (5, 2).
    const QPointF local = inverse.map(QPointF(position.dx, position.dy));
    return hitTest(*this, {local.x(), local.y()});
}

} // namespace pavlune::engine
