#include "toolkit/engine/material/control_support.h"

namespace pavlune::engine {

const toolkit::ThemeData &controlTheme(const ThemeDataPtr &theme)
{
    return theme ? *theme : toolkit::ThemeData::fallback();
}

toolkit::Color unselectedWidgetColor(const toolkit::ThemeData &theme)
{
    return toolkit::Color(theme.brightness == toolkit::Brightness::dark ? 0xB3FFFFFFu
                                                                        : 0x8A000000u);
}

} // namespace pavlune::engine
