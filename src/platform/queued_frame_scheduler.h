#pragma once

#include "platform/manual_frame_scheduler.h"

#include <QObject>

namespace pavlune::platform {

/// The frame scheduler of a program without a window: a frame ends with the next turn of the
/// event loop of this object's thread. Callbacks never run from within `postFrameCallback`.
class QueuedFrameScheduler final : public QObject, public FrameScheduler
{
    Q_OBJECT

public:
    explicit QueuedFrameScheduler(QObject *parent = nullptr);
    ~QueuedFrameScheduler() override;

    FrameCallbackId postFrameCallback(std::function<void()> callback) override;
    void cancel(FrameCallbackId id) override;

private:
    void endFrame();

    ManualFrameScheduler m_frames;
    bool m_frameAsked = false;
};

} // namespace pavlune::platform
