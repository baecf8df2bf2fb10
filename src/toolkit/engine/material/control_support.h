#pragma once

// What the selection controls share.

#include "toolkit/color.h"
#include "toolkit/theme_data.h"

namespace pavlune::engine {

/// Material 2's colour of controls that are off (`ThemeData.unselectedWidgetColor`): black54,
/// or white70 in a dark theme.
toolkit::Color unselectedWidgetColor(const toolkit::ThemeData &theme);

} // namespace pavlune::engine
