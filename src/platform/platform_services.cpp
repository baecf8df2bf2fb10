/*
 * Registers the platform services in an `AppScope`. `definePlatformServices` installs factories
 * for the headless defaults, while `ManualPlatformServices` provides fakes and keeps references to
 * them. In both cases `Clock` is bound to whatever `TimerSource` the scope yields, so the clock
 * and the timers are one object.
 */
#include "platform/platform_services.h"

#include "platform/qt_timer_source.h"
#include "platform/queued_frame_scheduler.h"

namespace pavlune::platform {

namespace {

void defineClockAsTimers(AppScope &scope)
{
    // Borrowed, not owned: the scope hands out its `TimerSource` object as the `Clock`, so the
    // timer source must itself be a `Clock`.
    scope.defineBorrowed<Clock>([](AppScope &s) -> Clock & { return s.get<TimerSource>(); });
}

} // namespace

void definePlatformServices(AppScope &scope)
{
    scope.define<TimerSource>([](AppScope &) { return std::make_unique<QtTimerSource>(); });
    defineClockAsTimers(scope);
    // Borrowed because `systemFolderWatcher` returns a function-local static that the scope must
    // never delete.
    scope.defineBorrowed<FolderWatcher>(
        [](AppScope &) -> FolderWatcher & { return systemFolderWatcher(); });
    scope.define<Clipboard>([](AppScope &) { return std::make_unique<MemoryClipboard>(); });
    scope.define<FrameScheduler>(
        [](AppScope &) { return std::make_unique<QueuedFrameScheduler>(); });
    scope.define<HostChannel>([](AppScope &) { return std::make_unique<NoHostChannel>(); });
}

ManualPlatformServices::ManualPlatformServices(AppScope &scope)
    : timers(scope.provide<TimerSource>(std::make_unique<ManualTimerSource>())),
      folders(scope.provide<FolderWatcher>(std::make_unique<ManualFolderWatcher>())),
      clipboard(scope.provide<Clipboard>(std::make_unique<MemoryClipboard>())),
      frames(scope.provide<FrameScheduler>(std::make_unique<ManualFrameScheduler>())),
      host(scope.provide<HostChannel>(std::make_unique<ManualHostChannel>())),
      window(scope.provide<WindowManager>(std::make_unique<ManualWindowManager>()))
{
    // Bound again here so that `Clock` resolves through the scope's `TimerSource`, which is now
    // the provided `ManualTimerSource`.
    defineClockAsTimers(scope);
}

} // namespace pavlune::platform
