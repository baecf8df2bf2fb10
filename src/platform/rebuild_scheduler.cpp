/*
 * Keeps at most one frame callback posted; its id in m_pending, 0 when none, absorbs repeated
 * requests.
 */
#include "platform/rebuild_scheduler.h"

namespace pavlune::platform {

RebuildScheduler::RebuildScheduler(FrameScheduler &frames, std::function<void()> rebuild)
    : m_frames(frames), m_rebuild(std::move(rebuild))
{
}

RebuildScheduler::~RebuildScheduler()
{
    if (m_pending != 0) {
        m_frames.cancel(m_pending);
    }
}

void RebuildScheduler::request()
{
    if (m_pending == 0) {
        m_pending = m_frames.postFrameCallback([this] { run(); });
    }
}

void RebuildScheduler::run()
{
    // Cleared before rebuilding, so a request made inside the rebuild posts a fresh callback.
    m_pending = 0;
    m_rebuild();
}

} // namespace pavlune::platform
