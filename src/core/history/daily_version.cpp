#include "core/history/daily_version.h"

#include "core/history/git_runner.h"
#include "core/history/version_store.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace pavlune::core {

DailyVersionScheduler::DailyVersionScheduler(const VersionStore &store,
                                             platform::TimerSource &timers,
                                             std::function<bool()> enabled,
                                             std::function<void(Outcome)> report)
    : m_store(store), m_timers(timers), m_enabled(std::move(enabled)), m_report(std::move(report))
{
}

DailyVersionScheduler::~DailyVersionScheduler()
{
    if (m_timer != 0) {
        m_timers.cancel(m_timer);
    }
}

void DailyVersionScheduler::start()
{
    if (m_timer != 0) {
        m_timers.cancel(m_timer);
    }
    tick();
}

QCoro::Task<> DailyVersionScheduler::runCheck(VersionStore store, std::weak_ptr<State> state,
                                              std::function<void(Outcome)> report)
{
    Outcome outcome;
    try {
        outcome.savedId = co_await store.saveDailyIfDue();
    } catch (const GitException &e) {
        outcome.error = e.message();
    } catch (const GitTimeoutException &e) {
        outcome.error = e.message();
    }
    if (const std::shared_ptr<State> alive = state.lock()) {
        alive->checking = false;
        report(std::move(outcome));
    }
}

void DailyVersionScheduler::tick()
{
    m_timer = m_timers.startSingleShot(interval, [this] { tick(); });
    check();
}

void DailyVersionScheduler::check()
{
    if (m_state->checking) {
        return;
    }
    if (!m_enabled()) {
        m_report(Outcome{});
        return;
    }
    m_state->checking = true;
    // The task runs on by itself, with copies of what it needs.
    runCheck(m_store, m_state, m_report);
}

} // namespace pavlune::core
