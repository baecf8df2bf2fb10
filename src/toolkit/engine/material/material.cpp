/*
 * Draws Flutter-style material surfaces. Material::build picks a shape, a background and a shadow
 * colour from the widget and the theme, and puts them in a MaterialConfig. RawMaterial passes that
 * config to a RenderMaterial, which paints it. elevationShadows turns an elevation into three
 * interpolated box shadows, and applySurfaceTint blends the Material 3 tint over the background.
 * The shape's path serves painting, clipping and hit testing alike, so all three follow the same
 * outline.
 */
#include "toolkit/engine/material/material.h"

#include "toolkit/border.h"
#include "toolkit/box_decoration.h"
#include "toolkit/engine/decoration.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace pavlune::engine {

using toolkit::BorderRadius;
using toolkit::BoxDecoration;
using toolkit::BoxShadow;
using toolkit::Color;

BorderRadius MaterialShape::radiiFor(Size size) const
{
    switch (kind) {
    case Kind::rectangle:
        return borderRadius;
    case Kind::circle:
    case Kind::stadium:
        // Circle and stadium take half the shorter side, so a 100 by 40 box gets corners of radius
        // 20.
        return BorderRadius::circular(std::min(size.width, size.height) / 2);
    }
    // Reached only for a kind value outside the enum.
    return borderRadius;
}

namespace {

BoxDecoration shapeDecoration(const MaterialShape &shape, Size size)
{
    BoxDecoration decoration;
    // A circle is drawn as a true circle rather than through corner radii.
    if (shape.kind == MaterialShape::Kind::circle) {
        decoration.shape = toolkit::BoxShape::circle;
    } else {
        decoration.borderRadius = shape.radiiFor(size);
    }
    return decoration;
}

} // namespace

QPainterPath MaterialShape::path(const QRectF &rect) const
{
    return decorationShape(shapeDecoration(*this, {rect.width(), rect.height()}), rect);
}

namespace {

// Material's standard shadows of the elevations 1 to 24: the umbra, penumbra and ambient
// shadows as (offset y, blur, spread), with the alphas 0x33, 0x24 and 0x1F.
struct ElevationShadow
{
    double elevation;
    std::array<std::array<double, 3>, 3> layers;
};
constexpr std::array<ElevationShadow, 10> kElevationShadows = {{
    {1, {{{2, 1, -1}, {1, 1, 0}, {1, 3, 0}}}},
    {2, {{{3, 1, -2}, {2, 2, 0}, {1, 5, 0}}}},
    {3, {{{3, 3, -2}, {3, 4, 0}, {1, 8, 0}}}},
    {4, {{{2, 4, -1}, {4, 5, 0}, {1, 10, 0}}}},
    {6, {{{3, 5, -1}, {6, 10, 0}, {1, 18, 0}}}},
    {8, {{{5, 5, -3}, {8, 10, 1}, {3, 14, 2}}}},
    {9, {{{5, 6, -3}, {9, 12, 1}, {3, 16, 2}}}},
    {12, {{{7, 8, -4}, {12, 17, 2}, {5, 22, 4}}}},
    {16, {{{8, 10, -5}, {16, 24, 2}, {6, 30, 5}}}},
    {24, {{{11, 15, -7}, {24, 38, 3}, {9, 46, 8}}}},
}};
constexpr std::array<int, 3> kShadowAlphas = {0x33, 0x24, 0x1F};

} // namespace

std::vector<BoxShadow> elevationShadows(double elevation, const Color &color)
{
    if (!(elevation > 0) || color.alpha() == 0) {
        return {};
    }
    // Below the first standard elevation the shadow of 1 fades in; beyond the last it stays.
    const ElevationShadow *lower = &kElevationShadows.front();
    const ElevationShadow *upper = lower;
    double t = 0;
    double fade = 1;
    if (elevation < lower->elevation) {
        // At elevation 0.5 every alpha is halved: 0x33 becomes 26 for an opaque colour.
        fade = elevation / lower->elevation;
    } else {
        for (size_t i = 0; i < kElevationShadows.size(); ++i) {
            // The table is sorted, so the last entry at or below the elevation wins. Above 24
            // lower and upper are both the last entry and t stays 0.
            if (kElevationShadows[i].elevation <= elevation) {
                lower = &kElevationShadows[i];
                upper = i + 1 < kElevationShadows.size() ? &kElevationShadows[i + 1] : lower;
            }
        }
        if (upper != lower) {
            t = (elevation - lower->elevation) / (upper->elevation - lower->elevation);
        }
    }
    std::vector<BoxShadow> shadows;
    for (size_t layer = 0; layer < 3; ++layer) {
        const auto &a = lower->layers[layer];
        const auto &b = upper->layers[layer];
        BoxShadow shadow;
        const int alpha =
            static_cast<int>(std::lround(kShadowAlphas[layer] * fade * color.alpha() / 255.0));
        shadow.color = color.withAlpha(alpha);
        shadow.offset = {0, a[0] + (b[0] - a[0]) * t};
        shadow.blurRadius = a[1] + (b[1] - a[1]) * t;
        shadow.spreadRadius = a[2] + (b[2] - a[2]) * t;
        shadows.push_back(shadow);
    }
    return shadows;
}

Color applySurfaceTint(const Color &color, const std::optional<Color> &tint, double elevation)
{
    if (!tint || tint->alpha() == 0) {
        return color;
    }
    static constexpr std::array<std::array<double, 2>, 6> kOpacities = {
        {{0, 0}, {1, 0.05}, {3, 0.08}, {6, 0.11}, {8, 0.12}, {12, 0.14}}};
    double opacity = kOpacities.back()[1];
    // Zero or negative elevations get no tint.
    if (elevation <= 0) {
        opacity = 0;
    } else {
        // Interpolates between the two table rows around the elevation. At 2 that gives 0.05 +
        // 0.03 × 0.5 = 0.065. From 12 up no row is larger, so the opacity stays at 0.14.
        for (size_t i = 1; i < kOpacities.size(); ++i) {
            if (elevation < kOpacities[i][0]) {
                const auto &low = kOpacities[i - 1];
                const auto &high = kOpacities[i];
                opacity = low[1] + (high[1] - low[1]) * (elevation - low[0]) / (high[0] - low[0]);
                break;
            }
        }
    }
    // Color.alphaBlend of the tint at that opacity over the colour.
    const double alpha = tint->a() * opacity;
    const double base = color.a();
    // This is source-over compositing. Each channel is weighted by its share of the result's
    // alpha.
    const double outAlpha = alpha + base * (1 - alpha);
    if (outAlpha <= 0) {
        return color;
    }
    auto channel = [&](double over, double under) {
        return (over * alpha + under * base * (1 - alpha)) / outAlpha;
    };
    return Color::from(outAlpha, channel(tint->r(), color.r()), channel(tint->g(), color.g()),
                       channel(tint->b(), color.b()));
}

namespace {

// Where the shadows of a box of `size` reach, in its coordinates.
QRectF shadowExtent(Size size, const std::vector<BoxShadow> &shadows)
{
    QRectF extent(0, 0, size.width, size.height);
    for (const BoxShadow &shadow : shadows) {
        // A blur is allowed twice its radius, and a negative spread never shrinks the reach.
        const double reach = shadow.blurRadius * 2 + std::max(0.0, shadow.spreadRadius);
        extent |= QRectF(0, 0, size.width, size.height)
                      .translated(shadow.offset.dx, shadow.offset.dy)
                      .adjusted(-reach, -reach, reach, reach);
    }
    return extent;
}

} // namespace

void RenderMaterial::setConfig(const MaterialConfig &config)
{
    // An unchanged config skips the repaint.
    if (config == m_config) {
        return;
    }
    m_config = config;
    markNeedsPaint();
}

void RenderMaterial::paint(PaintingContext &context, Offset offset)
{
    const QRectF rect(offset.dx, offset.dy, size().width, size().height);
    // Shadows are painted with the fill in a single decoration call, so they sit under the fill.
    BoxDecoration fill = shapeDecoration(m_config.shape, size());
    fill.color = m_config.color;
    if (m_config.elevation > 0) {
        // Blurred once per shape, size and colour, and kept (paintBoxDecoration's cache).
        fill.boxShadow = elevationShadows(m_config.elevation, m_config.shadowColor);
    }
    // A piece with no colour and no elevation paints no fill, only its child and side.
    if (fill.color || fill.boxShadow) {
        paintBoxDecoration(context.canvas(), rect, fill);
    }
    if (m_child != nullptr) {
        if (m_config.clipBehavior == toolkit::Clip::none) {
            context.paintChild(*m_child, offset);
        } else {
            // Clips the child to the same outline the fill uses.
            context.pushClipPath(
                offset, m_config.shape.path(paintBounds()), m_config.clipBehavior,
                [this](PaintingContext &inner, Offset at) { inner.paintChild(*m_child, at); });
        }
    }
    // The side is painted after the child, so the child never covers it.
    if (m_config.shape.side.style != toolkit::BorderStyle::none && m_config.shape.side.width > 0) {
        BoxDecoration outline = shapeDecoration(m_config.shape, size());
        outline.border = toolkit::Border::fromBorderSide(m_config.shape.side);
        paintBoxDecoration(context.canvas(), rect, outline);
    }
}

QRectF RenderMaterial::paintExtent() const
{
    QRectF extent = RenderProxyBox::paintExtent();
    if (m_config.elevation > 0) {
        extent |= shadowExtent(size(), elevationShadows(m_config.elevation, m_config.shadowColor));
    }
    // The part of the side beyond the box. A width of 2 reaches out 1 with strokeAlign 0, 2 with
    // strokeAlign 1, and 0 with strokeAlign -1.
    const double outside =
        std::max(0.0, m_config.shape.side.width * (1 + m_config.shape.side.strokeAlign) / 2);
    return extent.adjusted(-outside, -outside, outside, outside);
}

bool RenderMaterial::hitTestSelf(Offset position) const
{
    // Points outside the outline miss, such as the corners of a circle's box.
    return m_config.shape.path(paintBounds()).contains(QPointF(position.dx, position.dy));
}

std::unique_ptr<RenderBox> RawMaterial::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderMaterial>(config);
}

void RawMaterial::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    static_cast<RenderMaterial &>(renderObject).setConfig(config);
}

WidgetPtr Material::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    WidgetPtr contents = child;
    // A null child gets no text-style wrapper.
    if (contents) {
        const toolkit::TextStyle style = textStyle.value_or(
            theme.textTheme.style(toolkit::TextRole::bodyMedium).value_or(toolkit::TextStyle{}));
        contents = make<DefaultTextStyle>(style, contents);
    }

    MaterialConfig config;
    config.clipBehavior = clipBehavior;
    // Order of precedence: an explicit shape, then the circle type, then a border radius, then the
    // 2-radius rounding of cards and buttons, otherwise a plain rectangle.
    if (shape) {
        config.shape = *shape;
    } else if (type == MaterialType::circle) {
        config.shape = MaterialShape::circle();
    } else if (borderRadius) {
        config.shape.borderRadius = *borderRadius;
    } else if (type == MaterialType::card || type == MaterialType::button) {
        config.shape = MaterialShape::rounded(2);
    }
    if (type == MaterialType::transparency) {
        // Transparency paints nothing, so it only needs a render object when it must clip.
        if (clipBehavior == toolkit::Clip::none) {
            return contents;
        }
        return make<RawMaterial>(config, contents);
    }

    std::optional<Color> background = color;
    if (!background) {
        if (type == MaterialType::canvas) {
            background = theme.canvasColor;
        } else if (type == MaterialType::card) {
            background = theme.cardColor;
        }
    }
    // The tint applies only in Material 3 and only when there is a background. The button and
    // circle types get no default colour.
    if (background && theme.useMaterial3) {
        background = applySurfaceTint(*background, surfaceTintColor, elevation);
    }
    config.color = background;
    config.elevation = elevation;
    config.shadowColor =
        shadowColor.value_or(theme.useMaterial3 ? theme.colorScheme.shadow() : Color(0xFF000000u));
    return make<RawMaterial>(config, contents);
}

} // namespace pavlune::engine
