#pragma once

#include "toolkit/border_side.h"

#include <QString>

namespace pavlune::toolkit {

/// A box border of four sides; `Border()` has no side drawn.
struct Border
{
    BorderSide top = BorderSide::none();
    BorderSide right = BorderSide::none();
    BorderSide bottom = BorderSide::none();
    BorderSide left = BorderSide::none();

    /// `Border.all`: the same side on all four edges (defaults: black, width 1, solid, inside).
    static Border all(Color color = Color(0xFF000000u), double width = 1.0,
                      BorderStyle style = BorderStyle::solid,
                      double strokeAlign = BorderSide::strokeAlignInside);
    /// `Border.fromBorderSide`.
    static Border fromBorderSide(const BorderSide &side) { return {side, side, side, side}; }
    /// `Border.symmetric`: `vertical` on the left and right, `horizontal` on the top and bottom.
    static Border symmetric(const BorderSide &vertical, const BorderSide &horizontal)
    {
        return {horizontal, vertical, horizontal, vertical};
    }

    /// True when the four sides are equal.
    bool isUniform() const { return top == right && top == bottom && top == left; }

    /// "Border.all(BorderSide(...))" for a uniform border, else "Border(top: ..., right: ...,
    /// bottom: ..., left: ...)" naming the sides that are drawn.
    QString toString() const;

    friend bool operator==(const Border &, const Border &) = default;
};

} // namespace pavlune::toolkit
