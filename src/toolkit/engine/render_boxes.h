#pragma once

#include "toolkit/alignment.h"
#include "toolkit/border_radius.h"
#include "toolkit/box_decoration.h"
#include "toolkit/color.h"
#include "toolkit/edge_insets.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/enum_value.h"

#include <QPainterPath>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace pavlune::engine {

class ImageEntry;
class RenderIcon;

using toolkit::Alignment;
using toolkit::EdgeInsets;

/// The offset that places a box of `inner` size at `alignment` within `outer`.
Offset alignOffset(Alignment alignment, Size outer, Size inner);

/// Sets `field` to `value`; true when it changed.
template <class T> bool assignIfChanged(T &field, const T &value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

/// Its child laid out within extra constraints (those enforced into the incoming ones).
class RenderConstrainedBox : public RenderProxyBox
{
public:
    explicit RenderConstrainedBox(BoxConstraints additional = {}) : m_additional(additional) {}
    const BoxConstraints &additionalConstraints() const { return m_additional; }
    void setAdditionalConstraints(const BoxConstraints &constraints);

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    BoxConstraints m_additional;
};

/// Limits an unbounded axis to a maximum.
class RenderLimitedBox : public RenderProxyBox
{
public:
    RenderLimitedBox(double maxWidth, double maxHeight)
        : m_maxWidth(maxWidth), m_maxHeight(maxHeight)
    {
    }
    void setLimits(double maxWidth, double maxHeight);

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;

private:
    BoxConstraints limit(const BoxConstraints &constraints) const;
    double m_maxWidth;
    double m_maxHeight;
};

/// Its child inset by padding.
class RenderPadding : public RenderShiftedBox
{
public:
    explicit RenderPadding(EdgeInsets padding) : m_padding(padding) {}
    void setPadding(EdgeInsets padding);

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    EdgeInsets m_padding;
};

/// Align and Center: as big as allowed (or the child times a factor, or the child on an
/// unbounded axis), the loosened child placed at the alignment.
class RenderPositionedBox : public RenderShiftedBox
{
public:
    RenderPositionedBox(Alignment alignment, std::optional<double> widthFactor,
                        std::optional<double> heightFactor)
        : m_alignment(alignment), m_widthFactor(widthFactor), m_heightFactor(heightFactor)
    {
    }
    void setConfiguration(Alignment alignment, std::optional<double> widthFactor,
                          std::optional<double> heightFactor);

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    Alignment m_alignment;
    std::optional<double> m_widthFactor;
    std::optional<double> m_heightFactor;
};

/// A child sized at fractions of the incoming maxima, aligned within the box.
class RenderFractionallySizedBox : public RenderShiftedBox
{
public:
    RenderFractionallySizedBox(Alignment alignment, std::optional<double> widthFactor,
                               std::optional<double> heightFactor)
        : m_alignment(alignment), m_widthFactor(widthFactor), m_heightFactor(heightFactor)
    {
    }
    void setConfiguration(Alignment alignment, std::optional<double> widthFactor,
                          std::optional<double> heightFactor);

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    BoxConstraints inner(const BoxConstraints &constraints) const;
    Alignment m_alignment;
    std::optional<double> m_widthFactor;
    std::optional<double> m_heightFactor;
};

/// A box of a given width-to-height ratio within the constraints, its child tight to it.
class RenderAspectRatio : public RenderProxyBox
{
public:
    explicit RenderAspectRatio(double aspectRatio) : m_aspectRatio(aspectRatio) {}
    void setAspectRatio(double aspectRatio);

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    double ratio() const;
    double m_aspectRatio;
};

/// Fills its box with a colour, then paints the child; hit wherever it is.
class RenderColoredBox : public RenderProxyBox
{
public:
    explicit RenderColoredBox(toolkit::Color color) : m_color(color) {}
    void setColor(const toolkit::Color &color);
    void paint(PaintingContext &context, Offset offset) override;

protected:
    bool hitTestSelf(Offset position) const override;

private:
    toolkit::Color m_color;
};

/// Paints a box decoration behind (or in front of) the child; hit within the decoration's shape.
class RenderDecoratedBox : public RenderProxyBox
{
public:
    explicit RenderDecoratedBox(toolkit::BoxDecoration decoration, bool foreground = false);
    ~RenderDecoratedBox() override;
    void setDecoration(const toolkit::BoxDecoration &decoration, bool foreground = false);
    const toolkit::BoxDecoration &decoration() const { return m_decoration; }
    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    bool hitTestSelf(Offset position) const override;

private:
    /// Takes the decoration's picture from the image cache, repainting when it arrives.
    void resolveImage();
    void stopListening();
    /// The picture over the colour, within the shape: an address not loaded (or that cannot
    /// load) as the image placeholder, an asset not loaded as nothing.
    void paintImage(QPainter &painter, const QRectF &rect);

    toolkit::BoxDecoration m_decoration;
    bool m_foreground;
    std::shared_ptr<ImageEntry> m_image;
    int m_imageListener = -1;
    std::unique_ptr<RenderIcon> m_placeholderIcon;
};

/// Paints its child as one group at an opacity (nothing at 0).
class RenderOpacity : public RenderProxyBox
{
public:
    explicit RenderOpacity(double opacity) { setOpacity(opacity); }
    void setOpacity(double opacity);
    int alpha() const { return m_alpha; }
    void paint(PaintingContext &context, Offset offset) override;

private:
    int m_alpha = 255;
};

/// What a clip box clips to, computed from its size.
using ClipPathBuilder = std::function<QPainterPath(Size)>;

/// Clips its child (and its hit testing) to a shape of its size.
class RenderClipBox : public RenderProxyBox
{
public:
    enum class Shape : std::uint8_t { rect, roundedRect, oval, path };
    RenderClipBox(Shape shape, toolkit::Clip behavior) : m_shape(shape), m_behavior(behavior) {}
    void setBehavior(toolkit::Clip behavior);
    void setBorderRadius(const BorderRadius &radius);
    void setPathBuilder(ClipPathBuilder builder);
    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;
    bool hitTest(HitTestResult &result, Offset position) override;
    /// The clip in this box's coordinates.
    QPainterPath clipPath() const;

private:
    Shape m_shape;
    toolkit::Clip m_behavior;
    BorderRadius m_radius;
    ClipPathBuilder m_pathBuilder;
};

/// Paints (and hit-tests) its child through a transform, around an origin and an alignment.
class RenderTransform : public RenderProxyBox
{
public:
    explicit RenderTransform(QTransform transform) : m_transform(transform) {}
    void setConfiguration(const QTransform &transform, std::optional<Offset> origin,
                          std::optional<Alignment> alignment, bool transformHitTests);
    QTransform effectiveTransform() const;
    void paint(PaintingContext &context, Offset offset) override;
    void applyPaintTransform(const RenderBox &child, QTransform &transform) const override;

protected:
    bool hitTestChildren(HitTestResult &result, Offset position) override;

private:
    QTransform m_transform;
    std::optional<Offset> m_origin;
    std::optional<Alignment> m_alignment;
    bool m_transformHitTests = true;
};

/// How a source of one size is fitted into a destination of another (Flutter's FittedSizes).
struct FittedSizes
{
    Size source;
    Size destination;
};
FittedSizes applyBoxFit(toolkit::BoxFit fit, Size input, Size output);

/// Lays its child out unconstrained and scales it into its own size by a BoxFit.
class RenderFittedBox : public RenderProxyBox
{
public:
    RenderFittedBox(toolkit::BoxFit fit, Alignment alignment, toolkit::Clip behavior)
        : m_fit(fit), m_alignment(alignment), m_behavior(behavior)
    {
    }
    void setConfiguration(toolkit::BoxFit fit, Alignment alignment, toolkit::Clip behavior);
    void paint(PaintingContext &context, Offset offset) override;
    void applyPaintTransform(const RenderBox &child, QTransform &transform) const override;

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    bool hitTestChildren(HitTestResult &result, Offset position) override;

private:
    QTransform childTransform() const;
    toolkit::BoxFit m_fit;
    Alignment m_alignment;
    toolkit::Clip m_behavior;
};

/// Paints with QPainter into the box: `painter` behind the child, `foregroundPainter` in front.
using BoxPainter = std::function<void(QPainter &, Size)>;
/// Where a box's painters can reach, in the box's coordinates, for a box of the given size.
using BoxReach = std::function<QRectF(Size)>;

class RenderCustomPaint : public RenderProxyBox
{
public:
    RenderCustomPaint(BoxPainter painter, BoxPainter foregroundPainter, Size preferredSize)
        : m_painter(std::move(painter)), m_foregroundPainter(std::move(foregroundPainter)),
          m_preferredSize(preferredSize)
    {
    }
    void setConfiguration(BoxPainter painter, BoxPainter foregroundPainter, Size preferredSize);
    /// Bounds what the painters draw; without it they may paint anywhere.
    void setReach(BoxReach reach);
    void paint(PaintingContext &context, Offset offset) override;
    /// The painters' reach with the child's extent; unbounded when they have no reach.
    QRectF paintExtent() const override;

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    bool hitTestSelf(Offset position) const override;

private:
    BoxPainter m_painter;
    BoxPainter m_foregroundPainter;
    BoxReach m_reach;
    Size m_preferredSize;
};

/// Blurs what lies behind it (within the enclosing clip), then paints the child.
class RenderBackdropFilter : public RenderProxyBox
{
public:
    RenderBackdropFilter(double sigmaX, double sigmaY) : m_sigmaX(sigmaX), m_sigmaY(sigmaY) {}
    void setSigmas(double sigmaX, double sigmaY);
    void paint(PaintingContext &context, Offset offset) override;

private:
    double m_sigmaX;
    double m_sigmaY;
    BackdropBlurCache m_blurCache;
};

} // namespace pavlune::engine
