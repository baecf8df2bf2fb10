/*
 * Callbacks sit in a map keyed by rising ids, so a frame runs them in the order they were posted.
 */
#include "platform/manual_frame_scheduler.h"

namespace pavlune::platform {

FrameCallbackId ManualFrameScheduler::postFrameCallback(std::function<void()> callback)
{
    const FrameCallbackId id = m_nextId++;
    m_pending.emplace(id, std::move(callback));
    return id;
}

void ManualFrameScheduler::cancel(FrameCallbackId id)
{
    m_pending.erase(id);
}

int ManualFrameScheduler::runFrame()
{
    ++m_frames;
    // Callbacks posted during this frame get ids above `last` and wait for the next frame. Each
    // callback is extracted before it runs, so it may cancel others.
    const FrameCallbackId last = m_nextId - 1;
    int ran = 0;
    while (!m_pending.empty() && m_pending.begin()->first <= last) {
        auto node = m_pending.extract(m_pending.begin());
        node.mapped()();
        ++ran;
    }
    return ran;
}

} // namespace pavlune::platform
