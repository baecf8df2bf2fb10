#pragma once

#include "toolkit/border.h"
#include "toolkit/border_radius.h"
#include "toolkit/box_shadow.h"
#include "toolkit/color.h"
#include "toolkit/enum_value.h"
#include "toolkit/linear_gradient.h"

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::toolkit {

/// How to paint a box: `BoxDecoration()` paints nothing and is a rectangle.
struct BoxDecoration
{
    std::optional<Color> color;
    std::optional<Border> border;
    std::optional<BorderRadius> borderRadius;
    std::optional<std::vector<BoxShadow>> boxShadow;
    std::optional<LinearGradient> gradient;
    BoxShape shape = BoxShape::rectangle;

    /// "BoxDecoration(color: ..., border: ..., ...)" with the members that are set (and the
    /// shape when it is not the rectangle); "BoxDecoration()" when none is.
    QString toString() const;

    friend bool operator==(const BoxDecoration &, const BoxDecoration &) = default;
};

} // namespace pavlune::toolkit
