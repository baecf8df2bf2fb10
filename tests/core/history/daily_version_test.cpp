#include "core/history/daily_version.h"

#include "core/history/version_store.h"
#include "git_sandbox.h"
#include "platform/manual_timer_source.h"

#include <QEventLoop>
#include <QTimer>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;
using namespace history_test;
using namespace std::chrono_literals;

namespace {

const QDateTime kOpened(QDate(2025, 3, 14), QTime(9, 0));

class DailyVersionTest : public GitSandbox
{
protected:
    void SetUp() override
    {
        GitSandbox::SetUp();
        if (IsSkipped()) {
            return;
        }
        project = path(u"projeto"_s);
        writeFile(project + u"/lib/main.dart"_s, "void main() {}\n");
        commitDateFromClock();
    }

    // git dates each version by the committer date of its environment; keep it on the clock.
    void commitDateFromClock()
    {
        m_env.set("GIT_COMMITTER_DATE", timers.now().toString(Qt::ISODate).toUtf8());
    }

    // Lets the running check finish; fails instead of hanging when it never reports.
    void waitForReports(int count)
    {
        QEventLoop loop;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
        watchdog.start(60s);
        while (int(outcomes.size()) < count && watchdog.isActive()) {
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
        ASSERT_EQ(int(outcomes.size()), count) << "the check did not report";
    }

    QStringList subjects()
    {
        QStringList out;
        for (const ProjectVersion &v : runTask(store->list())) {
            out << v.subject;
        }
        return out;
    }

    QString project;
    ManualTimerSource timers{kOpened};
    std::unique_ptr<VersionStore> store;
    bool enabled = true;
    std::vector<DailyVersionScheduler::Outcome> outcomes;

    std::unique_ptr<DailyVersionScheduler> makeScheduler()
    {
        store = std::make_unique<VersionStore>(path(u"history"_s), u"projeto"_s, project, timers,
                                               PathRules::Posix);
        return std::make_unique<DailyVersionScheduler>(
            *store, timers, [this] { return enabled; },
            [this](DailyVersionScheduler::Outcome o) { outcomes.push_back(std::move(o)); });
    }
};

} // namespace

TEST_F(DailyVersionTest, ChecksAtOpeningAndEveryHourOncePerDay)
{
    auto scheduler = makeScheduler();
    scheduler->start();
    EXPECT_TRUE(scheduler->isChecking());
    waitForReports(1);
    EXPECT_FALSE(scheduler->isChecking());
    ASSERT_TRUE(outcomes[0].savedId);
    EXPECT_EQ(outcomes[0].error, u""_s);
    EXPECT_EQ(subjects(), QStringList{u"Salvamento automático 14/03/2025"_s});

    // Later the same day: due no more, even with changes.
    writeFile(project + u"/lib/main.dart"_s, "mudou\n");
    timers.advance(59min);
    EXPECT_EQ(outcomes.size(), 1u);
    timers.advance(1min);
    waitForReports(2);
    EXPECT_FALSE(outcomes[1].savedId);
    EXPECT_EQ(subjects().size(), 1);

    // The hourly check after midnight records the new day's version.
    timers.setNow(QDateTime(QDate(2025, 3, 15), QTime(0, 30)));
    commitDateFromClock();
    timers.advance(1h);
    waitForReports(3);
    ASSERT_TRUE(outcomes[2].savedId);
    EXPECT_EQ(subjects(), (QStringList{u"Salvamento automático 15/03/2025"_s,
                                       u"Salvamento automático 14/03/2025"_s}));
    EXPECT_EQ(timers.pendingCount(), 1);

    scheduler.reset();
    EXPECT_EQ(timers.pendingCount(), 0);
}

TEST_F(DailyVersionTest, SettingOffRecordsNothing)
{
    enabled = false;
    auto scheduler = makeScheduler();
    scheduler->start();
    timers.advance(3h);
    ASSERT_EQ(outcomes.size(), 4u); // at opening and three hourly checks
    for (const auto &outcome : outcomes) {
        EXPECT_FALSE(outcome.savedId);
        EXPECT_EQ(outcome.error, u""_s);
    }
    EXPECT_TRUE(runTask(store->list()).isEmpty());

    enabled = true; // switched on: the next hourly check records the day's version
    timers.advance(1h);
    waitForReports(5);
    EXPECT_TRUE(outcomes[4].savedId);
}

TEST_F(DailyVersionTest, AFailureIsReportedAndACheckStillRunningIsNotDoubled)
{
    writeFile(path(u"history"_s), "a file where the history folder should be");
    auto scheduler = makeScheduler();
    scheduler->start();
    timers.advance(1h); // due while the first check still runs: skipped
    waitForReports(1);
    EXPECT_FALSE(outcomes[0].savedId);
    EXPECT_FALSE(outcomes[0].error.isEmpty());
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(DailyVersionTest, ACheckOutlivingItsSchedulerAndStoreDoesNotReport)
{
    // The running check holds a copy of the report callback; the probe it captures goes away
    // when the check has ended.
    auto probe = std::make_shared<int>(0);
    const std::weak_ptr<int> probeAlive = probe;
    auto scheduler = std::make_unique<DailyVersionScheduler>(
        VersionStore(path(u"history"_s), u"projeto"_s, project, timers, PathRules::Posix), timers,
        [] { return true; },
        [this, probe](DailyVersionScheduler::Outcome o) { outcomes.push_back(std::move(o)); });
    probe.reset();
    scheduler->start();
    scheduler.reset(); // the project is closed while the check runs

    while (!probeAlive.expired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EXPECT_TRUE(outcomes.empty());
    store = std::make_unique<VersionStore>(path(u"history"_s), u"projeto"_s, project, timers,
                                           PathRules::Posix);
    EXPECT_EQ(subjects(), QStringList{u"Salvamento automático 14/03/2025"_s});
}
