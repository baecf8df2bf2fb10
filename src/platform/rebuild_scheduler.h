#pragma once

#include "platform/frame_scheduler.h"

#include <functional>

namespace pavlune::platform {

/// Coalesces a screen's rebuilds: however often `request` is called before the next frame,
/// `rebuild` runs once, after that frame, and never from within `request`. A screen keeps one
/// as a member and requests from its selections (`select(..., [this] { m_rebuild.request(); })`);
/// its destruction cancels a pending rebuild, so none runs after the screen died.
///
/// A request made while `rebuild` runs asks for another rebuild after the following frame. The
/// frame scheduler must outlive this object; `rebuild` must not destroy it (use deleteLater).
class RebuildScheduler
{
public:
    RebuildScheduler(FrameScheduler &frames, std::function<void()> rebuild);
    ~RebuildScheduler();
    RebuildScheduler(const RebuildScheduler &) = delete;
    RebuildScheduler &operator=(const RebuildScheduler &) = delete;

    /// Asks for a rebuild after the next frame; a pending request absorbs this one.
    void request();

    /// Whether a rebuild is waiting for its frame.
    bool isPending() const { return m_pending != 0; }

private:
    void run();

    FrameScheduler &m_frames;
    std::function<void()> m_rebuild;
    FrameCallbackId m_pending = 0;
};

} // namespace pavlune::platform
