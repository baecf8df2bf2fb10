#pragma once

#include "toolkit/radius.h"

#include <QString>

namespace pavlune::toolkit {

/// The radii of the four corners of a box.
struct BorderRadius
{
    Radius topLeft;
    Radius topRight;
    Radius bottomLeft;
    Radius bottomRight;

    static constexpr BorderRadius zero() { return {}; }
    static constexpr BorderRadius all(Radius radius) { return {radius, radius, radius, radius}; }
    static constexpr BorderRadius circular(double radius) { return all(Radius::circular(radius)); }
    static constexpr BorderRadius only(Radius topLeft, Radius topRight, Radius bottomLeft,
                                       Radius bottomRight)
    {
        return {topLeft, topRight, bottomLeft, bottomRight};
    }
    /// Both top corners `top`, both bottom corners `bottom`.
    static constexpr BorderRadius vertical(Radius top, Radius bottom)
    {
        return {top, top, bottom, bottom};
    }
    /// Both left corners `left`, both right corners `right`.
    static constexpr BorderRadius horizontal(Radius left, Radius right)
    {
        return {left, right, left, right};
    }

    /// True when the four corners are equal.
    constexpr bool isUniform() const
    {
        return topLeft == topRight && topLeft == bottomLeft && topLeft == bottomRight;
    }

    /// "BorderRadius.zero", "BorderRadius.circular(8.0)", "BorderRadius.all(Radius.elliptical(
    /// 8.0, 4.0))" or "BorderRadius.only(topLeft: Radius.circular(8.0), ...)" naming the corners
    /// that are not zero.
    QString toString() const;

    friend constexpr bool operator==(const BorderRadius &, const BorderRadius &) = default;
};

} // namespace pavlune::toolkit
