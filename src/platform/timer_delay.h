#pragma once

#include "platform/timer_source.h"

#include <chrono>
#include <coroutine>

namespace pavlune::platform {

// `co_await TimerDelay{timers, 200ms}` resumes the coroutine once the delay has passed on the
// timer source, so that waits in coroutines follow the injected clock (a test moves it by
// hand). The coroutine must stay alive until then: a frame destroyed while the delay is
// pending would be resumed.
struct TimerDelay
{
    TimerSource &timers;
    std::chrono::milliseconds delay;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        timers.startSingleShot(delay, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace pavlune::platform
