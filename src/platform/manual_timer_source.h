#pragma once

#include "platform/timer_source.h"

#include <map>
#include <utility>

namespace pavlune::platform {

// A timer source for tests: time stands still until `advance` moves it, and the delays that
// end on the way fire in the order of their end (then of their start), each with the clock
// set to its end. Delays started by a callback fire in the same `advance` when they end
// within it.
class ManualTimerSource final : public TimerSource
{
public:
    explicit ManualTimerSource(QDateTime start = QDateTime(QDate(2025, 3, 14),
                                                           QTime(9, 26, 53, 589)));

    QDateTime now() const override;
    qint64 elapsedMs() const override;

    TimerId startSingleShot(std::chrono::milliseconds delay,
                            std::function<void()> callback) override;
    void cancel(TimerId id) override;
    bool isPending(TimerId id) const override;

    // Moves the clock forward by `step`, firing every delay that ends on the way.
    void advance(std::chrono::milliseconds step);

    // Sets the wall clock without touching the monotonic time or the delays.
    void setNow(const QDateTime &now);

    int pendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    QDateTime m_start;
    qint64 m_elapsed = 0;
    TimerId m_nextId = 1;
    // (end, id) -> callback: ordered by end, then by start.
    std::map<std::pair<qint64, TimerId>, std::function<void()>> m_pending;
};

} // namespace pavlune::platform
