/*
 * Wraps the settings controller and SDK provider in the controller's service bundle. The lambdas
 * capture both by reference and read them on each call, so they always see the current state.
 */
#include "ui/providers/editor_services.h"

#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"

namespace pavlune::ui {

core::EditorServices editorServicesFrom(SettingsController &settings, SdkProvider &sdk,
                                        const QString &appDataDir, platform::TimerSource &timers,
                                        core::ConsoleModel &console,
                                        platform::FolderWatcher *folderWatcher,
                                        platform::FrameScheduler *frames,
                                        platform::Clipboard *clipboard)
{
    // Designated initializers must follow the members' declaration order in core::EditorServices.
    return core::EditorServices{
        .timers = timers,
        .console = console,
        .folderWatcher = folderWatcher,
        .frames = frames,
        .settings = [&settings] { return settings.state(); },
        .updateSettings =
            [&settings](const core::Settings &next) {
                // The whole settings are replaced: the updater ignores the state it is given and
                // returns the captured copy.
                settings.update([next](const core::Settings &) { return next; });
            },
        .appDataDir = appDataDir,
        .sdk = [&sdk] { return sdk.current(); },
        .clipboard = clipboard,
    };
}

} // namespace pavlune::ui
