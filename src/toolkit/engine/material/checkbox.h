#pragma once

#include "toolkit/engine/geometry.h"
#include "toolkit/engine/material/control_support.h"
#include "toolkit/engine/widget.h"
#include "toolkit/target_platform.h"

#include <optional>

namespace pavlune::engine {

/// The colours and shape a checkbox is painted with, resolved from the theme's defaults and the
/// widget's overrides for its state.
struct CheckboxLook
{
    /// The layout size: 48 square when padded, 40 when shrink-wrapped, plus the density.
    Size size;
    /// The fill of the box (transparent when it is unchecked).
    toolkit::Color fill;
    /// The colour of the mark.
    toolkit::Color check;
    /// The outline of the box, width 2 (transparent when checked).
    toolkit::Color side;
    double sideWidth = 2;
    /// The box's corner radius: 2 in Material 3, 1 in Material 2.
    double radius = 2;
};

/// `Checkbox`, static: an 18-pixel box centred in its layout size, filled with a check mark
/// when `value` is true, a dash when it is none (tristate), an outline when false. Without
/// `onChanged` it is drawn disabled.
class Checkbox : public StatelessWidget
{
public:
    explicit Checkbox(std::optional<bool> value, bool enabled = true)
        : value(value), enabled(enabled)
    {
    }
    std::optional<bool> value;
    /// Whether `onChanged` is set.
    bool enabled;
    bool isError = false;
    std::optional<toolkit::Color> activeColor;
    std::optional<toolkit::Color> checkColor;
    std::optional<toolkit::MaterialTapTargetSize> materialTapTargetSize;
    std::optional<toolkit::VisualDensity> visualDensity;

    CheckboxLook look(const toolkit::ThemeData &theme) const;
    WidgetPtr build(BuildContext &context) const override;
};

/// The edge of the box a checkbox draws.
inline constexpr double checkboxEdgeSize = 18;

} // namespace pavlune::engine
