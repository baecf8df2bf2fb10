#include "toolkit/engine/material/theme.h"

namespace pavlune::engine {

ThemeData Theme::of(BuildContext &context)
{
    if (const Theme *theme = context.dependOnInheritedWidgetOfExactType<Theme>())
        return theme->data.localized();
    static const ThemeData fallback = ThemeData::fallback().localized();
    return fallback;
}

bool Theme::updateShouldNotify(const InheritedWidget &oldWidget) const
{
    return !(static_cast<const Theme &>(oldWidget).data == data);
}

} // namespace pavlune::engine
