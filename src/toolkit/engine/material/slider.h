#pragma once

#include "toolkit/engine/widget.h"
#include "toolkit/theme_data.h"

#include <optional>

namespace pavlune::engine {

/// The colours a slider is painted with.
struct SliderLook
{
    toolkit::Color activeTrack;
    toolkit::Color inactiveTrack;
    toolkit::Color thumb;
};

/// `Slider`, static: as wide as the constraints allow (192 where they are unbounded) and 48
/// high; a track 4 high inset by 24 at each end (the overlay's radius), the part before the
/// value 2 higher, and a round thumb 20 wide at the value. Without `onChanged` it is drawn
/// disabled.
class Slider : public StatelessWidget
{
public:
    explicit Slider(double value, bool enabled = true) : value(value), enabled(enabled) {}
    double value;
    bool enabled;
    double min = 0;
    double max = 1;
    std::optional<toolkit::Color> activeColor;
    std::optional<toolkit::Color> inactiveColor;
    std::optional<toolkit::Color> thumbColor;

    /// Material 3: primary on surfaceContainerHighest, disabled onSurface at 38% on onSurface
    /// at 12%. Material 2: primary on primary at 24%, disabled onSurface at 32% on onSurface at
    /// 12%, the disabled thumb onSurface at 38%.
    SliderLook look(const toolkit::ThemeData &theme) const;
    /// Where the value lies between min and max, from 0 to 1.
    double fraction() const;
    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
