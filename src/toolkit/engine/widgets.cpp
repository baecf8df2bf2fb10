/*
 * Implements the widget descriptions: each render-object widget builds its render box in
 * createRenderObject, and updateRenderObject copies the widget's current fields onto an existing
 * box, reached through the unchecked downcast `as`. Container and Spacer build nothing themselves;
 * they return a tree of the simpler widgets. Flexible and Positioned write layout hints into their
 * child's parent data and report whether any value changed. Container::build holds the main logic:
 * it wraps the child from the inside out, so each wrapper added later sits further out in the
 * tree.
 */
#include "toolkit/engine/widgets.h"

#include "toolkit/engine/decoration.h"

#include <cmath>

namespace pavlune::engine {

namespace {

// Performs no runtime check. The box must have been made by the same widget type's
// createRenderObject, because a box of another type makes the cast undefined behaviour.
template <class R> R &as(RenderBox &renderObject)
{
    return static_cast<R &>(renderObject);
}

// Padding plus the room the decoration's border takes (Flutter adds them for Container).
std::optional<EdgeInsets> paddingIncludingDecoration(const Container &container)
{
    // A decoration without a border adds no inset, so the plain padding is returned unchanged, and
    // it may be empty.
    if (!container.decoration || !container.decoration->border) {
        return container.padding;
    }
    // The border's inset on each side, which is added to any explicit padding so that the child
    // sits inside the drawn border.
    const EdgeInsets border = decorationPadding(*container.decoration);
    if (!container.padding) {
        return border;
    }
    const EdgeInsets &p = *container.padding;
    // Adds the two insets side by side. For example, padding {8,8,8,8} with a border inset
    // {2,2,2,2} gives {10,10,10,10}.
    return EdgeInsets{p.left + border.left, p.top + border.top, p.right + border.right,
                      p.bottom + border.bottom};
}

} // namespace

std::unique_ptr<RenderBox> SizedBox::createRenderObject(BuildContext &) const
{
    // Unset width or height values go straight to tightFor, which decides what a missing axis
    // means.
    return std::make_unique<RenderConstrainedBox>(BoxConstraints::tightFor(width, height));
}

void SizedBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderConstrainedBox>(renderObject)
        .setAdditionalConstraints(BoxConstraints::tightFor(width, height));
}

std::unique_ptr<RenderBox> ConstrainedBox::createRenderObject(BuildContext &) const
{
    // Both the create path and the update path normalize the constraints, so the box receives them
    // in the same form either way.
    return std::make_unique<RenderConstrainedBox>(constraints.normalize());
}

void ConstrainedBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderConstrainedBox>(renderObject).setAdditionalConstraints(constraints.normalize());
}

std::unique_ptr<RenderBox> LimitedBox::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderLimitedBox>(maxWidth, maxHeight);
}

void LimitedBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderLimitedBox>(renderObject).setLimits(maxWidth, maxHeight);
}

std::unique_ptr<RenderBox> Padding::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderPadding>(padding);
}

void Padding::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderPadding>(renderObject).setPadding(padding);
}

std::unique_ptr<RenderBox> Align::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderPositionedBox>(alignment, widthFactor, heightFactor);
}

void Align::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderPositionedBox>(renderObject).setConfiguration(alignment, widthFactor, heightFactor);
}

std::unique_ptr<RenderBox> ColoredBox::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderColoredBox>(color);
}

void ColoredBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderColoredBox>(renderObject).setColor(color);
}

std::unique_ptr<RenderBox> DecoratedBox::createRenderObject(BuildContext &) const
{
    // The position enum becomes a bool here, and it is true only for foreground.
    return std::make_unique<RenderDecoratedBox>(decoration,
                                                position == DecorationPosition::foreground);
}

void DecoratedBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderDecoratedBox>(renderObject)
        .setDecoration(decoration, position == DecorationPosition::foreground);
}

WidgetPtr Container::build(BuildContext &) const
{
    // An explicit width or height tightens any given constraints; with no constraints it builds
    // tight ones on its own. For example, width 100 with no constraints gives tightFor(100,
    // nullopt).
    std::optional<BoxConstraints> effectiveConstraints = constraints;
    if (width || height) {
        effectiveConstraints = constraints ? constraints->tighten(width, height)
                                           : BoxConstraints::tightFor(width, height);
    }
    WidgetPtr current = child;
    // A childless Container with no constraints or with loose ones gets a zero-limited box around
    // an expanding one, and alignment is ignored. With tight constraints it skips this branch, so
    // a set alignment wraps an empty child.
    if (!child && (!effectiveConstraints || !effectiveConstraints->isTight())) {
        current = make<LimitedBox>(0.0, 0.0, make<ConstrainedBox>(BoxConstraints::expand()));
    } else if (alignment) {
        current = make<Align>(*alignment, current);
    }
    // The padding sits inside the decoration and the clip, so the child stays within the border
    // that the DecoratedBox paints further out.
    if (const auto inset = paddingIncludingDecoration(*this)) {
        current = make<Padding>(*inset, current);
    }
    // When a decoration is set, color is ignored entirely.
    if (color && !decoration) {
        current = make<ColoredBox>(*color, current);
    }
    // The clip is added inside the DecoratedBox, so the decoration itself paints unclipped while
    // the content is cut to the decoration's shape. The decoration is copied into the lambda, so
    // the path builder does not refer back to this widget.
    if (clipBehavior != toolkit::Clip::none && decoration) {
        const BoxDecoration shape = *decoration;
        current = make<ClipPath>(
            [shape](Size size) {
                // Rebuilds the shape from the current size on each call, so the clip follows
                // resizes.
                return decorationShape(shape, QRectF(0, 0, size.width, size.height));
            },
            current, clipBehavior);
    }
    if (decoration) {
        current = make<DecoratedBox>(*decoration, current);
    }
    // Added after the background decoration, so it sits outside it and paints over the child.
    if (foregroundDecoration) {
        current =
            make<DecoratedBox>(*foregroundDecoration, current, DecorationPosition::foreground);
    }
    // Constraints wrap the decorations, so the decorations fill the constrained size.
    if (effectiveConstraints) {
        current = make<ConstrainedBox>(*effectiveConstraints, current);
    }
    if (margin) {
        // Margin is outside the constraints, so it adds to the Container's overall size rather
        // than taking room from the box.
        current = make<Padding>(*margin, current);
    }
    if (transform) {
        // Added last, so it is outermost and moves the margin along with everything else.
        // make_shared<Transform> is used instead of make because alignment must be set after
        // construction.
        auto transformed = std::make_shared<Transform>(*transform, current);
        transformed->alignment = transformAlignment;
        current = transformed;
    }
    return current;
}

std::unique_ptr<RenderBox> Opacity::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderOpacity>(opacity);
}

void Opacity::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderOpacity>(renderObject).setOpacity(opacity);
}

std::unique_ptr<RenderBox> ClipRect::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderClipBox>(RenderClipBox::Shape::rect, clipBehavior);
}

void ClipRect::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderClipBox>(renderObject).setBehavior(clipBehavior);
}

std::unique_ptr<RenderBox> ClipRRect::createRenderObject(BuildContext &) const
{
    // The radius is set after construction because the constructor takes only the shape and the
    // clip behaviour.
    auto box = std::make_unique<RenderClipBox>(RenderClipBox::Shape::roundedRect, clipBehavior);
    box->setBorderRadius(borderRadius);
    return box;
}

void ClipRRect::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderClipBox>(renderObject).setBehavior(clipBehavior);
    as<RenderClipBox>(renderObject).setBorderRadius(borderRadius);
}

std::unique_ptr<RenderBox> ClipOval::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderClipBox>(RenderClipBox::Shape::oval, clipBehavior);
}

void ClipOval::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderClipBox>(renderObject).setBehavior(clipBehavior);
}

std::unique_ptr<RenderBox> ClipPath::createRenderObject(BuildContext &) const
{
    auto box = std::make_unique<RenderClipBox>(RenderClipBox::Shape::path, clipBehavior);
    // The builder is stored, not called, so the path is produced later from the box size.
    box->setPathBuilder(clipper);
    return box;
}

void ClipPath::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderClipBox>(renderObject).setBehavior(clipBehavior);
    as<RenderClipBox>(renderObject).setPathBuilder(clipper);
}

WidgetPtr Transform::rotate(double radians, WidgetPtr child, Alignment alignment)
{
    QTransform rotation;
    // The angle passes straight to QTransform, so its direction follows Qt's y-down coordinates.
    rotation.rotateRadians(radians);
    auto widget = std::make_shared<Transform>(rotation, std::move(child));
    widget->alignment = alignment;
    return widget;
}

WidgetPtr Transform::scale(double scaleX, double scaleY, WidgetPtr child, Alignment alignment)
{
    auto widget =
        std::make_shared<Transform>(QTransform::fromScale(scaleX, scaleY), std::move(child));
    widget->alignment = alignment;
    return widget;
}

WidgetPtr Transform::translate(Offset offset, WidgetPtr child)
{
    // Translation does not depend on a pivot, so no alignment is set, and make can return the
    // const object directly.
    return make<Transform>(QTransform::fromTranslate(offset.dx, offset.dy), std::move(child));
}

std::unique_ptr<RenderBox> Transform::createRenderObject(BuildContext &) const
{
    auto box = std::make_unique<RenderTransform>(transform);
    // The constructor receives only the matrix, so origin, alignment and the hit-test flag are
    // applied straight after through the same call that updateRenderObject uses.
    box->setConfiguration(transform, origin, alignment, transformHitTests);
    return box;
}

void Transform::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderTransform>(renderObject)
        .setConfiguration(transform, origin, alignment, transformHitTests);
}

std::unique_ptr<RenderBox> AspectRatio::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderAspectRatio>(aspectRatio);
}

void AspectRatio::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderAspectRatio>(renderObject).setAspectRatio(aspectRatio);
}

std::unique_ptr<RenderBox> FractionallySizedBox::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderFractionallySizedBox>(alignment, widthFactor, heightFactor);
}

void FractionallySizedBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderFractionallySizedBox>(renderObject)
        .setConfiguration(alignment, widthFactor, heightFactor);
}

std::unique_ptr<RenderBox> FittedBox::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderFittedBox>(fit, alignment, clipBehavior);
}

void FittedBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderFittedBox>(renderObject).setConfiguration(fit, alignment, clipBehavior);
}

std::unique_ptr<RenderBox> CustomPaint::createRenderObject(BuildContext &) const
{
    auto renderObject = std::make_unique<RenderCustomPaint>(painter, foregroundPainter, size);
    // Reach is a separate setter and has to be set in both create and update so that the two paths
    // stay in step.
    renderObject->setReach(reach);
    return renderObject;
}

void CustomPaint::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    auto &custom = as<RenderCustomPaint>(renderObject);
    custom.setConfiguration(painter, foregroundPainter, size);
    custom.setReach(reach);
}

std::unique_ptr<RenderBox> BackdropFilter::createRenderObject(BuildContext &) const
{
    // Only the two blur sigmas of the filter are passed to the box.
    return std::make_unique<RenderBackdropFilter>(filter.sigmaX, filter.sigmaY);
}

void BackdropFilter::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderBackdropFilter>(renderObject).setSigmas(filter.sigmaX, filter.sigmaY);
}

std::unique_ptr<RenderBox> Flex::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderFlex>(configuration);
}

void Flex::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderFlex>(renderObject).setConfiguration(configuration);
}

bool Flexible::applyParentData(RenderBox &renderObject) const
{
    // Creates FlexParentData on the box if it has none. The second assignment uses `|=` rather
    // than `||`, so it runs even when the first one already changed a value.
    auto &data = renderObject.ensureParentData<FlexParentData>();
    bool changed = assignIfChanged(data.flex, flex);
    changed |= assignIfChanged(data.fit, fit);
    return changed;
}

WidgetPtr Spacer::build(BuildContext &) const
{
    // A zero-size box inside Expanded: the tight fit stretches it to its flex share, so it takes
    // space without painting anything.
    return make<Expanded>(SizedBox::shrink(), flex);
}

std::unique_ptr<RenderBox> Stack::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderStack>(alignment, fit, clipBehavior);
}

void Stack::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderStack>(renderObject).setConfiguration(alignment, fit, clipBehavior);
}

std::shared_ptr<const Positioned> Positioned::fill(WidgetPtr child, double left, double top,
                                                   double right, double bottom)
{
    // Sets only the four edges and leaves width and height unset, so the child's size comes from
    // the edges.
    auto widget = std::make_shared<Positioned>(std::move(child));
    widget->left = left;
    widget->top = top;
    widget->right = right;
    widget->bottom = bottom;
    return widget;
}

bool Positioned::applyParentData(RenderBox &renderObject) const
{
    // Every field is assigned in turn with `|=`, so all six are kept in step. The result is true
    // if any of them differed.
    auto &data = renderObject.ensureParentData<StackParentData>();
    bool changed = assignIfChanged(data.left, left);
    changed |= assignIfChanged(data.top, top);
    changed |= assignIfChanged(data.right, right);
    changed |= assignIfChanged(data.bottom, bottom);
    changed |= assignIfChanged(data.width, width);
    changed |= assignIfChanged(data.height, height);
    return changed;
}

std::unique_ptr<RenderBox> Wrap::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderWrap>(configuration);
}

void Wrap::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    as<RenderWrap>(renderObject).setConfiguration(configuration);
}

} // namespace pavlune::engine
