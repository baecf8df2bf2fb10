#include "toolkit/engine/decoration.h"

#include "toolkit/engine/painting_context.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

namespace {

using toolkit::BorderSide;
using toolkit::BorderStyle;
using toolkit::BoxShape;

QPointF withinRect(toolkit::Alignment alignment, const QRectF &rect)
{
    return {rect.center().x() + alignment.x * rect.width() / 2,
            rect.center().y() + alignment.y * rect.height() / 2};
}

bool hasRadius(const toolkit::BoxDecoration &decoration)
{
    return decoration.borderRadius && !(*decoration.borderRadius == BorderRadius::zero());
}

QPainterPath circleIn(const QRectF &rect, double radius)
{
    QPainterPath path;
    if (radius > 0) {
        path.addEllipse(rect.center(), radius, radius);
    }
    return path;
}

double strokeOutset(const BorderSide &side)
{
    return side.width * (1 + side.strokeAlign) / 2;
}

// Fills `path` with `color`, blurred by `sigma` (logical pixels) through the painter's transform.
void fillBlurred(QPainter &painter, const QPainterPath &path, const QColor &color, double sigma)
{
    if (sigma <= 0) {
        painter.fillPath(path, color);
        return;
    }
    const QTransform world = painter.worldTransform();
    const double scale = std::sqrt(std::abs(world.determinant()));
    const double deviceSigma = sigma * scale;
    const int margin = static_cast<int>(std::ceil(3 * deviceSigma)) + 1;
    QRect bounds = world.mapRect(path.boundingRect())
                       .toAlignedRect()
                       .adjusted(-margin, -margin, margin, margin);
    if (QPaintDevice *device = painter.device()) {
        bounds &=
            QRect(-margin, -margin, device->width() + 2 * margin, device->height() + 2 * margin);
    }
    if (bounds.isEmpty()) {
        return;
    }
    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.setWorldTransform(world * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        layerPainter.fillPath(path, color);
    }
    gaussianBlur(layer, deviceSigma, deviceSigma);
    painter.save();
    painter.resetTransform();
    painter.drawImage(bounds.topLeft(), layer);
    painter.restore();
}

void paintSideHairline(QPainter &painter, const QPointF &from, const QPointF &to,
                       const QColor &color)
{
    QPen pen(color);
    pen.setWidthF(0);
    painter.setPen(pen);
    painter.drawLine(from, to);
    painter.setPen(Qt::NoPen);
}

// A border whose sides differ, over a rectangle: each side a trapezoid of its own colour.
void paintSides(QPainter &painter, const QRectF &rect, const toolkit::Border &border)
{
    painter.setPen(Qt::NoPen);
    const double l = rect.left();
    const double t = rect.top();
    const double r = rect.right();
    const double b = rect.bottom();
    const auto side = [&](const BorderSide &s, QPolygonF polygon, QPointF from, QPointF to) {
        if (s.style != BorderStyle::solid) {
            return;
        }
        if (s.width == 0) {
            paintSideHairline(painter, from, to, toQColor(s.color));
            return;
        }
        painter.setBrush(toQColor(s.color));
        painter.drawPolygon(polygon);
    };
    const double tw = border.top.style == BorderStyle::solid ? border.top.width : 0;
    const double rw = border.right.style == BorderStyle::solid ? border.right.width : 0;
    const double bw = border.bottom.style == BorderStyle::solid ? border.bottom.width : 0;
    const double lw = border.left.style == BorderStyle::solid ? border.left.width : 0;
    side(border.top, QPolygonF({{l, t}, {r, t}, {r - rw, t + tw}, {l + lw, t + tw}}), {l, t},
         {r, t});
    side(border.right, QPolygonF({{r, t}, {r, b}, {r - rw, b - bw}, {r - rw, t + tw}}), {r, t},
         {r, b});
    side(border.bottom, QPolygonF({{r, b}, {l, b}, {l + lw, b - bw}, {r - rw, b - bw}}), {r, b},
         {l, b});
    side(border.left, QPolygonF({{l, b}, {l, t}, {l + lw, t + tw}, {l + lw, b - bw}}), {l, b},
         {l, t});
    painter.setBrush(Qt::NoBrush);
}

void paintBorder(QPainter &painter, const QRectF &rect, const toolkit::BoxDecoration &decoration)
{
    const toolkit::Border &border = *decoration.border;
    const bool circle = decoration.shape == BoxShape::circle;
    const bool rounded = !circle && hasRadius(decoration);
    if (border.isUniform()) {
        const BorderSide &side = border.top;
        if (side.style != BorderStyle::solid) {
            return;
        }
        const QColor color = toQColor(side.color);
        if (circle) {
            const double radius =
                (std::min(rect.width(), rect.height()) + side.width * side.strokeAlign) / 2;
            QPen pen(color);
            pen.setWidthF(side.width);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(rect.center(), radius, radius);
            painter.setPen(Qt::NoPen);
            return;
        }
        if (rounded) {
            const RRect outline{rect, *decoration.borderRadius};
            const RRect outer = outline.inflated(strokeOutset(side));
            const RRect inner = outline.inflated(-strokeInset(side));
            if (side.width == 0) {
                QPen pen(color);
                pen.setWidthF(0);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(outline.toPath());
                painter.setPen(Qt::NoPen);
                return;
            }
            // The ring between the two outlines: the inner one lies inside the outer one, so
            // filling both by the even-odd rule leaves it out without clipping paths.
            QPainterPath ring = outer.toPath();
            if (inner.rect.width() > 0 && inner.rect.height() > 0) {
                ring.addPath(inner.toPath());
                ring.setFillRule(Qt::OddEvenFill);
            }
            painter.fillPath(ring, color);
            return;
        }
        QPen pen(color);
        pen.setWidthF(side.width);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double grow = side.width * side.strokeAlign / 2;
        painter.drawRect(rect.adjusted(-grow, -grow, grow, grow));
        painter.setPen(Qt::NoPen);
        return;
    }
    if (rounded || circle) {
        // Sides of one colour and different widths: the outer shape less the inner one, each
        // side deflated by its own width (the top side's colour when colours differ).
        const QColor color =
            toQColor(border.top.style == BorderStyle::solid ? border.top.color : border.left.color);
        const QRectF inner = rect.adjusted(strokeInset(border.left), strokeInset(border.top),
                                           -strokeInset(border.right), -strokeInset(border.bottom));
        QPainterPath outerPath = decorationShape(decoration, rect);
        QPainterPath innerPath;
        if (circle) {
            innerPath.addEllipse(inner);
        } else {
            const BorderRadius r = RRect{rect, *decoration.borderRadius}.scaledRadii();
            const auto shrink = [](toolkit::Radius radius, double dx, double dy) {
                return toolkit::Radius{std::max(0.0, radius.x - dx), std::max(0.0, radius.y - dy)};
            };
            innerPath = RRect{inner,
                              {shrink(r.topLeft, border.left.width, border.top.width),
                               shrink(r.topRight, border.right.width, border.top.width),
                               shrink(r.bottomLeft, border.left.width, border.bottom.width),
                               shrink(r.bottomRight, border.right.width, border.bottom.width)}}
                            .toPath();
        }
        painter.fillPath(outerPath.subtracted(innerPath), color);
        return;
    }
    paintSides(painter, rect, border);
}

} // namespace

QBrush gradientBrush(const toolkit::LinearGradient &gradient, const QRectF &rect)
{
    QLinearGradient linear(withinRect(gradient.begin, rect), withinRect(gradient.end, rect));
    const std::size_t count = gradient.colors.size();
    if (count == 0) {
        return QBrush(Qt::transparent);
    }
    if (count == 1) {
        linear.setColorAt(0, toQColor(gradient.colors[0]));
        linear.setColorAt(1, toQColor(gradient.colors[0]));
    } else {
        const bool ownStops = gradient.stops && gradient.stops->size() == count;
        for (std::size_t i = 0; i < count; ++i) {
            const double stop = ownStops ? std::clamp((*gradient.stops)[i], 0.0, 1.0)
                                         : static_cast<double>(i) / static_cast<double>(count - 1);
            linear.setColorAt(stop, toQColor(gradient.colors[i]));
        }
    }
    switch (gradient.tileMode) {
    case toolkit::TileMode::repeated:
        linear.setSpread(QGradient::RepeatSpread);
        break;
    case toolkit::TileMode::mirror:
        linear.setSpread(QGradient::ReflectSpread);
        break;
    case toolkit::TileMode::clamp:
    case toolkit::TileMode::decal:
        linear.setSpread(QGradient::PadSpread);
        break;
    }
    return QBrush(linear);
}

double strokeInset(const BorderSide &side)
{
    return side.width * (1 - (1 + side.strokeAlign) / 2);
}

toolkit::EdgeInsets decorationPadding(const toolkit::BoxDecoration &decoration)
{
    if (!decoration.border) {
        return {};
    }
    const toolkit::Border &border = *decoration.border;
    return {strokeInset(border.left), strokeInset(border.top), strokeInset(border.right),
            strokeInset(border.bottom)};
}

QPainterPath decorationShape(const toolkit::BoxDecoration &decoration, const QRectF &rect)
{
    if (decoration.shape == BoxShape::circle) {
        return circleIn(rect, std::min(rect.width(), rect.height()) / 2);
    }
    if (hasRadius(decoration)) {
        return RRect{rect, *decoration.borderRadius}.toPath();
    }
    QPainterPath path;
    path.addRect(rect);
    return path;
}

bool decorationHitTest(const toolkit::BoxDecoration &decoration, Size size, Offset position)
{
    const QRectF rect(0, 0, size.width, size.height);
    if (decoration.shape == BoxShape::circle) {
        const double radius = std::min(size.width, size.height) / 2;
        const double dx = position.dx - rect.center().x();
        const double dy = position.dy - rect.center().y();
        return dx * dx + dy * dy <= radius * radius;
    }
    if (hasRadius(decoration)) {
        return RRect{rect, *decoration.borderRadius}.toPath().contains(toPoint(position));
    }
    return true;
}

void paintBoxDecoration(QPainter &painter, const QRectF &rect,
                        const toolkit::BoxDecoration &decoration)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (decoration.boxShadow) {
        for (const toolkit::BoxShadow &shadow : *decoration.boxShadow) {
            const double spread = shadow.spreadRadius;
            const QRectF bounds = rect.translated(shadow.offset.dx, shadow.offset.dy)
                                      .adjusted(-spread, -spread, spread, spread);
            fillBlurred(painter, decorationShape(decoration, bounds), toQColor(shadow.color),
                        blurRadiusToSigma(shadow.blurRadius));
        }
    }
    if (decoration.gradient || decoration.color) {
        const QBrush brush = decoration.gradient ? gradientBrush(*decoration.gradient, rect)
                                                 : QBrush(toQColor(*decoration.color));
        // A plain rectangle fills the same pixels without going through a path.
        if (decoration.shape == BoxShape::rectangle && !hasRadius(decoration)) {
            painter.fillRect(rect, brush);
        } else {
            painter.fillPath(decorationShape(decoration, rect), brush);
        }
    }
    if (decoration.border) {
        paintBorder(painter, rect, decoration);
    }
    painter.restore();
}

} // namespace pavlune::engine
