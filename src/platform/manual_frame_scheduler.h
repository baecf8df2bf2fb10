#pragma once

#include "platform/frame_scheduler.h"

#include <map>

namespace pavlune::platform {

/// A frame scheduler whose frames happen only when `runFrame` is called: tests of screens and
/// controllers decide when a frame ends. `QueuedFrameScheduler` drives one from the event loop.
class ManualFrameScheduler final : public FrameScheduler
{
public:
    FrameCallbackId postFrameCallback(std::function<void()> callback) override;
    void cancel(FrameCallbackId id) override;

    /// Ends a frame: runs, in order, the callbacks posted before this call and still pending
    /// when their turn comes (one may cancel a later one). Gives how many ran.
    int runFrame();

    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    /// Frames run so far.
    int frameCount() const { return m_frames; }

private:
    FrameCallbackId m_nextId = 1;
    int m_frames = 0;
    std::map<FrameCallbackId, std::function<void()>> m_pending;
};

} // namespace pavlune::platform
