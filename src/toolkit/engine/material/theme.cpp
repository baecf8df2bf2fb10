/*
 * Wraps a Theme's child in an IconTheme built from the theme data, and gives descendants a
 * localized copy of that data, made on the first lookup and kept; widgets with no enclosing Theme
 * get a fallback localized once.
 */
#include "toolkit/engine/material/theme.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/widgets.h"

namespace pavlune::engine {

namespace {

WidgetPtr withIconTheme(const ThemeData &data, WidgetPtr child)
{
    IconThemeData icons;
    // White for dark themes, else the 87 % black.
    icons.color = data.brightness == toolkit::Brightness::dark ? toolkit::Color(0xFFFFFFFFu)
                                                               : toolkit::Color(0xDD000000u);
    if (const auto &given = data.components.icon) {
        // A given colour replaces the default only when set; size and opacity are taken as given.
        if (given->color) {
            icons.color = given->color;
        }
        icons.size = given->size;
        icons.opacity = given->opacity;
    }
    return make<IconTheme>(icons, std::move(child));
}

} // namespace

Theme::Theme(ThemeData data, WidgetPtr child)
    : InheritedWidget(withIconTheme(data, std::move(child))), data(std::move(data))
{
}

ThemeData Theme::of(BuildContext &context)
{
    if (const Theme *theme = context.dependOnInheritedWidgetOfExactType<Theme>()) {
        if (!theme->m_localized) {
            theme->m_localized = theme->data.localized();
        }
        return *theme->m_localized;
    }
    static const ThemeData fallback = ThemeData::fallback().localized();
    return fallback;
}

bool Theme::updateShouldNotify(const InheritedWidget &oldWidget) const
{
    // Dependents rebuild only when the data differs.
    return !(static_cast<const Theme &>(oldWidget).data == data);
}

} // namespace pavlune::engine
