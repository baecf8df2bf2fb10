/*
 * Turns the manual frame scheduler into one driven by the event loop: posting a callback queues at
 * most one call of endFrame, which then runs the collected frame.
 */
#include "platform/queued_frame_scheduler.h"

namespace pavlune::platform {

QueuedFrameScheduler::QueuedFrameScheduler(QObject *parent) : QObject(parent) {}

QueuedFrameScheduler::~QueuedFrameScheduler() = default;

FrameCallbackId QueuedFrameScheduler::postFrameCallback(std::function<void()> callback)
{
    const FrameCallbackId id = m_frames.postFrameCallback(std::move(callback));
    if (!m_frameAsked) {
        m_frameAsked = true;
        // Queued, so callbacks run on a later turn of the loop, never inside the post.
        QMetaObject::invokeMethod(this, &QueuedFrameScheduler::endFrame, Qt::QueuedConnection);
    }
    return id;
}

void QueuedFrameScheduler::cancel(FrameCallbackId id)
{
    m_frames.cancel(id);
}

void QueuedFrameScheduler::endFrame()
{
    // Cleared before running the frame, so a callback posted during it asks for another frame.
    m_frameAsked = false;
    m_frames.runFrame();
}

} // namespace pavlune::platform
