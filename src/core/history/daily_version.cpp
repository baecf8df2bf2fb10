#include "core/history/daily_version.h"

#include "core/history/git_runner.h"
#include "core/history/version_store.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using Outcome = DailyVersionScheduler::Outcome;

QCoro::Task<> runCheck(VersionStore &store, std::weak_ptr<void> alive,
                       std::function<void(Outcome)> finish)
{
    Outcome outcome;
    try {
        outcome.savedId = co_await store.saveDailyIfDue();
    } catch (const GitException &e) {
        outcome.error = e.message();
    } catch (const GitTimeoutException &e) {
        outcome.error = e.message();
    }
    if (!alive.expired()) {
        finish(std::move(outcome));
    }
}

} // namespace

DailyVersionScheduler::DailyVersionScheduler(VersionStore &store, platform::TimerSource &timers,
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
    // The task runs on by itself; `alive` tells it whether this scheduler is still there.
    runCheck(m_store, m_state, [this](Outcome outcome) {
        m_state->checking = false;
        m_report(std::move(outcome));
    });
}

} // namespace pavlune::core
