#include "toolkit/engine/painting_context.h"

#include "base/per_thread.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/view.h"

#include <QImage>
#include <QPaintDevice>
#include <QRegion>
#include <QThread>
#include <QThreadPool>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Boxes four pixels at a time where the processor has AVX2. Not on Windows, where GCC does not
// align the stack for 32-byte vectors.
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) &&        \
    !defined(_WIN32)
#define PAVLUNE_QUAD_BOXES 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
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

// One pixel's four channels as 32-bit lanes, so a box's sums move a pixel at a time.
using Lanes = std::uint32_t __attribute__((vector_size(16)));

#if defined(__SSE2__)
inline Lanes loadPixel(const uchar *pixel)
{
    int word = 0;
    std::memcpy(&word, pixel, 4);
    const __m128i zero = _mm_setzero_si128();
    return Lanes(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero));
}

// The lanes hold values up to 255: the saturating packs keep them.
inline void storePixel(uchar *pixel, Lanes lanes)
{
    __m128i packed = _mm_packs_epi32(__m128i(lanes), __m128i(lanes));
    packed = _mm_packus_epi16(packed, packed);
    const int word = _mm_cvtsi128_si32(packed);
    std::memcpy(pixel, &word, 4);
}
#else
using Bytes = uchar __attribute__((vector_size(4)));

inline Lanes loadPixel(const uchar *pixel)
{
    Bytes bytes;
    std::memcpy(&bytes, pixel, 4);
    return __builtin_convertvector(bytes, Lanes);
}

inline void storePixel(uchar *pixel, Lanes lanes)
{
    const Bytes bytes = __builtin_convertvector(lanes, Bytes);
    std::memcpy(pixel, &bytes, 4);
}
#endif

// The widest box the lanes divide. Their quotient is floor((sum + half) / width + 1/1024) in
// single precision: the exact quotient's fraction is a multiple of 1/width, at most 254/255,
// so the bias lifts an exact quotient that the rounding of 1/width left just below its whole
// number and never a fraction past the next one (the rounding errs by under 2^-15 for sums of
// 8-bit values).
constexpr int kWidestLaneBox = 255;

using FloatLanes = float __attribute__((vector_size(16)));
using IntLanes = std::int32_t __attribute__((vector_size(16)));

struct LaneDivider
{
    explicit LaneDivider(int window)
        : reciprocal(1.0F / float(window)), half(std::uint32_t(window / 2))
    {
    }
    Lanes operator()(Lanes sum) const
    {
        const FloatLanes quotient =
            __builtin_convertvector(IntLanes(sum + half), FloatLanes) * reciprocal + 1.0F / 1024;
        return Lanes(__builtin_convertvector(quotient, IntLanes));
    }
    float reciprocal;
    std::uint32_t half;
};

// The box blurs of `radii` in turn along each of the `height` rows of `width` pixels, in place:
// a row is read once, blurred by every box in the thread's working lines, and written back.
void boxBlurRowsInLanes(uchar *bits, qsizetype stride, int width, int height,
                        const std::vector<int> &radii, bool clamp)
{
    const int widest = *std::max_element(radii.begin(), radii.end());
    static PerThread<std::array<std::vector<Lanes>, 2>> lines;
    std::vector<Lanes> &line = lines.get()[0];
    std::vector<Lanes> &padded = lines.get()[1];
    line.resize(std::size_t(width));
    padded.resize(std::size_t(width) + 2 * std::size_t(widest) + 1);
    for (int y = 0; y < height; ++y) {
        uchar *row = bits + y * stride;
        for (int x = 0; x < width; ++x) {
            line[std::size_t(x)] = loadPixel(row + std::size_t(x) * 4);
        }
        for (int radius : radii) {
            if (radius <= 0) {
                continue;
            }
            // The row with what a box reads beyond its ends: the end pixels, or nothing.
            const Lanes before = clamp ? line.front() : Lanes{0, 0, 0, 0};
            const Lanes after = clamp ? line.back() : Lanes{0, 0, 0, 0};
            Lanes *pad = padded.data();
            std::fill_n(pad, radius, before);
            std::copy_n(line.data(), width, pad + radius);
            std::fill_n(pad + radius + width, radius + 1, after);
            const LaneDivider divide(2 * radius + 1);
            Lanes sum = {0, 0, 0, 0};
            for (int i = 0; i < 2 * radius + 1; ++i) {
                sum += pad[i];
            }
            const int reach = 2 * radius + 1;
            for (int x = 0; x < width; ++x) {
                line[std::size_t(x)] = divide(sum);
                sum += pad[x + reach] - pad[x];
            }
        }
        for (int x = 0; x < width; ++x) {
            storePixel(row + std::size_t(x) * 4, line[std::size_t(x)]);
        }
    }
}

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
    const int window = 2 * radius + 1;
    if (window <= kWidestLaneBox) {
        // Row by row in place: a row still ahead is read from the image, and each row is kept
        // as it was (in a ring of radius + 1 rows) before its blur replaces it, until the box
        // has passed it; the first and last rows are kept for the clamped edges.
        scratch.resize(rowBytes * std::size_t(radius + 3));
        uchar *ring = scratch.data();
        uchar *first = ring + rowBytes * std::size_t(radius + 1);
        uchar *last = first + rowBytes;
        std::memcpy(first, bits, rowBytes);
        std::memcpy(last, bits + (height - 1) * stride, rowBytes);
        const uchar *none = nullptr;
        const auto ahead = [&](int index) -> const uchar * {
            if (index >= height) {
                return clamp ? last : none;
            }
            return index < 0 ? (clamp ? first : none) : bits + index * stride;
        };
        static PerThread<std::vector<Lanes>> sumRows;
        std::vector<Lanes> &sums = sumRows.get();
        sums.assign(std::size_t(width), Lanes{0, 0, 0, 0});
        for (int i = -radius; i <= radius; ++i) {
            if (const uchar *p = ahead(i)) {
                for (int x = 0; x < width; ++x) {
                    sums[std::size_t(x)] += loadPixel(p + std::size_t(x) * 4);
                }
            }
        }
        const LaneDivider divide(window);
        const Lanes zero = {0, 0, 0, 0};
        for (int y = 0; y < height; ++y) {
            uchar *out = bits + y * stride;
            std::memcpy(ring + rowBytes * std::size_t(y % (radius + 1)), out, rowBytes);
            const int leavingIndex = y - radius;
            const uchar *leaving = leavingIndex < 0
                                       ? (clamp ? first : none)
                                       : ring + rowBytes * std::size_t(leavingIndex % (radius + 1));
            const uchar *entering = ahead(y + radius + 1);
            Lanes *sum = sums.data();
            for (int x = 0; x < width; ++x) {
                const std::size_t at = std::size_t(x) * 4;
                storePixel(out + at, divide(sum[x]));
                sum[x] += (entering != nullptr ? loadPixel(entering + at) : zero) -
                          (leaving != nullptr ? loadPixel(leaving + at) : zero);
            }
        }
        return;
    }
    scratch.resize(rowBytes * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        std::copy_n(bits + y * stride, rowBytes, scratch.data() + rowBytes * std::size_t(y));
    }
    // The row a box reads at `index`: clamped to the image, or none beyond it.
    const auto rowAt = [&](int index) -> const uchar * {
        if (index < 0 || index >= height) {
            if (!clamp) {
                return nullptr;
            }
            index = std::clamp(index, 0, height - 1);
        }
        return scratch.data() + rowBytes * std::size_t(index);
    };
    const BoxDivider divide(window);
    std::vector<std::uint32_t> sums(rowBytes, 0);
    const auto add = [&](int index, bool remove) {
        const uchar *p = rowAt(index);
        if (p == nullptr) {
            return;
        }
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

// A hash of the pixels of `rect` of `image` (4 bytes a pixel): four lanes of 64-bit words, each
// multiplied, rotated and multiplied again, folded with the rectangle's size.
std::uint64_t hashPixels(const QImage &image, const QRect &rect)
{
    constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
    constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
    const auto round = [](std::uint64_t lane, std::uint64_t word) {
        return std::rotl(lane + word * kPrime2, 31) * kPrime1;
    };
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, std::uint64_t(0) - kPrime1};
    const std::size_t rowBytes = std::size_t(rect.width()) * 4;
    for (int y = 0; y < rect.height(); ++y) {
        const uchar *row = image.constScanLine(rect.y() + y) + std::size_t(rect.x()) * 4;
        std::size_t i = 0;
        for (; i + 32 <= rowBytes; i += 32) {
            std::uint64_t words[4];
            std::memcpy(words, row + i, 32);
            for (int lane = 0; lane < 4; ++lane) {
                lanes[lane] = round(lanes[lane], words[lane]);
            }
        }
        for (; i + 4 <= rowBytes; i += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, row + i, 4);
            lanes[0] = round(lanes[0], word);
        }
        lanes[1] = round(lanes[1], std::uint64_t(y));
    }
    std::uint64_t hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
                         std::rotl(lanes[3], 18);
    hash = round(hash,
                 (std::uint64_t(std::uint32_t(rect.width())) << 32) | std::uint32_t(rect.height()));
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    return hash;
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
constexpr int kScratchSlots = 4;

std::vector<uchar> &scratchBuffer(int slot)
{
    static PerThread<std::array<std::vector<uchar>, kScratchSlots>> buffers;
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
    for (int slot = 0; slot < kScratchSlots; ++slot) {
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

// The radii of the boxes gaussianBlur runs along an axis for `sigma`: none for no blur.
std::vector<int> boxRadii(double sigma)
{
    std::vector<int> radii;
    if (sigma > 0) {
        for (int size : boxSizesForGauss(sigma)) {
            radii.push_back((size - 1) / 2);
        }
    }
    return radii;
}

bool lanesDivide(const std::vector<int> &radii)
{
    return std::all_of(radii.begin(), radii.end(),
                       [](int radius) { return 2 * radius + 1 <= kWidestLaneBox; });
}

// The indices [from, to) along an axis.
struct PixelRun
{
    int from = 0;
    int to = 0;
    int size() const { return to - from; }
};

// The indices a box of `radius` reads to give those of `run`, within an axis of `count`: what
// it reads beyond the axis's ends is the end pixels, which the run then holds.
PixelRun widened(PixelRun run, int radius, int count)
{
    return {std::max(0, run.from - radius), std::min(count, run.to + radius)};
}

// The runs each of the boxes of `radii` gives, the last `wanted`, preceded by the run the first
// box reads.
std::vector<PixelRun> runsFor(PixelRun wanted, const std::vector<int> &radii, int count)
{
    std::vector<PixelRun> runs(radii.size() + 1);
    runs.back() = wanted;
    for (std::size_t k = radii.size(); k > 0; --k) {
        runs[k - 1] = widened(runs[k], radii[k - 1], count);
    }
    return runs;
}

// Some pixels of a premultiplied image of `full` size: those of `held` (in the image's
// coordinates), `bits` the first.
struct HeldPixels
{
    const uchar *bits;
    qsizetype stride;
    QRect held;
    QSize full;
    const uchar *at(int x, int y) const
    {
        return bits + qsizetype(y - held.y()) * stride + qsizetype(x - held.x()) * 4;
    }
};

#if defined(__SSE2__)
// The widest box whose rounded quotients a 16-bit multiplication gives exactly: for every sum of
// its 8-bit values v, (v + width / 2) * ceil(2^16 / width) / 2^16 rounds down to the quotient.
constexpr int kWidestShortBox = 15;

// Two pixels of a row at `pixel`, or one when `pair` is false, as eight 16-bit lanes.
inline __m128i loadShortPixels(const uchar *pixel, bool pair)
{
    const __m128i bytes = pair ? _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixel))
                               : _mm_cvtsi32_si128([pixel] {
                                     int word = 0;
                                     std::memcpy(&word, pixel, 4);
                                     return word;
                                 }());
    return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

// blurColumnsInto for boxes up to kWidestShortBox wide: two pixels at a time in 16-bit lanes.
template <typename RowAt>
void blurShortColumnsInto(const RowAt &row, int width, int radius, PixelRun want, uchar *out,
                          qsizetype outStride)
{
    const int window = 2 * radius + 1;
    const __m128i multiplier = _mm_set1_epi16(short((65536 + window - 1) / window));
    const __m128i half = _mm_set1_epi16(short(window / 2));
    const int pairs = (width + 1) / 2;
    static PerThread<std::vector<__m128i>> sumPairs;
    std::vector<__m128i> &sums = sumPairs.get();
    sums.assign(std::size_t(pairs), _mm_setzero_si128());
    const auto whole = [width](int pair) {
        return 2 * pair + 1 < width;
    };
    for (int i = want.from - radius; i <= want.from + radius; ++i) {
        const uchar *p = row(i);
        for (int pair = 0; pair < pairs; ++pair) {
            sums[std::size_t(pair)] = _mm_add_epi16(
                sums[std::size_t(pair)], loadShortPixels(p + std::size_t(pair) * 8, whole(pair)));
        }
    }
    for (int y = want.from; y < want.to; ++y) {
        uchar *target = out + qsizetype(y - want.from) * outStride;
        const bool last = y + 1 == want.to;
        const uchar *entering = last ? nullptr : row(y + radius + 1);
        const uchar *leaving = last ? nullptr : row(y - radius);
        for (int pair = 0; pair < pairs; ++pair) {
            const std::size_t at = std::size_t(pair) * 8;
            __m128i &sum = sums[std::size_t(pair)];
            const __m128i quotient = _mm_mulhi_epu16(_mm_add_epi16(sum, half), multiplier);
            const __m128i packed = _mm_packus_epi16(quotient, quotient);
            if (whole(pair)) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(target + at), packed);
            } else {
                const int word = _mm_cvtsi128_si32(packed);
                std::memcpy(target + at, &word, 4);
            }
            if (!last) {
                sum = _mm_sub_epi16(_mm_add_epi16(sum, loadShortPixels(entering + at, whole(pair))),
                                    loadShortPixels(leaving + at, whole(pair)));
            }
        }
    }
}
#endif

#if defined(__SSE2__)
// blurRowsInto for boxes up to kWidestShortBox wide: two rows at a time in 16-bit lanes, a pixel
// of each.
void blurShortRowsInto(const HeldPixels &in, PixelRun rows, PixelRun columns,
                       const std::vector<int> &radii, const std::vector<PixelRun> &runs, uchar *out,
                       qsizetype outStride)
{
    const int count = in.full.width();
    static PerThread<std::array<std::vector<__m128i>, 3>> lines;
    std::vector<__m128i> &line = lines.get()[0];
    std::vector<__m128i> &next = lines.get()[1];
    std::vector<__m128i> &padded = lines.get()[2];
    const std::size_t widest = std::size_t(runs.front().size());
    line.resize(widest);
    next.resize(widest);
    const int reach = *std::max_element(radii.begin(), radii.end());
    padded.resize(widest + 2 * std::size_t(reach) + 1);
    const __m128i zero = _mm_setzero_si128();
    const auto word = [](const uchar *pixel) {
        int value = 0;
        std::memcpy(&value, pixel, 4);
        return _mm_cvtsi32_si128(value);
    };
    for (int y = rows.from; y < rows.to; y += 2) {
        const bool pair = y + 1 < rows.to;
        const uchar *upper = in.at(runs.front().from, y);
        const uchar *lower = pair ? in.at(runs.front().from, y + 1) : upper;
        for (int x = 0; x < runs.front().size(); ++x) {
            const std::size_t at = std::size_t(x) * 4;
            line[std::size_t(x)] =
                _mm_unpacklo_epi8(_mm_unpacklo_epi32(word(upper + at), word(lower + at)), zero);
        }
        for (std::size_t k = 0; k < radii.size(); ++k) {
            const int radius = radii[k];
            const PixelRun have = runs[k];
            const PixelRun want = runs[k + 1];
            if (radius <= 0) {
                continue;
            }
            const int before = std::max(0, radius - want.from);
            const int after = std::max(0, want.to + radius - count);
            __m128i *pad = padded.data();
            std::fill_n(pad, before, line.front());
            std::copy_n(line.data(), have.size(), pad + before);
            std::fill_n(pad + before + have.size(), after + 1, line[std::size_t(have.size() - 1)]);
            const int window = 2 * radius + 1;
            const __m128i multiplier = _mm_set1_epi16(short((65536 + window - 1) / window));
            const __m128i half = _mm_set1_epi16(short(window / 2));
            __m128i sum = zero;
            for (int i = 0; i < window; ++i) {
                sum = _mm_add_epi16(sum, pad[i]);
            }
            for (int x = 0; x < want.size(); ++x) {
                next[std::size_t(x)] = _mm_mulhi_epu16(_mm_add_epi16(sum, half), multiplier);
                sum = _mm_sub_epi16(_mm_add_epi16(sum, pad[x + window]), pad[x]);
            }
            std::swap(line, next);
        }
        uchar *target = out + qsizetype(y - rows.from) * outStride;
        for (int x = 0; x < columns.size(); ++x) {
            const __m128i packed = _mm_packus_epi16(line[std::size_t(x)], zero);
            const int first = _mm_cvtsi128_si32(packed);
            std::memcpy(target + std::size_t(x) * 4, &first, 4);
            if (pair) {
                const int second = _mm_cvtsi128_si32(_mm_srli_si128(packed, 4));
                std::memcpy(target + outStride + std::size_t(x) * 4, &second, 4);
            }
        }
    }
}
#endif

#if defined(PAVLUNE_QUAD_BOXES)
// Whether the processor has AVX2: then boxes up to kWidestShortBox wide give the same sums and
// quotients four pixels at a time, in lanes twice as wide.
bool hasQuadLanes()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

constexpr std::size_t kQuadLanes = 16;

// One pixel's bytes in the low lane of a vector.
inline __m128i pixelWord(const uchar *pixel)
{
    int word = 0;
    std::memcpy(&word, pixel, 4);
    return _mm_cvtsi32_si128(word);
}

// Four pixels at `pixel` as sixteen 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i loadQuadPixels(const uchar *pixel)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel)));
}

// Sixteen 16-bit lanes of values up to 255 as the bytes of four pixels, in their order.
__attribute__((target("avx2"))) inline __m128i packQuadPixels(__m256i lanes)
{
    return _mm_packus_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
}

__attribute__((target("avx2"))) inline __m256i loadQuadLanes(const std::uint16_t *at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
}

__attribute__((target("avx2"))) inline void storeQuadLanes(std::uint16_t *at, __m256i lanes)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), lanes);
}

// blurShortColumnsInto four pixels at a time, for a width that is a multiple of four.
template <typename RowAt>
__attribute__((target("avx2"))) void blurQuadColumnsInto(const RowAt &row, int width, int radius,
                                                         PixelRun want, uchar *out,
                                                         qsizetype outStride)
{
    const int window = 2 * radius + 1;
    const __m256i multiplier = _mm256_set1_epi16(short((65536 + window - 1) / window));
    const __m256i half = _mm256_set1_epi16(short(window / 2));
    const int quads = width / 4;
    static PerThread<std::vector<std::uint16_t>> sumQuads;
    std::vector<std::uint16_t> &sums = sumQuads.get();
    sums.assign(std::size_t(quads) * kQuadLanes, 0);
    std::uint16_t *sum = sums.data();
    for (int i = want.from - radius; i <= want.from + radius; ++i) {
        const uchar *p = row(i);
        for (int quad = 0; quad < quads; ++quad) {
            std::uint16_t *lanes = sum + std::size_t(quad) * kQuadLanes;
            storeQuadLanes(lanes, _mm256_add_epi16(loadQuadLanes(lanes),
                                                   loadQuadPixels(p + std::size_t(quad) * 16)));
        }
    }
    for (int y = want.from; y < want.to; ++y) {
        uchar *target = out + qsizetype(y - want.from) * outStride;
        const bool last = y + 1 == want.to;
        const uchar *entering = last ? nullptr : row(y + radius + 1);
        const uchar *leaving = last ? nullptr : row(y - radius);
        for (int quad = 0; quad < quads; ++quad) {
            std::uint16_t *lanes = sum + std::size_t(quad) * kQuadLanes;
            const std::size_t at = std::size_t(quad) * 16;
            const __m256i current = loadQuadLanes(lanes);
            _mm_storeu_si128(
                reinterpret_cast<__m128i *>(target + at),
                packQuadPixels(_mm256_mulhi_epu16(_mm256_add_epi16(current, half), multiplier)));
            if (!last) {
                storeQuadLanes(lanes, _mm256_sub_epi16(
                                          _mm256_add_epi16(current, loadQuadPixels(entering + at)),
                                          loadQuadPixels(leaving + at)));
            }
        }
    }
}

// blurShortRowsInto four rows at a time, a pixel of each in a quarter of the lanes.
__attribute__((target("avx2"))) void blurQuadRowsInto(const HeldPixels &in, PixelRun rows,
                                                      PixelRun columns,
                                                      const std::vector<int> &radii,
                                                      const std::vector<PixelRun> &runs, uchar *out,
                                                      qsizetype outStride)
{
    const int count = in.full.width();
    static PerThread<std::array<std::vector<std::uint16_t>, 3>> lines;
    std::array<std::vector<std::uint16_t>, 3> &buffers = lines.get();
    const std::size_t widest = std::size_t(runs.front().size());
    const int reach = *std::max_element(radii.begin(), radii.end());
    // Each line holds its pixels after a margin of `reach`, where a box's padding goes in place
    // (the pixels a box reads beyond the row's ends), and room for the padding after them.
    const std::size_t margin = std::size_t(reach) * kQuadLanes;
    buffers[0].resize((widest + 3 * std::size_t(reach) + 2) * kQuadLanes);
    buffers[1].resize(buffers[0].size());
    std::uint16_t *line = buffers[0].data() + margin;
    std::uint16_t *next = buffers[1].data() + margin;
    constexpr std::size_t kLaneBytes = kQuadLanes * sizeof(std::uint16_t);
    for (int y = rows.from; y < rows.to; y += 4) {
        // The last rows may be fewer than four: the last of them stands in for the others.
        const int held = std::min(4, rows.to - y);
        std::array<const uchar *, 4> source{};
        for (int r = 0; r < 4; ++r) {
            source[std::size_t(r)] = in.at(runs.front().from, y + std::min(r, held - 1));
        }
        for (int x = 0; x < runs.front().size(); ++x) {
            const std::size_t at = std::size_t(x) * 4;
            const __m128i upper =
                _mm_unpacklo_epi32(pixelWord(source[0] + at), pixelWord(source[1] + at));
            const __m128i lower =
                _mm_unpacklo_epi32(pixelWord(source[2] + at), pixelWord(source[3] + at));
            storeQuadLanes(line + std::size_t(x) * kQuadLanes,
                           _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(upper, lower)));
        }
        for (std::size_t k = 0; k < radii.size(); ++k) {
            const int radius = radii[k];
            const PixelRun have = runs[k];
            const PixelRun want = runs[k + 1];
            if (radius <= 0) {
                continue;
            }
            const int before = std::max(0, radius - want.from);
            const int after = std::max(0, want.to + radius - count);
            std::uint16_t *pad = line - std::size_t(before) * kQuadLanes;
            for (int i = 0; i < before; ++i) {
                std::memcpy(pad + std::size_t(i) * kQuadLanes, line, kLaneBytes);
            }
            std::uint16_t *end = line + std::size_t(have.size() - 1) * kQuadLanes;
            for (int i = 1; i <= after + 1; ++i) {
                std::memcpy(end + std::size_t(i) * kQuadLanes, end, kLaneBytes);
            }
            const int window = 2 * radius + 1;
            const __m256i multiplier = _mm256_set1_epi16(short((65536 + window - 1) / window));
            const __m256i half = _mm256_set1_epi16(short(window / 2));
            __m256i sum = _mm256_setzero_si256();
            for (int i = 0; i < window; ++i) {
                sum = _mm256_add_epi16(sum, loadQuadLanes(pad + std::size_t(i) * kQuadLanes));
            }
            for (int x = 0; x < want.size(); ++x) {
                storeQuadLanes(next + std::size_t(x) * kQuadLanes,
                               _mm256_mulhi_epu16(_mm256_add_epi16(sum, half), multiplier));
                sum = _mm256_sub_epi16(
                    _mm256_add_epi16(sum,
                                     loadQuadLanes(pad + std::size_t(x + window) * kQuadLanes)),
                    loadQuadLanes(pad + std::size_t(x) * kQuadLanes));
            }
            std::swap(line, next);
        }
        uchar *target = out + qsizetype(y - rows.from) * outStride;
        for (int x = 0; x < columns.size(); ++x) {
            alignas(16) std::uint32_t words[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(words),
                            packQuadPixels(loadQuadLanes(line + std::size_t(x) * kQuadLanes)));
            for (int r = 0; r < held; ++r) {
                std::memcpy(target + qsizetype(r) * outStride + std::size_t(x) * 4,
                            &words[std::size_t(r)], 4);
            }
        }
    }
}
#endif

// The box blurs of `radii` in turn along the rows `rows` of `in`, giving the columns `columns`
// of each into the rows of `out`: each box reads only what the boxes after it need.
void blurRowsInto(const HeldPixels &in, PixelRun rows, PixelRun columns,
                  const std::vector<int> &radii, uchar *out, qsizetype outStride)
{
    const int count = in.full.width();
    const std::vector<PixelRun> runs = runsFor(columns, radii, count);
#if defined(__SSE2__)
    if (!radii.empty() && std::all_of(radii.begin(), radii.end(), [](int radius) {
            return 2 * radius + 1 <= kWidestShortBox;
        })) {
#if defined(PAVLUNE_QUAD_BOXES)
        if (hasQuadLanes()) {
            blurQuadRowsInto(in, rows, columns, radii, runs, out, outStride);
            return;
        }
#endif
        blurShortRowsInto(in, rows, columns, radii, runs, out, outStride);
        return;
    }
#endif
    static PerThread<std::array<std::vector<Lanes>, 3>> lines;
    std::vector<Lanes> &line = lines.get()[0];
    std::vector<Lanes> &next = lines.get()[1];
    std::vector<Lanes> &padded = lines.get()[2];
    const std::size_t widest = std::size_t(runs.front().size());
    line.resize(widest);
    next.resize(widest);
    int reach = 0;
    for (int radius : radii) {
        reach = std::max(reach, radius);
    }
    padded.resize(widest + 2 * std::size_t(reach) + 1);
    for (int y = rows.from; y < rows.to; ++y) {
        const uchar *source = in.at(runs.front().from, y);
        for (int x = 0; x < runs.front().size(); ++x) {
            line[std::size_t(x)] = loadPixel(source + std::size_t(x) * 4);
        }
        for (std::size_t k = 0; k < radii.size(); ++k) {
            const int radius = radii[k];
            const PixelRun have = runs[k];
            const PixelRun want = runs[k + 1];
            if (radius <= 0) {
                continue;
            }
            // The values the box reads for `want`: the end pixels beyond the row's ends.
            const int before = std::max(0, radius - want.from);
            const int after = std::max(0, want.to + radius - count);
            Lanes *pad = padded.data();
            std::fill_n(pad, before, line.front());
            std::copy_n(line.data(), have.size(), pad + before);
            std::fill_n(pad + before + have.size(), after + 1, line[std::size_t(have.size() - 1)]);
            const LaneDivider divide(2 * radius + 1);
            Lanes sum = {0, 0, 0, 0};
            for (int i = 0; i < 2 * radius + 1; ++i) {
                sum += pad[i];
            }
            const int window = 2 * radius + 1;
            for (int x = 0; x < want.size(); ++x) {
                next[std::size_t(x)] = divide(sum);
                sum += pad[x + window] - pad[x];
            }
            std::swap(line, next);
        }
        uchar *target = out + qsizetype(y - rows.from) * outStride;
        for (int x = 0; x < columns.size(); ++x) {
            storePixel(target + std::size_t(x) * 4, line[std::size_t(x)]);
        }
    }
}

// The box blur of `radius` down the columns of `width` pixels of rows `have` (at `in`) of an
// image of `count` rows, the end rows read beyond its ends, giving the rows `want` into `out`.
void blurColumnsInto(const uchar *in, qsizetype inStride, PixelRun have, int count, int width,
                     int radius, PixelRun want, uchar *out, qsizetype outStride)
{
    const auto row = [&](int index) {
        return in + qsizetype(std::clamp(index, 0, count - 1) - have.from) * inStride;
    };
#if defined(__SSE2__)
    if (radius >= 1 && 2 * radius + 1 <= kWidestShortBox) {
#if defined(PAVLUNE_QUAD_BOXES)
        // The columns four at a time, those left over two at a time.
        const int quadWidth = hasQuadLanes() ? width / 4 * 4 : 0;
        if (quadWidth > 0) {
            blurQuadColumnsInto(row, quadWidth, radius, want, out, outStride);
            if (quadWidth < width) {
                const auto rest = [&](int index) {
                    return row(index) + std::size_t(quadWidth) * 4;
                };
                blurShortColumnsInto(rest, width - quadWidth, radius, want,
                                     out + std::size_t(quadWidth) * 4, outStride);
            }
            return;
        }
#endif
        blurShortColumnsInto(row, width, radius, want, out, outStride);
        return;
    }
#endif
    static PerThread<std::vector<Lanes>> sumRows;
    std::vector<Lanes> &sums = sumRows.get();
    sums.assign(std::size_t(width), Lanes{0, 0, 0, 0});
    for (int i = want.from - radius; i <= want.from + radius; ++i) {
        const uchar *p = row(i);
        for (int x = 0; x < width; ++x) {
            sums[std::size_t(x)] += loadPixel(p + std::size_t(x) * 4);
        }
    }
    const LaneDivider divide(2 * radius + 1);
    Lanes *sum = sums.data();
    for (int y = want.from; y < want.to; ++y) {
        uchar *target = out + qsizetype(y - want.from) * outStride;
        if (y + 1 == want.to) {
            for (int x = 0; x < width; ++x) {
                storePixel(target + std::size_t(x) * 4, divide(sum[x]));
            }
            break;
        }
        const uchar *entering = row(y + radius + 1);
        const uchar *leaving = row(y - radius);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(x) * 4;
            storePixel(target + at, divide(sum[x]));
            sum[x] += loadPixel(entering + at) - loadPixel(leaving + at);
        }
    }
}

// The pixels of `area` of the image `in` holds blurred as gaussianBlur blurs it with clamped
// edges (boxes of `radiiX` along the rows, then of `radiiY` down the columns), into the rows of
// `out` (`outStride` bytes apart): only what those pixels depend on is read and blurred. The
// boxes must be lane-divided.
void blurAreaInto(const HeldPixels &in, const QRect &area, const std::vector<int> &radiiX,
                  const std::vector<int> &radiiY, uchar *out, qsizetype outStride)
{
    const PixelRun columns{area.left(), area.right() + 1};
    const std::vector<PixelRun> rows =
        runsFor({area.top(), area.bottom() + 1}, radiiY, in.full.height());
    if (radiiY.empty()) {
        blurRowsInto(in, rows.front(), columns, radiiX, out, outStride);
        return;
    }
    const qsizetype stride = qsizetype(area.width()) * 4;
    const auto buffer = [&](int slot, PixelRun run) {
        std::vector<uchar> &bytes = scratchBuffer(slot);
        bytes.resize(std::max(bytes.size(), std::size_t(stride) * std::size_t(run.size())));
        return bytes.data();
    };
    uchar *blurred = buffer(2, rows.front());
    blurRowsInto(in, rows.front(), columns, radiiX, blurred, stride);
    for (std::size_t k = 0; k < radiiY.size(); ++k) {
        const bool last = k + 1 == radiiY.size();
        uchar *target = last ? out : buffer(k % 2 == 0 ? 3 : 2, rows[k + 1]);
        blurColumnsInto(blurred, stride, rows[k], in.full.height(), area.width(), radiiY[k],
                        rows[k + 1], target, last ? outStride : stride);
        blurred = target;
    }
}

#if defined(PAVLUNE_QUAD_BOXES)
// The blocks of two by two pixels [from, to) of the rows `upper` and `lower`, four at a time,
// each the rounded average of its pixels, into `out` (where block `from` goes): the block after
// the last that it reduced.
__attribute__((target("avx2"))) int reduceQuadBlocks(const uchar *upper, const uchar *lower,
                                                     uchar *out, int from, int to)
{
    const __m256i two = _mm256_set1_epi16(2);
    int x = from;
    for (; x + 4 <= to; x += 4) {
        const __m256i a =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(upper + std::size_t(x) * 8));
        const __m256i b =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(lower + std::size_t(x) * 8));
        // The first four pixels of both rows, then the last four, as 16-bit lanes: each half of
        // a sum holds the two pixels of one block.
        __m256i first = _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(a)),
                                         _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b)));
        __m256i last = _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(a, 1)),
                                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b, 1)));
        first = _mm256_add_epi16(first, _mm256_srli_si256(first, 8));
        last = _mm256_add_epi16(last, _mm256_srli_si256(last, 8));
        // Blocks 0 and 2 in the low half, 1 and 3 in the high half.
        const __m256i sums =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_unpacklo_epi64(first, last), two), 2);
        const __m256i packed = _mm256_packus_epi16(sums, sums);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + std::size_t(x - from) * 4),
                         _mm_unpacklo_epi32(_mm256_castsi256_si128(packed),
                                            _mm256_extracti128_si256(packed, 1)));
    }
    return x;
}
#endif

// The pixels `blocks` (in the reduced image's coordinates) of `image` (premultiplied) reduced by
// whole factors: each pixel the average of a block, those of the last row and column of blocks
// averaging the pixels they cover.
QImage reduced(const QImage &image, int factorX, int factorY, const QRect &blocks)
{
    QImage small = scratchImage(1, blocks.size());
    static PerThread<std::vector<Lanes>> sumRows;
    std::vector<Lanes> &sums = sumRows.get();
    sums.resize(std::size_t(blocks.width()));
    // The factors are powers of two.
    const int shiftX = std::countr_zero(unsigned(factorX));
    const int shiftY = std::countr_zero(unsigned(factorY));
    // The blocks that are whole: a sum's rounded average is a shift.
    const int wholeColumns = image.width() / factorX;
    const int fromX = blocks.left() * factorX;
    const int toX = std::min(image.width(), (blocks.right() + 1) * factorX);
    for (int y = blocks.top(); y <= blocks.bottom(); ++y) {
#if defined(__SSE2__)
        if (factorX == 2 && factorY == 2 && (y + 1) * 2 <= image.height()) {
            // Whole blocks of two rows: two pixels of each row at a time, in 16-bit lanes.
            const uchar *upper = image.constScanLine(2 * y);
            const uchar *lower = image.constScanLine(2 * y + 1);
            uchar *out = small.scanLine(y - blocks.top());
            const __m128i zero = _mm_setzero_si128();
            const __m128i two = _mm_set1_epi16(2);
            int x = blocks.left();
#if defined(PAVLUNE_QUAD_BOXES)
            if (hasQuadLanes()) {
                x = reduceQuadBlocks(upper, lower, out, x,
                                     std::min(blocks.right() + 1, wholeColumns));
            }
#endif
            for (; x <= blocks.right() && x < wholeColumns; ++x) {
                const __m128i a = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i *>(upper + std::size_t(x) * 8)),
                    zero);
                const __m128i b = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i *>(lower + std::size_t(x) * 8)),
                    zero);
                __m128i sum = _mm_add_epi16(a, b);
                sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
                sum = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
                const int word = _mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
                std::memcpy(out + std::size_t(x - blocks.left()) * 4, &word, 4);
            }
            if (x > blocks.right()) {
                continue;
            }
        }
#endif
        std::fill(sums.begin(), sums.end(), Lanes{0, 0, 0, 0});
        const int rows = std::min(factorY, image.height() - y * factorY);
        for (int r = 0; r < rows; ++r) {
            const uchar *line = image.constScanLine(y * factorY + r);
            for (int x = fromX; x < toX; ++x) {
                sums[std::size_t((x >> shiftX) - blocks.left())] +=
                    loadPixel(line + std::size_t(x) * 4);
            }
        }
        uchar *out = small.scanLine(y - blocks.top());
        const bool wholeRows = rows == factorY;
        const int shift = shiftX + shiftY;
        const std::uint32_t half = (std::uint32_t(1) << shift) >> 1;
        for (int i = 0; i < blocks.width(); ++i) {
            const int x = blocks.left() + i;
            const Lanes sum = sums[std::size_t(i)];
            if (wholeRows && x < wholeColumns) {
                storePixel(out + std::size_t(i) * 4, (sum + half) >> shift);
                continue;
            }
            const std::uint32_t count =
                std::uint32_t(rows * std::min(factorX, image.width() - x * factorX));
            for (int c = 0; c < 4; ++c) {
                out[i * 4 + c] = uchar((sum[c] + count / 2) / count);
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

#if defined(PAVLUNE_QUAD_BOXES)
// enlargeInto in eight single-precision lanes, along the rows first: the reduced rows it reads
// filtered across (two pixels at a time), then each row of `area` filtered down from two of
// those (four pixels at a time). Every product of the two filters' weights with a pixel and
// every sum stays a whole number below 2^24, so the order leaves every value the same.
__attribute__((target("avx2"))) void enlargeQuadInto(const HeldPixels &small, const QRect &area,
                                                     const Taps &columns, const Taps &rows,
                                                     uchar *out, qsizetype outStride)
{
    const int fromX = small.held.left();
    const int width = area.width();
    const int firstRow = rows.first.front();
    const int rowCount = rows.second.back() - firstRow + 1;
    const std::size_t rowFloats = std::size_t(width) * 4;
    static PerThread<std::array<std::vector<float>, 2>> buffers;
    std::vector<float> &pixels = buffers.get()[0];
    std::vector<float> &across = buffers.get()[1];
    pixels.resize(std::size_t(small.held.width()) * 4);
    across.resize(rowFloats * std::size_t(rowCount));
    float *reducedRow = pixels.data();
    for (int r = 0; r < rowCount; ++r) {
        const uchar *source = small.at(fromX, firstRow + r);
        int x = 0;
        for (; x + 2 <= small.held.width(); x += 2) {
            _mm256_storeu_ps(reducedRow + std::size_t(x) * 4,
                             _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(
                                 reinterpret_cast<const __m128i *>(source + std::size_t(x) * 4)))));
        }
        if (x < small.held.width()) {
            _mm_storeu_ps(
                reducedRow + std::size_t(x) * 4,
                _mm_cvtepi32_ps(_mm_cvtepu8_epi32(pixelWord(source + std::size_t(x) * 4))));
        }
        float *filtered = across.data() + rowFloats * std::size_t(r);
        int column = 0;
        for (; column + 2 <= width; column += 2) {
            const std::size_t one = std::size_t(column);
            const std::size_t two = one + 1;
            const __m256 left = _mm256_insertf128_ps(
                _mm256_castps128_ps256(
                    _mm_loadu_ps(reducedRow + std::size_t(columns.first[one] - fromX) * 4)),
                _mm_loadu_ps(reducedRow + std::size_t(columns.first[two] - fromX) * 4), 1);
            const __m256 right = _mm256_insertf128_ps(
                _mm256_castps128_ps256(
                    _mm_loadu_ps(reducedRow + std::size_t(columns.second[one] - fromX) * 4)),
                _mm_loadu_ps(reducedRow + std::size_t(columns.second[two] - fromX) * 4), 1);
            const float weightOne = float(columns.weight[one]);
            const float weightTwo = float(columns.weight[two]);
            const __m256 weights = _mm256_set_ps(weightTwo, weightTwo, weightTwo, weightTwo,
                                                 weightOne, weightOne, weightOne, weightOne);
            _mm256_storeu_ps(
                filtered + one * 4,
                _mm256_add_ps(_mm256_mul_ps(left, _mm256_sub_ps(_mm256_set1_ps(256), weights)),
                              _mm256_mul_ps(right, weights)));
        }
        if (column < width) {
            const std::size_t one = std::size_t(column);
            const __m128 left =
                _mm_loadu_ps(reducedRow + std::size_t(columns.first[one] - fromX) * 4);
            const __m128 right =
                _mm_loadu_ps(reducedRow + std::size_t(columns.second[one] - fromX) * 4);
            const __m128 weights = _mm_set1_ps(float(columns.weight[one]));
            _mm_storeu_ps(filtered + one * 4,
                          _mm_add_ps(_mm_mul_ps(left, _mm_sub_ps(_mm_set1_ps(256), weights)),
                                     _mm_mul_ps(right, weights)));
        }
    }
    const __m256 half = _mm256_set1_ps(32768.0F);
    const __m256 scale = _mm256_set1_ps(1.0F / 65536);
    for (int y = 0; y < area.height(); ++y) {
        const float *top =
            across.data() + rowFloats * std::size_t(rows.first[std::size_t(y)] - firstRow);
        const float *bottom =
            across.data() + rowFloats * std::size_t(rows.second[std::size_t(y)] - firstRow);
        const float down = float(rows.weight[std::size_t(y)]);
        const __m256 downs = _mm256_set1_ps(down);
        const __m256 ups = _mm256_set1_ps(256 - down);
        uchar *line = out + qsizetype(y) * outStride;
        int x = 0;
        for (; x + 2 <= width; x += 2) {
            const std::size_t at = std::size_t(x) * 4;
            const __m256 sum =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(top + at), ups),
                                            _mm256_mul_ps(_mm256_loadu_ps(bottom + at), downs)),
                              half);
            const __m256i whole = _mm256_cvttps_epi32(_mm256_mul_ps(sum, scale));
            const __m128i shorts =
                _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(line + at),
                             _mm_packus_epi16(shorts, shorts));
        }
        if (x < width) {
            const std::size_t at = std::size_t(x) * 4;
            const __m128 sum = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(top + at), _mm256_castps256_ps128(ups)),
                           _mm_mul_ps(_mm_loadu_ps(bottom + at), _mm256_castps256_ps128(downs))),
                _mm256_castps256_ps128(half));
            const __m128i whole = _mm_cvttps_epi32(_mm_mul_ps(sum, _mm256_castps256_ps128(scale)));
            const __m128i shorts = _mm_packs_epi32(whole, whole);
            const int word = _mm_cvtsi128_si32(_mm_packus_epi16(shorts, shorts));
            std::memcpy(line + at, &word, 4);
        }
    }
}
#endif

// The pixels of `area` (in the whole image's pixels) of the image `small` is a reduction of,
// linearly filtered between the reduced pixels' centres, into the rows of `out` (`outStride`
// bytes apart); `small` holds those the filter reads.
void enlargeInto(const HeldPixels &small, const QRect &area, int factorX, int factorY, uchar *out,
                 qsizetype outStride)
{
    const Taps columns = tapsFor(area.x(), area.width(), factorX, small.full.width());
    const Taps rows = tapsFor(area.y(), area.height(), factorY, small.full.height());
#if defined(PAVLUNE_QUAD_BOXES)
    if (hasQuadLanes()) {
        enlargeQuadInto(small, area, columns, rows, out, outStride);
        return;
    }
#endif
    const int fromX = small.held.left();
    const int width = small.held.width();
    // A reduced row filtered vertically, in 256ths. In single precision, as SSE2 multiplies no
    // 32-bit integers: the products and sums stay below 2^24, so every value is exact.
    static PerThread<std::vector<FloatLanes>> blendedRows;
    std::vector<FloatLanes> &blended = blendedRows.get();
    blended.resize(std::size_t(width));
    const auto floats = [](const uchar *pixel) {
        return __builtin_convertvector(IntLanes(loadPixel(pixel)), FloatLanes);
    };
    for (int y = 0; y < area.height(); ++y) {
        const uchar *top = small.at(fromX, rows.first[std::size_t(y)]);
        const uchar *bottom = small.at(fromX, rows.second[std::size_t(y)]);
        const float down = float(rows.weight[std::size_t(y)]);
        for (int x = 0; x < width; ++x) {
            blended[std::size_t(x)] = floats(top + std::size_t(x) * 4) * (256 - down) +
                                      floats(bottom + std::size_t(x) * 4) * down;
        }
        uchar *line = out + qsizetype(y) * outStride;
        for (int x = 0; x < area.width(); ++x) {
            const FloatLanes left = blended[std::size_t(columns.first[std::size_t(x)] - fromX)];
            const FloatLanes right = blended[std::size_t(columns.second[std::size_t(x)] - fromX)];
            const float across = float(columns.weight[std::size_t(x)]);
            const FloatLanes sum = left * (256 - across) + right * across + 32768.0F;
            storePixel(line + std::size_t(x) * 4,
                       Lanes(__builtin_convertvector(sum * (1.0F / 65536), IntLanes)));
        }
    }
}

HeldPixels wholeImage(const QImage &image)
{
    return {image.constBits(), image.bytesPerLine(), image.rect(), image.size()};
}

// The threads that help this one with a large blur: up to three, fewer on a machine of fewer
// cores.
int blurHelpers()
{
    static const int helpers = std::clamp(QThread::idealThreadCount() - 1, 0, 3);
    return helpers;
}

QThreadPool &blurPool()
{
    // Never destroyed: its idle threads end with the process.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, blurHelpers()));
        return made;
    }();
    return *pool;
}

// Runs `work` for each index in [0, count): on this thread and on the helpers, each taking the
// next index until none is left, and returns when every index is done. A helper that has not
// woken by then finds nothing left to do: this thread never waits for one to start, only for
// the parts that helpers took to end.
void shareAmongThreads(int count, const std::function<void(int)> &work)
{
    const int helpers = std::min(blurHelpers(), count - 1);
    if (helpers <= 0) {
        for (int index = 0; index < count; ++index) {
            work(index);
        }
        return;
    }
    struct Shared
    {
        std::atomic<int> next{0};
        std::atomic<int> done{0};
        int count = 0;
        const std::function<void(int)> *work = nullptr;
        std::mutex mutex;
        std::condition_variable finished;
        // What a part threw (memory running out), thrown again here once every part has ended.
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->work = &work;
    // `work` is only reached through an index taken below `count`, which ends before this
    // function returns.
    const auto take = [](Shared &state) {
        for (int index = state.next++; index < state.count; index = state.next++) {
            try {
                (*state.work)(index);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(state.mutex);
                if (!state.failure) {
                    state.failure = std::current_exception();
                }
            }
            if (state.done.fetch_add(1) + 1 == state.count) {
                const std::lock_guard<std::mutex> lock(state.mutex);
                state.finished.notify_all();
            }
        }
    };
    for (int helper = 0; helper < helpers; ++helper) {
        blurPool().start([shared, take] { take(*shared); });
    }
    take(*shared);
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done.load() == count; });
    if (shared->failure) {
        std::rethrow_exception(shared->failure);
    }
}

// The pixels of `area` of the blur backdropBlurInto makes of `source`, into the rows of `out`
// (`outStride` bytes apart), for boxes the lanes divide: `factorX` and `factorY` reduce, the
// boxes of `radiiX` and `radiiY` blur what they reduced. Each pixel depends on its place alone,
// so the parts of an area blurred apart give the pixels of the area blurred at once.
void blurPartInto(const QImage &source, const QRect &area, int factorX, int factorY,
                  const std::vector<int> &radiiX, const std::vector<int> &radiiY, uchar *out,
                  qsizetype outStride)
{
    if (factorX == 1 && factorY == 1) {
        blurAreaInto(wholeImage(source), area, radiiX, radiiY, out, outStride);
        return;
    }
    // Only the reduced pixels the enlargement reads are blurred, and only those their blur
    // reads are reduced.
    const QSize size((source.width() + factorX - 1) / factorX,
                     (source.height() + factorY - 1) / factorY);
    const Taps columns = tapsFor(area.x(), area.width(), factorX, size.width());
    const Taps rows = tapsFor(area.y(), area.height(), factorY, size.height());
    const QRect read(QPoint(columns.first.front(), rows.first.front()),
                     QPoint(columns.second.back(), rows.second.back()));
    int reachX = 0;
    int reachY = 0;
    for (int radius : radiiX) {
        reachX += radius;
    }
    for (int radius : radiiY) {
        reachY += radius;
    }
    const PixelRun blockColumns = widened({read.left(), read.right() + 1}, reachX, size.width());
    const PixelRun blockRows = widened({read.top(), read.bottom() + 1}, reachY, size.height());
    const QRect blocks(blockColumns.from, blockRows.from, blockColumns.size(), blockRows.size());
    const QImage small = reduced(source, factorX, factorY, blocks);
    QImage blurred = scratchImage(0, read.size());
    blurAreaInto({small.constBits(), small.bytesPerLine(), blocks, size}, read, radiiX, radiiY,
                 blurred.bits(), blurred.bytesPerLine());
    enlargeInto({blurred.constBits(), blurred.bytesPerLine(), read, size}, area, factorX, factorY,
                out, outStride);
}

// A blur of at least this many pixels is shared among threads, in stripes of rows at least
// kStripeRows high (each reads the rows its boxes reach beyond it again).
constexpr qint64 kSharedBlurPixels = 128 * 1024;
constexpr int kStripeRows = 64;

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
    const std::vector<int> radiiX = boxRadii(reducedSigma(sigmaX, factorX));
    const std::vector<int> radiiY = boxRadii(reducedSigma(sigmaY, factorY));
    if (!lanesDivide(radiiX) || !lanesDivide(radiiY)) {
        // Boxes wider than the lanes divide: the whole image blurred.
        if (factorX == 1 && factorY == 1) {
            QImage working = source.copy();
            gaussianBlur(working, sigmaX, sigmaY, BlurEdges::clamp);
            out = working.copy(area);
        } else {
            const QSize size((source.width() + factorX - 1) / factorX,
                             (source.height() + factorY - 1) / factorY);
            QImage small = reduced(source, factorX, factorY, QRect(QPoint(0, 0), size));
            gaussianBlur(small, reducedSigma(sigmaX, factorX), reducedSigma(sigmaY, factorY),
                         BlurEdges::clamp);
            ensureImage(out, area.size());
            enlargeInto(wholeImage(small), area, factorX, factorY, out.bits(), out.bytesPerLine());
        }
        releaseScratch();
        return;
    }
    ensureImage(out, area.size());
    uchar *const bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    const int stripes = qint64(area.width()) * area.height() < kSharedBlurPixels
                            ? 1
                            : std::clamp(area.height() / kStripeRows, 1, 2 * (blurHelpers() + 1));
    shareAmongThreads(stripes, [&](int stripe) {
        const int top = int(qint64(area.height()) * stripe / stripes);
        const int bottom = int(qint64(area.height()) * (stripe + 1) / stripes);
        blurPartInto(source, QRect(area.x(), area.y() + top, area.width(), bottom - top), factorX,
                     factorY, radiiX, radiiY, bits + qsizetype(top) * stride, stride);
        releaseScratch();
    });
}

// Draws the kept blurred pixels over their region, replacing what was there.
void drawBlurred(QPainter &painter, const BackdropBlurCache &kept)
{
    const QRect &region = kept.region;
    painter.save();
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // In bands of fewer spans than Qt hands to its thread pool (96): a rounded clip's edges
    // give several a row.
    constexpr int kBand = 16;
    for (int row = 0; row < region.height(); row += kBand) {
        const int rows = std::min(kBand, region.height() - row);
        painter.drawImage(QPoint(region.x(), region.y() + row), kept.blurred,
                          QRect(0, row, region.width(), rows));
    }
    painter.restore();
}

} // namespace

PaintingContext::PaintingContext(QPainter &painter) : m_painter(&painter) {}

PaintingContext::PaintingContext(QPainter &painter, PipelineOwner &owner, std::uint64_t frame,
                                 std::optional<QRect> damage, const QRect &clip)
    : m_painter(&painter), m_owner(&owner), m_frame(frame), m_damage(damage), m_clip(clip)
{
}

QRect PaintingContext::clipOf(QPainter &painter)
{
    return reachableDeviceRect(painter);
}

PaintingContext::PaintingContext(PaintingContext &outer, QPainter &layer, QPoint origin)
    : m_painter(&layer), m_owner(outer.m_owner), m_frame(outer.m_frame),
      m_origin(outer.m_origin + origin), m_current(outer.m_current), m_failed(outer.m_failed)
{
    QPaintDevice *device = layer.device();
    m_clip = QRect(m_origin, QSize(device != nullptr ? device->width() : 0,
                                   device != nullptr ? device->height() : 0)) &
             outer.m_clip;
}

void PaintingContext::paintChild(RenderBox &child, Offset offset)
{
    if (!child.hasSize()) {
        return;
    }
    if (m_frame == 0) {
        child.paint(*this, offset);
        return;
    }
    // Where the child's coordinates lie in the frame's device pixels, and what it may touch
    // there (a pixel more on each side for smoothed edges).
    const QTransform transform = QTransform::fromTranslate(offset.dx, offset.dy) *
                                 m_painter->worldTransform() *
                                 QTransform::fromTranslate(m_origin.x(), m_origin.y());
    const QRect reach =
        transform.mapRect(child.keptPaintExtent()).toAlignedRect().adjusted(-2, -2, 2, 2);
    RenderObject::PaintRecord &record = child.m_paintRecord;
    if (m_damage) {
        if (!child.m_subtreeNeedsPaint && record.frame != 0 && record.transform == transform &&
            !reach.intersects(*m_damage)) {
            // Its pixels stay; its subtree's records stay true.
            record.frame = m_frame;
            return;
        }
        if (child.m_needsPaint && !m_damage->contains(reach & m_clip) &&
            !(reach & m_clip).isEmpty()) {
            *m_failed = true;
        }
    }
    const bool keptPlace =
        record.frame != 0 && record.transform == transform && record.clip == m_clip;
    record.transform = transform;
    record.clip = m_clip;
    record.rect = reach & m_clip;
    record.frame = m_frame;
    RenderObject *outer = m_current;
    const bool outerKeptPlace = m_currentKeptPlace;
    m_current = &child;
    m_currentKeptPlace = keptPlace;
    child.paint(*this, offset);
    m_current = outer;
    m_currentKeptPlace = outerKeptPlace;
    child.m_needsPaint = false;
    // A child this one did not paint has no pixels in the frame: its record is void, and its
    // own flag no longer holds this one's up.
    child.visitChildren([this](RenderBox &grandchild) {
        if (grandchild.m_paintRecord.frame != m_frame) {
            grandchild.m_paintRecord.frame = 0;
            grandchild.m_subtreeNeedsPaint = false;
        }
    });
    child.m_subtreeNeedsPaint = false;
}

void PaintingContext::withClipBounds(const QRectF &rect, const std::function<void()> &paint)
{
    if (m_frame == 0) {
        paint();
        return;
    }
    const QRect outer = m_clip;
    m_clip &= m_painter->worldTransform()
                  .mapRect(rect)
                  .toAlignedRect()
                  .adjusted(-1, -1, 1, 1)
                  .translated(m_origin);
    paint();
    m_clip = outer;
}

bool PaintingContext::cutByDamage(const QRect &rect) const
{
    if (!m_damage || rect.isEmpty()) {
        return false;
    }
    const QRect &damage = *m_damage;
    const QRect device(QPoint(0, 0),
                       m_painter->device() != nullptr
                           ? QSize(m_painter->device()->width(), m_painter->device()->height())
                           : QSize());
    return (rect.left() <= damage.left() && damage.left() > device.left()) ||
           (rect.top() <= damage.top() && damage.top() > device.top()) ||
           (rect.right() >= damage.right() && damage.right() < device.right()) ||
           (rect.bottom() >= damage.bottom() && damage.bottom() < device.bottom());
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
    const QRectF translated = clip.translated(offset.dx, offset.dy);
    m_painter->setClipRect(translated, Qt::IntersectClip);
    withClipBounds(translated, [&] { paint(*this, offset); });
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
    withClipBounds(path.boundingRect(), [&] { paint(*this, offset); });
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
    if (m_frame != 0) {
        if (cutByDamage(bounds)) {
            *m_failed = true;
        }
        if (m_current != nullptr && m_owner != nullptr) {
            m_owner->noteLayer(*m_current, nullptr);
        }
    }
    withLayer(
        *m_painter, bounds,
        [&](QPainter &layer) {
            PaintingContext inner(*this, layer, bounds.topLeft());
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
    // Drawn again where the damage reaches it, from the kept pixels, when nothing beneath it
    // changed and it stayed in place: its region is the kept one (the painter's clip, cut by
    // the damage, no longer tells it).
    if (cache != nullptr && m_damage && target != nullptr &&
        std::exchange(cache->unchangedBeneath, false) && m_currentKeptPlace &&
        cache->origin == m_origin && !cache->blurred.isNull()) {
        if (m_current != nullptr && m_owner != nullptr) {
            m_owner->noteLayer(*m_current, cache);
        }
        drawBlurred(*m_painter, *cache);
        paint(*this, offset);
        return;
    }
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
        if (m_frame != 0 && cache != nullptr && m_current != nullptr && m_owner != nullptr) {
            m_owner->noteLayer(*m_current, cache);
        }
        kept.unchangedBeneath = false;
        if (m_damage && (cutByDamage(region) || !m_damage->contains(source))) {
            // The pixels beneath are not all painted again: a whole frame follows.
            *m_failed = true;
        }
        kept.origin = m_origin;
        // The pixels beneath read in place (a premultiplied surface) or as a premultiplied copy.
        const bool inPlace = target->format() == QImage::Format_ARGB32_Premultiplied;
        const QImage beneath =
            inPlace ? QImage(target->constScanLine(source.y()) + std::size_t(source.x()) * 4,
                             source.width(), source.height(), target->bytesPerLine(),
                             QImage::Format_ARGB32_Premultiplied)
                    : target->copy(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The pixels beneath a backdrop blurred for the first time at its place are not hashed
        // (a first paint would pay for every hash): only a later blur at the same place is
        // compared, and kept by its hash.
        const bool samePlace = kept.source == source && kept.region == region &&
                               kept.sigmaX == deviceSigmaX && kept.sigmaY == deviceSigmaY &&
                               !kept.blurred.isNull();
        const std::uint64_t hash = samePlace ? hashPixels(beneath, beneath.rect()) : 0;
        if (!samePlace || !kept.beneathKnown || hash != kept.beneath) {
            kept.source = source;
            kept.region = region;
            kept.sigmaX = deviceSigmaX;
            kept.sigmaY = deviceSigmaY;
            kept.beneath = hash;
            kept.beneathKnown = samePlace;
            backdropBlurInto(beneath, region.translated(-source.topLeft()), deviceSigmaX,
                             deviceSigmaY, kept.blurred);
        }
        drawBlurred(*m_painter, kept);
    }
    paint(*this, offset);
}

void paintInBands(QPainter &painter, const QRectF &bounds, const std::function<void()> &paint,
                  int rows)
{
    const QRect reach =
        painter.worldTransform().mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1) &
        reachableDeviceRect(painter);
    // A rotated rectangle is filled by another rasterizer when clipped: it is painted whole. So
    // is a fill of more bands than kMostBands or of more pixels than kMostPixels: its share of
    // each thread outweighs a wake-up.
    constexpr int kMostBands = 16;
    constexpr qint64 kMostPixels = 64 * 1024;
    if (reach.height() <= rows || reach.height() > rows * kMostBands ||
        qint64(reach.width()) * reach.height() > kMostPixels ||
        painter.worldTransform().type() > QTransform::TxScale) {
        if (!reach.isEmpty()) {
            paint();
        }
        return;
    }
    for (int top = reach.top(); top <= reach.bottom(); top += rows) {
        painter.save();
        const QTransform transform = painter.worldTransform();
        painter.resetTransform();
        painter.setClipRect(
            QRect(reach.left(), top, reach.width(), std::min(rows, reach.bottom() + 1 - top)),
            Qt::IntersectClip);
        painter.setWorldTransform(transform);
        paint();
        painter.restore();
    }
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
        const std::vector<int> sizes = boxSizesForGauss(sigmaX);
        if (*std::max_element(sizes.begin(), sizes.end()) <= kWidestLaneBox) {
            std::vector<int> radii;
            for (int size : sizes) {
                radii.push_back((size - 1) / 2);
            }
            boxBlurRowsInLanes(bits, stride, width, height, radii, clamp);
        } else {
            for (int size : sizes) {
                const int radius = (size - 1) / 2;
                for (int y = 0; y < height; ++y) {
                    boxBlurRow(bits + y * stride, scratch, width, radius, clamp);
                }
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
