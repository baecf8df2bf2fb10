#include "toolkit/engine/painting_context.h"

#include "base/per_thread.h"
#include "toolkit/engine/render_object.h"

#include <QImage>
#include <QPaintDevice>
#include <QRegion>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Whether `kept` holds the blur of the pixels now in `source` of `target`, for that place and
// those sigmas.
bool sameBeneath(const BackdropBlurCache &kept, const QImage &target, const QRect &source,
                 const QRect &region, double sigmaX, double sigmaY)
{
    if (kept.source != source || kept.region != region || kept.sigmaX != sigmaX ||
        kept.sigmaY != sigmaY || kept.beneath.format() != target.format() ||
        kept.beneath.size() != source.size() || kept.blurred.isNull()) {
        return false;
    }
    const int bytesPerPixel = target.depth() / 8;
    if (bytesPerPixel * 8 != target.depth()) {
        return false;
    }
    const std::size_t rowBytes = std::size_t(source.width()) * std::size_t(bytesPerPixel);
    for (int y = 0; y < source.height(); ++y) {
        const uchar *now = target.constScanLine(source.y() + y) + source.x() * bytesPerPixel;
        if (std::memcmp(now, kept.beneath.constScanLine(y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// Copies `rect` of `image` into `into`, reusing its pixels when it has that size and format.
void copyInto(QImage &into, const QImage &image, const QRect &rect)
{
    const int bytesPerPixel = image.depth() / 8;
    if (into.size() != rect.size() || into.format() != image.format() ||
        bytesPerPixel * 8 != image.depth()) {
        into = image.copy(rect);
        return;
    }
    const std::size_t rowBytes = std::size_t(rect.width()) * std::size_t(bytesPerPixel);
    for (int y = 0; y < rect.height(); ++y) {
        std::memcpy(into.scanLine(y), image.constScanLine(rect.y() + y) + rect.x() * bytesPerPixel,
                    rowBytes);
    }
}

// The variance of the blur gaussianBlur makes for `sigma`: that of its three boxes.
double boxBlurVariance(double sigma)
{
    double variance = 0;
    if (sigma > 0) {
        for (int size : boxSizesForGauss(sigma)) {
            variance += (double(size) * size - 1) / 12;
        }
    }
    return variance;
}

// How much an axis blurred with `sigma` (device pixels) is reduced before blurring: by the
// largest power of two up to 8 that leaves a sigma of at least 4. Smaller sigmas blurred reduced
// strayed by up to 5 of 255 from the whole blur, their boxes being too coarse.
int reductionFor(double sigma)
{
    constexpr double kReducedSigma = 4.0;
    int factor = 1;
    while (factor < 8 && sigma >= kReducedSigma * 2 * factor) {
        factor *= 2;
    }
    return factor;
}

// The sigma that blurs an image reduced by `factor` like `sigma` the whole one: the boxes' own
// variance, less what the reduction's averaging and the enlargement's linear filtering add.
double reducedSigma(double sigma, int factor)
{
    if (factor == 1 || sigma <= 0) {
        return sigma;
    }
    const double f2 = double(factor) * factor;
    const double added = (f2 - 1) / 12 + f2 / 6;
    const double variance = std::max(0.0, boxBlurVariance(sigma) - added) / f2;
    // The boxes' widths are whole: the sigma whose boxes come nearest to that variance.
    double best = std::sqrt(variance);
    double bestError = 1e9;
    for (double candidate = std::max(0.5, best - 1); candidate <= best + 1; candidate += 0.05) {
        const double error = std::abs(boxBlurVariance(candidate) - variance);
        if (error < bestError) {
            bestError = error;
            best = candidate;
        }
    }
    return best;
}

// The buffers the thread keeps between blurs: a new image for every backdrop cost more in page
// faults than its blur.
std::vector<uchar> &scratchBuffer(int slot)
{
    static PerThread<std::array<std::vector<uchar>, 2>> buffers;
    return buffers.get()[std::size_t(slot)];
}

// A premultiplied image of `size` over the thread's buffer `slot`.
QImage scratchImage(int slot, QSize size)
{
    std::vector<uchar> &buffer = scratchBuffer(slot);
    const std::size_t bytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;
    if (buffer.size() < bytes) {
        buffer.resize(bytes);
    }
    return QImage(buffer.data(), size.width(), size.height(), qsizetype(size.width()) * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

// Gives the buffers above 16 MB back (a page-sized backdrop at a high zoom).
void releaseScratch()
{
    for (int slot = 0; slot < 2; ++slot) {
        if (scratchBuffer(slot).capacity() > std::size_t(16) * 1024 * 1024) {
            scratchBuffer(slot) = {};
        }
    }
}

// `image` made a premultiplied image of `size`, keeping its pixels' memory when it has that size.
void ensureImage(QImage &image, QSize size)
{
    if (image.size() != size || image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
}

// `image` (premultiplied) reduced by whole factors: each pixel the average of a block, those of
// the last row and column of blocks averaging the pixels they cover.
QImage reduced(const QImage &image, int factorX, int factorY)
{
    const int width = (image.width() + factorX - 1) / factorX;
    const int height = (image.height() + factorY - 1) / factorY;
    QImage small = scratchImage(1, QSize(width, height));
    std::vector<std::uint32_t> sums(std::size_t(width) * 4);
    // The factors are powers of two.
    const int shiftX = std::countr_zero(unsigned(factorX));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int rows = std::min(factorY, image.height() - y * factorY);
        for (int r = 0; r < rows; ++r) {
            const uchar *line = image.constScanLine(y * factorY + r);
            for (int x = 0; x < image.width(); ++x) {
                std::uint32_t *sum = sums.data() + (std::size_t(x) >> shiftX) * 4;
                const uchar *p = line + std::size_t(x) * 4;
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
                sum[3] += p[3];
            }
        }
        uchar *out = small.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t count =
                std::uint32_t(rows * std::min(factorX, image.width() - x * factorX));
            for (int c = 0; c < 4; ++c) {
                out[x * 4 + c] = uchar((sums[std::size_t(x) * 4 + c] + count / 2) / count);
            }
        }
    }
    return small;
}

// One axis of the enlargement: for each whole pixel, the reduced pixel at or before its centre,
// the one after it (both clamped to the image) and the second's weight in 256ths. The weights
// are exact for factors up to 128.
struct Taps
{
    std::vector<int> first;
    std::vector<int> second;
    std::vector<std::uint32_t> weight;
};

Taps tapsFor(int from, int count, int factor, int reducedCount)
{
    Taps taps;
    taps.first.resize(std::size_t(count));
    taps.second.resize(std::size_t(count));
    taps.weight.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // The whole pixel's centre in reduced pixels, less the half pixel to the first centre;
        // in 512ths of a reduced pixel to keep it whole.
        const int at = (2 * (from + i) + 1) * 256 / factor - 256;
        const int index = at >= 0 ? at / 512 : -1;
        const int weight = at - index * 512;
        taps.first[std::size_t(i)] = std::clamp(index, 0, reducedCount - 1);
        taps.second[std::size_t(i)] = std::clamp(index + 1, 0, reducedCount - 1);
        taps.weight[std::size_t(i)] = std::uint32_t(weight / 2);
    }
    return taps;
}

// The pixels of `area` (in the whole image's pixels) of the image `small` is a reduction of,
// linearly filtered between the reduced pixels' centres.
void enlargeInto(const QImage &small, const QRect &area, int factorX, int factorY, QImage &out)
{
    ensureImage(out, area.size());
    const Taps columns = tapsFor(area.x(), area.width(), factorX, small.width());
    const Taps rows = tapsFor(area.y(), area.height(), factorY, small.height());
    // A reduced row filtered vertically, in 256ths.
    std::vector<std::uint32_t> blended(std::size_t(small.width()) * 4);
    for (int y = 0; y < area.height(); ++y) {
        const uchar *top = small.constScanLine(rows.first[std::size_t(y)]);
        const uchar *bottom = small.constScanLine(rows.second[std::size_t(y)]);
        const std::uint32_t down = rows.weight[std::size_t(y)];
        for (std::size_t i = 0; i < blended.size(); ++i) {
            blended[i] = top[i] * (256 - down) + bottom[i] * down;
        }
        uchar *line = out.scanLine(y);
        for (int x = 0; x < area.width(); ++x) {
            const std::uint32_t *left =
                blended.data() + std::size_t(columns.first[std::size_t(x)]) * 4;
            const std::uint32_t *right =
                blended.data() + std::size_t(columns.second[std::size_t(x)]) * 4;
            const std::uint32_t across = columns.weight[std::size_t(x)];
            for (int c = 0; c < 4; ++c) {
                line[x * 4 + c] =
                    uchar((left[c] * (256 - across) + right[c] * across + 32768) >> 16);
            }
        }
    }
}

// backdropBlur into `out`, keeping its pixels' memory when it has the region's size.
void backdropBlurInto(const QImage &source, const QRect &region, double sigmaX, double sigmaY,
                      QImage &out)
{
    const QRect area = region & source.rect();
    if (area.isEmpty()) {
        out = QImage();
        return;
    }
    const int factorX = reductionFor(sigmaX);
    const int factorY = reductionFor(sigmaY);
    if (factorX == 1 && factorY == 1) {
        QImage working = scratchImage(0, source.size());
        for (int y = 0; y < source.height(); ++y) {
            std::memcpy(working.scanLine(y), source.constScanLine(y),
                        std::size_t(source.width()) * 4);
        }
        gaussianBlur(working, sigmaX, sigmaY, BlurEdges::clamp);
        ensureImage(out, area.size());
        for (int y = 0; y < area.height(); ++y) {
            std::memcpy(out.scanLine(y), working.constScanLine(area.y() + y) + area.x() * 4,
                        std::size_t(area.width()) * 4);
        }
    } else {
        QImage small = reduced(source, factorX, factorY);
        gaussianBlur(small, reducedSigma(sigmaX, factorX), reducedSigma(sigmaY, factorY),
                     BlurEdges::clamp);
        enlargeInto(small, area, factorX, factorY, out);
    }
    releaseScratch();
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
                                       const PaintCallback &paint, BackdropBlurCache *cache)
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
        BackdropBlurCache once;
        BackdropBlurCache &kept = cache != nullptr ? *cache : once;
        if (!sameBeneath(kept, *target, source, region, deviceSigmaX, deviceSigmaY)) {
            copyInto(kept.beneath, *target, source);
            kept.source = source;
            kept.region = region;
            kept.sigmaX = deviceSigmaX;
            kept.sigmaY = deviceSigmaY;
            const QImage premultiplied =
                kept.beneath.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            backdropBlurInto(premultiplied, region.translated(-source.topLeft()), deviceSigmaX,
                             deviceSigmaY, kept.blurred);
        }
        m_painter->save();
        m_painter->resetTransform();
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        // In bands of fewer rows than Qt hands to its thread pool (96), as shadows are drawn.
        constexpr int kBand = 64;
        for (int row = 0; row < region.height(); row += kBand) {
            const int rows = std::min(kBand, region.height() - row);
            m_painter->drawImage(QPoint(region.x(), region.y() + row), kept.blurred,
                                 QRect(0, row, region.width(), rows));
        }
        m_painter->restore();
    }
    paint(*this, offset);
}

QImage backdropBlur(const QImage &source, const QRect &region, double sigmaX, double sigmaY)
{
    QImage out;
    backdropBlurInto(source, region, sigmaX, sigmaY, out);
    return out;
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
    static PerThread<std::vector<uchar>> scratches;
    std::vector<uchar> &scratch = scratches.get();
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
