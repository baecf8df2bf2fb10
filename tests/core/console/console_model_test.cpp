/*
 * Tests ConsoleModel, a line buffer driven by ManualTimerSource, so time moves only when a test
 * calls advance. Lines are capped at the newest 5000. An added line schedules one changed signal
 * 50 ms after the first line not yet announced, and later lines do not move it. clear and
 * setAnalyzerProblems signal at once and leave a pending signal in place. After dispose nothing is
 * signalled and no timer stays pending, and destroying the model cancels its delay.
 */
#include "core/console/console_model.h"
#include "platform/manual_timer_source.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A console model on a hand-driven clock, recording when it announced a change.
struct ConsoleFixture
{
    // Declared before model, so it is built first and destroyed last: the model is built from it
    // and cancels its pending delay on destruction.
    ManualTimerSource timers;
    ConsoleModel model{timers};
    // The clock's elapsed milliseconds at each changed signal, in order.
    std::vector<qint64> notifications;

    ConsoleFixture()
    {
        QObject::connect(&model, &ConsoleModel::changed,
                         [this] { notifications.push_back(timers.elapsedMs()); });
    }
};

} // namespace

TEST(ConsoleModel, StartsEmpty)
{
    ManualTimerSource timers;
    ConsoleModel model(timers);
    EXPECT_TRUE(model.lines().isEmpty());
    EXPECT_TRUE(model.analyzerProblems().isEmpty());
    EXPECT_FALSE(model.problemsCausedByEdit());
    EXPECT_FALSE(model.isScheduled());
    EXPECT_FALSE(model.isDisposed());
}

TEST(ConsoleModel, KeepsTheNewest5000Lines)
{
    ConsoleFixture f;
    for (int i = 0; i < 5000; ++i) {
        f.model.info(QString::number(i));
    }
    ASSERT_EQ(f.model.lines().size(), 5000);
    EXPECT_EQ(f.model.lines().first().text(), u"0"_s);

    f.model.add(LogLine(u"5000"_s, LogLevel::Command));
    ASSERT_EQ(f.model.lines().size(), 5000);
    EXPECT_EQ(f.model.lines().first().text(), u"1"_s);
    EXPECT_EQ(f.model.lines().last().text(), u"5000"_s);
    EXPECT_EQ(f.model.lines().last().level(), LogLevel::Command);

    for (int i = 5001; i < 12000; ++i) {
        f.model.info(QString::number(i));
    }
    EXPECT_EQ(f.model.lines().size(), 5000);
    EXPECT_EQ(f.model.lines().first().text(), u"7000"_s);
}

TEST(ConsoleModel, LevelMethodsKeepTheTextAsGiven)
{
    ConsoleFixture f;
    f.model.info(u"  a "_s);
    f.model.warn(u"b"_s);
    f.model.error(u"c"_s);
    f.model.success(u"d"_s);
    const std::vector<std::pair<QString, LogLevel>> expected = {
        {u"  a "_s, LogLevel::Info},
        {u"b"_s, LogLevel::Warning},
        {u"c"_s, LogLevel::Error},
        {u"d"_s, LogLevel::Success},
    };
    ASSERT_EQ(f.model.lines().size(), 4);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.model.lines()[qsizetype(i)].text(), expected[i].first);
        EXPECT_EQ(f.model.lines()[qsizetype(i)].level(), expected[i].second);
    }
}

// The first line comes at 3 ms and the burst ends at 13 ms, so the signal falls at 3 + 50 = 53.
// The warn comes at 13 + 200 = 213 and fires at 263, not at 262.
TEST(ConsoleModel, ABurstOfLinesGivesOneNotification50msAfterItsFirstLine)
{
    ConsoleFixture f;
    f.timers.advance(3ms);
    for (int i = 0; i < 100; ++i) {
        f.model.info(u"linha"_s);
        if (i % 10 == 9) {
            f.timers.advance(1ms); // a hundred lines within ten milliseconds
        }
    }
    EXPECT_TRUE(f.model.isScheduled());
    EXPECT_EQ(f.timers.pendingCount(), 1);
    f.timers.advance(200ms);
    EXPECT_EQ(f.notifications, std::vector<qint64>{53});
    EXPECT_FALSE(f.model.isScheduled());

    // The next line starts a new delay of its own.
    f.model.warn(u"mais"_s);
    f.timers.advance(49ms);
    EXPECT_EQ(f.notifications.size(), 1u);
    f.timers.advance(1ms);
    EXPECT_EQ(f.notifications, (std::vector<qint64>{53, 263}));
}

// With one line each millisecond from 0 to 999, each signal is followed by a new delay, giving
// signals at 50, 100, ... 1000: twenty in all.
TEST(ConsoleModel, SteadyOutputIsAnnouncedAtMostOncePer50ms)
{
    ConsoleFixture f;
    for (int ms = 0; ms < 1000; ++ms) {
        f.model.info(u"x"_s);
        f.timers.advance(1ms);
    }
    f.timers.advance(100ms);
    ASSERT_FALSE(f.notifications.empty());
    for (size_t i = 1; i < f.notifications.size(); ++i) {
        EXPECT_GE(f.notifications[i] - f.notifications[i - 1], 50);
    }
    EXPECT_EQ(f.notifications.size(), 20u);
}

// At 0, clear signals at once. The line at 0 schedules a signal for 50; clear at 10 signals at
// once but keeps that delay, and so does setAnalyzerProblems. The delay then fires at 50.
TEST(ConsoleModel, ClearAndProblemsNotifyAtOnceAndLeaveAPendingNotification)
{
    ConsoleFixture f;
    f.model.clear(); // an empty model still notifies
    EXPECT_EQ(f.notifications, std::vector<qint64>{0});

    f.model.info(u"a"_s);
    f.timers.advance(10ms);
    f.model.clear();
    EXPECT_TRUE(f.model.lines().isEmpty());
    EXPECT_EQ(f.notifications, (std::vector<qint64>{0, 10}));
    EXPECT_TRUE(f.model.isScheduled());
    f.model.setAnalyzerProblems({});
    EXPECT_EQ(f.notifications, (std::vector<qint64>{0, 10, 10}));
    f.timers.advance(40ms);
    EXPECT_EQ(f.notifications, (std::vector<qint64>{0, 10, 10, 50}));
}

// Only a problem whose severity is exactly lowercase "error", set with causedByEdit true, makes
// the flag true. Each call signals once, whatever the list.
TEST(ConsoleModel, ProblemsCausedByEditNeedsAnError)
{
    const Problem warning{u"lib/a.dart"_s, 3, u"w"_s, u"warning"_s};
    const Problem info{u"lib/a.dart"_s, 4, u"i"_s, u"info"_s};
    const Problem error{u"lib/b.dart"_s, 5, u"e"_s, u"error"_s};
    const Problem upperError{u"lib/b.dart"_s, 5, u"e"_s, u"ERROR"_s};
    struct Case
    {
        QList<Problem> problems;
        bool causedByEdit;
        bool expected;
    };
    const Case cases[] = {
        {{warning, info}, true, false},
        {{warning, error}, true, true},
        {{warning, error}, false, false},
        {{}, true, false},
        {{}, false, false},
        {{upperError}, true, false},
    };
    for (const Case &c : cases) {
        ConsoleFixture f;
        f.model.setAnalyzerProblems(c.problems, c.causedByEdit);
        EXPECT_EQ(f.model.problemsCausedByEdit(), c.expected) << c.problems.size();
        EXPECT_EQ(f.model.analyzerProblems(), c.problems);
        EXPECT_EQ(f.notifications.size(), 1u);
    }
}

// After dispose, no call signals and no timer is left pending, even across 1000 ms.
TEST(ConsoleModel, AfterDisposeNothingIsAnnounced)
{
    ConsoleFixture f;
    f.model.info(u"antes"_s);
    f.model.dispose();
    EXPECT_TRUE(f.model.isDisposed());
    f.model.info(u"depois"_s);
    f.model.clear();
    f.model.setAnalyzerProblems({}, false);
    f.model.info(u"ainda"_s);
    f.timers.advance(1000ms);
    EXPECT_TRUE(f.notifications.empty());
    EXPECT_EQ(f.model.lines().size(), 1); // lines are still kept
    EXPECT_EQ(f.timers.pendingCount(), 0);
}

TEST(ConsoleModel, DestroyingTheModelCancelsItsDelay)
{
    ManualTimerSource timers;
    {
        ConsoleModel model(timers);
        model.info(u"a"_s);
        EXPECT_EQ(timers.pendingCount(), 1);
    }
    EXPECT_EQ(timers.pendingCount(), 0);
    // With the delay cancelled, this advance has nothing of the destroyed model to fire.
    timers.advance(100ms);
}
