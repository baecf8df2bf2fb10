#pragma once

#include "toolkit/color.h"
#include "toolkit/engine/widget.h"

namespace pavlune::engine {

/// `Placeholder`: a rectangle with both diagonals in `color` (blue grey 700), stroked `strokeWidth`
/// (2) wide along the box's edges; `fallbackWidth` × `fallbackHeight` (400 × 400) where the
/// constraints are unbounded. A child is drawn under the lines.
class Placeholder : public StatelessWidget
{
public:
    explicit Placeholder(WidgetPtr child = {}) : child(std::move(child)) {}
    WidgetPtr child;
    toolkit::Color color{0xFF455A64u};
    double strokeWidth = 2;
    double fallbackWidth = 400;
    double fallbackHeight = 400;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
