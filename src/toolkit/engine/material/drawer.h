#pragma once

#include "toolkit/engine/widgets.h"

#include <optional>

namespace pavlune::engine {

/// Flutter's default drawer width.
inline constexpr double kDrawerWidth = 304.0;

/// Flutter's Drawer, drawn open: `width` (304) wide and as tall as allowed, on material.
/// Material 3: surfaceContainerLow, elevation 1 without shadow or tint, the end corners rounded
/// by 16. Material 2: the canvas colour at elevation 16, square.
class Drawer : public StatelessWidget
{
public:
    explicit Drawer(WidgetPtr child = {}) : child(std::move(child)) {}
    WidgetPtr child;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<double> elevation;
    std::optional<double> width;
    std::optional<toolkit::Color> shadowColor;
    std::optional<toolkit::Color> surfaceTintColor;
    /// The drawer at the end of the page (its start corners rounded instead).
    bool isEndDrawer = false;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
