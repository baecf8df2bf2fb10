#include "toolkit/engine/painting_context.h"

#include "toolkit/engine/render_object.h"

#include <QImage>
#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pavlune::engine {

namespace {

QImage *imageOf(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (device != nullptr && device->devType() == QInternal::Image) {
        return static_cast<QImage *>(device);
    }
    return nullptr;
}

// The device pixels that painting can reach: the device, within the current clip.
QRect reachableDeviceRect(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    QRect reachable(0, 0, device != nullptr ? device->width() : 0,
                    device != nullptr ? device->height() : 0);
    if (painter.hasClipping()) {
        const QRectF clip = painter.worldTransform().mapRect(painter.clipBoundingRect());
        reachable &= clip.toAlignedRect();
    }
    return reachable;
}

// Paints `paintLayer` into an offscreen image over `bounds` (device pixels) whose painter has the
// outer painter's transform; `composite` then draws it into the outer painter, whose transform
// is reset to device pixels meanwhile.
void withLayer(QPainter &outer, const QRect &bounds,
               const std::function<void(QPainter &layer)> &paintLayer,
               const std::function<void(QPainter &outerPainter, const QImage &layer)> &composite)
{
    if (bounds.isEmpty()) {
        return;
    }
    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(outer.renderHints());
        layerPainter.setWorldTransform(outer.worldTransform() *
                                       QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        paintLayer(layerPainter);
    }
    outer.save();
    outer.resetTransform();
    composite(outer, layer);
    outer.restore();
}

// The three box widths whose repeated box blur approximates a Gaussian of `sigma`.
std::vector<int> boxSizesForGauss(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double idealCount =
        (12 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
        (-4.0 * lower - 4);
    const int count = static_cast<int>(std::lround(idealCount));
    std::vector<int> sizes;
    for (int i = 0; i < passes; ++i) {
        sizes.push_back(i < count ? lower : upper);
    }
    return sizes;
}

// One box blur of `count` pixels of 4 bytes, `step` bytes apart, from `source` into `target`.
void boxBlurLine(const uchar *source, uchar *target, int count, int step, int radius, bool clamp)
{
    if (radius <= 0 || count <= 0) {
        for (int i = 0; i < count; ++i) {
            std::copy_n(source + i * step, 4, target + i * step);
        }
        return;
    }
    const int window = 2 * radius + 1;
    int sums[4] = {0, 0, 0, 0};
    const auto pixel = [&](int index) -> const uchar * {
        if (index < 0 || index >= count) {
            if (!clamp) {
                return nullptr;
            }
            index = std::clamp(index, 0, count - 1);
        }
        return source + index * step;
    };
    for (int i = -radius; i <= radius; ++i) {
        if (const uchar *p = pixel(i)) {
            for (int c = 0; c < 4; ++c) {
                sums[c] += p[c];
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        uchar *out = target + i * step;
        for (int c = 0; c < 4; ++c) {
            out[c] = static_cast<uchar>((sums[c] + window / 2) / window);
        }
        if (const uchar *leaving = pixel(i - radius)) {
            for (int c = 0; c < 4; ++c) {
                sums[c] -= leaving[c];
            }
        }
        if (const uchar *entering = pixel(i + radius + 1)) {
            for (int c = 0; c < 4; ++c) {
                sums[c] += entering[c];
            }
        }
    }
}

} // namespace

PaintingContext::PaintingContext(QPainter &painter) : m_painter(&painter) {}

void PaintingContext::paintChild(RenderBox &child, Offset offset)
{
    if (child.hasSize()) {
        child.paint(*this, offset);
    }
}

void PaintingContext::pushClipRect(Offset offset, const QRectF &clip, toolkit::Clip behavior,
                                   const PaintCallback &paint)
{
    if (behavior == toolkit::Clip::none) {
        paint(*this, offset);
        return;
    }
    // A rectangle clips the same with or without smoothing wherever its edges fall on pixel
    // edges; QPainter's rectangle clip serves both.
    m_painter->save();
    m_painter->setClipRect(clip.translated(offset.dx, offset.dy), Qt::IntersectClip);
    paint(*this, offset);
    m_painter->restore();
}

void PaintingContext::pushClipRRect(Offset offset, const RRect &clip, toolkit::Clip behavior,
                                    const PaintCallback &paint)
{
    if (behavior != toolkit::Clip::none && clip.isRect()) {
        pushClipRect(offset, clip.rect, behavior, paint);
        return;
    }
    paintClipped(offset, clip.toPath(), behavior, paint);
}

void PaintingContext::pushClipPath(Offset offset, const QPainterPath &clip, toolkit::Clip behavior,
                                   const PaintCallback &paint)
{
    paintClipped(offset, clip, behavior, paint);
}

void PaintingContext::paintClipped(Offset offset, const QPainterPath &clip, toolkit::Clip behavior,
                                   const PaintCallback &paint)
{
    if (behavior == toolkit::Clip::none) {
        paint(*this, offset);
        return;
    }
    // The raster engine keeps a clip path's coverage, so its edge is smooth. A hard edge clips
    // to the pixels the path covers instead (a region).
    const QPainterPath path = clip.translated(offset.dx, offset.dy);
    m_painter->save();
    if (behavior == toolkit::Clip::hardEdge) {
        m_painter->setClipRegion(QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill),
                                 Qt::IntersectClip);
    } else {
        m_painter->setClipPath(path, Qt::IntersectClip);
    }
    paint(*this, offset);
    m_painter->restore();
}

void PaintingContext::pushOpacity(Offset offset, int alpha, const PaintCallback &paint,
                                  std::optional<QRectF> extent)
{
    if (alpha <= 0) {
        return;
    }
    if (alpha >= 255) {
        paint(*this, offset);
        return;
    }
    QRect bounds = reachableDeviceRect(*m_painter);
    if (extent) {
        // One device pixel more on each side for smoothed edges.
        bounds &= m_painter->worldTransform()
                      .mapRect(extent->translated(offset.dx, offset.dy))
                      .toAlignedRect()
                      .adjusted(-1, -1, 1, 1);
    }
    withLayer(
        *m_painter, bounds,
        [&](QPainter &layer) {
            PaintingContext inner(layer);
            paint(inner, offset);
        },
        [&](QPainter &outer, const QImage &layer) {
            outer.setOpacity(outer.opacity() * alpha / 255.0);
            outer.drawImage(bounds.topLeft(), layer);
        });
}

void PaintingContext::pushTransform(Offset offset, const QTransform &transform,
                                    const PaintCallback &paint)
{
    const QTransform effective = QTransform::fromTranslate(-offset.dx, -offset.dy) * transform *
                                 QTransform::fromTranslate(offset.dx, offset.dy);
    m_painter->save();
    m_painter->setWorldTransform(effective, true);
    paint(*this, offset);
    m_painter->restore();
}

void PaintingContext::pushBackdropBlur(Offset offset, double sigmaX, double sigmaY,
                                       const PaintCallback &paint)
{
    QImage *target = imageOf(*m_painter);
    const QRect region = reachableDeviceRect(*m_painter);
    if (target != nullptr && (sigmaX > 0 || sigmaY > 0) && !region.isEmpty()) {
        // Sigmas are logical pixels: scaled by the transform's scale on each axis.
        const QTransform world = m_painter->worldTransform();
        const double scaleX = std::hypot(world.m11(), world.m12());
        const double scaleY = std::hypot(world.m21(), world.m22());
        const double deviceSigmaX = std::max(0.0, sigmaX) * scaleX;
        const double deviceSigmaY = std::max(0.0, sigmaY) * scaleY;
        const int marginX = static_cast<int>(std::ceil(3 * deviceSigmaX));
        const int marginY = static_cast<int>(std::ceil(3 * deviceSigmaY));
        const QRect source = region.adjusted(-marginX, -marginY, marginX, marginY) & target->rect();
        QImage blurred = target->copy(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        gaussianBlur(blurred, deviceSigmaX, deviceSigmaY, BlurEdges::clamp);
        m_painter->save();
        m_painter->resetTransform();
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->drawImage(region.topLeft(), blurred, region.translated(-source.topLeft()));
        m_painter->restore();
    }
    paint(*this, offset);
}

int gaussianBlurReach(double sigma)
{
    if (sigma <= 0) {
        return 0;
    }
    int reach = 0;
    for (int size : boxSizesForGauss(sigma)) {
        reach += (size - 1) / 2;
    }
    return reach;
}

void gaussianBlur(QImage &image, double sigmaX, double sigmaY, BlurEdges edges)
{
    if (image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const bool clamp = edges == BlurEdges::clamp;
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    if (sigmaX > 0) {
        std::vector<uchar> line(static_cast<std::size_t>(width) * 4);
        for (int size : boxSizesForGauss(sigmaX)) {
            const int radius = (size - 1) / 2;
            for (int y = 0; y < height; ++y) {
                uchar *row = bits + y * stride;
                boxBlurLine(row, line.data(), width, 4, radius, clamp);
                std::copy(line.begin(), line.end(), row);
            }
        }
    }
    if (sigmaY > 0) {
        std::vector<uchar> column(static_cast<std::size_t>(height) * 4);
        std::vector<uchar> out(column.size());
        for (int size : boxSizesForGauss(sigmaY)) {
            const int radius = (size - 1) / 2;
            for (int x = 0; x < width; ++x) {
                for (int y = 0; y < height; ++y) {
                    std::copy_n(bits + y * stride + x * 4, 4, column.data() + y * 4);
                }
                boxBlurLine(column.data(), out.data(), height, 4, radius, clamp);
                for (int y = 0; y < height; ++y) {
                    std::copy_n(out.data() + y * 4, 4, bits + y * stride + x * 4);
                }
            }
        }
    }
}

} // namespace pavlune::engine
