/*
 * Computes a static switch's geometry and colours from the theme, then paints them. look chooses
 * the track size, thumb size, colours and thumb centre for the Material 3 or Material 2 style.
 * build hands that value to a custom painter sized to look.size. The painter centres both the
 * track and the look's box in the size it is given, so thumbCentre, measured in that box, shifts
 * by the same margin.
 */
#include "toolkit/engine/material/switch.h"

#include "toolkit/engine/decoration.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/widgets.h"

#include <QPainter>
#include <QPainterPath>

namespace pavlune::engine {

namespace {

using toolkit::Color;

const Color transparent{};
// The padded tap target is 48 high and the other is 40 high.
constexpr double tapHeight = 48;
constexpr double collapsedHeight = 40;

} // namespace

SwitchLook Switch::look(const toolkit::ThemeData &themeData) const
{
    const toolkit::ColorScheme &scheme = themeData.colorScheme;
    const bool dark = themeData.brightness == toolkit::Brightness::dark;
    // The widget's own tap-target setting wins over the theme's.
    const auto tapTarget = materialTapTargetSize.value_or(themeData.materialTapTargetSize);
    const double height =
        tapTarget == toolkit::MaterialTapTargetSize::padded ? tapHeight : collapsedHeight;

    SwitchLook result;
    if (themeData.useMaterial3) {
        // Material 3 uses a 52 by 32 track in a box 60 wide, calculated as 52 - 32 + 40.
        result.trackSize = {52, 32};
        // The track's ends are replaced by the 40-pixel reaction circles.
        result.size = {52 - 32 + 40, height};
        result.trackOutlineWidth = 2;
        // The thumb grows from 16 to 24 when the switch is on.
        result.thumbDiameter = value ? 24 : 16;
        // A disabled switch ignores the colour overrides.
        if (!enabled) {
            result.track = value ? scheme.onSurface().withOpacity(0.12)
                                 : scheme.surfaceContainerHighest().withOpacity(0.12);
            result.thumb = value ? scheme.surface() : scheme.onSurface().withOpacity(0.38);
            result.trackOutline = value ? transparent : scheme.onSurface().withOpacity(0.12);
        } else if (value) {
            result.track = activeTrackColor.value_or(scheme.primary());
            result.thumb = activeColor.value_or(scheme.onPrimary());
            result.trackOutline = transparent;
        } else {
            result.track = inactiveTrackColor.value_or(scheme.surfaceContainerHighest());
            result.thumb = inactiveThumbColor.value_or(scheme.outline());
            result.trackOutline = scheme.outline();
        }
    } else {
        result.trackSize = {33, 14};
        // Material 2 uses a 33 by 14 track in a box 59 wide, calculated as 33 - 14 + 40.
        result.size = {33 - 14 + 40, height};
        result.thumbDiameter = 20;
        result.thumbShadow = true;
        const Color disabledThumb = Color(dark ? 0xFF424242u : 0xFFBDBDBDu);
        if (!enabled) {
            result.thumb = disabledThumb;
            result.track = Color(dark ? 0x1AFFFFFFu : 0x1F000000u);
        } else if (value) {
            const Color active = activeColor.value_or(scheme.secondary());
            result.thumb = active;
            // The default active track is the active colour with alpha 0x80.
            result.track = activeTrackColor.value_or(active.withAlpha(0x80));
        } else {
            result.thumb = inactiveThumbColor.value_or(Color(dark ? 0xFFBDBDBDu : 0xFFFAFAFAu));
            result.track = inactiveTrackColor.value_or(Color(dark ? 0x4DFFFFFFu : 0x52000000u));
        }
    }
    // The thumb sits one track radius in from the end the value selects, at mid-height. For
    // example, Material 3 at 60 wide gives trackLeft 4 and radius 16, so x is 20 when off and 40
    // when on.
    const double trackLeft = (result.size.width - result.trackSize.width) / 2;
    const double radius = result.trackSize.height / 2;
    result.thumbCentre = {value ? trackLeft + result.trackSize.width - radius : trackLeft + radius,
                          result.size.height / 2};
    return result;
}

WidgetPtr Switch::build(BuildContext &context) const
{
    const SwitchLook paintLook = look(Theme::of(context));
    auto painter = [paintLook](QPainter &canvas, Size size) {
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        // The track is centred in the size the painter receives.
        const QRectF track((size.width - paintLook.trackSize.width) / 2,
                           (size.height - paintLook.trackSize.height) / 2,
                           paintLook.trackSize.width, paintLook.trackSize.height);
        const double radius = track.height() / 2;
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, radius, radius);
        canvas.fillPath(trackPath, toQColor(paintLook.track));
        // The outline is drawn only when its width is positive and its colour is not fully
        // transparent. It is inset by half the pen width so the stroke stays inside the track.
        if (paintLook.trackOutlineWidth > 0 && paintLook.trackOutline.alpha() > 0) {
            const double half = paintLook.trackOutlineWidth / 2;
            canvas.setPen(QPen(toQColor(paintLook.trackOutline), paintLook.trackOutlineWidth));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRoundedRect(track.adjusted(half, half, -half, -half), radius - half,
                                   radius - half);
        }
        // thumbCentre is measured in look.size, so it is shifted by the margin between that box
        // and the painted size.
        const QPointF centre(paintLook.thumbCentre.dx + (size.width - paintLook.size.width) / 2,
                             paintLook.thumbCentre.dy + (size.height - paintLook.size.height) / 2);
        const double thumbRadius = paintLook.thumbDiameter / 2;
        canvas.setPen(Qt::NoPen);
        if (paintLook.thumbShadow) {
            // Elevation 1: a soft key shadow a pixel below the thumb.
            QRadialGradient shadow(centre + QPointF(0, 1), thumbRadius + 2);
            // The shadow is opaque-ish out to 80% of its radius and fades to clear at the edge.
            shadow.setColorAt(0.8, QColor(0, 0, 0, 0x3D));
            shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
            canvas.setBrush(shadow);
            canvas.drawEllipse(centre + QPointF(0, 1), thumbRadius + 2, thumbRadius + 2);
        }
        canvas.setBrush(toQColor(paintLook.thumb));
        canvas.drawEllipse(centre, thumbRadius, thumbRadius);
        canvas.restore();
    };
    // The painter gets no child and takes look.size as its size.
    return make<CustomPaint>(painter, WidgetPtr{}, paintLook.size);
}

} // namespace pavlune::engine
