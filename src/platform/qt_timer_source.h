#pragma once

#include "platform/timer_source.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>

class QTimer;

namespace pavlune::platform {

// The program's timer source: one QTimer per pending delay, on the thread of this object.
class QtTimerSource final : public QObject, public TimerSource
{
    Q_OBJECT

public:
    explicit QtTimerSource(QObject *parent = nullptr);
    ~QtTimerSource() override;

    QDateTime now() const override;
    qint64 elapsedMs() const override;

    TimerId startSingleShot(std::chrono::milliseconds delay,
                            std::function<void()> callback) override;
    void cancel(TimerId id) override;
    bool isPending(TimerId id) const override;

private:
    QElapsedTimer m_elapsed;
    TimerId m_nextId = 1;
    std::map<TimerId, QTimer *> m_timers;
};

} // namespace pavlune::platform
