#pragma once

#include "base/app_scope.h"
#include "platform/clipboard.h"
#include "platform/folder_watcher.h"
#include "platform/frame_scheduler.h"
#include "platform/host_channel.h"
#include "platform/manual_folder_watcher.h"
#include "platform/manual_frame_scheduler.h"
#include "platform/manual_host_channel.h"
#include "platform/manual_timer_source.h"
#include "platform/manual_window_manager.h"
#include "platform/timer_source.h"
#include "platform/window_manager.h"

namespace pavlune::platform {

/// Defines in `scope` the platform services of a program without a window: `TimerSource` (a
/// `QtTimerSource`) and `Clock` (that same object), `FolderWatcher` (the system's), `Clipboard`
/// (a `MemoryClipboard`), `FrameScheduler` (a `QueuedFrameScheduler`) and `HostChannel` (a
/// `NoHostChannel`). The window layer defines its own clipboard, frame scheduler and host
/// channel over these, and the `WindowManager`, which has no headless form; tests replace any
/// of them before its first use.
void definePlatformServices(AppScope &scope);

/// The manual fakes of every platform service, provided to a scope that has made none of them
/// yet, and kept at hand for the test that drives them. `Clock` is `timers`.
struct ManualPlatformServices
{
    explicit ManualPlatformServices(AppScope &scope);

    ManualTimerSource &timers;
    ManualFolderWatcher &folders;
    MemoryClipboard &clipboard;
    ManualFrameScheduler &frames;
    ManualHostChannel &host;
    ManualWindowManager &window;
};

} // namespace pavlune::platform
