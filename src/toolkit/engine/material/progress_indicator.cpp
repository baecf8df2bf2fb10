/*
 * Builds static linear and circular progress indicators, each painted by a lambda through
 * CustomPaint. Each class resolves its colours from the theme and its overrides into a
 * ProgressLook, and build captures that together with the clamped progress value in the painter. A
 * missing value draws one fixed frame: 40 % of the bar, or a quarter turn of the circle.
 */
#include "toolkit/engine/material/progress_indicator.h"

#include "toolkit/engine/decoration.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/widgets.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pavlune::engine {

namespace {

constexpr double indeterminateLinearEnd = 0.4;
constexpr double indeterminateCircularSweep = 0.25;

double clampedValue(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

ProgressLook LinearProgressIndicator::look(const toolkit::ThemeData &themeData) const
{
    const toolkit::ColorScheme &scheme = themeData.colorScheme;
    ProgressLook result;
    result.color = color.value_or(scheme.primary());
    result.track = backgroundColor.value_or(
        themeData.useMaterial3 ? scheme.secondaryContainer() : scheme.primary().withOpacity(0.24));
    return result;
}

WidgetPtr LinearProgressIndicator::build(BuildContext &context) const
{
    const ProgressLook paintLook = look(Theme::of(context));
    const double end = value.has_value() ? clampedValue(*value) : indeterminateLinearEnd;
    auto painter = [paintLook, end](QPainter &canvas, Size size) {
        // The track fills the whole box first, then the done part covers it from the left; value
        // 0.3 on a 200-wide bar paints 60 wide.
        canvas.fillRect(QRectF(0, 0, size.width, size.height), toQColor(paintLook.track));
        canvas.fillRect(QRectF(0, 0, size.width * end, size.height), toQColor(paintLook.color));
    };
    // A negative minHeight is raised to 0; the result becomes the bar's minimum height.
    const double height = std::max(0.0, minHeight.value_or(4));
    auto constrained =
        make<ConstrainedBox>(BoxConstraints{std::numeric_limits<double>::infinity(),
                                            std::numeric_limits<double>::infinity(), height,
                                            std::numeric_limits<double>::infinity()},
                             make<CustomPaint>(painter));
    return constrained;
}

ProgressLook CircularProgressIndicator::look(const toolkit::ThemeData &themeData) const
{
    ProgressLook result;
    result.color = color.value_or(themeData.colorScheme.primary());
    // Without backgroundColor the track is a default Color; the painter skips the track whenever
    // its alpha is 0.
    result.track = backgroundColor.value_or(toolkit::Color{});
    return result;
}

WidgetPtr CircularProgressIndicator::build(BuildContext &context) const
{
    const ProgressLook paintLook = look(Theme::of(context));
    // The sweep is the fraction of a full turn, for example 0.5 for half done.
    const double sweep = value.has_value() ? clampedValue(*value) : indeterminateCircularSweep;
    const double stroke = std::max(0.0, strokeWidth);
    auto painter = [paintLook, sweep, stroke](QPainter &canvas, Size size) {
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        const QRectF arc(0, 0, size.width, size.height);
        // The track ellipse is stroked only when the track colour has some opacity.
        if (paintLook.track.alpha() > 0) {
            canvas.setPen(QPen(toQColor(paintLook.track), stroke));
            canvas.drawEllipse(arc);
        }
        if (sweep > 0) {
            QPen pen(toQColor(paintLook.color), stroke);
            // Flat caps end the arc exactly at the swept angle instead of extending it by half the
            // stroke.
            pen.setCapStyle(Qt::FlatCap);
            canvas.setPen(pen);
            // QPainter's angles are sixteenths of a degree, counter-clockwise from three o'clock.
            canvas.drawArc(arc, 90 * 16, -static_cast<int>(std::lround(sweep * 360 * 16)));
        }
        canvas.restore();
    };
    // Each side is at least circularProgressMinSize, with no upper limit of its own.
    return make<ConstrainedBox>(
        BoxConstraints{circularProgressMinSize, std::numeric_limits<double>::infinity(),
                       circularProgressMinSize, std::numeric_limits<double>::infinity()},
        make<CustomPaint>(painter));
}

} // namespace pavlune::engine
