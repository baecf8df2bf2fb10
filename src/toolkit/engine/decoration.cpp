#include "toolkit/engine/decoration.h"

#include "toolkit/engine/painting_context.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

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

// A blurred shadow is one image per shape, size, position within the pixel grid, blur, colour
// and scale. A rounded rectangle's shadow is the same along its straight edges: beyond the
// corners and the blur's reach each row (column) of its middle repeats, so the image is
// blurred for the shape shortened to a few pixels of middle and drawn with that middle
// stretched, which gives the very pixels of the whole blur for any length of the sides. The
// images are kept across paints (a list of equal cards blurs once) up to a budget of memory.
struct ShadowKey
{
    QSize layer;
    // The shape's device rectangle within the layer, its device radii, and for other shapes the
    // scale they are drawn at.
    double left, top, width, height;
    double radii[8];
    bool circle;
    double scaleX, scaleY;
    double sigma;
    QRgb color;
    friend bool operator==(const ShadowKey &, const ShadowKey &) = default;
};

struct ShadowKeyHash
{
    std::size_t operator()(const ShadowKey &key) const
    {
        std::size_t seed = qHash(key.layer.width()) ^ (qHash(key.layer.height()) << 1);
        const auto mix = [&seed](auto value) {
            seed ^= qHash(value) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
        };
        for (double value :
             {key.left, key.top, key.width, key.height, key.scaleX, key.scaleY, key.sigma}) {
            mix(value);
        }
        for (double radius : key.radii) {
            mix(radius);
        }
        mix(key.circle);
        mix(key.color);
        return seed;
    }
};

class ShadowCache
{
public:
    const QImage *find(const ShadowKey &key)
    {
        const auto found = m_images.find(key);
        if (found == m_images.end()) {
            return nullptr;
        }
        found->second.used = ++m_clock;
        return &found->second.image;
    }

    const QImage &insert(const ShadowKey &key, QImage image)
    {
        m_bytes += image.sizeInBytes();
        while (m_bytes > kBudget && !m_images.empty()) {
            auto oldest = std::min_element(
                m_images.begin(), m_images.end(),
                [](const auto &a, const auto &b) { return a.second.used < b.second.used; });
            m_bytes -= oldest->second.image.sizeInBytes();
            m_images.erase(oldest);
        }
        Entry &entry = m_images[key];
        entry.image = std::move(image);
        entry.used = ++m_clock;
        return entry.image;
    }

    void clear()
    {
        m_images.clear();
        m_bytes = 0;
    }

private:
    static constexpr qsizetype kBudget = 48 * 1024 * 1024;
    struct Entry
    {
        QImage image;
        std::uint64_t used = 0;
    };
    std::unordered_map<ShadowKey, Entry, ShadowKeyHash> m_images;
    qsizetype m_bytes = 0;
    std::uint64_t m_clock = 0;
};

ShadowCache &shadowCache()
{
    static ShadowCache cache;
    return cache;
}

// The layer of a blurred shape on the device: its bounding box grown by three sigmas and a
// pixel, the reach of the blur.
int blurMargin(double deviceSigma)
{
    return static_cast<int>(std::ceil(3 * deviceSigma)) + 1;
}

// One axis of a stretched shadow: the layer's first `cut` pixels as they are, pixel `cut`
// repeated `extra` + 1 times, then the rest.
struct Stretch
{
    int cut = 0;
    int extra = 0;
};

// Where a shape that is straight from `flatFrom` to `flatTo` (device pixels from the layer's
// start) may be stretched: a pixel whose neighbours within the blur's reach all lie on the
// straight part. A pixel more on either side covers the smoothing of the shape's edge.
Stretch stretchFor(double flatFrom, double flatTo, int reach)
{
    const int first = static_cast<int>(std::ceil(flatFrom)) + 1 + reach;
    const int last = static_cast<int>(std::floor(flatTo)) - 2 - reach;
    if (last - first < 4) {
        return {};
    }
    return {first, last - first};
}

} // namespace

void forgetBlurredShadows()
{
    shadowCache().clear();
}

void fillBlurredPath(QPainter &painter, const QPainterPath &path, const QColor &color, double sigma)
{
    if (sigma <= 0) {
        painter.fillPath(path, color);
        return;
    }
    const QTransform world = painter.worldTransform();
    const double scale = std::sqrt(std::abs(world.determinant()));
    const double deviceSigma = sigma * scale;
    const int margin = blurMargin(deviceSigma);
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

namespace {

// The shadow of the decoration's shape over `bounds`, blurred by `sigma`, from the cache.
void paintShadow(QPainter &painter, const toolkit::BoxDecoration &decoration, const QRectF &bounds,
                 const QColor &color, double sigma)
{
    const QTransform world = painter.worldTransform();
    const QPainterPath shape = decorationShape(decoration, bounds);
    if (sigma <= 0 || world.type() > QTransform::TxScale || world.m11() <= 0 || world.m22() <= 0) {
        fillBlurredPath(painter, shape, color, sigma);
        return;
    }
    const double sx = world.m11();
    const double sy = world.m22();
    const double deviceSigma = sigma * std::sqrt(std::abs(world.determinant()));
    const int margin = blurMargin(deviceSigma);
    const QRectF device = world.mapRect(shape.boundingRect());
    const QRect layer = device.toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (layer.isEmpty()) {
        return;
    }
    const bool circle = decoration.shape == BoxShape::circle;
    BorderRadius radii;
    if (!circle && hasRadius(decoration)) {
        radii = RRect{bounds, *decoration.borderRadius}.scaledRadii();
    }
    Stretch across;
    Stretch down;
    if (!circle) {
        const int reach = gaussianBlurReach(deviceSigma);
        const double left = device.left() - layer.left();
        const double top = device.top() - layer.top();
        across = stretchFor(
            left + std::max(radii.topLeft.x, radii.bottomLeft.x) * sx,
            left + device.width() - std::max(radii.topRight.x, radii.bottomRight.x) * sx, reach);
        down = stretchFor(
            top + std::max(radii.topLeft.y, radii.topRight.y) * sy,
            top + device.height() - std::max(radii.bottomLeft.y, radii.bottomRight.y) * sy, reach);
    }
    const QSize size(layer.width() - across.extra, layer.height() - down.extra);
    if (qint64(size.width()) * size.height() > 4'000'000) {
        fillBlurredPath(painter, shape, color, sigma);
        return;
    }
    ShadowKey key{size,
                  device.left() - layer.left(),
                  device.top() - layer.top(),
                  device.width() - across.extra,
                  device.height() - down.extra,
                  {radii.topLeft.x * sx, radii.topLeft.y * sy, radii.topRight.x * sx,
                   radii.topRight.y * sy, radii.bottomLeft.x * sx, radii.bottomLeft.y * sy,
                   radii.bottomRight.x * sx, radii.bottomRight.y * sy},
                  circle,
                  circle ? sx : 0,
                  circle ? sy : 0,
                  deviceSigma,
                  color.rgba()};
    ShadowCache &cache = shadowCache();
    const QImage *image = cache.find(key);
    if (image == nullptr) {
        QImage made(size, QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        {
            QPainter layerPainter(&made);
            layerPainter.setRenderHint(QPainter::Antialiasing);
            layerPainter.setWorldTransform(world *
                                           QTransform::fromTranslate(-layer.x(), -layer.y()));
            // The shape shortened by the stretched pixels, its left and top edges in place.
            layerPainter.fillPath(
                decorationShape(decoration,
                                bounds.adjusted(0, 0, -across.extra / sx, -down.extra / sy)),
                color);
        }
        gaussianBlur(made, deviceSigma, deviceSigma);
        image = &cache.insert(key, std::move(made));
    }
    // Up to three spans per axis: before the cut, the cut pixel stretched, after it.
    struct Span
    {
        int from, length, to, toLength;
    };
    const auto spans = [](Stretch stretch, int length) {
        std::vector<Span> out;
        if (stretch.extra == 0) {
            out.push_back({0, length, 0, length});
            return out;
        }
        out.push_back({0, stretch.cut, 0, stretch.cut});
        out.push_back({stretch.cut, 1, stretch.cut, stretch.extra + 1});
        out.push_back({stretch.cut + 1, length - stretch.cut - 1, stretch.cut + stretch.extra + 1,
                       length - stretch.cut - 1});
        return out;
    };
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Smoothing stays as it is: the rectangles lie on whole pixels, and switching it makes Qt
    // rebuild every clip in force, twice per shadow.
    // Qt hands a fill of 96 rows or more to its thread pool and waits for it; in bands of fewer
    // rows it fills on this thread, which costs less than the hand-over for a card's shadow.
    constexpr int kBand = 64;
    for (const Span &x : spans(across, size.width())) {
        for (const Span &y : spans(down, size.height())) {
            if (x.length <= 0 || y.length <= 0) {
                continue;
            }
            for (int row = 0; row < y.toLength; row += kBand) {
                const int rows = std::min(kBand, y.toLength - row);
                // A stretched span repeats its one source row; the others copy row for row.
                const QRect source = y.length == y.toLength
                                         ? QRect(x.from, y.from + row, x.length, rows)
                                         : QRect(x.from, y.from, x.length, y.length);
                painter.drawImage(QRect(layer.x() + x.to, layer.y() + y.to + row, x.toLength, rows),
                                  *image, source);
            }
        }
    }
    painter.restore();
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
                        const toolkit::BoxDecoration &decoration,
                        const std::function<void(QPainter &)> &paintImage)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (decoration.boxShadow) {
        for (const toolkit::BoxShadow &shadow : *decoration.boxShadow) {
            const double spread = shadow.spreadRadius;
            const QRectF bounds = rect.translated(shadow.offset.dx, shadow.offset.dy)
                                      .adjusted(-spread, -spread, spread, spread);
            paintShadow(painter, decoration, bounds, toQColor(shadow.color),
                        blurRadiusToSigma(shadow.blurRadius));
        }
    }
    if (decoration.gradient || decoration.color) {
        const QBrush brush = decoration.gradient ? gradientBrush(*decoration.gradient, rect)
                                                 : QBrush(toQColor(*decoration.color));
        // A plain rectangle fills the same pixels without going through a path.
        if (decoration.shape == BoxShape::rectangle && !hasRadius(decoration)) {
            paintInBands(
                painter, rect, [&] { painter.fillRect(rect, brush); }, 32);
        } else {
            const QPainterPath shape = decorationShape(decoration, rect);
            paintInBands(painter, rect, [&] { painter.fillPath(shape, brush); });
        }
    }
    if (paintImage) {
        paintImage(painter);
    }
    if (decoration.border) {
        const double outset = decoration.border->top.width + decoration.border->right.width +
                              decoration.border->bottom.width + decoration.border->left.width;
        paintInBands(painter, rect.adjusted(-outset, -outset, outset, outset),
                     [&] { paintBorder(painter, rect, decoration); });
    }
    painter.restore();
}

} // namespace pavlune::engine
