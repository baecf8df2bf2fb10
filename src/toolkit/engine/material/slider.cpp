/*
 * Builds a static slider. look picks the track and thumb colours from the theme and any overrides,
 * and fraction maps the value into 0 to 1. build hands both to a custom painter inside a box that
 * is 48 high and as wide as allowed, or 192 wide when unbounded.
 */
#include "toolkit/engine/material/slider.h"

#include "toolkit/engine/decoration.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/widgets.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

namespace {

constexpr double trackHeight = 4;
constexpr double activeExtra = 2;
constexpr double overlayRadius = 24;
constexpr double thumbRadius = 10;
constexpr double sliderHeight = 48;
// This is 144 of track plus one overlay radius at each end, 192 in all. It is used only when the
// width is unbounded.
constexpr double unboundedWidth = 144 + 2 * overlayRadius;

} // namespace

SliderLook Slider::look(const toolkit::ThemeData &theme) const
{
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    SliderLook result;
    // A disabled slider ignores the colour overrides.
    if (!enabled) {
        result.activeTrack = scheme.onSurface().withOpacity(theme.useMaterial3 ? 0.38 : 0.32);
        result.inactiveTrack = scheme.onSurface().withOpacity(0.12);
        result.thumb = scheme.onSurface().withOpacity(0.38);
        return result;
    }
    const toolkit::Color active = activeColor.value_or(scheme.primary());
    result.activeTrack = active;
    // The default inactive track differs between Material 3 and Material 2.
    result.inactiveTrack = inactiveColor.value_or(
        theme.useMaterial3 ? scheme.surfaceContainerHighest() : active.withOpacity(0.24));
    result.thumb = thumbColor.value_or(active);
    return result;
}

double Slider::fraction() const
{
    // An empty, reversed or NaN range, or a non-finite value, puts the thumb at the start.
    // Otherwise the result is clamped, so min 0, max 10 and value 2.5 give 0.25, and a value
    // outside the range pins the thumb to an end.
    if (!(max > min) || !std::isfinite(value)) {
        return 0;
    }
    return std::clamp((value - min) / (max - min), 0.0, 1.0);
}

WidgetPtr Slider::build(BuildContext &context) const
{
    const SliderLook sliderLook = look(Theme::of(context));
    const double at = fraction();
    auto painter = [sliderLook, at](QPainter &canvas, Size size) {
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        const double left = overlayRadius;
        // The track spans the width less one overlay radius at each end. For example, 192 wide
        // gives 144, and at 0.25 the thumb sits at 24 + 36 = 60.
        const double width = std::max(0.0, size.width - 2 * overlayRadius);
        const double centreY = size.height / 2;
        const double thumbX = left + width * at;
        // The inactive part first, the taller active part over its rounded start.
        QPainterPath inactive;
        // The inactive track starts half a track height before the thumb, so its rounded start
        // lies under the thumb.
        inactive.addRoundedRect(QRectF(thumbX - trackHeight / 2, centreY - trackHeight / 2,
                                       left + width - thumbX + trackHeight / 2, trackHeight),
                                trackHeight / 2, trackHeight / 2);
        canvas.fillPath(inactive, toQColor(sliderLook.inactiveTrack));
        const double activeHeight = trackHeight + activeExtra;
        QPainterPath active;
        // The active part runs from the track's start to the thumb, with zero width at fraction 0.
        active.addRoundedRect(QRectF(left, centreY - activeHeight / 2, thumbX - left, activeHeight),
                              activeHeight / 2, activeHeight / 2);
        canvas.fillPath(active, toQColor(sliderLook.activeTrack));
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(toQColor(sliderLook.thumb));
        canvas.drawEllipse(QPointF(thumbX, centreY), thumbRadius, thumbRadius);
        canvas.restore();
    };
    // LimitedBox caps the width at 192 only when it is unbounded. The inner constraints make the
    // slider as wide as allowed and exactly 48 high.
    return make<LimitedBox>(
        unboundedWidth, kInfinity,
        make<ConstrainedBox>(BoxConstraints{kInfinity, kInfinity, sliderHeight, sliderHeight},
                             make<CustomPaint>(painter)));
}

} // namespace pavlune::engine
