#pragma once

#include "core/settings/settings.h"

#include <QString>

#include <functional>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::platform {
class Clipboard;
class FolderWatcher;
class FrameScheduler;
class TimerSource;
} // namespace pavlune::platform

namespace pavlune::core {

class ConsoleModel;
class FlutterSdk;

/// What the editor's controller needs from outside the project's model. Whatever is referenced
/// must outlive the controller; an absent optional service switches its feature off.
struct EditorServices
{
    platform::TimerSource &timers;
    ConsoleModel &console;
    /// Watches the open project's lib folder; none: no disk watch.
    platform::FolderWatcher *folderWatcher = nullptr;
    /// Hides the loading overlay after the opened page was drawn; none: at once.
    platform::FrameScheduler *frames = nullptr;
    /// The user's settings as they are now; none: the defaults.
    std::function<Settings()> settings;
    /// Stores changed settings (the recent projects when a project opens); none: not stored.
    std::function<void(const Settings &)> updateSettings;
    /// The application's data folder, home of "backups" and "history"; empty: no backups and
    /// no versions.
    QString appDataDir;
    /// Locates the Flutter SDK for the code analysis and the toolchain commands; none: no SDK.
    std::function<QCoro::Task<std::optional<FlutterSdk>>()> sdk;
    /// The system clipboard (plain text) of copy, cut and paste; none: only `clipboardSource`.
    platform::Clipboard *clipboard = nullptr;
};

} // namespace pavlune::core
