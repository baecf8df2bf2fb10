/*
 * Works out a checkbox's size, colours and corner radius in `look`, then `build` paints them with
 * a custom painter. `look` counts a null value as selected, so the tristate state gets the checked
 * fill, and it chooses between Material 3 and Material 2 rules. `build` resolves the look once and
 * copies it into the paint closure with the value. Painting therefore uses those copies and not
 * the widget's fields. The painter draws the filled box and its mark first, then the outline on
 * top.
 */
#include "toolkit/engine/material/checkbox.h"

#include "toolkit/engine/decoration.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/widgets.h"

#include <QPainter>
#include <QPainterPath>

namespace pavlune::engine {

namespace {

using toolkit::Color;

// The default `Color`, used for each part that a given state does not draw.
const Color transparent{};

} // namespace

CheckboxLook Checkbox::look(const toolkit::ThemeData &themeData) const
{
    const toolkit::ColorScheme &scheme = themeData.colorScheme;
    // A null value (tristate) counts as selected, so it gets the checked fill and, in the painter,
    // the dash instead of the check.
    const bool selected = !value.has_value() || *value;

    CheckboxLook result;
    const auto tapTarget = materialTapTargetSize.value_or(themeData.materialTapTargetSize);
    // A padded tap target gives 48 and a shrink-wrapped one gives 40, before the density
    // adjustment is added on each axis. For example, a dx of -4 turns a padded width of 48 into
    // 44.
    const double base = tapTarget == toolkit::MaterialTapTargetSize::padded ? 48 : 40;
    const auto density = visualDensity.value_or(themeData.visualDensity).baseSizeAdjustment();
    result.size = Size{base + density.dx, base + density.dy};

    if (themeData.useMaterial3) {
        result.radius = 2;
        // In Material 3 a disabled checkbox ignores `isError`, `activeColor` and `checkColor`.
        // When selected it shows only a fill and a mark; when not, only an outline.
        if (!enabled) {
            result.fill = selected ? scheme.onSurface().withOpacity(0.38) : transparent;
            result.check = selected ? scheme.surface() : transparent;
            result.side = selected ? transparent : scheme.onSurface().withOpacity(0.38);
        } else if (selected) {
            // The error colour wins over `activeColor` for the fill. An explicit `checkColor`
            // still wins over the error's mark colour.
            result.fill = isError ? scheme.error() : activeColor.value_or(scheme.primary());
            result.check = checkColor.value_or(isError ? scheme.onError() : scheme.onPrimary());
            result.side = transparent;
        } else {
            result.fill = transparent;
            result.check = transparent;
            result.side = isError ? scheme.error() : scheme.onSurfaceVariant();
        }
    } else {
        result.radius = 1;
        // Material 2 sets no mark colour per state here; the colour set after this branch covers
        // every state, disabled ones included.
        if (!enabled) {
            result.fill = selected ? themeData.disabledColor : transparent;
            result.side = selected ? transparent : themeData.disabledColor;
        } else if (selected) {
            result.fill = activeColor.value_or(scheme.secondary());
            result.side = transparent;
        } else {
            result.fill = transparent;
            result.side = unselectedWidgetColor(themeData);
        }
        // In Material 2, `checkColor` or the fixed default is used for every state, disabled ones
        // included.
        result.check = checkColor.value_or(Color(0xFFFFFFFFu));
    }
    return result;
}

WidgetPtr Checkbox::build(BuildContext &context) const
{
    // The look is resolved once per build. The painter gets copies, so it never reads the theme
    // while painting.
    const CheckboxLook paintLook = look(Theme::of(context));
    const std::optional<bool> state = value;
    auto painter = [paintLook, state](QPainter &canvas, Size size) {
        const double edge = checkboxEdgeSize;
        // The box is centred in the layout size. For example, a 48 by 48 size puts the 18-pixel
        // box at (15, 15).
        const QRectF box((size.width - edge) / 2, (size.height - edge) / 2, edge, edge);
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        const bool selected = !state.has_value() || *state;
        if (selected) {
            QPainterPath outline;
            outline.addRoundedRect(box, paintLook.radius, paintLook.radius);
            canvas.fillPath(outline, toQColor(paintLook.fill));
            QPen pen(toQColor(paintLook.check), 2.0);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            canvas.setPen(pen);
            canvas.setBrush(Qt::NoBrush);
            // Maps fractions of the edge to points inside the box. For example, (0.4, 0.7) becomes
            // (left + 7.2, top + 12.6).
            const auto at = [&](double x, double y) {
                return QPointF(box.left() + x * edge, box.top() + y * edge);
            };
            // Inside the selected branch, a present value can only be true, so it gets the check
            // mark; an absent value gets the horizontal dash.
            if (state.has_value()) {
                QPainterPath mark;
                mark.moveTo(at(0.15, 0.45));
                mark.lineTo(at(0.4, 0.7));
                mark.lineTo(at(0.85, 0.25));
                canvas.drawPath(mark);
            } else {
                canvas.drawLine(at(0.2, 0.5), at(0.8, 0.5));
            }
        }
        // The outline is drawn only when its colour has some opacity and its width is positive.
        if (paintLook.side.alpha() > 0 && paintLook.sideWidth > 0) {
            // The outline lies inside the box.
            const double half = paintLook.sideWidth / 2;
            const QRectF inner = box.adjusted(half, half, -half, -half);
            canvas.setPen(QPen(toQColor(paintLook.side), paintLook.sideWidth));
            canvas.setBrush(Qt::NoBrush);
            // The radius shrinks by half the stroke width so the stroke's outer edge follows the
            // box's corner. It is clamped at zero: a radius of 1 with a half-width of 1 gives 0.
            const double radius = std::max(0.0, paintLook.radius - half);
            canvas.drawRoundedRect(inner, radius, radius);
        }
        canvas.restore();
    };
    // No child, so the painted area is exactly the look's size.
    return make<CustomPaint>(painter, WidgetPtr{}, paintLook.size);
}

} // namespace pavlune::engine
