/*
 * Builds the field as an InputDecorator that carries its text, decoration widgets, style,
 * obscuring and alignment.
 */
#include "toolkit/engine/material/text_field.h"

#include <algorithm>

namespace pavlune::engine {

WidgetPtr TextField::build(BuildContext &) const
{
    auto decorator = std::make_shared<InputDecorator>(decoration, text);
    decorator->widgets = widgets;
    decorator->style = style;
    decorator->obscureText = obscureText;
    decorator->textAlign = textAlign;
    // An obscured field shows one line; otherwise a maxLines of 0 or -3 becomes 1.
    decorator->lines = obscureText ? 1 : std::max(1, maxLines);
    return decorator;
}

} // namespace pavlune::engine
