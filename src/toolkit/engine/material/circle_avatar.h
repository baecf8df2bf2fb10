#pragma once

#include "toolkit/engine/material/control_support.h"
#include "toolkit/engine/widget.h"
#include "toolkit/text_style.h"

#include <optional>

namespace pavlune::engine {

/// The colours of a circle avatar.
struct CircleAvatarLook
{
    toolkit::Color background;
    toolkit::Color foreground;
    /// The text style of the child: titleMedium in the foreground colour.
    toolkit::TextStyle textStyle;
};

/// `CircleAvatar`: a filled circle `radius` (20) wide on each side of its centre with the child
/// centred in it in the foreground colour; `backgroundImage` is drawn later by the image layer.
class CircleAvatar : public StatelessWidget
{
public:
    explicit CircleAvatar(WidgetPtr child = {}) : child(std::move(child)) {}
    WidgetPtr child;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::Color> foregroundColor;
    std::optional<double> radius;
    std::optional<double> minRadius;
    std::optional<double> maxRadius;

    /// Material 3: onPrimaryContainer on primaryContainer. Material 2: the swatch's light shade
    /// as the foreground, on the dark shade when that is light (the light shade otherwise).
    CircleAvatarLook look(const toolkit::ThemeData &theme) const;
    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
