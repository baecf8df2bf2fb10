/*
 * Tests the two frame schedulers: a manual one whose frames run only when the test calls runFrame,
 * and a queued one whose frames are turns of Qt's event loop. Both take callbacks in post order,
 * return an id that cancel accepts, and run a callback posted during a frame only in the following
 * frame. NextFrame is an awaitable over a scheduler, so a coroutine resumes once per frame.
 */
#include "platform/manual_frame_scheduler.h"
#include "platform/queued_frame_scheduler.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pavlune::platform;

namespace {

// Sets *step after each awaited frame, so the caller can tell how many frames the coroutine has
// passed.
QCoro::Task<void> waitTwoFrames(FrameScheduler *frames, int *step)
{
    co_await NextFrame{*frames};
    *step = 1;
    co_await NextFrame{*frames};
    *step = 2;
}

} // namespace

TEST(ManualFrameScheduler, RunsInPostOrderAndDefersWhatAFramePosts)
{
    ManualFrameScheduler frames;
    std::vector<std::string> ran;
    // Callbacks are queued a, b, cancelledByA, cancelled, c; a posts one more during the frame,
    // which must wait for the next frame.
    frames.postFrameCallback([&] {
        ran.push_back("a");
        frames.postFrameCallback([&] { ran.push_back("posted by a"); });
    });
    // b captures this by reference, so by the time b runs it holds the id assigned at the next
    // post, not 0.
    FrameCallbackId cancelledByA = 0;
    frames.postFrameCallback([&] {
        ran.push_back("b");
        frames.cancel(cancelledByA);
    });
    cancelledByA = frames.postFrameCallback([&] { ran.push_back("cancelled"); });
    const FrameCallbackId cancelled = frames.postFrameCallback([&] { ran.push_back("never"); });
    frames.postFrameCallback([&] { ran.push_back("c"); });
    // Cancelled before any frame runs, so "never" is skipped from the start.
    frames.cancel(cancelled);

    // Of the five queued callbacks, a, b and c run: b cancels "cancelled" while it is still ahead
    // in the same frame, and "never" was cancelled earlier.
    EXPECT_EQ(frames.runFrame(), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    // The one pending callback is the one a posted.
    EXPECT_EQ(frames.pendingCount(), 1);
    EXPECT_EQ(frames.runFrame(), 1);
    EXPECT_EQ(ran.back(), "posted by a");
    EXPECT_EQ(frames.frameCount(), 2);
}

TEST(ManualFrameScheduler, NextFrameResumesAfterEachFrame)
{
    ManualFrameScheduler frames;
    int step = 0;
    // The coroutine does not resume before a frame runs, so step stays 0 until runFrame.
    QCoro::Task<void> task = waitTwoFrames(&frames, &step);
    EXPECT_EQ(step, 0);
    frames.runFrame();
    EXPECT_EQ(step, 1);
    frames.runFrame();
    EXPECT_EQ(step, 2);
    // After the second frame the coroutine has returned, so its task is finished.
    EXPECT_TRUE(task.isReady());
}

TEST(QueuedFrameScheduler, AFrameIsOneTurnOfTheEventLoop)
{
    int argc = 0;
    // The queued scheduler posts through the event loop, which needs an application object.
    QCoreApplication app(argc, nullptr);
    QueuedFrameScheduler frames;
    std::vector<std::string> ran;
    frames.postFrameCallback([&] {
        ran.push_back("first");
        frames.postFrameCallback([&] { ran.push_back("next turn"); });
    });
    frames.postFrameCallback([&] { ran.push_back("second"); });
    frames.cancel(frames.postFrameCallback([&] { ran.push_back("cancelled"); }));
    // Posting alone runs nothing; the callbacks wait for the loop.
    EXPECT_TRUE(ran.empty());

    // One turn runs what was queued before it, and the one posted by "first" waits for the
    // following turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "next turn"}));
}
