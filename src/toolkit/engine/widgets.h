/*
 * Declares the widget descriptions, which are configuration objects that become immutable and
 * shared once made through make<W>. Most are single-child render-object widgets with public
 * fields, and each maps to one render box. Flex, Stack and Wrap take child lists, while Flexible
 * and Positioned wrap a single child and fill FlexParentData or StackParentData on it. Container
 * and Spacer only compose other widgets. Optional fields are public so that a caller can set them
 * on a non-const object before sharing it, as Container::build and the Transform factories do.
 */
#pragma once

#include "toolkit/alignment.h"
#include "toolkit/border_radius.h"
#include "toolkit/box_decoration.h"
#include "toolkit/color.h"
#include "toolkit/edge_insets.h"
#include "toolkit/engine/render_boxes.h"
#include "toolkit/engine/render_layouts.h"
#include "toolkit/engine/widget.h"
#include "toolkit/enum_value.h"
#include "toolkit/image_filter.h"

#include <QTransform>

#include <optional>
#include <vector>

namespace pavlune::engine {

using toolkit::BoxDecoration;
using toolkit::Color;

/// Makes a widget description (descriptions are shared and immutable once made).
template <class W, class... Args> std::shared_ptr<const W> make(Args &&...args)
{
    // The result is const. Any field that has to be set after construction (for example
    // Transform::alignment) needs std::make_shared<W> first, with the conversion to WidgetPtr
    // afterwards.
    return std::make_shared<const W>(std::forward<Args>(args)...);
}

/// A box of a given width and/or height (the child's size on an axis without one).
class SizedBox : public SingleChildRenderObjectWidget
{
public:
    // Either axis may be left unset; each value is passed to BoxConstraints::tightFor as is.
    SizedBox(std::optional<double> width, std::optional<double> height, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), width(width), height(height)
    {
    }
    static WidgetPtr shrink(WidgetPtr child = {})
    {
        // Tight at zero on both axes.
        return make<SizedBox>(0.0, 0.0, std::move(child));
    }
    static WidgetPtr expand(WidgetPtr child = {})
    {
        // Passes kInfinity on both axes through tightFor, like any other width.
        return make<SizedBox>(kInfinity, kInfinity, std::move(child));
    }
    static WidgetPtr square(std::optional<double> dimension, WidgetPtr child = {})
    {
        // The same value is used on both axes; nullopt leaves both unset.
        return make<SizedBox>(dimension, dimension, std::move(child));
    }

    std::optional<double> width;
    std::optional<double> height;

    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class ConstrainedBox : public SingleChildRenderObjectWidget
{
public:
    ConstrainedBox(BoxConstraints constraints, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), constraints(constraints)
    {
    }
    // Normalized before it reaches the render box, on both create and update.
    BoxConstraints constraints;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class LimitedBox : public SingleChildRenderObjectWidget
{
public:
    // Both limits default to kInfinity; Container passes 0 and 0.
    LimitedBox(double maxWidth = kInfinity, double maxHeight = kInfinity, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), maxWidth(maxWidth), maxHeight(maxHeight)
    {
    }
    double maxWidth;
    double maxHeight;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class Padding : public SingleChildRenderObjectWidget
{
public:
    Padding(EdgeInsets padding, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), padding(padding)
    {
    }
    EdgeInsets padding;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class Align : public SingleChildRenderObjectWidget
{
public:
    // The width and height factors are optional and are forwarded unchanged to
    // RenderPositionedBox.
    Align(Alignment alignment = Alignment::center(), WidgetPtr child = {},
          std::optional<double> widthFactor = std::nullopt,
          std::optional<double> heightFactor = std::nullopt)
        : SingleChildRenderObjectWidget(std::move(child)), alignment(alignment),
          widthFactor(widthFactor), heightFactor(heightFactor)
    {
    }
    Alignment alignment;
    std::optional<double> widthFactor;
    std::optional<double> heightFactor;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class Center : public Align
{
public:
    // Fixes the alignment to the centre and keeps the size factors.
    explicit Center(WidgetPtr child = {}, std::optional<double> widthFactor = std::nullopt,
                    std::optional<double> heightFactor = std::nullopt)
        : Align(Alignment::center(), std::move(child), widthFactor, heightFactor)
    {
    }
};

class ColoredBox : public SingleChildRenderObjectWidget
{
public:
    ColoredBox(Color color, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), color(color)
    {
    }
    Color color;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

// Turned into a bool (true for foreground) where it reaches RenderDecoratedBox.
enum class DecorationPosition : std::uint8_t { background, foreground };

// Paints a BoxDecoration either behind its child or over it.
class DecoratedBox : public SingleChildRenderObjectWidget
{
public:
    DecoratedBox(BoxDecoration decoration, WidgetPtr child = {},
                 DecorationPosition position = DecorationPosition::background)
        : SingleChildRenderObjectWidget(std::move(child)), decoration(std::move(decoration)),
          position(position)
    {
    }
    BoxDecoration decoration;
    DecorationPosition position;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// Flutter's Container: the nesting of alignment, padding (with the decoration's border),
/// colour, clip, decoration, size constraints and margin. Without a child (and without tight
/// constraints) it expands as far as it may, and shrinks to nothing where unbounded.
class Container : public StatelessWidget
{
public:
    // Every field other than child is set after construction. build reads all of them and maps
    // each set one to a wrapper.
    explicit Container(WidgetPtr child = {}) : child(std::move(child)) {}
    WidgetPtr child;
    // Applied only when there is a child or the constraints are tight.
    std::optional<Alignment> alignment;
    // build adds the decoration's border inset to this value.
    std::optional<EdgeInsets> padding;
    // Ignored whenever decoration is set.
    std::optional<Color> color;
    std::optional<BoxDecoration> decoration;
    std::optional<BoxDecoration> foregroundDecoration;
    // Either of width or height tightens constraints, or replaces them when they are unset.
    std::optional<double> width;
    std::optional<double> height;
    std::optional<BoxConstraints> constraints;
    std::optional<EdgeInsets> margin;
    // Outermost wrapper; transformAlignment becomes the Transform's alignment.
    std::optional<QTransform> transform;
    std::optional<Alignment> transformAlignment;
    // Takes effect only when decoration is set, because the clip follows the decoration's shape.
    toolkit::Clip clipBehavior = toolkit::Clip::none;

    WidgetPtr build(BuildContext &context) const override;
};

class Opacity : public SingleChildRenderObjectWidget
{
public:
    Opacity(double opacity, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), opacity(opacity)
    {
    }
    double opacity;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class ClipRect : public SingleChildRenderObjectWidget
{
public:
    // Defaults to a hard edge, while ClipRRect, ClipOval and ClipPath default to antiAlias.
    explicit ClipRect(WidgetPtr child = {}, toolkit::Clip clipBehavior = toolkit::Clip::hardEdge)
        : SingleChildRenderObjectWidget(std::move(child)), clipBehavior(clipBehavior)
    {
    }
    toolkit::Clip clipBehavior;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class ClipRRect : public SingleChildRenderObjectWidget
{
public:
    // The radius is stored on the box after construction and reapplied on every update.
    ClipRRect(BorderRadius borderRadius, WidgetPtr child = {},
              toolkit::Clip clipBehavior = toolkit::Clip::antiAlias)
        : SingleChildRenderObjectWidget(std::move(child)), borderRadius(borderRadius),
          clipBehavior(clipBehavior)
    {
    }
    BorderRadius borderRadius;
    toolkit::Clip clipBehavior;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class ClipOval : public SingleChildRenderObjectWidget
{
public:
    explicit ClipOval(WidgetPtr child = {}, toolkit::Clip clipBehavior = toolkit::Clip::antiAlias)
        : SingleChildRenderObjectWidget(std::move(child)), clipBehavior(clipBehavior)
    {
    }
    toolkit::Clip clipBehavior;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class ClipPath : public SingleChildRenderObjectWidget
{
public:
    // The clipper receives the box size and returns the shape to clip to, as Container's lambda
    // shows.
    ClipPath(ClipPathBuilder clipper, WidgetPtr child = {},
             toolkit::Clip clipBehavior = toolkit::Clip::antiAlias)
        : SingleChildRenderObjectWidget(std::move(child)), clipper(std::move(clipper)),
          clipBehavior(clipBehavior)
    {
    }
    ClipPathBuilder clipper;
    toolkit::Clip clipBehavior;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class Transform : public SingleChildRenderObjectWidget
{
public:
    // Origin and alignment start unset, and hit tests are transformed by default; callers set
    // these fields before sharing.
    Transform(QTransform transform, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), transform(transform)
    {
    }
    /// Rotated by `radians` clockwise around the alignment (the centre by default).
    static WidgetPtr rotate(double radians, WidgetPtr child,
                            Alignment alignment = Alignment::center());
    // Scales about the alignment point, which is the centre by default.
    static WidgetPtr scale(double scaleX, double scaleY, WidgetPtr child,
                           Alignment alignment = Alignment::center());
    // Takes no alignment, because a pure translation looks the same around any pivot.
    static WidgetPtr translate(Offset offset, WidgetPtr child);

    QTransform transform;
    // Optional pivot offset, passed to RenderTransform together with alignment.
    std::optional<Offset> origin;
    std::optional<Alignment> alignment;
    bool transformHitTests = true;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class AspectRatio : public SingleChildRenderObjectWidget
{
public:
    AspectRatio(double aspectRatio, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), aspectRatio(aspectRatio)
    {
    }
    double aspectRatio;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class FractionallySizedBox : public SingleChildRenderObjectWidget
{
public:
    // The factors are optional per axis and are forwarded unchanged to RenderFractionallySizedBox.
    FractionallySizedBox(std::optional<double> widthFactor, std::optional<double> heightFactor,
                         WidgetPtr child = {}, Alignment alignment = Alignment::center())
        : SingleChildRenderObjectWidget(std::move(child)), widthFactor(widthFactor),
          heightFactor(heightFactor), alignment(alignment)
    {
    }
    std::optional<double> widthFactor;
    std::optional<double> heightFactor;
    Alignment alignment;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class FittedBox : public SingleChildRenderObjectWidget
{
public:
    // Defaults to contain fit, centred, with no clip.
    explicit FittedBox(WidgetPtr child = {}, toolkit::BoxFit fit = toolkit::BoxFit::contain,
                       Alignment alignment = Alignment::center(),
                       toolkit::Clip clipBehavior = toolkit::Clip::none)
        : SingleChildRenderObjectWidget(std::move(child)), fit(fit), alignment(alignment),
          clipBehavior(clipBehavior)
    {
    }
    toolkit::BoxFit fit;
    Alignment alignment;
    toolkit::Clip clipBehavior;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class CustomPaint : public SingleChildRenderObjectWidget
{
public:
    // The size defaults to empty and the foreground painter defaults to an empty BoxPainter.
    CustomPaint(BoxPainter painter, WidgetPtr child = {}, Size size = {},
                BoxPainter foregroundPainter = {})
        : SingleChildRenderObjectWidget(std::move(child)), painter(std::move(painter)),
          foregroundPainter(std::move(foregroundPainter)), size(size)
    {
    }
    BoxPainter painter;
    BoxPainter foregroundPainter;
    Size size;
    /// Where the painters can reach; unset, anywhere (so a group opacity around it takes the
    /// whole visible area).
    BoxReach reach;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class BackdropFilter : public SingleChildRenderObjectWidget
{
public:
    // Only sigmaX and sigmaY of the filter reach the render box.
    BackdropFilter(toolkit::ImageFilter filter, WidgetPtr child = {})
        : SingleChildRenderObjectWidget(std::move(child)), filter(filter)
    {
    }
    toolkit::ImageFilter filter;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

// Flex ------------------------------------------------------------------------------------------

class Flex : public MultiChildRenderObjectWidget
{
public:
    // Only the direction is set here; any other Flex settings go onto configuration before the
    // widget is shared.
    Flex(Axis direction, std::vector<WidgetPtr> children = {})
        : MultiChildRenderObjectWidget(std::move(children))
    {
        configuration.direction = direction;
    }
    // Passed whole to RenderFlex on both create and update.
    RenderFlex::Configuration configuration;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class Row : public Flex
{
public:
    // Horizontal Flex.
    explicit Row(std::vector<WidgetPtr> children = {}) : Flex(Axis::horizontal, std::move(children))
    {
    }
};

class Column : public Flex
{
public:
    // Vertical Flex.
    explicit Column(std::vector<WidgetPtr> children = {})
        : Flex(Axis::vertical, std::move(children))
    {
    }
};

class Flexible : public ParentDataWidget
{
public:
    // Defaults to a share of 1 with a loose fit.
    Flexible(WidgetPtr child, int flex = 1, toolkit::FlexFit fit = toolkit::FlexFit::loose)
        : ParentDataWidget(std::move(child)), flex(flex), fit(fit)
    {
    }
    int flex;
    toolkit::FlexFit fit;
    bool applyParentData(RenderBox &renderObject) const override;
};

class Expanded : public Flexible
{
public:
    // The same as Flexible, but with a tight fit.
    explicit Expanded(WidgetPtr child, int flex = 1)
        : Flexible(std::move(child), flex, toolkit::FlexFit::tight)
    {
    }
};

/// An empty Expanded: takes its share of the free space of a flex.
class Spacer : public StatelessWidget
{
public:
    // Share of free space, 1 by default.
    explicit Spacer(int flex = 1) : flex(flex) {}
    int flex;
    WidgetPtr build(BuildContext &context) const override;
};

// Stack -----------------------------------------------------------------------------------------

class Stack : public MultiChildRenderObjectWidget
{
public:
    // Defaults to top-left alignment, loose fit and a hard-edge clip.
    explicit Stack(std::vector<WidgetPtr> children = {}, Alignment alignment = Alignment::topLeft(),
                   toolkit::StackFit fit = toolkit::StackFit::loose,
                   toolkit::Clip clipBehavior = toolkit::Clip::hardEdge)
        : MultiChildRenderObjectWidget(std::move(children)), alignment(alignment), fit(fit),
          clipBehavior(clipBehavior)
    {
    }
    Alignment alignment;
    toolkit::StackFit fit;
    toolkit::Clip clipBehavior;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

class Positioned : public ParentDataWidget
{
public:
    // All six layout fields start unset; callers set the ones they need.
    explicit Positioned(WidgetPtr child) : ParentDataWidget(std::move(child)) {}
    /// Flush with the given edges of the stack (all four at 0 by default).
    static std::shared_ptr<const Positioned> fill(WidgetPtr child, double left = 0, double top = 0,
                                                  double right = 0, double bottom = 0);
    // Copied into StackParentData by applyParentData; unset values are copied as unset too.
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> right;
    std::optional<double> bottom;
    // Explicit size; fill leaves it unset.
    std::optional<double> width;
    std::optional<double> height;
    bool applyParentData(RenderBox &renderObject) const override;
};

// Wrap ------------------------------------------------------------------------------------------

class Wrap : public MultiChildRenderObjectWidget
{
public:
    // Settings other than the children go onto configuration after construction.
    explicit Wrap(std::vector<WidgetPtr> children = {})
        : MultiChildRenderObjectWidget(std::move(children))
    {
    }
    RenderWrap::Configuration configuration;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

} // namespace pavlune::engine
