#include "core/editor/turn_queue.h"

#include "support/event_loop.h"

#include <QCoreApplication>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// A job that logs when it got its turn and then holds it until `release` is set.
QCoro::Task<void> job(TurnQueue &queue, QString name, QStringList &log,
                      std::shared_ptr<std::optional<TurnQueue::Turn>> held)
{
    TurnQueue::Turn turn = co_await queue.next();
    log.append(turn ? name : name + u" (sem vez)"_s);
    *held = std::move(turn);
}

TEST(TurnQueue, JobsGetTheirTurnsInTheOrderTheyAsked)
{
    ApplicationScope scope;
    TurnQueue queue;
    QStringList log;
    auto first = std::make_shared<std::optional<TurnQueue::Turn>>();
    auto second = std::make_shared<std::optional<TurnQueue::Turn>>();
    auto third = std::make_shared<std::optional<TurnQueue::Turn>>();

    // A free queue gives the turn at once.
    job(queue, u"1"_s, log, first);
    EXPECT_EQ(log, QStringList{u"1"_s});
    EXPECT_TRUE(queue.busy());
    job(queue, u"2"_s, log, second);
    job(queue, u"3"_s, log, third);
    EXPECT_EQ(queue.waiting(), 2);

    // Ending a turn wakes the next job from the event loop, not from within `end`.
    (*first)->end();
    EXPECT_EQ(log, QStringList{u"1"_s});
    ASSERT_TRUE(spinUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_TRUE(queue.busy());

    second->reset();
    ASSERT_TRUE(spinUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log.back(), u"3"_s);
    third->reset();
    EXPECT_FALSE(queue.busy());
    EXPECT_EQ(queue.waiting(), 0);
}

TEST(TurnQueue, AQueueThatGoesAwayWakesItsWaitersEmptyHanded)
{
    ApplicationScope scope;
    QStringList log;
    auto first = std::make_shared<std::optional<TurnQueue::Turn>>();
    auto second = std::make_shared<std::optional<TurnQueue::Turn>>();
    {
        TurnQueue queue;
        job(queue, u"1"_s, log, first);
        job(queue, u"2"_s, log, second);
    }
    ASSERT_TRUE(spinUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (QStringList{u"1"_s, u"2 (sem vez)"_s}));
    // The turn held past the queue ends harmlessly.
    first->reset();
}

} // namespace
