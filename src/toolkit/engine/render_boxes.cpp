/*
 * Implements single-child render boxes that reshape the constraints, size, position, painting or
 * hit testing of one child. In layout, each box derives child constraints from its own, lays the
 * child out, takes a size and, where it moves the child, stores an offset in the child's parent
 * data. Each computeDryLayout repeats its performLayout's arithmetic without laying anything out.
 * Most setters compare the new value through assignIfChanged and then mark layout or paint as
 * dirty. Painting pushes layers (clip, opacity, transform, blur) on the PaintingContext with a
 * callback that calls RenderProxyBox::paint. The transform used to paint a child is also used by
 * applyPaintTransform and hitTestChildren, so hit positions match what was drawn.
 */
#include "toolkit/engine/render_boxes.h"

#include "toolkit/engine/decoration.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/image_cache.h"
#include "toolkit/engine/image_widgets.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/material_icons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

// Alignment -1 puts inner at the start of outer, 0 centres it and 1 puts it at the end. For
// example, outer width 100, inner width 40 and x = 0.5 give dx = 60, so the offset is 30 + 15 =
// 45. If inner is larger than outer, dx is negative and the offset goes negative, so the overflow
// is shared by both sides.
Offset alignOffset(Alignment alignment, Size outer, Size inner)
{
    const double dx = outer.width - inner.width;
    const double dy = outer.height - inner.height;
    return {dx / 2 + alignment.x * dx / 2, dy / 2 + alignment.y * dy / 2};
}

// RenderConstrainedBox ------------------------------------------------------------------------

void RenderConstrainedBox::setAdditionalConstraints(const BoxConstraints &constraints)
{
    if (assignIfChanged(m_additional, constraints)) {
        markNeedsLayout();
    }
}

Size RenderConstrainedBox::computeDryLayout(const BoxConstraints &constraints) const
{
    // The additional constraints are combined with the incoming ones through enforce, and the
    // result goes to the child. With no child, constraining a zero size yields the enforced
    // minimum width and height.
    const BoxConstraints enforced = m_additional.enforce(constraints);
    return m_child != nullptr ? m_child->getDryLayout(enforced) : enforced.constrain({});
}

void RenderConstrainedBox::performLayout()
{
    const BoxConstraints enforced = m_additional.enforce(constraints());
    if (m_child != nullptr) {
        m_child->layout(enforced, true);
        // The box adopts the child's size unchanged, since the child was already laid out within
        // the enforced constraints.
        setSize(m_child->size());
    } else {
        setSize(enforced.constrain({}));
    }
}

double RenderConstrainedBox::computeMinIntrinsicWidth(double height) const
{
    // A fixed, bounded additional width makes the intrinsic width that value, whatever the child
    // reports.
    if (m_additional.hasBoundedWidth() && m_additional.hasTightWidth()) {
        return m_additional.minWidth;
    }
    const double width = RenderProxyBox::computeMinIntrinsicWidth(height);
    // Otherwise the child's intrinsic width is clamped into the additional range. For example,
    // child 30 with additional min 50 and max 200 gives 50. An infinite additional width leaves
    // the child's value untouched.
    return m_additional.hasInfiniteWidth() ? width : m_additional.constrainWidth(width);
}

double RenderConstrainedBox::computeMaxIntrinsicWidth(double height) const
{
    if (m_additional.hasBoundedWidth() && m_additional.hasTightWidth()) {
        return m_additional.minWidth;
    }
    const double width = RenderProxyBox::computeMaxIntrinsicWidth(height);
    return m_additional.hasInfiniteWidth() ? width : m_additional.constrainWidth(width);
}

double RenderConstrainedBox::computeMinIntrinsicHeight(double width) const
{
    if (m_additional.hasBoundedHeight() && m_additional.hasTightHeight()) {
        return m_additional.minHeight;
    }
    const double height = RenderProxyBox::computeMinIntrinsicHeight(width);
    return m_additional.hasInfiniteHeight() ? height : m_additional.constrainHeight(height);
}

double RenderConstrainedBox::computeMaxIntrinsicHeight(double width) const
{
    if (m_additional.hasBoundedHeight() && m_additional.hasTightHeight()) {
        return m_additional.minHeight;
    }
    const double height = RenderProxyBox::computeMaxIntrinsicHeight(width);
    return m_additional.hasInfiniteHeight() ? height : m_additional.constrainHeight(height);
}

// RenderLimitedBox ----------------------------------------------------------------------------

void RenderLimitedBox::setLimits(double maxWidth, double maxHeight)
{
    // Unchanged limits return early, so no relayout is scheduled.
    if (maxWidth == m_maxWidth && maxHeight == m_maxHeight) {
        return;
    }
    m_maxWidth = maxWidth;
    m_maxHeight = maxHeight;
    markNeedsLayout();
}

// Only an unbounded maximum is replaced, by the limit clamped into the incoming range. For
// example, width 0..∞ with limit 120 becomes 0..120, while a minimum of 150 would raise it to
// 150..150. Bounded axes pass through unchanged.
BoxConstraints RenderLimitedBox::limit(const BoxConstraints &constraints) const
{
    return {constraints.minWidth,
            constraints.hasBoundedWidth() ? constraints.maxWidth
                                          : constraints.constrainWidth(m_maxWidth),
            constraints.minHeight,
            constraints.hasBoundedHeight() ? constraints.maxHeight
                                           : constraints.constrainHeight(m_maxHeight)};
}

Size RenderLimitedBox::computeDryLayout(const BoxConstraints &constraints) const
{
    if (m_child == nullptr) {
        return limit(constraints).constrain({});
    }
    // The child's dry size is clamped again to the original constraints, not the limited ones.
    return constraints.constrain(m_child->getDryLayout(limit(constraints)));
}

void RenderLimitedBox::performLayout()
{
    if (m_child == nullptr) {
        setSize(limit(constraints()).constrain({}));
        return;
    }
    m_child->layout(limit(constraints()), true);
    setSize(constraints().constrain(m_child->size()));
}

// RenderPadding -------------------------------------------------------------------------------

void RenderPadding::setPadding(EdgeInsets padding)
{
    if (assignIfChanged(m_padding, padding)) {
        markNeedsLayout();
    }
}

Size RenderPadding::computeDryLayout(const BoxConstraints &constraints) const
{
    if (m_child == nullptr) {
        // A childless box is as big as its padding alone, clamped to the constraints.
        return constraints.constrain({m_padding.horizontal(), m_padding.vertical()});
    }
    // The child gets the constraints shrunk by the padding, and the box is the child's size plus
    // the padding on each axis.
    const Size child = m_child->getDryLayout(constraints.deflate(m_padding));
    return constraints.constrain(
        {m_padding.horizontal() + child.width, m_padding.vertical() + child.height});
}

void RenderPadding::performLayout()
{
    if (m_child == nullptr) {
        setSize(constraints().constrain({m_padding.horizontal(), m_padding.vertical()}));
        return;
    }
    m_child->layout(constraints().deflate(m_padding), true);
    // The child sits inside the padding, at the left and top insets.
    m_child->parentData()->offset = {m_padding.left, m_padding.top};
    setSize(constraints().constrain({m_padding.horizontal() + m_child->size().width,
                                     m_padding.vertical() + m_child->size().height}));
}

double RenderPadding::computeMinIntrinsicWidth(double height) const
{
    // The child is queried at the cross extent minus the padding on that axis, floored at zero.
    // For example, height 50 with vertical padding 20 asks the child at 30, and the horizontal
    // padding is then added to its answer.
    const double inner =
        m_child != nullptr
            ? m_child->getMinIntrinsicWidth(std::max(0.0, height - m_padding.vertical()))
            : 0;
    return inner + m_padding.horizontal();
}

double RenderPadding::computeMaxIntrinsicWidth(double height) const
{
    const double inner =
        m_child != nullptr
            ? m_child->getMaxIntrinsicWidth(std::max(0.0, height - m_padding.vertical()))
            : 0;
    return inner + m_padding.horizontal();
}

double RenderPadding::computeMinIntrinsicHeight(double width) const
{
    const double inner =
        m_child != nullptr
            ? m_child->getMinIntrinsicHeight(std::max(0.0, width - m_padding.horizontal()))
            : 0;
    return inner + m_padding.vertical();
}

double RenderPadding::computeMaxIntrinsicHeight(double width) const
{
    const double inner =
        m_child != nullptr
            ? m_child->getMaxIntrinsicHeight(std::max(0.0, width - m_padding.horizontal()))
            : 0;
    return inner + m_padding.vertical();
}

// RenderPositionedBox -------------------------------------------------------------------------

void RenderPositionedBox::setConfiguration(Alignment alignment, std::optional<double> widthFactor,
                                           std::optional<double> heightFactor)
{
    bool changed = assignIfChanged(m_alignment, alignment);
    changed |= assignIfChanged(m_widthFactor, widthFactor);
    changed |= assignIfChanged(m_heightFactor, heightFactor);
    if (changed) {
        markNeedsLayout();
    }
}

Size RenderPositionedBox::computeDryLayout(const BoxConstraints &constraints) const
{
    // An axis shrinks to fit the child when a factor is given or the constraint is unbounded.
    // Otherwise kInfinity clamped by constrain makes the box fill the maximum.
    const bool shrinkWidth = m_widthFactor.has_value() || !constraints.hasBoundedWidth();
    const bool shrinkHeight = m_heightFactor.has_value() || !constraints.hasBoundedHeight();
    if (m_child == nullptr) {
        return constraints.constrain({shrinkWidth ? 0 : kInfinity, shrinkHeight ? 0 : kInfinity});
    }
    // The child gets loosened constraints, so it may be smaller than the box and is then aligned
    // inside it.
    const Size child = m_child->getDryLayout(constraints.loosen());
    return constraints.constrain(
        {shrinkWidth ? child.width * m_widthFactor.value_or(1) : kInfinity,
         shrinkHeight ? child.height * m_heightFactor.value_or(1) : kInfinity});
}

void RenderPositionedBox::performLayout()
{
    const BoxConstraints &c = constraints();
    const bool shrinkWidth = m_widthFactor.has_value() || !c.hasBoundedWidth();
    const bool shrinkHeight = m_heightFactor.has_value() || !c.hasBoundedHeight();
    if (m_child == nullptr) {
        setSize(c.constrain({shrinkWidth ? 0 : kInfinity, shrinkHeight ? 0 : kInfinity}));
        return;
    }
    m_child->layout(c.loosen(), true);
    const Size child = m_child->size();
    // With widthFactor 2, a 40-wide child and max width 300, the box is 80 wide. Without a factor
    // and with a bounded width it is 300.
    setSize(c.constrain({shrinkWidth ? child.width * m_widthFactor.value_or(1) : kInfinity,
                         shrinkHeight ? child.height * m_heightFactor.value_or(1) : kInfinity}));
    // The offset is computed after setSize, because alignment needs the box's final size.
    m_child->parentData()->offset = alignOffset(m_alignment, size(), child);
}

double RenderPositionedBox::computeMinIntrinsicWidth(double height) const
{
    // The child's intrinsic is scaled by the same factor the layout applies, and is 0 without a
    // child.
    return m_child != nullptr ? m_child->getMinIntrinsicWidth(height) * m_widthFactor.value_or(1)
                              : 0;
}

double RenderPositionedBox::computeMaxIntrinsicWidth(double height) const
{
    return m_child != nullptr ? m_child->getMaxIntrinsicWidth(height) * m_widthFactor.value_or(1)
                              : 0;
}

double RenderPositionedBox::computeMinIntrinsicHeight(double width) const
{
    return m_child != nullptr ? m_child->getMinIntrinsicHeight(width) * m_heightFactor.value_or(1)
                              : 0;
}

double RenderPositionedBox::computeMaxIntrinsicHeight(double width) const
{
    return m_child != nullptr ? m_child->getMaxIntrinsicHeight(width) * m_heightFactor.value_or(1)
                              : 0;
}

// RenderFractionallySizedBox ------------------------------------------------------------------

void RenderFractionallySizedBox::setConfiguration(Alignment alignment,
                                                  std::optional<double> widthFactor,
                                                  std::optional<double> heightFactor)
{
    bool changed = assignIfChanged(m_alignment, alignment);
    changed |= assignIfChanged(m_widthFactor, widthFactor);
    changed |= assignIfChanged(m_heightFactor, heightFactor);
    if (changed) {
        markNeedsLayout();
    }
}

// A factor on a bounded axis makes that axis tight at the factor times the incoming maximum, with
// negative factors treated as 0. For example, max 400 with factor 0.5 gives exactly 200. Unbounded
// axes, or axes without a factor, keep the incoming constraints.
BoxConstraints RenderFractionallySizedBox::inner(const BoxConstraints &constraints) const
{
    BoxConstraints result = constraints;
    if (m_widthFactor && constraints.hasBoundedWidth()) {
        result.minWidth = result.maxWidth = constraints.maxWidth * std::max(0.0, *m_widthFactor);
    }
    if (m_heightFactor && constraints.hasBoundedHeight()) {
        result.minHeight = result.maxHeight =
            constraints.maxHeight * std::max(0.0, *m_heightFactor);
    }
    return result;
}

Size RenderFractionallySizedBox::computeDryLayout(const BoxConstraints &constraints) const
{
    if (m_child != nullptr) {
        return constraints.constrain(m_child->getDryLayout(inner(constraints)));
    }
    return constraints.constrain(inner(constraints).constrain({}));
}

void RenderFractionallySizedBox::performLayout()
{
    if (m_child == nullptr) {
        setSize(constraints().constrain(inner(constraints()).constrain({})));
        return;
    }
    m_child->layout(inner(constraints()), true);
    // A factor above 1 can give a child larger than the box. For example, factor 1.5 with max 400
    // gives a 600 child and a 400 box, and centred alignment then offsets the child by -100.
    setSize(constraints().constrain(m_child->size()));
    m_child->parentData()->offset = alignOffset(m_alignment, size(), m_child->size());
}

// The child's intrinsic size along one axis when the box takes `factor` of it (Flutter divides
// by the factor: the box must be that much larger for the child to get its size).
namespace {

// A missing, zero, negative or non-finite factor leaves the value as it is. For example, a child
// minimum width of 60 with factor 0.5 needs a box 120 wide.
double dividedByFactor(double value, std::optional<double> factor)
{
    const double f = factor.value_or(1.0);
    return f > 0 && std::isfinite(f) ? value / f : value;
}

// Scales the cross-axis extent down to the share of it that the child actually receives.
double timesFactor(double extent, std::optional<double> factor)
{
    return extent * factor.value_or(1.0);
}

} // namespace

double RenderFractionallySizedBox::computeMinIntrinsicWidth(double height) const
{
    if (m_child == nullptr) {
        return 0;
    }
    // The height passed to the child is scaled by the height factor, because the child only gets
    // that fraction of the box's height.
    return dividedByFactor(m_child->getMinIntrinsicWidth(timesFactor(height, m_heightFactor)),
                           m_widthFactor);
}

double RenderFractionallySizedBox::computeMaxIntrinsicWidth(double height) const
{
    if (m_child == nullptr) {
        return 0;
    }
    return dividedByFactor(m_child->getMaxIntrinsicWidth(timesFactor(height, m_heightFactor)),
                           m_widthFactor);
}

double RenderFractionallySizedBox::computeMinIntrinsicHeight(double width) const
{
    if (m_child == nullptr) {
        return 0;
    }
    return dividedByFactor(m_child->getMinIntrinsicHeight(timesFactor(width, m_widthFactor)),
                           m_heightFactor);
}

double RenderFractionallySizedBox::computeMaxIntrinsicHeight(double width) const
{
    if (m_child == nullptr) {
        return 0;
    }
    return dividedByFactor(m_child->getMaxIntrinsicHeight(timesFactor(width, m_widthFactor)),
                           m_heightFactor);
}

// RenderAspectRatio ---------------------------------------------------------------------------

void RenderAspectRatio::setAspectRatio(double aspectRatio)
{
    if (assignIfChanged(m_aspectRatio, aspectRatio)) {
        markNeedsLayout();
    }
}

double RenderAspectRatio::ratio() const
{
    // A non-finite or non-positive ratio falls back to 1 (square), so later divisions stay finite.
    return std::isfinite(m_aspectRatio) && m_aspectRatio > 0 ? m_aspectRatio : 1.0;
}

Size RenderAspectRatio::computeDryLayout(const BoxConstraints &constraints) const
{
    // Tight constraints leave no choice, so the ratio is ignored.
    if (constraints.isTight()) {
        return constraints.smallest();
    }
    const double aspect = ratio();
    // The box starts from the widest allowed size. For example, max 300 wide with ratio 1.5 gives
    // 300 by 200. If the width is unbounded, it derives the width from the maximum height instead.
    double width = constraints.maxWidth;
    double height = 0;
    if (std::isfinite(width)) {
        height = width / aspect;
    } else {
        height = constraints.maxHeight;
        width = height * aspect;
    }
    if (!std::isfinite(width) || !std::isfinite(height)) {
        // Unbounded both ways: the child's own width decides, as far as one can tell without
        // failing.
        const double natural = m_child != nullptr ? m_child->getMaxIntrinsicWidth(kInfinity) : 0;
        width = natural;
        height = natural / aspect;
    }
    // Clamps are applied in this order, and each one recomputes the other side: max width, max
    // height, min width, min height. Later steps win, so a minimum can push past a maximum, and
    // the final constrain then clips it.
    if (width > constraints.maxWidth) {
        width = constraints.maxWidth;
        height = width / aspect;
    }
    if (height > constraints.maxHeight) {
        height = constraints.maxHeight;
        width = height * aspect;
    }
    if (width < constraints.minWidth) {
        width = constraints.minWidth;
        height = width / aspect;
    }
    if (height < constraints.minHeight) {
        height = constraints.minHeight;
        width = height * aspect;
    }
    return constraints.constrain({width, height});
}

void RenderAspectRatio::performLayout()
{
    // The dry-layout size is reused, and the child is forced to exactly that size with tight
    // constraints.
    setSize(computeDryLayout(constraints()));
    if (m_child != nullptr) {
        m_child->layout(BoxConstraints::tight(size()));
    }
}

double RenderAspectRatio::computeMinIntrinsicWidth(double height) const
{
    // Given a finite height, the width follows from the ratio alone, for example height 100 with
    // ratio 2 gives 200. Only an infinite height defers to the child.
    if (std::isfinite(height)) {
        return height * ratio();
    }
    return m_child != nullptr ? m_child->getMinIntrinsicWidth(height) : 0;
}

double RenderAspectRatio::computeMaxIntrinsicWidth(double height) const
{
    if (std::isfinite(height)) {
        return height * ratio();
    }
    return m_child != nullptr ? m_child->getMaxIntrinsicWidth(height) : 0;
}

double RenderAspectRatio::computeMinIntrinsicHeight(double width) const
{
    // Given a finite width, the height follows from the ratio alone. Only an infinite width defers
    // to the child.
    if (std::isfinite(width)) {
        return width / ratio();
    }
    return m_child != nullptr ? m_child->getMinIntrinsicHeight(width) : 0;
}

double RenderAspectRatio::computeMaxIntrinsicHeight(double width) const
{
    if (std::isfinite(width)) {
        return width / ratio();
    }
    return m_child != nullptr ? m_child->getMaxIntrinsicHeight(width) : 0;
}

// RenderColoredBox ----------------------------------------------------------------------------

void RenderColoredBox::setColor(const toolkit::Color &color)
{
    // A colour change only affects painting, so layout is left alone.
    if (assignIfChanged(m_color, color)) {
        markNeedsPaint();
    }
}

void RenderColoredBox::paint(PaintingContext &context, Offset offset)
{
    // Empty boxes and fully transparent colours skip the fill. The child is painted over the
    // colour either way.
    if (size().width > 0 && size().height > 0 && m_color.alpha() > 0) {
        context.canvas().fillRect(rectOf(offset, size()), toQColor(m_color));
    }
    RenderProxyBox::paint(context, offset);
}

bool RenderColoredBox::hitTestSelf(Offset) const
{
    // The colour covers the whole box, so any position that reaches this test counts as a hit,
    // even where the child paints nothing.
    return true;
}

// RenderDecoratedBox --------------------------------------------------------------------------

RenderDecoratedBox::RenderDecoratedBox(toolkit::BoxDecoration decoration, bool foreground)
    : m_decoration(std::move(decoration)), m_foreground(foreground)
{
    // The image is resolved immediately, so loading can start before the first paint.
    resolveImage();
}

RenderDecoratedBox::~RenderDecoratedBox()
{
    // The image listener captures this, so it has to be removed before the box is destroyed.
    stopListening();
}

void RenderDecoratedBox::setDecoration(const toolkit::BoxDecoration &decoration, bool foreground)
{
    // Compared before the assignment, because afterwards both sides would be equal. An unchanged
    // image keeps its cache entry and listener.
    const bool sameImage = decoration.image == m_decoration.image;
    bool changed = assignIfChanged(m_decoration, decoration);
    changed |= assignIfChanged(m_foreground, foreground);
    if (!sameImage) {
        resolveImage();
    }
    // Decoration and foreground changes only repaint, since neither affects the box's size.
    if (changed) {
        markNeedsPaint();
    }
}

void RenderDecoratedBox::stopListening()
{
    // An id of -1 means no listener is registered.
    if (m_image && m_imageListener >= 0) {
        m_image->unlisten(m_imageListener);
    }
    m_imageListener = -1;
}

void RenderDecoratedBox::resolveImage()
{
    // The previous entry and listener are dropped first, so a removed or changed image stops
    // triggering repaints.
    stopListening();
    m_image.reset();
    const std::optional<toolkit::DecorationImage> &image = m_decoration.image;
    if (!image) {
        return;
    }
    if (image->source == toolkit::DecorationImage::Source::network) {
        // Only an http address is fetched; anything else stays the placeholder.
        if (image->location.startsWith(u"http")) {
            m_image = ImageCache::shared().network(image->location);
        }
    } else if (!image->location.isEmpty()) {
        m_image = ImageCache::shared().file(image->location);
    }
    // A listener is added only while the entry is still loading. Its callback clears the stored
    // id, so stopListening later skips it, and then asks for a repaint.
    if (m_image && m_image->state() == ImageEntry::State::loading) {
        m_imageListener = m_image->listen([this] {
            m_imageListener = -1;
            markNeedsPaint();
        });
    }
}

void RenderDecoratedBox::paintImage(QPainter &painter, const QRectF &rect)
{
    // Requires m_decoration.image, because paint hands this callback over only when an image is
    // set.
    const toolkit::DecorationImage &image = *m_decoration.image;
    const bool ready = m_image && m_image->state() == ImageEntry::State::ready;
    const bool placeholder = !ready && image.source == toolkit::DecorationImage::Source::network;
    // A network image still loading, or pointing at a non-http address, gets the placeholder. A
    // file image that is not ready draws nothing.
    if (!ready && !placeholder) {
        return;
    }
    painter.save();
    // The image is clipped to the decoration's shape, such as rounded corners, on top of any
    // existing clip. save and restore keep that clip from leaking into later drawing.
    painter.setClipPath(decorationShape(m_decoration, rect), Qt::IntersectClip);
    if (ready) {
        ImageConfig config;
        config.image = m_image->image();
        config.fit = image.fit;
        config.alignment = image.alignment;
        paintPicture(painter, config, {rect.width(), rect.height()}, {rect.x(), rect.y()});
    } else {
        // As the image placeholder shows an address it cannot show: a faint slate with an
        // outlined image icon in the middle.
        painter.fillRect(rect, QColor::fromRgba(0x1194A3B8u));
        // The placeholder icon is built once, on first use, and reused on later paints.
        if (!m_placeholderIcon) {
            IconConfig icon;
            icon.icon = toolkit::materialIcon(QStringLiteral("image_outlined"));
            icon.size = 24;
            icon.color = toolkit::Color(0xFF94A3B8u);
            m_placeholderIcon = std::make_unique<RenderIcon>(icon);
        }
        // The icon is laid out again at each paint, loosely within the rect, and centred using its
        // resulting size.
        m_placeholderIcon->layout(BoxConstraints::loose({rect.width(), rect.height()}), true);
        const Size icon = m_placeholderIcon->size();
        PaintingContext context(painter);
        m_placeholderIcon->paint(context, {rect.x() + (rect.width() - icon.width) / 2,
                                           rect.y() + (rect.height() - icon.height) / 2});
    }
    painter.restore();
}

void RenderDecoratedBox::paint(PaintingContext &context, Offset offset)
{
    const QRectF rect = rectOf(offset, size());
    // Captures rect by reference, so this callback is only usable during this paint call.
    const std::function<void(QPainter &)> image = [&](QPainter &painter) {
        paintImage(painter, rect);
    };
    // A background decoration is drawn before the child and a foreground one after it, so the
    // foreground covers the child.
    if (!m_foreground) {
        paintBoxDecoration(context.canvas(), rect, m_decoration,
                           m_decoration.image ? image : nullptr);
    }
    RenderProxyBox::paint(context, offset);
    if (m_foreground) {
        paintBoxDecoration(context.canvas(), rect, m_decoration,
                           m_decoration.image ? image : nullptr);
    }
}

QRectF RenderDecoratedBox::paintExtent() const
{
    QRectF extent = RenderProxyBox::paintExtent();
    if (m_decoration.boxShadow) {
        for (const toolkit::BoxShadow &shadow : *m_decoration.boxShadow) {
            // A shadow reaches past the box by its spread (negatives floored at 0) plus three blur
            // sigmas plus one pixel. For example, spread 2 and sigma 4 give 15 on every side,
            // shifted by the shadow offset.
            const double reach =
                std::max(0.0, shadow.spreadRadius) + 3 * blurRadiusToSigma(shadow.blurRadius) + 1;
            extent = extent.united(paintBounds()
                                       .translated(shadow.offset.dx, shadow.offset.dy)
                                       .adjusted(-reach, -reach, reach, reach));
        }
    }
    if (m_decoration.border) {
        // Borders drawn outside the box (stroke align outside or centred).
        const toolkit::Border &b = *m_decoration.border;
        // The widest side is applied to all four sides, which covers every side at the cost of a
        // larger rect.
        const double reach = std::max({b.top.width, b.right.width, b.bottom.width, b.left.width});
        extent = extent.united(paintBounds().adjusted(-reach, -reach, reach, reach));
    }
    return extent;
}

bool RenderDecoratedBox::hitTestSelf(Offset position) const
{
    // Hits follow the decoration's shape, so a position outside rounded corners, for example, can
    // miss.
    return decorationHitTest(m_decoration, size(), position);
}

// RenderOpacity -------------------------------------------------------------------------------

void RenderOpacity::setOpacity(double opacity)
{
    // NaN counts as fully opaque. Other values are clamped to 0..1 and stored as a 0..255 alpha,
    // for example 0.5 → lround(127.5) = 128. Changes that round to the same alpha do not repaint.
    const double clamped = std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0);
    if (assignIfChanged(m_alpha, static_cast<int>(std::lround(clamped * 255)))) {
        markNeedsPaint();
    }
}

void RenderOpacity::paint(PaintingContext &context, Offset offset)
{
    // At alpha 0 the child is not painted at all, not just painted invisibly.
    if (m_child == nullptr || m_alpha == 0) {
        return;
    }
    // The layer is bounded by the paint extent, so drawing that reaches outside the box is still
    // included.
    context.pushOpacity(
        offset, m_alpha,
        [this](PaintingContext &inner, Offset at) { RenderProxyBox::paint(inner, at); },
        paintExtent());
}

// RenderClipBox -------------------------------------------------------------------------------

void RenderClipBox::setBehavior(toolkit::Clip behavior)
{
    if (assignIfChanged(m_behavior, behavior)) {
        markNeedsPaint();
    }
}

void RenderClipBox::setBorderRadius(const BorderRadius &radius)
{
    if (assignIfChanged(m_radius, radius)) {
        markNeedsPaint();
    }
}

void RenderClipBox::setPathBuilder(ClipPathBuilder builder)
{
    // A builder cannot be compared with the old one, so every call repaints.
    m_pathBuilder = std::move(builder);
    markNeedsPaint();
}

QPainterPath RenderClipBox::clipPath() const
{
    // The path is in local coordinates and is translated by the paint offset when it is pushed.
    const QRectF rect = paintBounds();
    QPainterPath path;
    switch (m_shape) {
    case Shape::rect:
        path.addRect(rect);
        break;
    case Shape::roundedRect:
        path = RRect{rect, m_radius}.toPath();
        break;
    case Shape::oval:
        path.addEllipse(rect);
        break;
    case Shape::path:
        if (m_pathBuilder) {
            // The builder gets the box size and returns the path. Without a builder, the path
            // shape falls back to the plain rectangle.
            path = m_pathBuilder(size());
        } else {
            path.addRect(rect);
        }
        break;
    }
    return path;
}

QRectF RenderClipBox::paintExtent() const
{
    // With no clipping the child's extent passes through unchanged. Otherwise it is cut down to
    // the clip's bounding rect.
    if (m_behavior == toolkit::Clip::none) {
        return RenderProxyBox::paintExtent();
    }
    return clipPath().boundingRect().intersected(RenderProxyBox::paintExtent());
}

void RenderClipBox::paint(PaintingContext &context, Offset offset)
{
    if (m_child == nullptr) {
        return;
    }
    const auto paintChild = [this](PaintingContext &inner, Offset at) {
        RenderProxyBox::paint(inner, at);
    };
    switch (m_shape) {
    case Shape::rect:
        context.pushClipRect(offset, paintBounds(), m_behavior, paintChild);
        break;
    case Shape::roundedRect:
        context.pushClipRRect(offset, RRect{paintBounds(), m_radius}, m_behavior, paintChild);
        break;
    case Shape::oval:
    case Shape::path:
        // Ovals and custom paths both go through a general path clip. Rectangles and rounded
        // rectangles have dedicated pushes.
        context.pushClipPath(offset, clipPath(), m_behavior, paintChild);
        break;
    }
}

bool RenderClipBox::hitTest(HitTestResult &result, Offset position)
{
    // Non-rectangular clips reject positions outside the path, such as an oval's corners, before
    // the child is tested. Rectangular clips are not path-tested here.
    if (m_behavior != toolkit::Clip::none && m_shape != Shape::rect &&
        !clipPath().contains(toPoint(position))) {
        return false;
    }
    return RenderProxyBox::hitTest(result, position);
}

// RenderTransform -----------------------------------------------------------------------------

void RenderTransform::setConfiguration(const QTransform &transform, std::optional<Offset> origin,
                                       std::optional<Alignment> alignment, bool transformHitTests)
{
    bool changed = assignIfChanged(m_transform, transform);
    changed |= assignIfChanged(m_origin, origin);
    changed |= assignIfChanged(m_alignment, alignment);
    // The hit-test flag does not affect painting, so it is stored without marking anything dirty.
    m_transformHitTests = transformHitTests;
    if (changed) {
        markNeedsPaint();
    }
}

QTransform RenderTransform::effectiveTransform() const
{
    if (!m_origin && !m_alignment) {
        return m_transform;
    }
    // Origin and alignment add up to a single pivot point. Alignment is turned into a point in the
    // box by aligning a zero size, for example centre on a 100×50 box gives (50, 25).
    Offset shift;
    if (m_origin) {
        shift = shift + *m_origin;
    }
    if (m_alignment) {
        shift = shift + alignOffset(*m_alignment, size(), {});
    }
    // In Qt's row-vector order, this moves the pivot to the origin, applies the transform, then
    // moves back. A rotation therefore turns about the pivot rather than the top-left corner.
    return QTransform::fromTranslate(-shift.dx, -shift.dy) * m_transform *
           QTransform::fromTranslate(shift.dx, shift.dy);
}

void RenderTransform::paint(PaintingContext &context, Offset offset)
{
    if (m_child == nullptr) {
        return;
    }
    context.pushTransform(offset, effectiveTransform(), [this](PaintingContext &inner, Offset at) {
        RenderProxyBox::paint(inner, at);
    });
}

void RenderTransform::applyPaintTransform(const RenderBox &, QTransform &transform) const
{
    // The child's coordinates pass through this box's transform before the transforms already
    // accumulated.
    transform = effectiveTransform() * transform;
}

bool RenderTransform::hitTestChildren(HitTestResult &result, Offset position)
{
    if (m_child == nullptr) {
        return false;
    }
    if (!m_transformHitTests) {
        // Without transformed hit tests, the child is tested at its untransformed position, which
        // can differ from where it is drawn.
        return m_child->hitTest(result, position);
    }
    return result.addWithPaintTransform(
        effectiveTransform(), position,
        [this](HitTestResult &inner, Offset local) { return m_child->hitTest(inner, local); });
}

// RenderFittedBox -----------------------------------------------------------------------------

FittedSizes applyBoxFit(toolkit::BoxFit fit, Size input, Size output)
{
    using toolkit::BoxFit;
    // A zero or negative side on either size returns default sizes, which childTransform turns
    // into a zero scale.
    if (input.width <= 0 || input.height <= 0 || output.width <= 0 || output.height <= 0) {
        return {};
    }
    Size source;
    Size destination;
    // Compares aspect ratios to decide whether the output is wider than the input in shape and
    // which axis binds.
    const bool outputWider = output.width / output.height > input.width / input.height;
    switch (fit) {
    case BoxFit::fill:
        source = input;
        destination = output;
        break;
    case BoxFit::contain:
        source = input;
        // For example, an input of 200×100 into 100×100 is not wider, so the destination is 100×50
        // and the whole input stays visible.
        destination = outputWider
                          ? Size{source.width * output.height / source.height, output.height}
                          : Size{output.width, source.height * output.width / source.width};
        break;
    case BoxFit::cover:
        // Cover keeps the whole output filled by taking only part of the input. For example,
        // 200×100 into 100×100 uses a 100×100 source region.
        source = outputWider ? Size{input.width, input.width * output.height / output.width}
                             : Size{input.height * output.width / output.height, input.height};
        destination = output;
        break;
    case BoxFit::fitWidth:
        if (outputWider) {
            source = {input.width, input.width * output.height / output.width};
            destination = output;
        } else {
            source = input;
            destination = {output.width, source.height * output.width / source.width};
        }
        break;
    case BoxFit::fitHeight:
        if (outputWider) {
            source = input;
            destination = {source.width * output.height / source.height, output.height};
        } else {
            source = {input.height * output.width / output.height, input.height};
            destination = output;
        }
        break;
    case BoxFit::none:
        // No scaling: only the overlapping region is shown, at one to one.
        source = {std::min(input.width, output.width), std::min(input.height, output.height)};
        destination = source;
        break;
    case BoxFit::scaleDown: {
        source = input;
        destination = input;
        const double aspectRatio = input.width / input.height;
        // The input is only ever shrunk, never enlarged, and keeps its aspect ratio. For example,
        // 400×100 into 200×200 becomes 200×50.
        if (destination.height > output.height) {
            destination = {output.height * aspectRatio, output.height};
        }
        if (destination.width > output.width) {
            destination = {output.width, output.width / aspectRatio};
        }
        break;
    }
    }
    return {source, destination};
}

void RenderFittedBox::setConfiguration(toolkit::BoxFit fit, Alignment alignment,
                                       toolkit::Clip behavior)
{
    bool changed = assignIfChanged(m_fit, fit);
    changed |= assignIfChanged(m_alignment, alignment);
    changed |= assignIfChanged(m_behavior, behavior);
    if (changed) {
        // Alignment and clip changes also request layout here, not just a repaint.
        markNeedsLayout();
    }
}

Size RenderFittedBox::computeDryLayout(const BoxConstraints &constraints) const
{
    if (m_child == nullptr) {
        return constraints.smallest();
    }
    // The child is measured with default-constructed constraints. The box then sizes itself from
    // that natural size.
    const Size child = m_child->getDryLayout(BoxConstraints());
    // For scaleDown the constraints are loosened first, so the box never grows beyond the child's
    // natural size. It is then clamped back into the real constraints.
    if (m_fit == toolkit::BoxFit::scaleDown) {
        return constraints.constrain(
            constraints.loosen().constrainSizeAndAttemptToPreserveAspectRatio(child));
    }
    return constraints.constrainSizeAndAttemptToPreserveAspectRatio(child);
}

void RenderFittedBox::performLayout()
{
    if (m_child == nullptr) {
        setSize(constraints().smallest());
        return;
    }
    m_child->layout(BoxConstraints(), true);
    const Size child = m_child->size();
    if (m_fit == toolkit::BoxFit::scaleDown) {
        setSize(constraints().constrain(
            constraints().loosen().constrainSizeAndAttemptToPreserveAspectRatio(child)));
    } else {
        setSize(constraints().constrainSizeAndAttemptToPreserveAspectRatio(child));
    }
}

QTransform RenderFittedBox::childTransform() const
{
    if (m_child == nullptr) {
        return {};
    }
    const Size childSize = m_child->size();
    const FittedSizes sizes = applyBoxFit(m_fit, childSize, size());
    // An empty source region cannot be scaled, so the child collapses to nothing.
    if (sizes.source.width <= 0 || sizes.source.height <= 0) {
        return QTransform::fromScale(0, 0);
    }
    const double scaleX = sizes.destination.width / sizes.source.width;
    const double scaleY = sizes.destination.height / sizes.source.height;
    const Offset source = alignOffset(m_alignment, childSize, sizes.source);
    const Offset destination = alignOffset(m_alignment, size(), sizes.destination);
    // Moves the aligned source region to the origin, scales it to the destination size, then moves
    // it to the aligned destination. For example, a 200×100 child in a 100×100 box with contain
    // and centre alignment scales by 0.5 and shifts down by 25.
    return QTransform::fromTranslate(-source.dx, -source.dy) *
           QTransform::fromScale(scaleX, scaleY) *
           QTransform::fromTranslate(destination.dx, destination.dy);
}

void RenderFittedBox::paint(PaintingContext &context, Offset offset)
{
    // Empty boxes or children have no usable transform, so nothing is painted.
    if (m_child == nullptr || size().width <= 0 || size().height <= 0 ||
        m_child->size().width <= 0 || m_child->size().height <= 0) {
        return;
    }
    const QTransform transform = childTransform();
    const auto paintChild = [this, transform](PaintingContext &inner, Offset at) {
        // The transform is pushed inside the callback, so any clip around it stays in the box's
        // own coordinates.
        inner.pushTransform(at, transform, [this](PaintingContext &innermost, Offset childAt) {
            RenderProxyBox::paint(innermost, childAt);
        });
    };
    const FittedSizes sizes = applyBoxFit(m_fit, m_child->size(), size());
    // The child overflows when only part of it is shown, as with cover, fitWidth, fitHeight or
    // none. Only then is a clip pushed.
    const bool overflows =
        sizes.source.width < m_child->size().width || sizes.source.height < m_child->size().height;
    if (overflows && m_behavior != toolkit::Clip::none) {
        context.pushClipRect(offset, paintBounds(), m_behavior, paintChild);
    } else {
        paintChild(context, offset);
    }
}

void RenderFittedBox::applyPaintTransform(const RenderBox &, QTransform &transform) const
{
    // Uses the same transform as paint, so mapping between the child and this box matches the
    // drawing.
    transform = childTransform() * transform;
}

bool RenderFittedBox::hitTestChildren(HitTestResult &result, Offset position)
{
    if (m_child == nullptr || size().width <= 0 || size().height <= 0) {
        return false;
    }
    // The position is mapped through the fit transform, so a hit on the scaled child lands on the
    // right spot in its own coordinates.
    return result.addWithPaintTransform(
        childTransform(), position,
        [this](HitTestResult &inner, Offset local) { return m_child->hitTest(inner, local); });
}

// RenderCustomPaint ---------------------------------------------------------------------------

void RenderCustomPaint::setConfiguration(BoxPainter painter, BoxPainter foregroundPainter,
                                         Size preferredSize)
{
    // Painter functions cannot be compared, so they are always replaced and always repaint. Layout
    // is requested only when the preferred size changes.
    m_painter = std::move(painter);
    m_foregroundPainter = std::move(foregroundPainter);
    if (assignIfChanged(m_preferredSize, preferredSize)) {
        markNeedsLayout();
    }
    markNeedsPaint();
}

Size RenderCustomPaint::computeDryLayout(const BoxConstraints &constraints) const
{
    if (m_child != nullptr) {
        // With a child, the child decides the size and the preferred size is ignored.
        return m_child->getDryLayout(constraints);
    }
    return constraints.constrain(m_preferredSize);
}

void RenderCustomPaint::performLayout()
{
    if (m_child != nullptr) {
        m_child->layout(constraints(), true);
        setSize(m_child->size());
    } else {
        setSize(constraints().constrain(m_preferredSize));
    }
}

void RenderCustomPaint::paint(PaintingContext &context, Offset offset)
{
    const auto run = [&](const BoxPainter &painter) {
        if (!painter) {
            return;
        }
        QPainter &canvas = context.canvas();
        // Each painter draws in local coordinates from (0, 0) to size. save and restore undo the
        // translation and any painter state changes.
        canvas.save();
        canvas.translate(offset.dx, offset.dy);
        try {
            painter(canvas, size());
        } catch (...) {
            // Painting never fails: a painter that throws leaves what it drew so far.
        }
        canvas.restore();
    };
    // The background painter draws under the child and the foreground painter over it.
    run(m_painter);
    RenderProxyBox::paint(context, offset);
    run(m_foregroundPainter);
}

void RenderCustomPaint::setReach(BoxReach reach)
{
    m_reach = std::move(reach);
    markNeedsPaint();
}

QRectF RenderCustomPaint::paintExtent() const
{
    if (!m_painter && !m_foregroundPainter) {
        return RenderProxyBox::paintExtent();
    }
    // A reach function reports how far the painters draw beyond the child's extent.
    if (m_reach) {
        return RenderProxyBox::paintExtent().united(m_reach(size()));
    }
    // Without a reach, the painters are assumed to draw anywhere. The extent becomes a huge square
    // centred on the box origin.
    constexpr double far = 1e7;
    return {-far, -far, 2 * far, 2 * far};
}

bool RenderCustomPaint::hitTestSelf(Offset) const
{
    // The box counts as hit only when at least one painter is set. Otherwise hits depend on the
    // child alone.
    return static_cast<bool>(m_painter) || static_cast<bool>(m_foregroundPainter);
}

// RenderBackdropFilter ------------------------------------------------------------------------

void RenderBackdropFilter::setSigmas(double sigmaX, double sigmaY)
{
    bool changed = assignIfChanged(m_sigmaX, sigmaX);
    changed |= assignIfChanged(m_sigmaY, sigmaY);
    if (changed) {
        markNeedsPaint();
    }
}

void RenderBackdropFilter::paint(PaintingContext &context, Offset offset)
{
    // Without a child, nothing is pushed, so no blur is drawn either.
    if (m_child == nullptr) {
        return;
    }
    // This box's own blur cache is passed along and kept across paints.
    context.pushBackdropBlur(
        offset, m_sigmaX, m_sigmaY,
        [this](PaintingContext &inner, Offset at) { RenderProxyBox::paint(inner, at); },
        &m_blurCache);
}

} // namespace pavlune::engine
