/*
 * Builds Card, Divider and VerticalDivider from the ambient theme. Each value is chosen in the
 * same order: the widget's own field, then the theme's card or divider component theme, then a
 * Material 3 or Material 2 default. Card wraps its child in a piece of card material placed inside
 * a Padding that acts as the margin. The dividers draw a coloured Container line, centred in a
 * SizedBox that fixes only the box's extent across the line.
 */
#include "toolkit/engine/material/card.h"

#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/widgets.h"

namespace pavlune::engine {

using toolkit::Color;
using toolkit::EdgeInsets;

WidgetPtr Card::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const auto &scheme = theme.colorScheme;
    // The card's own arguments, else the theme's card theme, else the defaults.
    const toolkit::CardThemeData cardTheme =
        theme.components.card.value_or(toolkit::CardThemeData{});
    // A field set on the widget wins outright, even when the card theme also sets that value.
    const std::optional<Color> givenColor = color ? color : cardTheme.color;
    const std::optional<double> givenElevation = elevation ? elevation : cardTheme.elevation;
    // Looks up the shape in this order: the card's own shape, then the card theme's shape
    // (converted through MaterialShape::from), then the variant's fallback. Only the outlined
    // fallback carries a side, an outlineVariant border 1 wide.
    const auto shapeOr = [&](const MaterialShape &fallback) {
        if (shape) {
            return *shape;
        }
        return cardTheme.shape ? MaterialShape::from(*cardTheme.shape) : fallback;
    };
    const std::optional<Color> givenShadow = shadowColor ? shadowColor : cardTheme.shadowColor;
    const std::optional<Color> givenTint =
        surfaceTintColor ? surfaceTintColor : cardTheme.surfaceTintColor;

    auto material = std::make_shared<Material>(child);
    material->type = MaterialType::card;
    if (theme.useMaterial3) {
        switch (variant) {
        case Variant::elevated:
            material->color = givenColor.value_or(scheme.surfaceContainerLow());
            material->elevation = givenElevation.value_or(1);
            material->shape = shapeOr(MaterialShape::rounded(12));
            break;
        case Variant::filled:
            material->color = givenColor.value_or(scheme.surfaceContainerHighest());
            material->elevation = givenElevation.value_or(0);
            material->shape = shapeOr(MaterialShape::rounded(12));
            break;
        case Variant::outlined:
            material->color = givenColor.value_or(scheme.surface());
            material->elevation = givenElevation.value_or(0);
            material->shape = shapeOr(MaterialShape::rounded(12, {scheme.outlineVariant(), 1}));
            break;
        }
        material->shadowColor = givenShadow.value_or(scheme.shadow());
        // Without a given tint, Material 3 uses the zero colour, where Material 2 below passes the
        // optional through unchanged.
        material->surfaceTintColor = givenTint.value_or(Color(0x00000000u));
    } else {
        material->color = givenColor.value_or(theme.cardColor);
        material->elevation = givenElevation.value_or(1);
        material->shape = shapeOr(MaterialShape::rounded(4));
        material->shadowColor = givenShadow.value_or(Color(0xFF000000u));
        // May stay none here, so Material 2 cards get a tint only if one is given.
        material->surfaceTintColor = givenTint;
    }
    material->clipBehavior = clipBehavior.value_or(toolkit::Clip::none);
    // The margin is the Padding outside the material, so it is never filled or clipped. By default
    // it is 4 on every side.
    return make<Padding>(margin.value_or(cardTheme.margin.value_or(EdgeInsets::all(4))), material);
}

namespace {

Color dividerColor(const ThemeData &theme, const std::optional<Color> &color)
{
    if (color) {
        return *color;
    }
    // Material 3 ignores theme.dividerColor and defaults to the scheme's outlineVariant.
    return theme.useMaterial3 ? theme.colorScheme.outlineVariant() : theme.dividerColor;
}

// A thickness of 0 is Flutter's hairline: one pixel.
double lineThickness(const ThemeData &theme, const std::optional<double> &thickness)
{
    // With no thickness set, Material 2 resolves to 0 and then to 1. Any value of 0 or below also
    // becomes 1.
    const double value = thickness.value_or(theme.useMaterial3 ? 1.0 : 0.0);
    return value > 0 ? value : 1.0;
}

} // namespace

WidgetPtr Divider::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    // The divider's own arguments, else the theme's divider theme, else the defaults.
    const toolkit::DividerThemeData dividers =
        theme.components.divider.value_or(toolkit::DividerThemeData{});
    auto line = std::make_shared<Container>();
    line->height = lineThickness(theme, thickness ? thickness : dividers.thickness);
    // The indent sits on the left and the endIndent on the right.
    line->margin = EdgeInsets::fromLTRB(indent.value_or(dividers.indent.value_or(0)), 0,
                                        endIndent.value_or(dividers.endIndent.value_or(0)), 0);
    line->color = dividerColor(theme, color ? color : dividers.color);
    return make<SizedBox>(std::nullopt, height.value_or(dividers.space.value_or(16)),
                          make<Center>(line));
}

WidgetPtr VerticalDivider::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const toolkit::DividerThemeData dividers =
        theme.components.divider.value_or(toolkit::DividerThemeData{});
    auto line = std::make_shared<Container>();
    // Same resolution as Divider, turned upright: the thickness becomes the width, and the indents
    // go on the top and bottom.
    line->width = lineThickness(theme, thickness ? thickness : dividers.thickness);
    line->margin = EdgeInsets::fromLTRB(0, indent.value_or(dividers.indent.value_or(0)), 0,
                                        endIndent.value_or(dividers.endIndent.value_or(0)));
    line->color = dividerColor(theme, color ? color : dividers.color);
    // Only the width is fixed, so the height follows the parent's constraints.
    return make<SizedBox>(width.value_or(dividers.space.value_or(16)), std::nullopt,
                          make<Center>(line));
}

} // namespace pavlune::engine
