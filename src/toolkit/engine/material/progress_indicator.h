#pragma once

#include "toolkit/engine/geometry.h"
#include "toolkit/engine/material/control_support.h"
#include "toolkit/engine/widget.h"

#include <optional>

namespace pavlune::engine {

/// The colours of a progress indicator: the indicator's and its track's (transparent for none).
struct ProgressLook
{
    toolkit::Color color;
    toolkit::Color track;
};

/// `LinearProgressIndicator`, static: a bar as wide as the constraints allow and `minHeight`
/// (4) high, the track under the part done. Without a value it shows one fixed frame of its
/// animation (the bar from 0 to 40%).
class LinearProgressIndicator : public StatelessWidget
{
public:
    explicit LinearProgressIndicator(std::optional<double> value = std::nullopt) : value(value) {}
    std::optional<double> value;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::Color> color;
    std::optional<double> minHeight;

    /// Material 3: primary on secondaryContainer; Material 2: primary on primary at 24%.
    ProgressLook look(const toolkit::ThemeData &theme) const;
    WidgetPtr build(BuildContext &context) const override;
};

/// `CircularProgressIndicator`, static: at least 36 square, an arc of `strokeWidth` (4) from
/// the top, clockwise, centred on the box's edge. Without a value it shows one fixed frame of
/// its animation (a quarter turn).
class CircularProgressIndicator : public StatelessWidget
{
public:
    explicit CircularProgressIndicator(std::optional<double> value = std::nullopt) : value(value) {}
    std::optional<double> value;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::Color> color;
    double strokeWidth = 4;

    /// Primary without a track in both designs.
    ProgressLook look(const toolkit::ThemeData &theme) const;
    WidgetPtr build(BuildContext &context) const override;
};

/// The smallest side of a circular progress indicator.
inline constexpr double circularProgressMinSize = 36;

} // namespace pavlune::engine
