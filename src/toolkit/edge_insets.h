#pragma once

#include "toolkit/enum_value.h"

#include <QString>

namespace pavlune::toolkit {

/// Offsets from the four sides of a box, in the order left, top, right, bottom.
struct EdgeInsets
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr EdgeInsets zero() { return {}; }
    static constexpr EdgeInsets all(double value) { return {value, value, value, value}; }
    static constexpr EdgeInsets symmetric(double horizontal, double vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }
    static constexpr EdgeInsets fromLTRB(double left, double top, double right, double bottom)
    {
        return {left, top, right, bottom};
    }

    /// left + right.
    constexpr double horizontal() const { return left + right; }
    /// top + bottom.
    constexpr double vertical() const { return top + bottom; }

    /// "EdgeInsets.zero", "EdgeInsets.all(8.0)" or "EdgeInsets(1.0, 2.0, 3.0, 4.0)".
    QString toString() const;

    friend constexpr bool operator==(const EdgeInsets &, const EdgeInsets &) = default;
};

/// Edge insets by reading direction: `start` and `end` become left and right, or right and
/// left, once the text direction is known.
struct EdgeInsetsDirectional
{
    double start = 0;
    double top = 0;
    double end = 0;
    double bottom = 0;

    static constexpr EdgeInsetsDirectional zero() { return {}; }
    static constexpr EdgeInsetsDirectional fromSTEB(double start, double top, double end,
                                                    double bottom)
    {
        return {start, top, end, bottom};
    }

    constexpr EdgeInsets resolve(TextDirection direction) const
    {
        return direction == TextDirection::ltr ? EdgeInsets{start, top, end, bottom}
                                               : EdgeInsets{end, top, start, bottom};
    }

    /// "EdgeInsetsDirectional(1.0, 2.0, 3.0, 4.0)" (start, top, end, bottom), or the zero and
    /// all-equal forms as for `EdgeInsets`.
    QString toString() const;

    friend constexpr bool operator==(const EdgeInsetsDirectional &,
                                     const EdgeInsetsDirectional &) = default;
};

} // namespace pavlune::toolkit
