#pragma once

// What the editor page and its parts are given by the root: the program's objects, and the
// screens of other folders that it places (each may be absent; the page then places a plain
// stand-in that names the screen).

#include "core/editor/editor_view.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace pavlune::core {
class ConsoleModel;
class EditorController;
class RunController;
} // namespace pavlune::core

namespace pavlune::canvas {
class CanvasController;
}

namespace pavlune::platform {
class TimerSource;
class WindowManager;
} // namespace pavlune::platform

namespace pavlune::ui {
class SdkProvider;
class SettingsController;
} // namespace pavlune::ui

namespace pavlune::editor_page {

struct EditorPageServices
{
    core::EditorController &editor;
    core::RunController &run;
    canvas::CanvasController &canvas;
    ui::SettingsController &settings;
    core::ConsoleModel &console;
    platform::WindowManager &windows;
    /// The located SDK; none: no SDK banner.
    ui::SdkProvider *sdk = nullptr;
    /// Times the notices; none: the program's event loop does.
    platform::TimerSource *timers = nullptr;
    /// The unsaved-changes question: true to save, false to discard, none to cancel.
    std::function<QCoro::Task<std::optional<bool>>(QWidget *opener)> confirmUnsaved;
    /// Opens the settings dialog over the window of `opener`.
    std::function<void(QWidget *opener)> openSettings;
    /// Makes the inspector of the build view; none: the properties panel.
    std::function<QWidget *()> makeInspector;
    /// Makes the project page of a view other than build and code, anew each time it is shown.
    std::function<QWidget *(core::EditorView)> makeProjectPage;
};

} // namespace pavlune::editor_page
