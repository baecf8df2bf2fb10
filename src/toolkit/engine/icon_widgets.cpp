/*
 * Icon resolves size and colour from its own arguments, the enclosing theme and the theme's
 * opacity, then builds a RawIcon whose RenderIcon is sized by its parent and paints one laid-out
 * glyph paragraph. The paragraph is rebuilt from the configuration at construction and on every
 * change, so paint only centres it.
 */
#include "toolkit/engine/icon_widgets.h"

#include "toolkit/engine/icon_glyphs.h"
#include "toolkit/engine/painting_context.h"

#include <QString>

namespace pavlune::engine {

using toolkit::Color;
using toolkit::TextStyle;

IconThemeData IconThemeData::fallback()
{
    return {24.0, Color(0xFF000000), 1.0};
}

IconThemeData IconThemeData::merge(const IconThemeData &other) const
{
    IconThemeData merged = *this;
    // Merging {size 32} over the fallback gives size 32, black, opacity 1.
    if (other.size) {
        merged.size = other.size;
    }
    if (other.color) {
        merged.color = other.color;
    }
    if (other.opacity) {
        merged.opacity = other.opacity;
    }
    return merged;
}

IconThemeData IconTheme::of(BuildContext &context)
{
    const auto *theme = context.dependOnInheritedWidgetOfExactType<IconTheme>();
    return theme ? IconThemeData::fallback().merge(theme->data) : IconThemeData::fallback();
}

bool IconTheme::updateShouldNotify(const InheritedWidget &oldWidget) const
{
    return !(data == static_cast<const IconTheme &>(oldWidget).data);
}

namespace {

std::unique_ptr<Paragraph> glyphParagraph(const IconConfig &config)
{
    if (!config.icon) {
        return nullptr;
    }
    const auto glyph = iconGlyph(*config.icon);
    if (!glyph) {
        return nullptr;
    }
    TextStyle style;
    style.inherit = false;
    style.fontFamily = glyph->face.family;
    style.fontWeight = toolkit::FontWeight::fromValue(glyph->face.weight);
    style.fontSize = config.size;
    style.color = config.color;
    const QString family = config.icon->fontFamily.value_or(QString());
    // Material and other non-Font Awesome glyphs get a line exactly the font size tall with the
    // leading split evenly; Font Awesome keeps the font's own line height.
    if (!family.startsWith(QStringLiteral("FontAwesome"))) {
        style.height = 1.0;
        style.leadingDistribution = toolkit::TextLeadingDistribution::even;
    }
    const char32_t code = glyph->codePoint;
    auto paragraph =
        std::make_unique<Paragraph>(TextSpan{QString::fromUcs4(&code, 1), style, {}}, TextStyle());
    // Unbounded width keeps the single character on one line; its measured width and height are
    // what paint centres.
    paragraph->layout(0, kInfinity);
    return paragraph;
}

} // namespace

RenderIcon::RenderIcon(IconConfig config) : m_config(std::move(config))
{
    m_glyph = glyphParagraph(m_config);
}

RenderIcon::~RenderIcon() = default;

void RenderIcon::setConfig(IconConfig config)
{
    if (config == m_config) {
        return;
    }
    // Read before the move overwrites m_config; layout depends only on the size, so a new icon or
    // colour at the same size just repaints.
    const bool sameSize = config.size == m_config.size;
    m_config = std::move(config);
    m_glyph = glyphParagraph(m_config);
    if (sameSize) {
        markNeedsPaint();
    } else {
        markNeedsLayout();
    }
}

Size RenderIcon::computeDryLayout(const BoxConstraints &constraints) const
{
    const double side = std::max(0.0, m_config.size);
    // A negative size clamps to 0; a 24 icon under constraints of at most 20 wide and 100 tall
    // lays out at 20 by 24.
    return BoxConstraints::tight({side, side}).enforce(constraints).smallest();
}

void RenderIcon::performLayout()
{
    // Sized by the constraints alone (performResize); there is no child to place.
}

double RenderIcon::computeMinIntrinsicWidth(double) const
{
    return std::max(0.0, m_config.size);
}
double RenderIcon::computeMaxIntrinsicWidth(double) const
{
    return std::max(0.0, m_config.size);
}
double RenderIcon::computeMinIntrinsicHeight(double) const
{
    return std::max(0.0, m_config.size);
}
double RenderIcon::computeMaxIntrinsicHeight(double) const
{
    return std::max(0.0, m_config.size);
}

bool RenderIcon::hitTestSelf(Offset) const
{
    return true;
}

void RenderIcon::paint(PaintingContext &context, Offset offset)
{
    if (!m_glyph) {
        return;
    }
    // A 20-wide glyph in a 24-wide box starts 2 in from the left.
    const double dx = (size().width - m_glyph->width()) / 2;
    const double dy = (size().height - m_glyph->height()) / 2;
    m_glyph->paint(context.canvas(), QPointF(offset.dx + dx, offset.dy + dy));
}

WidgetPtr Icon::build(BuildContext &context) const
{
    const IconThemeData theme = IconTheme::of(context);
    IconConfig config;
    config.icon = icon;
    // The widget's own size wins; since IconTheme::of merges over the fallback, the theme always
    // supplies one, so the 24 here is never reached.
    config.size = size.value_or(theme.size.value_or(24.0));
    Color iconColor = color.value_or(theme.color.value_or(Color(0xFF000000)));
    const double opacity = theme.opacity.value_or(1.0);
    if (opacity != 1.0) {
        // Opacity multiplies the existing alpha: a colour at alpha 0.8 under a theme opacity of
        // 0.5 ends at 0.4.
        iconColor = iconColor.withOpacity(iconColor.opacity() * opacity);
    }
    config.color = iconColor;
    return std::make_shared<RawIcon>(std::move(config));
}

std::unique_ptr<RenderBox> RawIcon::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderIcon>(config);
}

void RawIcon::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    static_cast<RenderIcon &>(renderObject).setConfig(config);
}

} // namespace pavlune::engine
