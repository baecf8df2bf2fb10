/*
 * Computes the corner geometry of RRect. scaledRadii clamps negative radii to zero and shrinks all
 * four by one shared factor so that no two corners on a side overlap. isRect and toPath both work
 * from these scaled radii, not the stored ones. inflated changes the stored radii and leaves
 * scaling to later calls.
 */
#include "toolkit/engine/geometry.h"

#include <algorithm>

namespace pavlune::engine {

namespace {

toolkit::Radius nonNegative(toolkit::Radius radius)
{
    return {std::max(0.0, radius.x), std::max(0.0, radius.y)};
}

double minScale(double scale, double first, double second, double limit)
{
    const double sum = first + second;
    // If two radii along one side are longer than that side, the scale drops to limit / sum. For
    // radii 30 and 50 on a side of 60, the scale becomes 0.75.
    if (sum > limit && sum != 0) {
        return std::min(scale, limit / sum);
    }
    return scale;
}

} // namespace

bool RRect::isRect() const
{
    const BorderRadius r = scaledRadii();
    const auto zero = [](toolkit::Radius radius) {
        // A corner with a zero radius on either axis is square, so the shape is a plain rectangle
        // only when all four corners are square.
        return radius.x == 0 || radius.y == 0;
    };
    return zero(r.topLeft) && zero(r.topRight) && zero(r.bottomLeft) && zero(r.bottomRight);
}

RRect RRect::inflated(double delta) const
{
    const auto grow = [delta](toolkit::Radius radius) {
        // Each radius is clamped at zero. Deflating a radius of 4 by 6 leaves a square corner
        // while each side of the rectangle moves in by 6.
        return toolkit::Radius{std::max(0.0, radius.x + delta), std::max(0.0, radius.y + delta)};
    };
    return {rect.adjusted(-delta, -delta, delta, delta),
            {grow(radii.topLeft), grow(radii.topRight), grow(radii.bottomLeft),
             grow(radii.bottomRight)}};
}

BorderRadius RRect::scaledRadii() const
{
    BorderRadius r{nonNegative(radii.topLeft), nonNegative(radii.topRight),
                   nonNegative(radii.bottomLeft), nonNegative(radii.bottomRight)};
    const double width = std::max(0.0, rect.width());
    const double height = std::max(0.0, rect.height());
    // The smallest factor over all four sides is applied to every radius, which keeps the corners
    // in proportion with each other.
    double scale = 1.0;
    scale = minScale(scale, r.bottomLeft.y, r.topLeft.y, height);
    scale = minScale(scale, r.topLeft.x, r.topRight.x, width);
    scale = minScale(scale, r.topRight.y, r.bottomRight.y, height);
    scale = minScale(scale, r.bottomRight.x, r.bottomLeft.x, width);
    if (scale < 1.0) {
        for (toolkit::Radius *radius : {&r.topLeft, &r.topRight, &r.bottomLeft, &r.bottomRight}) {
            *radius = {radius->x * scale, radius->y * scale};
        }
    }
    return r;
}

QPainterPath RRect::toPath() const
{
    QPainterPath path;
    const BorderRadius r = scaledRadii();
    const double left = rect.left();
    const double top = rect.top();
    const double right = rect.right();
    const double bottom = rect.bottom();
    // The outline runs clockwise from the top edge. A corner with a zero radius skips its arc, so
    // the next lineTo reaches the square corner directly.
    path.moveTo(left + r.topLeft.x, top);
    path.lineTo(right - r.topRight.x, top);
    if (r.topRight.x > 0 && r.topRight.y > 0) {
        // Qt measures angles counterclockwise from three o'clock, so a sweep of −90 from 90 traces
        // the top-right arc clockwise, from the top edge down to the right edge.
        path.arcTo(QRectF(right - 2 * r.topRight.x, top, 2 * r.topRight.x, 2 * r.topRight.y), 90,
                   -90);
    }
    path.lineTo(right, bottom - r.bottomRight.y);
    if (r.bottomRight.x > 0 && r.bottomRight.y > 0) {
        path.arcTo(QRectF(right - 2 * r.bottomRight.x, bottom - 2 * r.bottomRight.y,
                          2 * r.bottomRight.x, 2 * r.bottomRight.y),
                   0, -90);
    }
    path.lineTo(left + r.bottomLeft.x, bottom);
    if (r.bottomLeft.x > 0 && r.bottomLeft.y > 0) {
        path.arcTo(
            QRectF(left, bottom - 2 * r.bottomLeft.y, 2 * r.bottomLeft.x, 2 * r.bottomLeft.y), 270,
            -90);
    }
    path.lineTo(left, top + r.topLeft.y);
    if (r.topLeft.x > 0 && r.topLeft.y > 0) {
        path.arcTo(QRectF(left, top, 2 * r.topLeft.x, 2 * r.topLeft.y), 180, -90);
    }
    path.closeSubpath();
    return path;
}

} // namespace pavlune::engine
