#pragma once

// What the start screens are given by the program: its settings, SDK, controller, console,
// window, folder picker, the cached projects list and latest release, and what an update needs
// to save, stop, hand over and end. Everything must outlive the screens.

#include "core/project/project_info.h"
#include "core/update/release.h"
#include "core/update/update_service.h"
#include "features/start/cached_async.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace pavlune::core {
class ConsoleModel;
class EditorController;
class ProcessRegistry;
} // namespace pavlune::core

namespace pavlune::platform {
class HostChannel;
class TimerSource;
class WindowManager;
} // namespace pavlune::platform

namespace pavlune::ui {
class SdkProvider;
class SettingsController;
} // namespace pavlune::ui

namespace pavlune::start {

class FolderPicker;

/// The Flutter projects under the projects folder, newest first; empty without a folder.
using ProjectsCache = CachedAsync<QList<core::ProjectInfo>>;
/// The newest published release; none when the manifest could not be fetched or read.
using ReleaseCache = CachedAsync<std::optional<core::Release>>;

/// Scans a projects folder (off the event loop).
using ProjectScan = std::function<QCoro::Task<QList<core::ProjectInfo>>(QString root)>;

/// The projects list of `settings`' projects folder, scanned by `scan` (by default
/// `core::scanProjects`), computed again whenever the projects folder changes.
std::unique_ptr<ProjectsCache> makeProjectsCache(const ui::SettingsController &settings,
                                                 ProjectScan scan = {});

/// The latest release as `core::fetchLatestRelease` with `options` reads it.
std::unique_ptr<ReleaseCache> makeReleaseCache(core::UpdateOptions options = {});

/// What installing an update does after the download, one step each, in this order.
struct UpdateSteps
{
    /// Where the download goes; empty: the folder named by TEMP, else the system's temporary
    /// folder.
    QString downloadFolder;
    /// Where the manifest and the installer come from.
    core::UpdateOptions options;
    /// Ends every SDK command the editor started; none: nothing runs.
    std::function<QCoro::Task<void>()> stopChildren;
    /// The host's splash channel; none: the program runs without its host.
    platform::HostChannel *host = nullptr;
    /// Starts the installer detached (by default `core::launchInstaller`).
    std::function<QCoro::Task<void>(QString installer)> launch;
    /// Ends the application with an exit code (by default at once, with `std::exit`).
    std::function<void(int code)> exit;
};

struct StartContext
{
    ui::SettingsController &settings;
    ui::SdkProvider &sdk;
    core::EditorController &editor;
    core::ConsoleModel &console;
    platform::WindowManager &windows;
    FolderPicker &picker;
    ProjectsCache &projects;
    ReleaseCache &latestRelease;
    UpdateSteps update;
    /// The clock of the snack bars; none: the event loop's.
    platform::TimerSource *timers = nullptr;
};

} // namespace pavlune::start
