#include "toolkit/engine/material/text_field.h"

namespace pavlune::engine {

WidgetPtr TextField::build(BuildContext &) const
{
    auto decorator = std::make_shared<InputDecorator>(decoration, text);
    decorator->widgets = widgets;
    decorator->style = style;
    decorator->obscureText = obscureText;
    return decorator;
}

} // namespace pavlune::engine
