#pragma once

#include "core/editor/editor_controller.h"

#include <QString>

namespace pavlune::platform {
class Clipboard;
class FolderWatcher;
class FrameScheduler;
class TimerSource;
} // namespace pavlune::platform

namespace pavlune::ui {

class SdkProvider;
class SettingsController;

/// What the editor's controller needs from the application: the settings as they are now and
/// the way to change them (through `settings`), the data folder, the SDK of `sdk`, and the
/// given timers, console, disk watch, frames and clipboard. `settings` and `sdk` must outlive
/// the controller that receives the services.
core::EditorServices editorServicesFrom(SettingsController &settings, SdkProvider &sdk,
                                        const QString &appDataDir, platform::TimerSource &timers,
                                        core::ConsoleModel &console,
                                        platform::FolderWatcher *folderWatcher = nullptr,
                                        platform::FrameScheduler *frames = nullptr,
                                        platform::Clipboard *clipboard = nullptr);

} // namespace pavlune::ui
