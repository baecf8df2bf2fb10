/*
 * Builds Material buttons. buttonDefaults gives each variant's Material 2 or Material 3 defaults.
 * resolveButtonStyle lays the theme's style for that variant, then the button's own style, over
 * those defaults. buttonConstraints and buttonPadding turn the resolved sizes and visual density
 * into layout values. ButtonStyleButton, IconButton and FloatingActionButton each wrap their
 * content in an icon theme and a Material coloured and shaped by their resolved look, inside a
 * ConstrainedBox. The free functions create ButtonStyleButtons of one fixed variant.
 */
#include "toolkit/engine/material/buttons.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/widgets.h"

#include <algorithm>

namespace pavlune::engine {

using toolkit::Color;
using toolkit::EdgeInsets;
using toolkit::TextRole;
using toolkit::ThemeData;

namespace {

const Color kTransparent(0x00000000u);

Color faded(const Color &color, double opacity)
{
    return color.withValues(opacity);
}

bool isIconVariant(ButtonVariant variant)
{
    // True for the four icon variants only. IconButton falls back to the plain icon variant when
    // given anything else.
    return variant == ButtonVariant::icon || variant == ButtonVariant::iconFilled ||
           variant == ButtonVariant::iconFilledTonal || variant == ButtonVariant::iconOutlined;
}

} // namespace

ResolvedButtonStyle buttonDefaults(ButtonVariant variant, const ThemeData &theme, bool enabled,
                                   bool withIcon)
{
    const auto &scheme = theme.colorScheme;
    const bool m3 = theme.useMaterial3;
    // Disabled buttons of every variant use onSurface at 12% opacity for fills and outlines, and
    // at 38% for content.
    const Color disabledBackground = faded(scheme.onSurface(), 0.12);
    const Color disabledForeground = faded(scheme.onSurface(), 0.38);
    ResolvedButtonStyle style;
    style.textStyle = theme.textTheme.style(TextRole::labelLarge).value_or(toolkit::TextStyle{});
    style.visualDensity = theme.visualDensity;
    // These base values hold for any variant whose case below does not replace them.
    style.iconSize = 18;
    style.shadowColor = m3 ? scheme.shadow() : Color(0xFF000000u);
    style.surfaceTintColor = kTransparent;
    style.minimumSize = m3 ? Size{64, 40} : Size{64, 36};
    style.shape = m3 ? MaterialShape::stadium() : MaterialShape::rounded(4);
    // The padding of the labelled buttons: 24 across (16 and 24 with an icon) in Material 3,
    // 16 (12 and 16) in Material 2.
    const EdgeInsets wide =
        m3 ? (withIcon ? EdgeInsets::fromLTRB(16, 0, 24, 0) : EdgeInsets::symmetric(24, 0))
           : (withIcon ? EdgeInsets::fromLTRB(12, 0, 16, 0) : EdgeInsets::symmetric(16, 0));

    switch (variant) {
    case ButtonVariant::elevated:
        if (m3) {
            style.backgroundColor = enabled ? scheme.surfaceContainerLow() : disabledBackground;
            style.foregroundColor = enabled ? scheme.primary() : disabledForeground;
            style.elevation = enabled ? 1 : 0;
        } else {
            style.backgroundColor = enabled ? scheme.primary() : disabledBackground;
            style.foregroundColor = enabled ? scheme.onPrimary() : disabledForeground;
            style.elevation = enabled ? 2 : 0;
            // Material 2 elevated buttons clear the tint entirely, where every other variant keeps
            // it transparent.
            style.surfaceTintColor.reset();
        }
        style.padding = wide;
        break;
    case ButtonVariant::filled:
    case ButtonVariant::filledTonal: {
        // Filled buttons have Material 3 defaults in both designs, with the design's padding.
        const bool tonal = variant == ButtonVariant::filledTonal;
        style.backgroundColor = !enabled ? disabledBackground
                                : tonal  ? scheme.secondaryContainer()
                                         : scheme.primary();
        style.foregroundColor = !enabled ? disabledForeground
                                : tonal  ? scheme.onSecondaryContainer()
                                         : scheme.onPrimary();
        style.shadowColor = scheme.shadow();
        style.minimumSize = {64, 40};
        style.shape = MaterialShape::stadium();
        style.padding = wide;
        break;
    }
    case ButtonVariant::outlined:
        style.backgroundColor = kTransparent;
        style.foregroundColor = enabled ? scheme.primary() : disabledForeground;
        // The outline is 1 wide. It uses the outline colour only when Material 3 and enabled, else
        // onSurface at 12%.
        style.shape.side = {m3 && enabled ? scheme.outline() : faded(scheme.onSurface(), 0.12), 1};
        // With an icon, outlined buttons use 16 and 24 in both designs; without one, the padding
        // follows the design.
        style.padding =
            withIcon ? EdgeInsets::fromLTRB(16, 0, 24, 0) : EdgeInsets::symmetric(m3 ? 24 : 16, 0);
        break;
    case ButtonVariant::text:
        style.backgroundColor = kTransparent;
        style.foregroundColor = enabled ? scheme.primary() : disabledForeground;
        // Text buttons pad 8 vertically in both designs; only Material 3 widens the sides to 12,
        // or 12 and 16 with an icon.
        style.padding =
            m3 ? (withIcon ? EdgeInsets::fromLTRB(12, 8, 16, 8) : EdgeInsets::symmetric(12, 8))
               : EdgeInsets::all(8);
        break;
    case ButtonVariant::icon:
    case ButtonVariant::iconFilled:
    case ButtonVariant::iconFilledTonal:
    case ButtonVariant::iconOutlined:
        // The icon variants replace most base values: 40×40 minimum, 24 icons, stadium shape, no
        // shadow and standard density, so the theme's density does not shrink them. All four start
        // transparent, and only the filled, tonal and outlined variants then add a fill or an
        // outline.
        style.padding = EdgeInsets::all(8);
        style.minimumSize = {40, 40};
        style.iconSize = 24;
        style.shape = MaterialShape::stadium();
        style.shadowColor = kTransparent;
        style.visualDensity = toolkit::VisualDensity::standard();
        style.backgroundColor = kTransparent;
        style.foregroundColor = enabled ? scheme.onSurfaceVariant() : disabledForeground;
        if (variant == ButtonVariant::iconFilled) {
            style.backgroundColor = enabled ? scheme.primary() : disabledBackground;
            style.foregroundColor = enabled ? scheme.onPrimary() : disabledForeground;
        } else if (variant == ButtonVariant::iconFilledTonal) {
            style.backgroundColor = enabled ? scheme.secondaryContainer() : disabledBackground;
            style.foregroundColor = enabled ? scheme.onSecondaryContainer() : disabledForeground;
        } else if (variant == ButtonVariant::iconOutlined) {
            style.shape.side = {enabled ? scheme.outline() : faded(scheme.onSurface(), 0.12), 1};
        }
        break;
    }
    return style;
}

namespace {

/// Lays `style` over `resolved` as the button style buttons resolve each member: the given
/// one, else what lies under it.
void applyStyle(ResolvedButtonStyle &resolved, bool enabled,
                const std::optional<toolkit::ButtonStyle> &style)
{
    // An absent style leaves everything beneath it untouched.
    if (!style) {
        return;
    }
    // Colours and elevation are taken from the style only while enabled, so a disabled button
    // keeps the disabled defaults. Each property is resolved without widget states.
    if (enabled) {
        if (style->backgroundColor) {
            resolved.backgroundColor = style->backgroundColor->resolve();
        }
        if (style->foregroundColor) {
            resolved.foregroundColor = style->foregroundColor->resolve();
        }
        if (style->iconColor) {
            resolved.iconColor = style->iconColor->resolve();
        }
        if (style->elevation) {
            resolved.elevation = style->elevation->resolve();
        }
    }
    if (style->shadowColor) {
        resolved.shadowColor = style->shadowColor->resolve();
    }
    if (style->surfaceTintColor) {
        resolved.surfaceTintColor = style->surfaceTintColor->resolve();
    }
    if (style->textStyle) {
        resolved.textStyle = style->textStyle->resolve();
    }
    if (style->padding) {
        resolved.padding = style->padding->resolve();
    }
    if (style->minimumSize) {
        resolved.minimumSize = style->minimumSize->resolve();
    }
    if (style->maximumSize) {
        resolved.maximumSize = style->maximumSize->resolve();
    }
    if (style->fixedSize) {
        resolved.fixedSize = style->fixedSize->resolve();
    }
    if (style->iconSize) {
        resolved.iconSize = style->iconSize->resolve();
    }
    if (style->shape) {
        // The new shape takes the side already resolved unless that side's style is none, so an
        // outlined button keeps its outline under a themed shape. An explicit side just below
        // still replaces both.
        const toolkit::BorderSide side = resolved.shape.side;
        resolved.shape = MaterialShape::from(style->shape->resolve());
        // A default side (an outlined button's) still replaces the shape's own.
        if (side.style != toolkit::BorderStyle::none) {
            resolved.shape.side = side;
        }
    }
    if (style->side) {
        resolved.shape.side = style->side->resolve();
    }
    if (style->visualDensity) {
        resolved.visualDensity = *style->visualDensity;
    }
}

/// The theme's style for buttons of `variant` (`elevatedButtonTheme` and the others).
const std::optional<toolkit::ButtonStyle> &themeStyle(ButtonVariant variant, const ThemeData &theme)
{
    // A static empty optional keeps the returned reference valid for the variants the theme has no
    // style for.
    static const std::optional<toolkit::ButtonStyle> none;
    switch (variant) {
    case ButtonVariant::elevated:
        return theme.components.elevatedButton;
    case ButtonVariant::filled:
    case ButtonVariant::filledTonal:
        return theme.components.filledButton;
    case ButtonVariant::outlined:
        return theme.components.outlinedButton;
    case ButtonVariant::text:
        return theme.components.textButton;
    // The icon variants have no theme style here, so only defaults and the button's own style
    // apply to them.
    default:
        return none;
    }
}

} // namespace

ResolvedButtonStyle resolveButtonStyle(ButtonVariant variant, const ThemeData &theme, bool enabled,
                                       bool withIcon,
                                       const std::optional<toolkit::ButtonStyle> &style)
{
    // The order sets the priority, each later layer winning: defaults, then the theme's style for
    // the variant, then the button's own style.
    ResolvedButtonStyle resolved = buttonDefaults(variant, theme, enabled, withIcon);
    applyStyle(resolved, enabled, themeStyle(variant, theme));
    applyStyle(resolved, enabled, style);
    return resolved;
}

BoxConstraints buttonConstraints(const ResolvedButtonStyle &style)
{
    // Visual density shifts the minimum size by its base adjustment, clamped between 0 and the
    // maximum. Example: a minimum of 64×40 with an adjustment of (-8, -8) gives 56×32.
    const toolkit::Offset adjustment = style.visualDensity.baseSizeAdjustment();
    BoxConstraints constraints;
    constraints.maxWidth = style.maximumSize.width;
    constraints.maxHeight = style.maximumSize.height;
    constraints.minWidth =
        std::clamp(style.minimumSize.width + adjustment.dx, 0.0, constraints.maxWidth);
    constraints.minHeight =
        std::clamp(style.minimumSize.height + adjustment.dy, 0.0, constraints.maxHeight);
    // A finite fixed dimension is clamped into the range just computed and then pins both ends of
    // that axis; an infinite one leaves the axis free.
    if (style.fixedSize) {
        if (std::isfinite(style.fixedSize->width)) {
            const double width = constraints.constrainWidth(style.fixedSize->width);
            constraints.minWidth = constraints.maxWidth = width;
        }
        if (std::isfinite(style.fixedSize->height)) {
            const double height = constraints.constrainHeight(style.fixedSize->height);
            constraints.minHeight = constraints.maxHeight = height;
        }
    }
    return constraints;
}

EdgeInsets buttonPadding(const ResolvedButtonStyle &style)
{
    // Horizontal padding only grows with density, because a negative dx is dropped, while vertical
    // padding follows dy either way; every side is then clamped at 0. Example: padding of 24
    // across and 0 down with an adjustment of (-4, -4) stays 24 across and 0 down.
    const toolkit::Offset adjustment = style.visualDensity.baseSizeAdjustment();
    const double dx = std::max(0.0, adjustment.dx);
    const double dy = adjustment.dy;
    const EdgeInsets &p = style.padding;
    return EdgeInsets::fromLTRB(std::max(0.0, p.left + dx), std::max(0.0, p.top + dy),
                                std::max(0.0, p.right + dx), std::max(0.0, p.bottom + dy));
}

namespace {

WidgetPtr iconAndLabel(WidgetPtr icon, WidgetPtr label, bool iconAtEnd)
{
    // An 8-wide gap separates icon and label. Only the label is Flexible, so it gives up room
    // first, and the row shrinks to its content.
    std::vector<WidgetPtr> children;
    if (iconAtEnd) {
        children = {make<Flexible>(std::move(label)), make<SizedBox>(8.0, std::nullopt),
                    std::move(icon)};
    } else {
        children = {std::move(icon), make<SizedBox>(8.0, std::nullopt),
                    make<Flexible>(std::move(label))};
    }
    auto row = std::make_shared<Row>(std::move(children));
    row->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    return row;
}

WidgetPtr withIconTheme(BuildContext &context, double size, const Color &color, WidgetPtr child)
{
    // Starts from the surrounding icon theme and replaces only its size and colour.
    IconThemeData data = IconTheme::of(context);
    data.size = size;
    data.color = color;
    return make<IconTheme>(data, std::move(child));
}

} // namespace

WidgetPtr ButtonStyleButton::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const ResolvedButtonStyle resolved =
        resolveButtonStyle(variant, theme, enabled, icon != nullptr, style);

    // With an icon the padding chosen in resolveButtonStyle is the icon one, matching this
    // icon-and-label row.
    WidgetPtr content = icon ? iconAndLabel(icon, child, iconAtEnd) : child;
    content =
        make<Padding>(buttonPadding(resolved), make<Align>(Alignment::center(), content, 1.0, 1.0));
    // Icons take the resolved icon colour when there is one, else the foreground colour.
    content = withIconTheme(context, resolved.iconSize,
                            resolved.iconColor.value_or(resolved.foregroundColor), content);

    auto material = std::make_shared<Material>(content);
    // Without a background colour the material is transparency, so nothing is filled behind the
    // content.
    material->type = resolved.backgroundColor ? MaterialType::button : MaterialType::transparency;
    material->color = resolved.backgroundColor;
    material->elevation = resolved.elevation;
    material->shadowColor = resolved.shadowColor;
    material->surfaceTintColor = resolved.surfaceTintColor;
    toolkit::TextStyle textStyle = resolved.textStyle;
    // The resolved text style is recoloured with the foreground so labels match the icons.
    textStyle.color = resolved.foregroundColor;
    material->textStyle = textStyle;
    material->shape = resolved.shape;
    material->clipBehavior = clipBehavior;
    // The constraints sit outside the material so the minimum, maximum and fixed sizes bound the
    // whole button.
    return make<ConstrainedBox>(buttonConstraints(resolved), material);
}

WidgetPtr elevatedButton(WidgetPtr child, bool enabled, std::optional<toolkit::ButtonStyle> style)
{
    return make<ButtonStyleButton>(ButtonVariant::elevated, std::move(child), enabled,
                                   std::move(style));
}
WidgetPtr filledButton(WidgetPtr child, bool enabled, std::optional<toolkit::ButtonStyle> style)
{
    return make<ButtonStyleButton>(ButtonVariant::filled, std::move(child), enabled,
                                   std::move(style));
}
WidgetPtr filledTonalButton(WidgetPtr child, bool enabled,
                            std::optional<toolkit::ButtonStyle> style)
{
    return make<ButtonStyleButton>(ButtonVariant::filledTonal, std::move(child), enabled,
                                   std::move(style));
}
WidgetPtr outlinedButton(WidgetPtr child, bool enabled, std::optional<toolkit::ButtonStyle> style)
{
    return make<ButtonStyleButton>(ButtonVariant::outlined, std::move(child), enabled,
                                   std::move(style));
}
WidgetPtr textButton(WidgetPtr child, bool enabled, std::optional<toolkit::ButtonStyle> style)
{
    return make<ButtonStyleButton>(ButtonVariant::text, std::move(child), enabled,
                                   std::move(style));
}
WidgetPtr buttonWithIcon(ButtonVariant variant, WidgetPtr icon, WidgetPtr label, bool enabled,
                         std::optional<toolkit::ButtonStyle> style)
{
    // The icon is set on the button, so it is known when build resolves the style and picks the
    // icon padding.
    auto button =
        std::make_shared<ButtonStyleButton>(variant, std::move(label), enabled, std::move(style));
    button->icon = std::move(icon);
    return button;
}

WidgetPtr IconButton::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    if (theme.useMaterial3) {
        // In Material 3 a non-icon variant falls back to the plain icon variant.
        const ButtonVariant effective = isIconVariant(variant) ? variant : ButtonVariant::icon;
        // The color and padding arguments are written into the override style, so they beat both
        // the theme and any foreground colour or padding in the given style.
        toolkit::ButtonStyle overrides = style.value_or(toolkit::ButtonStyle{});
        if (color) {
            overrides.foregroundColor = toolkit::WidgetStatePropertyAll<Color>(*color);
        }
        if (padding) {
            overrides.padding = toolkit::WidgetStatePropertyAll<EdgeInsets>(*padding);
        }
        ResolvedButtonStyle resolved =
            resolveButtonStyle(effective, theme, enabled, false, overrides);
        if (iconSize) {
            // iconSize is applied after resolving, so it beats any icon size from the styles.
            resolved.iconSize = *iconSize;
        }

        WidgetPtr content = make<Padding>(buttonPadding(resolved),
                                          make<Align>(Alignment::center(), icon, 1.0, 1.0));
        content = withIconTheme(context, resolved.iconSize,
                                resolved.iconColor.value_or(resolved.foregroundColor), content);
        auto material = std::make_shared<Material>(content);
        // Unlike ButtonStyleButton, the material is always of button type, even when the
        // background is transparent.
        material->type = MaterialType::button;
        material->color = resolved.backgroundColor;
        material->elevation = resolved.elevation;
        material->shadowColor = resolved.shadowColor;
        material->surfaceTintColor = resolved.surfaceTintColor;
        material->shape = resolved.shape;
        return make<ConstrainedBox>(buttonConstraints(resolved), material);
    }

    // Material 2 (whatever the variant, as Flutter's): the icon padded in a box of the minimum
    // interactive size.
    const IconThemeData iconTheme = IconTheme::of(context);
    // The icon size comes from the argument, else the surrounding icon theme, else 24.
    const double size = iconSize.value_or(iconTheme.size.value_or(24));
    // A disabled Material 2 icon button always uses the theme's disabled colour, whatever colour
    // was given.
    const Color foreground = enabled ? color.value_or(iconTheme.color.value_or(Color(0xFF000000u)))
                                     : theme.disabledColor;
    const toolkit::Offset adjustment = theme.visualDensity.baseSizeAdjustment();
    BoxConstraints constraints;
    // The 48 minimum is shifted by visual density and clamped at 0.
    constraints.minWidth = std::max(0.0, 48 + adjustment.dx);
    constraints.minHeight = std::max(0.0, 48 + adjustment.dy);
    WidgetPtr content = withIconTheme(context, size, foreground, icon);
    // By default the icon sits in a square of its own size padded 8 on every side: 24 + 16 = 40,
    // which the minimum then raises to 48.
    return make<ConstrainedBox>(
        constraints,
        make<Padding>(padding.value_or(EdgeInsets::all(8)),
                      make<SizedBox>(size, size, make<Align>(Alignment::center(), content))));
}

std::shared_ptr<FloatingActionButton> FloatingActionButton::extended(WidgetPtr label,
                                                                     WidgetPtr icon)
{
    // The extended size makes build put the icon and label in a padded row, with no fixed width.
    auto button = std::make_shared<FloatingActionButton>(std::move(label), Size::extended);
    button->icon = std::move(icon);
    return button;
}

WidgetPtr FloatingActionButton::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const auto &scheme = theme.colorScheme;
    const bool m3 = theme.useMaterial3;
    // The button's own arguments, else the theme's floating button theme, else the defaults.
    const toolkit::FloatingActionButtonThemeData fabTheme =
        theme.components.floatingActionButton.value_or(toolkit::FloatingActionButtonThemeData{});
    // Each colour falls back from the button's own argument to the theme's floating button theme,
    // then to primaryContainer (Material 3) or secondary (Material 2) and their on-colours.
    const Color background = backgroundColor.value_or(
        fabTheme.backgroundColor.value_or(m3 ? scheme.primaryContainer() : scheme.secondary()));
    const Color foreground = foregroundColor.value_or(
        fabTheme.foregroundColor.value_or(m3 ? scheme.onPrimaryContainer() : scheme.onSecondary()));

    MaterialShape defaultShape;
    BoxConstraints constraints;
    double iconSize = 24;
    // Every size but extended is a tight square. Material 3 rounds its corners more as it grows,
    // while Material 2 keeps a circle.
    switch (size) {
    case Size::small:
        constraints = BoxConstraints::tight({40, 40});
        defaultShape = m3 ? MaterialShape::rounded(12) : MaterialShape::circle();
        break;
    case Size::regular:
        constraints = BoxConstraints::tight({56, 56});
        defaultShape = m3 ? MaterialShape::rounded(16) : MaterialShape::circle();
        break;
    case Size::large:
        constraints = BoxConstraints::tight({96, 96});
        defaultShape = m3 ? MaterialShape::rounded(28) : MaterialShape::circle();
        iconSize = 36;
        break;
    case Size::extended:
        // Only the height is fixed for the extended button, 56 or 48, so its width follows the
        // label.
        constraints = BoxConstraints::tightFor(std::nullopt, m3 ? 56.0 : 48.0);
        defaultShape = m3 ? MaterialShape::rounded(16) : MaterialShape::stadium();
        break;
    }

    toolkit::TextStyle textStyle =
        theme.textTheme.style(TextRole::labelLarge).value_or(toolkit::TextStyle{});
    // Only the Material 2 extended button spaces its letters by 1.2.
    if (!m3 && size == Size::extended) {
        textStyle.letterSpacing = 1.2;
    }
    textStyle.color = foreground;

    WidgetPtr content = child;
    if (size == Size::extended) {
        // An extended button pads 16 before the icon and 20 after the label, or 20 on each side
        // without an icon.
        content = icon ? make<Padding>(EdgeInsets::fromLTRB(16, 0, 20, 0),
                                       iconAndLabel(icon, child, false))
                       : make<Padding>(EdgeInsets::symmetric(20, 0), child);
    }
    content = make<Align>(Alignment::center(), content, 1.0, 1.0);
    content = withIconTheme(context, iconSize, foreground, content);

    auto material = std::make_shared<Material>(content);
    material->type = MaterialType::button;
    material->color = background;
    // Elevation defaults to 6 in both designs unless the button or its theme gives one.
    material->elevation = elevation.value_or(fabTheme.elevation.value_or(6));
    material->shadowColor = m3 ? scheme.shadow() : Color(0xFF000000u);
    material->textStyle = textStyle;
    // The shape comes from the button, else the theme, else the size's default just chosen.
    material->shape =
        shape.value_or(fabTheme.shape ? MaterialShape::from(*fabTheme.shape) : defaultShape);
    return make<ConstrainedBox>(constraints, material);
}

} // namespace pavlune::engine
