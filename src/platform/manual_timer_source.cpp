/*
 * Time is a start moment plus elapsed milliseconds. Pending delays are keyed by (end, id), so the
 * first entry is always the next one to fire.
 */
#include "platform/manual_timer_source.h"

namespace pavlune::platform {

ManualTimerSource::ManualTimerSource(QDateTime start) : m_start(std::move(start)) {}

QDateTime ManualTimerSource::now() const
{
    return m_start.addMSecs(m_elapsed);
}

qint64 ManualTimerSource::elapsedMs() const
{
    return m_elapsed;
}

TimerId ManualTimerSource::startSingleShot(std::chrono::milliseconds delay,
                                           std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    // A negative delay counts as zero: it fires at the next `advance`, even `advance(0)`.
    const qint64 end = m_elapsed + std::max<qint64>(0, delay.count());
    m_pending.emplace(std::make_pair(end, id), std::move(callback));
    return id;
}

void ManualTimerSource::cancel(TimerId id)
{
    // The map is keyed by end first, so an id is found by a full scan. An unknown or already fired
    // id is ignored.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->first.second == id) {
            m_pending.erase(it);
            return;
        }
    }
}

bool ManualTimerSource::isPending(TimerId id) const
{
    for (const auto &entry : m_pending) {
        if (entry.first.second == id) {
            return true;
        }
    }
    return false;
}

void ManualTimerSource::advance(std::chrono::milliseconds step)
{
    const qint64 target = m_elapsed + std::max<qint64>(0, step.count());
    while (!m_pending.empty() && m_pending.begin()->first.first <= target) {
        auto node = m_pending.extract(m_pending.begin());
        // The callback sees the clock at its own end, and any delay it starts counts from there.
        m_elapsed = node.key().first;
        node.mapped()();
    }
    m_elapsed = target;
}

void ManualTimerSource::setNow(const QDateTime &now)
{
    // `m_elapsed` is kept, so `now()` gives `now` at once while the pending ends stay put.
    m_start = now.addMSecs(-m_elapsed);
}

} // namespace pavlune::platform
