#pragma once

#include "toolkit/border_radius.h"
#include "toolkit/border_side.h"
#include "toolkit/box_shadow.h"
#include "toolkit/color.h"
#include "toolkit/engine/geometry.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/widget.h"
#include "toolkit/enum_value.h"
#include "toolkit/rounded_rectangle_border.h"
#include "toolkit/text_style.h"

#include <QPainterPath>
#include <QRect>

#include <optional>
#include <vector>

class QPainter;

namespace pavlune::engine {

/// The outline of a piece of material: a rectangle with rounded corners, a circle, or a
/// stadium (the shorter side fully rounded), with the side drawn along it.
struct MaterialShape
{
    enum class Kind : std::uint8_t { rectangle, circle, stadium };
    Kind kind = Kind::rectangle;
    toolkit::BorderRadius borderRadius;
    toolkit::BorderSide side = toolkit::BorderSide::none();

    static MaterialShape rounded(double radius,
                                 toolkit::BorderSide side = toolkit::BorderSide::none())
    {
        return {Kind::rectangle, toolkit::BorderRadius::circular(radius), side};
    }
    static MaterialShape circle(toolkit::BorderSide side = toolkit::BorderSide::none())
    {
        return {Kind::circle, {}, side};
    }
    static MaterialShape stadium(toolkit::BorderSide side = toolkit::BorderSide::none())
    {
        return {Kind::stadium, {}, side};
    }
    static MaterialShape from(const toolkit::RoundedRectangleBorder &border)
    {
        return {Kind::rectangle, border.borderRadius, border.side};
    }
    /// The same outline with another side.
    MaterialShape withSide(toolkit::BorderSide newSide) const
    {
        MaterialShape copy = *this;
        copy.side = newSide;
        return copy;
    }

    /// The corner radii the shape has over a box of `size`.
    toolkit::BorderRadius radiiFor(Size size) const;
    /// The outline over `rect`.
    QPainterPath path(const QRectF &rect) const;

    friend bool operator==(const MaterialShape &, const MaterialShape &) = default;
};

/// The shadows that stand for a piece of material lifted to `elevation`: Material's key
/// (umbra, penumbra) and ambient shadows of the nearest standard elevations, interpolated
/// between them and tinted with `color` (its alpha scales theirs). None at 0 or below.
std::vector<toolkit::BoxShadow> elevationShadows(double elevation, const toolkit::Color &color);

/// Material 3's surface tint: `color` with `tint` laid over it at the opacity the elevation
/// gives (0 at 0, 5 % at 1, 8 % at 3, 11 % at 6, 12 % at 8, 14 % from 12, linear between).
/// `color` itself without a tint or with a transparent one.
toolkit::Color applySurfaceTint(const toolkit::Color &color,
                                const std::optional<toolkit::Color> &tint, double elevation);

/// What a material box draws: shadow, fill, clip of its child, side on top.
struct MaterialConfig
{
    MaterialShape shape;
    std::optional<toolkit::Color> color;
    double elevation = 0;
    toolkit::Color shadowColor = toolkit::Color(0xFF000000u);
    toolkit::Clip clipBehavior = toolkit::Clip::none;

    friend bool operator==(const MaterialConfig &, const MaterialConfig &) = default;
};

/// Paints a piece of material under its child: the elevation's shadows, the shape filled
/// with the colour, the child (clipped to the shape when asked), then the shape's side. Hit
/// anywhere inside the shape, so that what lies under it is not.
class RenderMaterial : public RenderProxyBox
{
public:
    explicit RenderMaterial(MaterialConfig config) : m_config(std::move(config)) {}
    const MaterialConfig &config() const { return m_config; }
    void setConfig(const MaterialConfig &config);

    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    bool hitTestSelf(Offset position) const override;

private:
    MaterialConfig m_config;
};

class RawMaterial : public SingleChildRenderObjectWidget
{
public:
    RawMaterial(MaterialConfig config, WidgetPtr child)
        : SingleChildRenderObjectWidget(std::move(child)), config(std::move(config))
    {
    }
    MaterialConfig config;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// The kinds of material, which decide its default colour and shape.
enum class MaterialType : std::uint8_t { canvas, card, circle, button, transparency };

/// Flutter's Material: a surface of a kind, colour and elevation, with a shape (a border
/// radius, or the kind's own: square canvas, cards and buttons rounded by 2, a circle) that
/// casts the elevation's shadow and may clip its child. The colour defaults to the theme's
/// canvas colour (cards: the card colour); Material 3 lays the surface tint over it by the
/// elevation. The shadow colour defaults to the scheme's shadow in Material 3, black in
/// Material 2. The child's default text style is `textStyle`, else the theme's bodyMedium.
class Material : public StatelessWidget
{
public:
    explicit Material(WidgetPtr child = {}) : child(std::move(child)) {}
    WidgetPtr child;
    MaterialType type = MaterialType::canvas;
    double elevation = 0;
    std::optional<toolkit::Color> color;
    std::optional<toolkit::Color> shadowColor;
    std::optional<toolkit::Color> surfaceTintColor;
    std::optional<toolkit::TextStyle> textStyle;
    std::optional<toolkit::BorderRadius> borderRadius;
    std::optional<MaterialShape> shape;
    toolkit::Clip clipBehavior = toolkit::Clip::none;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
