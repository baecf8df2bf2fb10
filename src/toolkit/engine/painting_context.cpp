#include "toolkit/engine/painting_context.h"

#include "toolkit/engine/render_object.h"

#include <QImage>
#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Rounded division by a box's width through a multiplication: exact for every sum of up to
// 2^24 and widths below 2^16.
struct BoxDivider
{
    explicit BoxDivider(int window)
        : multiplier(((std::uint64_t(1) << 40) + std::uint64_t(window) - 1) /
                     std::uint64_t(window)),
          half(std::uint32_t(window / 2))
    {
    }
    uchar operator()(std::uint32_t sum) const
    {
        return static_cast<uchar>((std::uint64_t(sum + half) * multiplier) >> 40);
    }
    std::uint64_t multiplier;
    std::uint32_t half;
};

// One box blur of a row of `count` pixels of 4 bytes, in place (`scratch` holds a copy).
void boxBlurRow(uchar *row, std::vector<uchar> &scratch, int count, int radius, bool clamp)
{
    if (radius <= 0 || count <= 0) {
        return;
    }
    scratch.assign(row, row + std::size_t(count) * 4);
    const uchar *source = scratch.data();
    const BoxDivider divide(2 * radius + 1);
    std::uint32_t sums[4] = {0, 0, 0, 0};
    const auto add = [&](int index, int sign) {
        if (index < 0 || index >= count) {
            if (!clamp) {
                return;
            }
            index = std::clamp(index, 0, count - 1);
        }
        const uchar *p = source + std::size_t(index) * 4;
        for (int c = 0; c < 4; ++c) {
            sums[c] += std::uint32_t(sign * p[c]);
        }
    };
    for (int i = -radius; i <= radius; ++i) {
        add(i, 1);
    }
    for (int i = 0; i < count; ++i) {
        uchar *out = row + std::size_t(i) * 4;
        for (int c = 0; c < 4; ++c) {
            out[c] = divide(sums[c]);
        }
        add(i - radius, -1);
        add(i + radius + 1, 1);
    }
}

// One box blur of every column of the image, row by row (`scratch` holds a copy of the image).
void boxBlurColumns(uchar *bits, qsizetype stride, int width, int height, int radius, bool clamp,
                    std::vector<uchar> &scratch)
{
    if (radius <= 0 || height <= 0 || width <= 0) {
        return;
    }
    const std::size_t rowBytes = std::size_t(width) * 4;
    scratch.resize(rowBytes * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        std::copy_n(bits + y * stride, rowBytes, scratch.data() + rowBytes * std::size_t(y));
    }
    const BoxDivider divide(2 * radius + 1);
    std::vector<std::uint32_t> sums(rowBytes, 0);
    const auto add = [&](int index, bool remove) {
        if (index < 0 || index >= height) {
            if (!clamp) {
                return;
            }
            index = std::clamp(index, 0, height - 1);
        }
        const uchar *p = scratch.data() + rowBytes * std::size_t(index);
        if (remove) {
            for (std::size_t i = 0; i < rowBytes; ++i) {
                sums[i] -= p[i];
            }
        } else {
            for (std::size_t i = 0; i < rowBytes; ++i) {
                sums[i] += p[i];
            }
        }
    };
    for (int i = -radius; i <= radius; ++i) {
        add(i, false);
    }
    for (int y = 0; y < height; ++y) {
        uchar *out = bits + y * stride;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            out[i] = divide(sums[i]);
        }
        add(y - radius, true);
        add(y + radius + 1, false);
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
    // The working copy stays with the thread between blurs: allocating (and faulting in) a new
    // one for each shadow cost about as much as blurring a small layer.
    thread_local std::vector<uchar> scratch;
    if (sigmaX > 0) {
        for (int size : boxSizesForGauss(sigmaX)) {
            const int radius = (size - 1) / 2;
            for (int y = 0; y < height; ++y) {
                boxBlurRow(bits + y * stride, scratch, width, radius, clamp);
            }
        }
    }
    if (sigmaY > 0) {
        for (int size : boxSizesForGauss(sigmaY)) {
            boxBlurColumns(bits, stride, width, height, (size - 1) / 2, clamp, scratch);
        }
    }
    // A copy of a page-sized layer is not worth keeping.
    constexpr std::size_t kKeptBytes = 4 * 1024 * 1024;
    if (scratch.capacity() > kKeptBytes) {
        scratch = {};
    }
}

} // namespace pavlune::engine
