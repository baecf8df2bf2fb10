#include "toolkit/engine/material/theme.h"

namespace pavlune::engine {

ThemeData Theme::of(BuildContext &context)
{
    if (const Theme *theme = context.dependOnInheritedWidgetOfExactType<Theme>()) {
        if (!theme->m_localized)
            theme->m_localized = theme->data.localized();
        return *theme->m_localized;
    }
    static const ThemeData fallback = ThemeData::fallback().localized();
    return fallback;
}

bool Theme::updateShouldNotify(const InheritedWidget &oldWidget) const
{
    return !(static_cast<const Theme &>(oldWidget).data == data);
}

} // namespace pavlune::engine
