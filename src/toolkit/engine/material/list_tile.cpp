/*
 * Lays out and styles a Material list row. ListTile::look turns the theme, the Material version
 * and the tile's overrides into text styles, colours and spacings. ListTile::build wraps each part
 * in those styles and pushes the children in a fixed order: leading, title, subtitle, trailing. It
 * sends them with a ListTileGeometry to ListTileLayout, whose RenderListTile reads the same flags
 * in parts() to find each child again. Layout sizes the leading and trailing parts first, gives
 * the texts the width that is left, then places everything vertically. The switch and checkbox
 * tiles build a ListTile with their control in the trailing slot.
 */
#include "toolkit/engine/material/list_tile.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/checkbox.h"
#include "toolkit/engine/material/switch.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

namespace {

using toolkit::Color;

// The least width kept for a trailing part, even when its width plus the title gap is smaller: a
// 10-wide trailing part with a gap of 16 needs 26 but reserves 32.
constexpr double trailingMinReserve = 32;

// Falls back to a default TextStyle when the theme has no style for the role.
toolkit::TextStyle roleStyle(const toolkit::ThemeData &theme, toolkit::TextRole role)
{
    return theme.textTheme.style(role).value_or(toolkit::TextStyle{});
}

// Carries the geometry to RenderListTile. An update only hands over the geometry, and setGeometry
// ignores an equal one.
class ListTileLayout : public MultiChildRenderObjectWidget
{
public:
    ListTileLayout(ListTileGeometry geometry, std::vector<WidgetPtr> children)
        : MultiChildRenderObjectWidget(std::move(children)), geometry(geometry)
    {
    }
    ListTileGeometry geometry;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &) const override
    {
        return std::make_unique<RenderListTile>(geometry);
    }
    void updateRenderObject(BuildContext &, RenderBox &renderObject) const override
    {
        static_cast<RenderListTile &>(renderObject).setGeometry(geometry);
    }
};

} // namespace

// Comparing first means a rebuild with unchanged geometry does not trigger a relayout.
void RenderListTile::setGeometry(const ListTileGeometry &geometry)
{
    if (m_geometry == geometry) {
        return;
    }
    m_geometry = geometry;
    markNeedsLayout();
}

// Picks the Material height by line count and density, then adds the visual density offset. For
// example, a dense two-line tile with an offset of -8 gets 64 - 8 = 56.
double RenderListTile::defaultHeight(const ListTileGeometry &geometry)
{
    double height = 0;
    if (geometry.isThreeLine) {
        height = geometry.dense ? 76 : 88;
    } else if (geometry.hasSubtitle) {
        height = geometry.dense ? 64 : 72;
    } else {
        height = geometry.dense ? 48 : 56;
    }
    return height + geometry.densityOffset;
}

// Children are taken in the order build pushes them, and the flags tell which are present. The
// title always takes a slot. If there are fewer children than the flags expect, the later parts
// come back null.
RenderListTile::Parts RenderListTile::parts() const
{
    Parts result;
    size_t at = 0;
    const auto next = [&]() -> RenderBox * {
        return at < m_children.size() ? m_children[at++] : nullptr;
    };
    if (m_geometry.hasLeading) {
        result.leading = next();
    }
    result.title = next();
    if (m_geometry.hasSubtitle) {
        result.subtitle = next();
    }
    if (m_geometry.hasTrailing) {
        result.trailing = next();
    }
    return result;
}

// The whole tile takes the pointer, including the gaps between and around its parts.
bool RenderListTile::hitTestSelf(Offset) const
{
    return true;
}

void RenderListTile::performLayout()
{
    const Parts tile = parts();
    const BoxConstraints &incoming = constraints();
    // Leading and trailing parts may be no taller than a one-line tile. If the density offset
    // pushes this below zero, the max(0, …) below clamps it.
    const double iconMaxHeight = (m_geometry.dense ? 48 : 56) + m_geometry.densityOffset;

    double width = incoming.maxWidth;
    const BoxConstraints iconConstraints{0, std::isfinite(width) ? width : kInfinity, 0,
                                         std::max(0.0, iconMaxHeight)};
    Size leadingSize;
    Size trailingSize;
    if (tile.leading != nullptr) {
        tile.leading->layout(iconConstraints, true);
        leadingSize = tile.leading->size();
    }
    if (tile.trailing != nullptr) {
        tile.trailing->layout(iconConstraints, true);
        trailingSize = tile.trailing->size();
    }
    // The title starts after the leading part, widened to at least minLeadingWidth, plus the gap.
    // For example, a 24-wide icon with minLeadingWidth 40 and a gap of 16 gives 56.
    const double titleStart = tile.leading != nullptr
                                  ? std::max(m_geometry.minLeadingWidth, leadingSize.width) +
                                        m_geometry.horizontalTitleGap
                                  : 0;
    const double trailingReserve =
        tile.trailing != nullptr
            ? std::max(trailingSize.width + m_geometry.horizontalTitleGap, trailingMinReserve)
            : 0;
    // With unbounded width, the tile takes the wider of the two texts' natural widths plus the
    // side space, clamped to the incoming constraints.
    if (!std::isfinite(width)) {
        const double titleWidth =
            tile.title != nullptr ? tile.title->getMaxIntrinsicWidth(kInfinity) : 0;
        const double subtitleWidth =
            tile.subtitle != nullptr ? tile.subtitle->getMaxIntrinsicWidth(kInfinity) : 0;
        width = incoming.constrainWidth(titleStart + std::max(titleWidth, subtitleWidth) +
                                        trailingReserve);
    }
    // The texts get exactly the remaining width (tight constraints). This is zero when the side
    // parts already fill the tile.
    const double textWidth = std::max(0.0, width - titleStart - trailingReserve);
    const BoxConstraints textConstraints{textWidth, textWidth, 0, kInfinity};
    Size titleSize;
    Size subtitleSize;
    if (tile.title != nullptr) {
        tile.title->layout(textConstraints, true);
        titleSize = tile.title->size();
    }
    if (tile.subtitle != nullptr) {
        tile.subtitle->layout(textConstraints, true);
        subtitleSize = tile.subtitle->size();
    }

    // One line: the title centred. Two and three lines: the title's and the subtitle's
    // baselines at fixed depths (28/48 dense, 32/52; three lines 22/42 dense, 28/48), the
    // subtitle moved by the density; overlapping texts part evenly, and texts that leave the
    // tile make a column between the vertical paddings.
    const double minPadding = m_geometry.minVerticalPadding;
    double height = defaultHeight(m_geometry);
    double titleY = 0;
    double subtitleY = 0;
    // For one line the height only grows to fit the title and both paddings. A 20-high title with
    // padding 8 keeps the default 56, and titleY becomes 18.
    if (tile.subtitle == nullptr) {
        height = std::max(height, titleSize.height + 2 * minPadding);
        titleY = (height - titleSize.height) / 2;
    } else {
        const bool dense = m_geometry.dense;
        const double titleBaseline =
            m_geometry.isThreeLine ? (dense ? 22.0 : 28.0) : (dense ? 28.0 : 32.0);
        const double subtitleBaseline =
            m_geometry.isThreeLine ? (dense ? 42.0 : 48.0) : (dense ? 48.0 : 52.0);
        // A box with no alphabetic baseline is treated as if its baseline were at its bottom edge.
        const auto baselineOf = [](const RenderBox *box) {
            return box == nullptr ? 0.0
                                  : box->getDistanceToBaseline(toolkit::TextBaseline::alphabetic)
                                        .value_or(box->size().height);
        };
        titleY = titleBaseline - baselineOf(tile.title);
        subtitleY = subtitleBaseline - baselineOf(tile.subtitle) + m_geometry.densityOffset / 2;
        // Overlap is split evenly. For example, titleY 10 with a 30-high title and subtitleY 30
        // gives an overlap of 10, so the title moves to 5 and the subtitle to 35.
        const double overlap = titleY + titleSize.height - subtitleY;
        if (overlap > 0) {
            titleY -= overlap / 2;
            subtitleY += overlap / 2;
        }
        // When the baseline placement breaks a padding, the texts are stacked instead. The height
        // becomes exactly both texts plus both paddings.
        if (titleY < minPadding || subtitleY + subtitleSize.height + minPadding > height) {
            height = titleSize.height + subtitleSize.height + 2 * minPadding;
            titleY = minPadding;
            subtitleY = titleSize.height + minPadding;
        }
    }
    // Text offsets were computed before this clamp. The leadingY and trailingY lambdas capture
    // height by reference, so they see the clamped value.
    height = incoming.constrainHeight(height);

    // Material 3 puts leading and trailing at the top padding of three-line tiles and centres
    // them otherwise; Material 2 puts them 16 from the top of tiles taller than 72, else
    // centres the trailing one and the leading one no lower than 16.
    const auto leadingY = [&](const Size &size) {
        if (m_geometry.material3) {
            return m_geometry.isThreeLine ? minPadding : (height - size.height) / 2;
        }
        // For example, in Material 2 a tile 56 high centres a 40-high leading part at 8, while a
        // 24-high one would centre at 16 and so stays at 16.
        return height > 72 ? 16.0 : std::min((height - size.height) / 2, 16.0);
    };
    const auto trailingY = [&](const Size &size) {
        if (m_geometry.material3) {
            return m_geometry.isThreeLine ? minPadding : (height - size.height) / 2;
        }
        return height > 72 ? 16.0 : (height - size.height) / 2;
    };
    if (tile.leading != nullptr) {
        tile.leading->parentData()->offset = {0, leadingY(leadingSize)};
    }
    if (tile.title != nullptr) {
        tile.title->parentData()->offset = {titleStart, titleY};
    }
    if (tile.subtitle != nullptr) {
        tile.subtitle->parentData()->offset = {titleStart, subtitleY};
    }
    if (tile.trailing != nullptr) {
        // The trailing part is flush with the right edge, so any extra reserve beyond its width
        // lies to its left.
        tile.trailing->parentData()->offset = {width - trailingSize.width, trailingY(trailingSize)};
    }
    setSize(incoming.constrain({width, height}));
}

// Width is the maximum width when bounded, else the natural width. Height is the minimum intrinsic
// height at that width rather than the baseline placement of performLayout.
Size RenderListTile::computeDryLayout(const BoxConstraints &constraints) const
{
    const double width = std::isfinite(constraints.maxWidth)
                             ? constraints.maxWidth
                             : constraints.constrainWidth(getMaxIntrinsicWidth(kInfinity));
    return constraints.constrain({width, getMinIntrinsicHeight(width)});
}

// Follows performLayout's horizontal sum: the leading width (at least minLeadingWidth) plus the
// gap, the wider text, and the trailing reserve. Only the texts switch between minimum and
// maximum; the side parts always use their maximum width.
double RenderListTile::intrinsicWidth(double height, bool maximum) const
{
    const Parts tile = parts();
    const auto textWidth = [maximum](const RenderBox &text) {
        return maximum ? text.getMaxIntrinsicWidth(kInfinity)
                       : text.getMinIntrinsicWidth(kInfinity);
    };
    double result = 0;
    if (tile.leading != nullptr) {
        result += std::max(m_geometry.minLeadingWidth, tile.leading->getMaxIntrinsicWidth(height)) +
                  m_geometry.horizontalTitleGap;
    }
    double text = 0;
    if (tile.title != nullptr) {
        text = textWidth(*tile.title);
    }
    if (tile.subtitle != nullptr) {
        text = std::max(text, textWidth(*tile.subtitle));
    }
    result += text;
    if (tile.trailing != nullptr) {
        result +=
            std::max(tile.trailing->getMaxIntrinsicWidth(height) + m_geometry.horizontalTitleGap,
                     trailingMinReserve);
    }
    return result;
}

double RenderListTile::computeMinIntrinsicWidth(double height) const
{
    return intrinsicWidth(height, false);
}

double RenderListTile::computeMaxIntrinsicWidth(double height) const
{
    return intrinsicWidth(height, true);
}

// The texts are stacked with both paddings and never fall below the default height. The full width
// is passed to the texts even though layout narrows it by the side parts.
double RenderListTile::computeMinIntrinsicHeight(double width) const
{
    const Parts tile = parts();
    double text = 0;
    if (tile.title != nullptr) {
        text += tile.title->getMinIntrinsicHeight(width);
    }
    if (tile.subtitle != nullptr) {
        text += tile.subtitle->getMinIntrinsicHeight(width);
    }
    return std::max(defaultHeight(m_geometry), text + 2 * m_geometry.minVerticalPadding);
}

double RenderListTile::computeMaxIntrinsicHeight(double width) const
{
    return computeMinIntrinsicHeight(width);
}

// Uses the title's offset from the last layout, so this is only meaningful once performLayout has
// run.
std::optional<double>
RenderListTile::computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const
{
    const Parts tile = parts();
    if (tile.title == nullptr) {
        return std::nullopt;
    }
    const std::optional<double> distance = tile.title->getDistanceToBaseline(baseline, true);
    if (!distance) {
        return std::nullopt;
    }
    return *distance + tile.title->parentData()->offset.dy;
}

// First sets the defaults for the Material version. A state colour (disabled takes precedence over
// selected) then replaces text and icon colours and hides textColor and iconColor. The tile's
// explicit spacing overrides are applied last.
ListTileLook ListTile::look(const toolkit::ThemeData &theme) const
{
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    const bool isDense = dense.value_or(false);
    ListTileLook result;
    std::optional<Color> stateColor;
    if (theme.useMaterial3) {
        result.contentPadding = toolkit::EdgeInsets::fromLTRB(16, 0, 24, 0);
        result.minLeadingWidth = 24;
        result.minVerticalPadding = 8;
        result.titleStyle = roleStyle(theme, toolkit::TextRole::bodyLarge)
                                .applyColors(scheme.onSurface(), std::nullopt);
        result.subtitleStyle = roleStyle(theme, toolkit::TextRole::bodyMedium)
                                   .applyColors(scheme.onSurfaceVariant(), std::nullopt);
        result.iconColor = scheme.onSurfaceVariant();
        if (!enabled) {
            stateColor = scheme.onSurface().withOpacity(0.38);
        } else if (selected) {
            stateColor = selectedColor.value_or(scheme.primary());
        }
    } else {
        const bool dark = theme.brightness == toolkit::Brightness::dark;
        result.contentPadding = toolkit::EdgeInsets::symmetric(16, 0);
        result.minLeadingWidth = 40;
        result.minVerticalPadding = 4;
        result.titleStyle = roleStyle(theme, toolkit::TextRole::titleMedium);
        result.subtitleStyle =
            roleStyle(theme, toolkit::TextRole::bodyMedium)
                .applyColors(roleStyle(theme, toolkit::TextRole::bodySmall).color, std::nullopt);
        if (!dark) {
            // In a dark Material 2 theme the icon colour is left as ListTileLook's default.
            result.iconColor = Color(0x73000000u);
        }
        if (!enabled) {
            stateColor = theme.disabledColor;
        } else if (selected && (!dark || selectedColor)) {
            stateColor = selectedColor.value_or(scheme.primary());
        }
    }
    // Dense sizes replace the theme's font sizes but keep the rest of each style.
    if (isDense) {
        result.titleStyle.fontSize = 13;
        result.subtitleStyle.fontSize = 12;
    }
    if (stateColor) {
        result.titleStyle.color = *stateColor;
        result.subtitleStyle.color = *stateColor;
        result.iconColor = *stateColor;
    } else {
        if (textColor) {
            result.titleStyle.color = *textColor;
            result.subtitleStyle.color = *textColor;
        }
        if (iconColor) {
            result.iconColor = *iconColor;
        }
    }
    if (contentPadding) {
        result.contentPadding = *contentPadding;
    }
    if (horizontalTitleGap) {
        result.horizontalTitleGap = *horizontalTitleGap;
    }
    if (minVerticalPadding) {
        result.minVerticalPadding = *minVerticalPadding;
    }
    if (minLeadingWidth) {
        result.minLeadingWidth = *minLeadingWidth;
    }
    // selectedTileColor applies only while selected. build paints the background only when this
    // colour's alpha is above zero.
    result.tileColor =
        selected && selectedTileColor ? *selectedTileColor : tileColor.value_or(Color{});
    return result;
}

WidgetPtr ListTile::build(BuildContext &context) const
{
    const toolkit::ThemeData theme = Theme::of(context);
    const ListTileLook tileLook = look(theme);

    IconThemeData icons;
    icons.color = tileLook.iconColor;
    // Leading and trailing parts get the icon colour and the subtitle style as their default text
    // style.
    const auto side = [&](const WidgetPtr &part) -> WidgetPtr {
        return make<IconTheme>(icons, make<DefaultTextStyle>(tileLook.subtitleStyle, part));
    };

    ListTileGeometry geometry;
    geometry.hasLeading = leading != nullptr;
    geometry.hasSubtitle = subtitle != nullptr;
    geometry.hasTrailing = trailing != nullptr;
    // isThreeLine is ignored when there is no subtitle, since the three-line depths assume one.
    geometry.isThreeLine = isThreeLine && subtitle != nullptr;
    geometry.dense = dense.value_or(false);
    geometry.densityOffset = visualDensity.value_or(theme.visualDensity).baseSizeAdjustment().dy;
    geometry.minLeadingWidth = tileLook.minLeadingWidth;
    geometry.horizontalTitleGap = tileLook.horizontalTitleGap;
    geometry.minVerticalPadding = tileLook.minVerticalPadding;
    geometry.material3 = theme.useMaterial3;

    std::vector<WidgetPtr> children;
    if (leading) {
        children.push_back(side(leading));
    }
    // An empty box stands in for a missing title, because parts() always takes the title's slot.
    children.push_back(
        make<DefaultTextStyle>(tileLook.titleStyle, title ? title : SizedBox::shrink()));
    if (subtitle) {
        children.push_back(make<DefaultTextStyle>(tileLook.subtitleStyle, subtitle));
    }
    if (trailing) {
        children.push_back(side(trailing));
    }

    // The content padding lies outside RenderListTile, so its width sums exclude it. The
    // ColoredBox wraps the padding, so the fill covers it too.
    WidgetPtr result =
        make<Padding>(tileLook.contentPadding, make<ListTileLayout>(geometry, std::move(children)));
    if (tileLook.tileColor.alpha() > 0) {
        result = make<ColoredBox>(tileLook.tileColor, result);
    }
    return result;
}

// The switch goes in the trailing slot and secondary in the leading one. enabled goes to both the
// control and the tile, so the texts dim with the switch.
WidgetPtr SwitchListTile::build(BuildContext &) const
{
    auto control = std::make_shared<Switch>(value, enabled);
    control->activeColor = activeColor;
    auto tile = std::make_shared<ListTile>();
    tile->leading = secondary;
    tile->title = title;
    tile->subtitle = subtitle;
    tile->trailing = control;
    tile->isThreeLine = isThreeLine;
    tile->dense = dense;
    tile->enabled = enabled;
    tile->tileColor = tileColor;
    tile->contentPadding = contentPadding;
    return tile;
}

// Built like SwitchListTile, with a checkbox that also takes checkColor.
WidgetPtr CheckboxListTile::build(BuildContext &) const
{
    auto control = std::make_shared<Checkbox>(value, enabled);
    control->activeColor = activeColor;
    control->checkColor = checkColor;
    auto tile = std::make_shared<ListTile>();
    tile->leading = secondary;
    tile->title = title;
    tile->subtitle = subtitle;
    tile->trailing = control;
    tile->isThreeLine = isThreeLine;
    tile->dense = dense;
    tile->enabled = enabled;
    tile->tileColor = tileColor;
    tile->contentPadding = contentPadding;
    return tile;
}

} // namespace pavlune::engine
