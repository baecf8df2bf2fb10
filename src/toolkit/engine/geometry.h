#pragma once

#include "toolkit/border_radius.h"
#include "toolkit/offset.h"
#include "toolkit/size.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace pavlune::engine {

using toolkit::BorderRadius;
using toolkit::Offset;
using toolkit::Size;

inline QPointF toPoint(Offset offset)
{
    return {offset.dx, offset.dy};
}
inline Offset toOffset(QPointF point)
{
    return {point.x(), point.y()};
}
inline QRectF rectOf(Offset origin, Size size)
{
    return {origin.dx, origin.dy, size.width, size.height};
}
inline bool isFinite(Size size)
{
    return size.width - size.width == 0 && size.height - size.height == 0;
}

/// A rectangle with four elliptical corners, each radius clamped as Flutter's RRect does
/// (scaled down together when two corners of a side would overlap).
struct RRect
{
    QRectF rect;
    BorderRadius radii;

    bool isRect() const;
    /// The same corners moved outwards by `delta` (inwards when negative), as Flutter's
    /// RRect.inflate does: every radius grows by delta, never below zero.
    RRect inflated(double delta) const;
    /// The radii scaled to fit the rectangle.
    BorderRadius scaledRadii() const;
    QPainterPath toPath() const;
};

} // namespace pavlune::engine
