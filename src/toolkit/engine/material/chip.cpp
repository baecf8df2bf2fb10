/*
 * Works out a chip's colours, padding and text style in `look`, then `build` turns them into a
 * decorated, padded row. The row holds a check mark or avatar, the label and an optional delete
 * icon. `look` starts from the Material 3 or Material 2 defaults, applies the selected state, then
 * lays each set override on top in a fixed order. Because of that order, an explicit
 * `backgroundColor` beats `selectedColor` even on a selected chip. `build` adds the visual density
 * to the padding and keeps the row at least a minimum height inside it.
 */
#include "toolkit/engine/material/chip.h"

#include "toolkit/border.h"
#include "toolkit/border_radius.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/material_icons.h"

#include <algorithm>

namespace pavlune::engine {

namespace {

using toolkit::Color;

// Each side gets half the axis adjustment and is clamped at zero. For example, left 8 with dx -8
// gives 4, and left 4 with dx -12 gives 0.
toolkit::EdgeInsets adjusted(const toolkit::EdgeInsets &padding, toolkit::Offset density)
{
    // The density's adjustment is shared by the two sides of each axis.
    return {std::max(0.0, padding.left + density.dx / 2),
            std::max(0.0, padding.top + density.dy / 2),
            std::max(0.0, padding.right + density.dx / 2),
            std::max(0.0, padding.bottom + density.dy / 2)};
}

} // namespace

ChipLook Chip::look(const toolkit::ThemeData &theme) const
{
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    const bool dark = theme.brightness == toolkit::Brightness::dark;
    ChipLook result;
    if (theme.useMaterial3) {
        // An unselected Material 3 chip has no fill of its own; its outline carries the shape.
        result.background = Color{};
        result.side = toolkit::BorderSide{scheme.outlineVariant(), 1};
        result.radius = 8;
        result.padding = toolkit::EdgeInsets::all(8);
        result.labelPadding = toolkit::EdgeInsets::symmetric(8, 0);
        result.labelStyle = theme.textTheme.style(toolkit::TextRole::labelLarge)
                                .value_or(toolkit::TextStyle{})
                                .applyColors(scheme.onSurfaceVariant(), std::nullopt);
        result.iconColor = scheme.primary();
        result.deleteIconColor = scheme.onSurfaceVariant();
        result.checkmarkColor = scheme.onSecondaryContainer();
        if (selected) {
            result.background = scheme.secondaryContainer();
            // A selected Material 3 chip drops its outline, unless a `side` override restores it
            // further down.
            result.side.reset();
            result.labelStyle.color = scheme.onSecondaryContainer();
            result.deleteIconColor = scheme.onSecondaryContainer();
        }
    } else {
        // Material 2 colours depend only on brightness, not on the colour scheme.
        result.background = Color(dark ? 0x1FFFFFFFu : 0x1F000000u);
        result.padding = toolkit::EdgeInsets::all(4);
        result.labelPadding = toolkit::EdgeInsets::symmetric(8, 0);
        result.labelStyle = theme.textTheme.style(toolkit::TextRole::bodyLarge)
                                .value_or(toolkit::TextStyle{})
                                .applyColors(Color(dark ? 0xFFFFFFFFu : 0xDD000000u), std::nullopt);
        result.iconColor = Color(dark ? 0xFFFFFFFFu : 0xDD000000u);
        result.deleteIconColor = Color(dark ? 0xDEFFFFFFu : 0xDE000000u);
        result.checkmarkColor = Color(dark ? 0xDEFFFFFFu : 0xDE000000u);
        if (selected) {
            result.background = Color(dark ? 0x3DFFFFFFu : 0x3D000000u);
        }
    }
    // `selectedColor` is applied before `backgroundColor`, so a set `backgroundColor` overwrites
    // it.
    if (selected && selectedColor) {
        result.background = *selectedColor;
    }
    if (deleteIconColor) {
        result.deleteIconColor = *deleteIconColor;
    }
    if (checkmarkColor) {
        result.checkmarkColor = *checkmarkColor;
    }
    if (backgroundColor) {
        result.background = *backgroundColor;
    }
    if (side) {
        result.side = *side;
    }
    if (padding) {
        result.padding = *padding;
    }
    if (labelPadding) {
        result.labelPadding = *labelPadding;
    }
    if (labelStyle) {
        // Merged rather than replaced, so fields the override leaves unset keep the theme's
        // values.
        result.labelStyle = result.labelStyle.merge(*labelStyle);
    }
    return result;
}

WidgetPtr Chip::build(BuildContext &context) const
{
    const toolkit::ThemeData &theme = Theme::of(context);
    const ChipLook chipLook = look(theme);
    const toolkit::Offset density =
        visualDensity.value_or(theme.visualDensity).baseSizeAdjustment();
    // With Material 3 defaults this is 32 - 16 + 0 = 16. It is clamped at zero when the
    // constraints are built.
    const double minContent =
        chipMinHeight - chipLook.padding.vertical() + chipLook.labelPadding.vertical();

    std::vector<WidgetPtr> row;
    // Gives a leading or trailing widget the look's icon size and the given colour through an
    // `IconTheme`.
    const auto icon = [&chipLook](WidgetPtr widget, toolkit::Color color) -> WidgetPtr {
        IconThemeData icons;
        icons.color = color;
        icons.size = chipLook.iconSize;
        return make<IconTheme>(icons, std::move(widget));
    };
    // A selected chip's check mark takes the avatar's place.
    if (selected && showCheckmark) {
        row.push_back(icon(make<Icon>(toolkit::materialIcon(u"check")), chipLook.checkmarkColor));
    } else if (avatar) {
        row.push_back(icon(avatar, chipLook.iconColor));
    }
    row.push_back(make<Padding>(
        chipLook.labelPadding,
        make<DefaultTextStyle>(chipLook.labelStyle, label ? label : SizedBox::shrink())));
    // With no custom `deleteIcon`, the glyph name depends on whether the theme uses Material 3.
    if (deletable) {
        WidgetPtr glyph = deleteIcon;
        if (glyph == nullptr) {
            glyph = make<Icon>(toolkit::materialIcon(theme.useMaterial3 ? u"clear" : u"cancel"));
        }
        row.push_back(icon(glyph, chipLook.deleteIconColor));
    }
    auto content = std::make_shared<Row>(std::move(row));
    // The row takes only the width its children need, so the chip hugs its content.
    content->configuration.mainAxisSize = toolkit::MainAxisSize::min;

    toolkit::BoxDecoration decoration;
    decoration.color = chipLook.background;
    if (chipLook.side) {
        decoration.border = toolkit::Border::all(chipLook.side->color, chipLook.side->width);
    }
    // Material 2's stadium: any radius of at least half the height.
    decoration.borderRadius = toolkit::BorderRadius::circular(chipLook.radius.value_or(1000));

    // The decoration wraps the padding, and the minimum height applies to the row inside the
    // padding. So the outer height is the padding plus at least `minContent`.
    return make<DecoratedBox>(
        decoration,
        make<Padding>(
            adjusted(chipLook.padding, density),
            make<ConstrainedBox>(BoxConstraints{0, kInfinity, std::max(0.0, minContent), kInfinity},
                                 content)));
}

} // namespace pavlune::engine
