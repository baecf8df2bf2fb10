#pragma once

// The inspector as the editor page places it: a properties panel that follows the located SDK
// for the spacing of rows and columns.

namespace pavlune::core {
class EditorController;
}
namespace pavlune::platform {
class TimerSource;
}
namespace pavlune::ui {
class SdkProvider;
}

namespace pavlune::inspector {

class PropertiesPanel;

/// A new panel; with `sdk`, "spacing" of Row and Column shows only for an SDK that has it (and
/// while none is known).
PropertiesPanel *makeInspector(core::EditorController &editor, platform::TimerSource &timers,
                               ui::SdkProvider *sdk);

} // namespace pavlune::inspector
