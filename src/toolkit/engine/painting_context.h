#pragma once

#include "toolkit/engine/geometry.h"
#include "toolkit/enum_value.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <optional>

namespace pavlune::engine {

class RenderBox;
class RenderObject;
class PaintingContext;
class PipelineOwner;

/// What a backdrop blur painted last, kept by the backdrop's render object: while its place, its
/// sigmas and the pixels beneath it are the same, the next paint draws the kept pixels again.
struct BackdropBlurCache
{
    /// The device pixels read and those painted.
    QRect source;
    QRect region;
    double sigmaX = 0;
    double sigmaY = 0;
    /// A 64-bit hash of the pixels of `source` when they were blurred (a copy of them cost a
    /// first paint more than it saved), and the blurred pixels of `region`.
    std::uint64_t beneath = 0;
    /// Whether `beneath` was taken: not for the first blur at a place.
    bool beneathKnown = false;
    QImage blurred;
    /// Where the device's pixel (0, 0) lies in the frame (a backdrop inside a layer).
    QPoint origin;
    /// Set for one frame that repaints only what changed, when nothing painted before the
    /// backdrop changed within `source`: the kept pixels are drawn without reading those beneath.
    bool unchangedBeneath = false;
};

/// Paints a part of the tree at an offset (in the coordinates the context's canvas has then).
using PaintCallback = std::function<void(PaintingContext &, Offset)>;

/// Where render objects paint: a QPainter over the frame's image, with the operations that
/// group what a callback paints (clips, opacity, transforms, backdrop filters).
class PaintingContext
{
public:
    explicit PaintingContext(QPainter &painter);
    /// A context that records where each box paints in frame number `frame` (see
    /// RenderObject::PaintRecord) and lists the boxes that paint layers with `owner`. With
    /// `damage` (device pixels, to which the painter is clipped), the boxes that cannot reach
    /// it and did not change are not painted. `clip`: the device pixels the painter's clip left
    /// before the damage cut it (see clipOf).
    PaintingContext(QPainter &painter, PipelineOwner &owner, std::uint64_t frame,
                    std::optional<QRect> damage, const QRect &clip);
    /// The device pixels `painter` can reach within its clip.
    static QRect clipOf(QPainter &painter);

    PaintingContext(const PaintingContext &) = delete;
    PaintingContext &operator=(const PaintingContext &) = delete;

    QPainter &canvas() { return *m_painter; }

    /// Whether a paint limited to the damage could not give the pixels of a whole paint (a
    /// layer or backdrop the damage cut, a changed box painting outside it): the frame must be
    /// painted whole.
    bool failed() const { return *m_failed; }

    /// Paints `child` (laid out) at `offset`.
    void paintChild(RenderBox &child, Offset offset);

    /// Paints `paint` clipped to `clip` (in the coordinates of `offset`'s origin). Clip::none
    /// paints without clipping; antiAlias and antiAliasWithSaveLayer clip with smooth edges.
    void pushClipRect(Offset offset, const QRectF &clip, toolkit::Clip behavior,
                      const PaintCallback &paint);
    void pushClipRRect(Offset offset, const RRect &clip, toolkit::Clip behavior,
                       const PaintCallback &paint);
    void pushClipPath(Offset offset, const QPainterPath &clip, toolkit::Clip behavior,
                      const PaintCallback &paint);
    /// Paints `paint` as one group blended with `alpha` (0..255): overlapping parts of the
    /// group do not show through each other. `extent` (relative to `offset`) bounds what the
    /// group paints; none for the whole surface.
    void pushOpacity(Offset offset, int alpha, const PaintCallback &paint,
                     std::optional<QRectF> extent = std::nullopt);
    /// Paints `paint` through `transform`, given relative to `offset`.
    void pushTransform(Offset offset, const QTransform &transform, const PaintCallback &paint);
    /// Blurs what was painted so far inside the enclosing clip (the whole surface without one)
    /// with the given Gaussian sigmas (see backdropBlur), then paints `paint` on top. Needs a
    /// painter on a QImage; on another device only `paint` is painted. With `cache`, unchanged
    /// pixels beneath are not blurred again.
    void pushBackdropBlur(Offset offset, double sigmaX, double sigmaY, const PaintCallback &paint,
                          BackdropBlurCache *cache = nullptr);

private:
    void paintClipped(Offset offset, const QPainterPath &clip, toolkit::Clip behavior,
                      const PaintCallback &paint);
    /// A context over a layer's painter whose device pixel (0, 0) is `origin` in the frame,
    /// recording as `outer` does; the layer is painted whole.
    PaintingContext(PaintingContext &outer, QPainter &layer, QPoint origin);
    /// Narrows the kept clip bounds to `rect` (in the painter's coordinates) while `paint` runs.
    void withClipBounds(const QRectF &rect, const std::function<void()> &paint);
    /// Whether `rect` (device pixels) reaches an edge of the damage that is not the device's:
    /// then the damage may have cut it.
    bool cutByDamage(const QRect &rect) const;

    QPainter *m_painter;
    PipelineOwner *m_owner = nullptr;
    /// 0: nothing is recorded.
    std::uint64_t m_frame = 0;
    std::optional<QRect> m_damage;
    /// The device pixels the clips leave (a superset), and the device's origin, in the frame.
    QRect m_clip;
    QPoint m_origin;
    /// The box whose paint runs.
    RenderObject *m_current = nullptr;
    /// The box whose paint runs has the place and clip it had in the last frame.
    bool m_currentKeptPlace = false;
    bool m_ownFailed = false;
    bool *m_failed = &m_ownFailed;
};

/// What a blur reads beyond the image's edges.
enum class BlurEdges : std::uint8_t { transparent, clamp };

/// Blurs `image` (premultiplied ARGB) in place with a Gaussian of the given sigmas (in pixels),
/// approximated by three box blurs per axis.
void gaussianBlur(QImage &image, double sigmaX, double sigmaY,
                  BlurEdges edges = BlurEdges::transparent);

/// The pixels of `region` (in `source`'s coordinates) of `source` (premultiplied ARGB) blurred as
/// gaussianBlur does with clamped edges. From a sigma of 8 pixels on, an axis is blurred at a
/// half, a quarter or an eighth of its resolution (a sigma of 4 to 8 pixels there) and scaled back
/// up with linear filtering: within 3 of 255 of the whole blur on every channel (up to 5 near
/// the edges of a small image blurred far).
QImage backdropBlur(const QImage &source, const QRect &region, double sigmaX, double sigmaY);

/// Runs `paint` (which draws within `bounds`, in the painter's coordinates) once per band of at
/// most `rows` device rows, the painter clipped to the band. Qt's raster engine hands the spans
/// of one fill to its thread pool once they are 96 or more (a shape's edge gives several a row):
/// waking the pool's threads cost a frame more than the fills themselves. The bands paint the
/// very pixels of one fill. Under a rotation or a shear, and for a fill of more than 16 bands or
/// 65,536 pixels (a page's background, whose threads have work enough), `paint` runs once.
void paintInBands(QPainter &painter, const QRectF &bounds, const std::function<void()> &paint,
                  int rows = 10);

/// How many pixels on each side of a pixel gaussianBlur reads for `sigma`: beyond that reach a
/// blurred image depends on nothing.
int gaussianBlurReach(double sigma);

/// Flutter's conversion of a shadow's blur radius to the Gaussian sigma it draws with.
constexpr double blurRadiusToSigma(double radius)
{
    return radius > 0 ? radius * 0.57735 + 0.5 : 0;
}

} // namespace pavlune::engine
