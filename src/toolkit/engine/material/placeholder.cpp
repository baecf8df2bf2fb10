/*
 * Builds a Placeholder whose painter strokes the box outline and both diagonals in one path. A
 * LimitedBox supplies the fallback size when the constraints are unbounded.
 */
#include "toolkit/engine/material/placeholder.h"

#include "toolkit/engine/decoration.h"
#include "toolkit/engine/widgets.h"

#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace pavlune::engine {

WidgetPtr Placeholder::build(BuildContext &) const
{
    const QColor lineColor = toQColor(color);
    const double width = strokeWidth;
    // The lambda captures the colour and width by value, so painting does not depend on this
    // widget afterwards.
    auto painter = [lineColor, width](QPainter &canvas, Size size) {
        const QRectF rect(0, 0, size.width, size.height);
        QPainterPath path;
        path.addRect(rect);
        path.moveTo(rect.topRight());
        path.lineTo(rect.bottomLeft());
        path.moveTo(rect.topLeft());
        path.lineTo(rect.bottomRight());
        // save and restore keep the antialiasing hint, pen and brush from leaking into later
        // painting on the same canvas.
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(QPen(lineColor, width));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(path);
        canvas.restore();
    };
    // The infinite preferred size makes the paint grow to the constraints; LimitedBox caps only
    // the unbounded axes to 400.
    const double inf = std::numeric_limits<double>::infinity();
    return make<LimitedBox>(fallbackWidth, fallbackHeight,
                            make<CustomPaint>(BoxPainter{}, child, Size{inf, inf}, painter));
}

} // namespace pavlune::engine
