/*
 * Backs the timer source with Qt: each pending delay is one single-shot precise QTimer owned by
 * this object, kept in an id map. A timer leaves the map when it fires, just before its callback
 * runs, or when it is cancelled, so the map holds exactly the pending delays. The clock part gives
 * wall time and milliseconds since construction.
 */
#include "platform/qt_timer_source.h"

#include <QTimer>

namespace pavlune::platform {

QtTimerSource::QtTimerSource(QObject *parent) : QObject(parent)
{
    m_elapsed.start();
}

QtTimerSource::~QtTimerSource()
{
    // Only timers still in the map are left here; those already fired or cancelled were handed to
    // deleteLater.
    for (auto &[id, timer] : m_timers) {
        delete timer;
    }
}

QDateTime QtTimerSource::now() const
{
    return QDateTime::currentDateTime();
}

qint64 QtTimerSource::elapsedMs() const
{
    return m_elapsed.elapsed();
}

TimerId QtTimerSource::startSingleShot(std::chrono::milliseconds delay,
                                       std::function<void()> callback)
{
    // Ids start at 1 and only grow, so 0 is never handed out.
    const TimerId id = m_nextId++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, callback = std::move(callback)]() {
        // Forget the timer before the callback runs: the callback may start or cancel others.
        const auto it = m_timers.find(id);
        if (it == m_timers.end()) {
            return;
        }
        // A timer must not be deleted while it emits its own timeout, so it is deleted later.
        it->second->deleteLater();
        m_timers.erase(it);
        callback();
    });
    m_timers.emplace(id, timer);
    timer->start(delay);
    return id;
}

void QtTimerSource::cancel(TimerId id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end()) {
        return;
    }
    // Stopping first keeps a timeout from firing before the deferred deletion.
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

bool QtTimerSource::isPending(TimerId id) const
{
    return m_timers.find(id) != m_timers.end();
}

} // namespace pavlune::platform
