/*
 * Tests runDetached with a coroutine that nobody awaits and that ends in one of four ways. `job`
 * waits 10ms on a ManualTimerSource and then finishes, throws a Refusal, or throws another
 * exception; it can also throw before that wait. For each ending the test checks the texts passed
 * to the report callback and whether the job finished. It also checks the lines a FaultLogCapture
 * caught: a Refusal reports its own message and logs nothing, while any other exception reports
 * unexpectedFaultText() and logs one line starting with the name given to runDetached.
 */
#include "platform/detached_task.h"
#include "platform/manual_timer_source.h"
#include "platform/timer_delay.h"

#include "base/refusal.h"
#include "support/fault_log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pavlune;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

enum class Ending { Normally, Refused, Faulted, FaultedAtOnce };

// The pointers refer to locals of one loop iteration in the test, which outlive the job because
// the test advances the timers within that same iteration.
QCoro::Task<void> job(ManualTimerSource *timers, Ending ending, bool *finished)
{
    // Throws before the first suspension; the test expects this fault to be reported right after
    // runDetached, without any advance of time.
    if (ending == Ending::FaultedAtOnce) {
        throw std::logic_error("broken before the first wait");
    }
    co_await TimerDelay{*timers, 10ms};
    if (ending == Ending::Refused) {
        throw Refusal(u"O projeto não foi encontrado."_s);
    }
    if (ending == Ending::Faulted) {
        throw std::runtime_error("map::at");
    }
    *finished = true;
}

} // namespace

TEST(RunDetached, EveryEndingOfATaskNobodyAwaitsIsReportedOrLogged)
{
    struct Case
    {
        const char *name;
        Ending ending;
        QStringList reports;
        bool faultLogged;
    };
    const std::vector<Case> cases = {
        {"normally", Ending::Normally, {}, false},
        {"refused", Ending::Refused, {u"O projeto não foi encontrado."_s}, false},
        {"faulted", Ending::Faulted, {unexpectedFaultText()}, true},
        {"faulted before waiting", Ending::FaultedAtOnce, {unexpectedFaultText()}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture and timer source for each case, so a log line or pending timer from one
        // case cannot count in the next.
        pavlune::testing::FaultLogCapture faults;
        ManualTimerSource timers;
        bool finished = false;
        QStringList reports;
        runDetached(job(&timers, c.ending, &finished), "opening",
                    [&](const QString &text) { reports.append(text); });
        // The other endings are suspended on the 10ms delay; advancing exactly 10ms resumes them
        // to their ending.
        if (c.ending != Ending::FaultedAtOnce) {
            // Still waiting: nothing has ended yet.
            EXPECT_TRUE(reports.isEmpty());
            timers.advance(10ms);
        }
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(finished, c.ending == Ending::Normally);
        // ASSERT, so `first()` below is only read when exactly one line was logged.
        ASSERT_EQ(faults.lines().size(), c.faultLogged ? 1 : 0);
        if (c.faultLogged) {
            EXPECT_TRUE(faults.lines().first().startsWith(u"opening"_s))
                << faults.lines().first().toStdString();
        }
    }
}
