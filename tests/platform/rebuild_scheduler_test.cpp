/*
 * Checks that RebuildScheduler folds any number of requests into one callback on the scheduler's
 * next frame. A request made during the callback waits for the frame after it, and destroying the
 * scheduler withdraws its queued frame. The last test puts it inside a QObject screen whose
 * Notifier selection asks for rebuilds, driven by QueuedFrameScheduler through the Qt event loop.
 */
#include "platform/manual_frame_scheduler.h"
#include "platform/queued_frame_scheduler.h"
#include "platform/rebuild_scheduler.h"

#include "base/notifier.h"
#include "base/select.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pavlune;
using namespace pavlune::platform;

TEST(RebuildScheduler, RunsOnceAfterTheFrameHoweverOftenAsked)
{
    // Zero requests must never rebuild; 1, 2 or 50 requests must rebuild exactly once.
    for (const int requests : {0, 1, 2, 50}) {
        SCOPED_TRACE(requests);
        ManualFrameScheduler frames;
        int rebuilds = 0;
        RebuildScheduler rebuild(frames, [&] { ++rebuilds; });
        for (int i = 0; i < requests; ++i) {
            rebuild.request();
        }
        EXPECT_EQ(rebuilds, 0);
        EXPECT_EQ(rebuild.isPending(), requests > 0);
        frames.runFrame();
        EXPECT_EQ(rebuilds, requests > 0 ? 1 : 0);
        EXPECT_FALSE(rebuild.isPending());
        // A second frame with no new request leaves the count where it was.
        frames.runFrame();
        EXPECT_EQ(rebuilds, requests > 0 ? 1 : 0);
    }
}

TEST(RebuildScheduler, ARequestDuringTheRebuildWaitsForTheFollowingFrame)
{
    ManualFrameScheduler frames;
    int rebuilds = 0;
    std::unique_ptr<RebuildScheduler> rebuild;
    // rebuild is declared before it is assigned, so the callback can reach the scheduler through
    // the captured unique_ptr.
    rebuild = std::make_unique<RebuildScheduler>(frames, [&] {
        if (++rebuilds == 1) {
            rebuild->request();
        }
    });
    rebuild->request();
    frames.runFrame();
    EXPECT_EQ(rebuilds, 1);
    // The request from inside the first rebuild is still pending after that frame, not run in it.
    EXPECT_TRUE(rebuild->isPending());
    frames.runFrame();
    EXPECT_EQ(rebuilds, 2);
    EXPECT_FALSE(rebuild->isPending());
}

TEST(RebuildScheduler, NoRebuildAfterItsOwnerDied)
{
    ManualFrameScheduler frames;
    int rebuilds = 0;
    auto rebuild = std::make_unique<RebuildScheduler>(frames, [&] { ++rebuilds; });
    rebuild->request();
    rebuild.reset();
    // Resetting the scheduler leaves no frame queued, so the next frame runs nothing.
    EXPECT_EQ(frames.pendingCount(), 0);
    frames.runFrame();
    EXPECT_EQ(rebuilds, 0);
}

namespace {

struct Counter
{
    int count = 0;
    int other = 0;
    bool operator==(const Counter &) const = default;
};

class CounterNotifier : public Notifier<Counter>
{
public:
    using Notifier<Counter>::set;
};

// A screen as the later ones are built: a selection asks for a rebuild, which reads the state.
class Screen : public QObject
{
public:
    // m_rebuild is built in the initializer list before the body calls select, whose callback uses
    // it. The rebuild reads counter.state() when it runs, not when it is requested.
    Screen(CounterNotifier &counter, FrameScheduler &frames, std::vector<int> &built)
        : m_rebuild(frames, [this, &counter, &built] { built.push_back(counter.state().count); })
    {
        select(counter, this, &Counter::count, [this] { m_rebuild.request(); });
    }

private:
    RebuildScheduler m_rebuild;
};

} // namespace

TEST(RebuildScheduler, AScreenRebuildsOncePerTurnFromItsSelectionAndNotAfterItDied)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QueuedFrameScheduler frames;
    CounterNotifier counter;
    std::vector<int> built;
    auto screen = std::make_unique<Screen>(counter, frames, built);

    // Three changes of count in one turn make one rebuild, which reads the latest value, 3.
    counter.set({1, 0});
    counter.set({2, 0});
    counter.set({3, 0});
    counter.set({3, 7}); // not selected
    EXPECT_TRUE(built.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(built, (std::vector<int>{3}));

    // Only `other` changes here, so nothing is requested and nothing is built.
    counter.set({3, 8});
    QCoreApplication::processEvents();
    EXPECT_EQ(built, (std::vector<int>{3}));

    counter.set({4, 8});
    // A selected change is queued, then the screen dies before the event loop runs, so no rebuild
    // follows.
    screen.reset();
    counter.set({5, 8});
    QCoreApplication::processEvents();
    EXPECT_EQ(built, (std::vector<int>{3}));
}
