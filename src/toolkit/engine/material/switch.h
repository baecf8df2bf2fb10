#pragma once

#include "toolkit/engine/geometry.h"
#include "toolkit/engine/material/control_support.h"
#include "toolkit/engine/widget.h"
#include "toolkit/target_platform.h"

#include <optional>

namespace pavlune::engine {

/// The geometry and colours of a switch in its state.
struct SwitchLook
{
    /// The layout size: Material 3 60 × 48 (60 × 40 shrink-wrapped), Material 2 59 × 48 (40).
    Size size;
    /// The track, centred in the layout size: 52 × 32 in Material 3, 33 × 14 in Material 2,
    /// fully rounded.
    Size trackSize;
    toolkit::Color track;
    /// The outline inside the track (Material 3 only; transparent when on).
    toolkit::Color trackOutline;
    double trackOutlineWidth = 0;
    /// The thumb's diameter: Material 3 24 when on and 16 when off, Material 2 always 20.
    double thumbDiameter = 0;
    /// The thumb's centre, from the layout box's origin.
    Offset thumbCentre;
    toolkit::Color thumb;
    /// Material 2 lifts the thumb with a shadow of elevation 1.
    bool thumbShadow = false;
};

/// `Switch`, static: a rounded track with a round thumb at its start (off) or end (on). Without
/// `onChanged` it is drawn disabled.
class Switch : public StatelessWidget
{
public:
    explicit Switch(bool value, bool enabled = true) : value(value), enabled(enabled) {}
    bool value;
    bool enabled;
    std::optional<toolkit::Color> activeColor;
    std::optional<toolkit::Color> activeTrackColor;
    std::optional<toolkit::Color> inactiveThumbColor;
    std::optional<toolkit::Color> inactiveTrackColor;
    std::optional<toolkit::MaterialTapTargetSize> materialTapTargetSize;

    SwitchLook look(const toolkit::ThemeData &theme) const;
    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
