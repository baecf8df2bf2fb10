#pragma once

#include "toolkit/color.h"
#include "toolkit/enum_value.h"

#include <QString>

namespace pavlune::toolkit {

/// One side of a border: `BorderSide()` is a solid black line one pixel wide, drawn inside the
/// box (stroke alignment -1).
struct BorderSide
{
    static constexpr double strokeAlignInside = -1.0;
    static constexpr double strokeAlignCenter = 0.0;
    static constexpr double strokeAlignOutside = 1.0;

    Color color = Color(0xFF000000u);
    double width = 1.0;
    BorderStyle style = BorderStyle::solid;
    double strokeAlign = strokeAlignInside;

    /// `BorderSide.none`: no line (width 0, style none).
    static BorderSide none() { return {Color(0xFF000000u), 0.0, BorderStyle::none}; }

    /// "BorderSide(color: ..., width: 1.0, style: BorderStyle.solid, strokeAlign: -1.0)", or
    /// "BorderSide.none".
    QString toString() const;

    friend bool operator==(const BorderSide &, const BorderSide &) = default;
};

} // namespace pavlune::toolkit
