/*
 * Chooses between two fixed colours by the theme's brightness.
 */
#include "toolkit/engine/material/control_support.h"

namespace pavlune::engine {

toolkit::Color unselectedWidgetColor(const toolkit::ThemeData &theme)
{
    return toolkit::Color(theme.brightness == toolkit::Brightness::dark ? 0xB3FFFFFFu
                                                                        : 0x8A000000u);
}

} // namespace pavlune::engine
