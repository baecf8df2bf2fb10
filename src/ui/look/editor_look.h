#pragma once

// The look applied to the whole application: the root calls EditorLook::apply with the user's
// choice of dark or light (at start-up and whenever the choice changes). It puts the theme's
// palette, font and style sheet on the application and records the colour set that
// TeskColors::of answers from then on. The first apply also puts the look's own style under the
// style sheet: the tooltip delays and the checkbox, which a style sheet cannot give. UI thread
// only.

#include "ui/look/tesk_colors.h"

#include <chrono>

namespace pavlune::ui {

class EditorLook
{
public:
    /// How long the pointer rests on a widget before its tooltip shows.
    static constexpr std::chrono::milliseconds toolTipDelay{500};
    /// The dynamic property (milliseconds, an int) by which a widget asks for another delay.
    static constexpr const char *toolTipDelayProperty = "toolTipDelayMs";
    /// The checkbox's square and the width of its outline.
    static constexpr int checkBoxSize = 14;
    static constexpr double checkBoxOutline = 1.5;

    /// Applies the dark (true) or light (false) theme to the running QApplication.
    static void apply(bool dark);
    /// Whether the look applied last is the dark one (also before any was applied).
    static bool isDark();
    /// The colour set of the look applied last; the dark set before any was applied.
    static const TeskColors &colors();
};

} // namespace pavlune::ui
