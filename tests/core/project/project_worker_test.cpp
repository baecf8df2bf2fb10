/*
 * Tests for the worker lanes and the idle memory release. threadOf runs a job through runOnWorker
 * and waits for it with runTask to learn which thread ran it. Releases pairs an IdleMemoryRelease
 * with a manual timer source and a two-second quiet, and counts the callbacks. Its after() moves
 * the clock on, then waits for the global thread pool before reading the count, so pool work
 * started by the clock has finished. The tests show that a release fires once, two seconds after
 * the last worker job or noteActivity call.
 */
#include "core/project/project_worker.h"
#include "platform/manual_timer_source.h"
#include "support/event_loop.h"
#include "support/run_task.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace pavlune::core;
using namespace std::chrono_literals;

namespace {

QThread *threadOf(WorkerLane lane)
{
    return pavlune::testing::runTask(runOnWorker(lane, [] { return QThread::currentThread(); }));
}

class WorkerLanes : public pavlune::testing::ProcessTest
{
};

// Repeated jobs on one lane land on the same thread, the two lanes use different threads, and
// neither lane is the test's own thread.
TEST_F(WorkerLanes, EachLaneRunsItsJobsOnOneThreadOfItsOwn)
{
    QThread *const formatting = threadOf(WorkerLane::Formatting);
    QThread *const files = threadOf(WorkerLane::Files);
    EXPECT_EQ(threadOf(WorkerLane::Formatting), formatting);
    EXPECT_EQ(threadOf(WorkerLane::Files), files);
    EXPECT_NE(formatting, files);
    EXPECT_NE(formatting, QThread::currentThread());
    EXPECT_NE(files, QThread::currentThread());
}

/// The releases that ran, on the manual clock, with a quiet of two seconds.
struct Releases
{
    pavlune::platform::ManualTimerSource timers;
    std::atomic<int> count = 0;
    // `count` is atomic because after() reads it on the test thread while the callback may run on
    // another thread.
    IdleMemoryRelease release{timers, 2s, [this] {
                                  ++count;
                              }};

    /// Moves the clock on and gives the releases that ran by then.
    int after(std::chrono::milliseconds step)
    {
        timers.advance(step);
        QThreadPool::globalInstance()->waitForDone();
        return count;
    }
};

class IdleRelease : public pavlune::testing::ProcessTest
{
protected:
    Releases releases;
};

// No activity for 10s gives no release. A job, then 1999ms, still gives none. noteActivity
// restarts the quiet, so it takes 1999ms plus 1ms (2000ms after the edit) to give one release, and
// a further 10s adds no second one.
TEST_F(IdleRelease, ReleasesOnceWhenTheWorkersAndTheEditorHavePaused)
{
    EXPECT_EQ(releases.after(10s), 0) << "nothing happened: nothing to release";
    pavlune::testing::runTask(runOnWorker(WorkerLane::Formatting, [] { return 1; }));
    EXPECT_EQ(releases.after(1999ms), 0);
    releases.release.noteActivity();
    EXPECT_EQ(releases.after(1999ms), 0) << "an edit puts the release off";
    EXPECT_EQ(releases.after(1ms), 1);
    EXPECT_EQ(releases.after(10s), 1) << "once per pause";
}

// The job blocks on the semaphore, so 10s pass with it still running and no release. The quiet
// only starts once it returns: 1999ms later there is none, and 1ms more gives one.
TEST_F(IdleRelease, WaitsForTheJobStillRunning)
{
    releases.release.noteActivity();
    QSemaphore go;
    QCoro::Task<int> job = runOnWorker(WorkerLane::Files, [&go] {
        go.acquire();
        return 1;
    });
    EXPECT_EQ(releases.after(10s), 0);
    go.release();
    EXPECT_EQ(pavlune::testing::runTask(std::move(job)), 1);
    EXPECT_EQ(releases.after(1999ms), 0);
    EXPECT_EQ(releases.after(1ms), 1);
}

} // namespace
