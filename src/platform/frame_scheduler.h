#pragma once

#include <QtGlobal>

#include <coroutine>
#include <functional>

namespace pavlune::platform {

using FrameCallbackId = quint64;

/// Runs work after the next drawn frame: screens coalesce their rebuilds into it, and work that
/// needs the layout just made, or must not change state while a screen builds, waits for it.
/// The window's scheduler follows its paint passes; without a window (`QueuedFrameScheduler`)
/// a frame is one turn of the event loop; tests run frames by hand (`ManualFrameScheduler`).
///
/// Callbacks run on the scheduler's thread, once, in the order they were posted; a callback
/// posted while a frame's callbacks run waits for the following frame. An owner that may die
/// before its frame cancels its callback in its destructor.
class FrameScheduler
{
public:
    virtual ~FrameScheduler() = default;

    /// Runs `callback` after the next frame, asking for a frame when none is pending. The id is
    /// never 0 and never reused.
    virtual FrameCallbackId postFrameCallback(std::function<void()> callback) = 0;

    /// Forgets a pending callback; an id that already ran or was cancelled is ignored.
    virtual void cancel(FrameCallbackId id) = 0;
};

/// `co_await NextFrame{frames}` resumes the coroutine after the next frame. The coroutine must
/// stay alive until then: a frame destroyed while it waits would be resumed.
struct NextFrame
{
    FrameScheduler &frames;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        frames.postFrameCallback([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace pavlune::platform
