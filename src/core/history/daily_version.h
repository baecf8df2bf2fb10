#pragma once

#include "core/history/version_store.h"
#include "platform/timer_source.h"

#include <QCoroTask>

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace pavlune::core {

// Records the automatic version of the day: checks when started (at the opening of a project)
// and then every hour, and when the setting is on and `VersionStore::dailyDue` says so, saves
// `VersionStore::dailyMessage` of today as an automatic version.
//
// Each finished check is reported with the new version's id (nothing when none was made or the
// setting is off) or with the failure's message. A check that is due while the previous one is
// still running is skipped. The timer source (the clock of the store) must outlive the scheduler.
// Scheduler and check work on copies of the store, so that closing the project (destroying the
// scheduler and the store) while a check runs is safe: the check finishes without reporting.
class DailyVersionScheduler
{
public:
    static constexpr std::chrono::hours interval{1};

    struct Outcome
    {
        std::optional<QString> savedId;
        QString error; // empty when the check did not fail
    };

    DailyVersionScheduler(const VersionStore &store, platform::TimerSource &timers,
                          std::function<bool()> enabled, std::function<void(Outcome)> report);
    ~DailyVersionScheduler();

    DailyVersionScheduler(const DailyVersionScheduler &) = delete;
    DailyVersionScheduler &operator=(const DailyVersionScheduler &) = delete;

    // Checks now and schedules the hourly checks.
    void start();

    bool isChecking() const { return m_state->checking; }

private:
    struct State
    {
        bool checking = false;
    };

    void tick();
    void check();
    static QCoro::Task<> runCheck(VersionStore store, std::weak_ptr<State> state,
                                  std::function<void(Outcome)> report);

    VersionStore m_store; // a copy: the store is a value
    platform::TimerSource &m_timers;
    std::function<bool()> m_enabled;
    std::function<void(Outcome)> m_report;
    // Shared with running checks, which see through it whether the scheduler still exists.
    std::shared_ptr<State> m_state = std::make_shared<State>();
    platform::TimerId m_timer = 0;
};

} // namespace pavlune::core
