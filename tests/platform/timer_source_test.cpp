/*
 * Checks two timer sources. ManualTimerSource moves its clock only on advance and fires due
 * single-shots in order of their end, with the clock set to each end. QtTimerSource fires through
 * the Qt event loop. Both cancel by TimerId, and pending status is checked before and after.
 */
#include "platform/manual_timer_source.h"
#include "platform/qt_timer_source.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <vector>

using namespace pavlune::platform;
using namespace std::chrono_literals;

TEST(ManualTimerSource, FiresInOrderOfEndWithClockAtEnd)
{
    ManualTimerSource timers;
    const QDateTime start = timers.now();
    std::vector<std::pair<int, qint64>> fired;
    timers.startSingleShot(30ms, [&] { fired.emplace_back(1, timers.elapsedMs()); });
    timers.startSingleShot(10ms, [&] {
        fired.emplace_back(2, timers.elapsedMs());
        // A delay started by a callback fires within the same advance when it ends in it.
        timers.startSingleShot(5ms, [&] { fired.emplace_back(3, timers.elapsedMs()); });
    });
    // Ends at 20 ms, within the first advance, so cancelling it is what keeps entry 4 out of the
    // results.
    const TimerId cancelled = timers.startSingleShot(20ms, [&] { fired.emplace_back(4, 0); });
    timers.startSingleShot(30ms, [&] { fired.emplace_back(5, timers.elapsedMs()); });
    EXPECT_TRUE(timers.isPending(cancelled));
    timers.cancel(cancelled);
    EXPECT_FALSE(timers.isPending(cancelled));

    // Timer 2 fires at 10 ms and starts timer 3, ending at 15 ms, which fires in this same
    // advance; timers 1 and 5 end at 30 ms and wait.
    timers.advance(29ms);
    EXPECT_EQ(fired, (std::vector<std::pair<int, qint64>>{{2, 10}, {3, 15}}));
    EXPECT_EQ(timers.elapsedMs(), 29);
    timers.advance(1ms);
    // Timers 1 and 5 share the 30 ms end and fire in the order they were started, each seeing the
    // clock at 30.
    EXPECT_EQ(fired, (std::vector<std::pair<int, qint64>>{{2, 10}, {3, 15}, {1, 30}, {5, 30}}));
    EXPECT_EQ(timers.pendingCount(), 0);
    // now() moves with the manual clock by exactly the 30 ms advanced.
    EXPECT_EQ(start.msecsTo(timers.now()), 30);
}

TEST(QtTimerSource, FiresOnTheEventLoopAndCancels)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QtTimerSource timers;
    QEventLoop loop;
    int fired = 0;
    // Adds 100, so any firing of the cancelled timer would show in the final count.
    const TimerId cancelled = timers.startSingleShot(0ms, [&] { fired += 100; });
    const TimerId id = timers.startSingleShot(0ms, [&] {
        ++fired;
        loop.quit();
    });
    EXPECT_NE(id, cancelled);
    timers.cancel(cancelled);
    EXPECT_TRUE(timers.isPending(id));
    // Runs until the second callback quits the loop; a count of exactly 1 proves the cancelled one
    // never ran.
    loop.exec();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timers.isPending(id));
    EXPECT_GE(timers.elapsedMs(), 0);
}
