#pragma once

// The look applied to the whole application: the root calls EditorLook::apply with the user's
// choice of dark or light (at start-up and whenever the choice changes). It puts the theme's
// palette, font and style sheet on the application and records the colour set that
// TeskColors::of answers from then on. UI thread only.

#include "ui/look/tesk_colors.h"

namespace pavlune::ui {

class EditorLook
{
public:
    /// Applies the dark (true) or light (false) theme to the running QApplication.
    static void apply(bool dark);
    /// Whether the look applied last is the dark one (also before any was applied).
    static bool isDark();
    /// The colour set of the look applied last; the dark set before any was applied.
    static const TeskColors &colors();
};

} // namespace pavlune::ui
