#pragma once

// What the selection controls and indicators share: the theme they read and the states their
// colours depend on.

#include "toolkit/color.h"
#include "toolkit/theme_data.h"

#include <memory>

namespace pavlune::engine {

/// The theme a control is drawn with; null for the default theme.
using ThemeDataPtr = std::shared_ptr<const toolkit::ThemeData>;

/// `theme`, or the default theme when it is null.
const toolkit::ThemeData &controlTheme(const ThemeDataPtr &theme);

/// Material 2's colour of controls that are off (`ThemeData.unselectedWidgetColor`): black54,
/// or white70 in a dark theme.
toolkit::Color unselectedWidgetColor(const toolkit::ThemeData &theme);

} // namespace pavlune::engine
