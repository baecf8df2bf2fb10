#pragma once

#include "toolkit/edge_insets.h"
#include "toolkit/engine/material/material.h"

namespace pavlune::engine {

/// Flutter's Card: a piece of card material inside a margin. Material 3: elevation 1 on
/// surfaceContainerLow (filled: 0 on surfaceContainerHighest; outlined: 0 on surface with an
/// outlineVariant side), no tint, rounded by 12; Material 2: elevation 1 on the card colour,
/// rounded by 4. Margin 4 on every side; no clip.
class Card : public StatelessWidget
{
public:
    enum class Variant : std::uint8_t { elevated, filled, outlined };

    explicit Card(WidgetPtr child = {}, Variant variant = Variant::elevated)
        : child(std::move(child)), variant(variant)
    {
    }
    WidgetPtr child;
    Variant variant;
    std::optional<toolkit::Color> color;
    std::optional<toolkit::Color> shadowColor;
    std::optional<toolkit::Color> surfaceTintColor;
    std::optional<double> elevation;
    std::optional<MaterialShape> shape;
    std::optional<toolkit::EdgeInsets> margin;
    std::optional<toolkit::Clip> clipBehavior;

    WidgetPtr build(BuildContext &context) const override;
};

/// Flutter's Divider: a horizontal line of `thickness` centred in a box `height` tall, inset by
/// `indent` and `endIndent`. Material 3: 16 tall, 1 thick, outlineVariant; Material 2: a
/// hairline (one pixel) in the theme's divider colour. What it does not say comes from the
/// theme's divider theme first.
class Divider : public StatelessWidget
{
public:
    Divider() = default;
    std::optional<double> height;
    std::optional<double> thickness;
    std::optional<double> indent;
    std::optional<double> endIndent;
    std::optional<toolkit::Color> color;

    WidgetPtr build(BuildContext &context) const override;
};

/// Flutter's VerticalDivider: Divider's line upright, in a box `width` wide.
class VerticalDivider : public StatelessWidget
{
public:
    VerticalDivider() = default;
    std::optional<double> width;
    std::optional<double> thickness;
    std::optional<double> indent;
    std::optional<double> endIndent;
    std::optional<toolkit::Color> color;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
