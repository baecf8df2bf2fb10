#include "base/per_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pavlune {
namespace {

// What the objects' destructors saw, in the order they ran.
std::mutex eventsMutex;
std::vector<std::string> events;

void note(std::string event)
{
    const std::lock_guard lock(eventsMutex);
    events.push_back(std::move(event));
}

struct Named
{
    std::string name;
    std::thread::id owner = std::this_thread::get_id();
    ~Named() { note(name + (owner == std::this_thread::get_id() ? "" : " elsewhere")); }
};

PerThread<Named> &firstCache()
{
    static PerThread<Named> cache;
    return cache;
}

PerThread<Named> &secondCache()
{
    static PerThread<Named> cache;
    return cache;
}

// Asks the first cache for its object while it is destroyed, as an arena destroyed inside one
// cache gives its chunks to another.
struct AsksWhileDestroyed
{
    ~AsksWhileDestroyed()
    {
        firstCache().get().name = "made while ending";
        note("asker");
    }
};

TEST(PerThread, EachThreadHasItsOwnObjectsDestroyedNewestFirstOnItself)
{
    events.clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            Named &first = firstCache().get();
            first.name = "first " + std::to_string(t);
            EXPECT_EQ(&firstCache().get(), &first);
            secondCache().get().name = "second " + std::to_string(t);
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    ASSERT_EQ(events.size(), 8U);
    for (int t = 0; t < 4; ++t) {
        const auto second = std::find(events.begin(), events.end(), "second " + std::to_string(t));
        const auto first = std::find(events.begin(), events.end(), "first " + std::to_string(t));
        ASSERT_NE(second, events.end());
        ASSERT_NE(first, events.end());
        EXPECT_LT(second, first) << "thread " << t;
    }
}

TEST(PerThread, AnObjectAskedForWhileTheThreadEndsIsDestroyedAfterTheAsker)
{
    static PerThread<AsksWhileDestroyed> askers;
    events.clear();
    std::thread([] {
        firstCache().get().name = "first";
        askers.get();
    }).join();
    // The asker goes first (newest) and finds the first cache's object still there.
    EXPECT_EQ(events, (std::vector<std::string>{"asker", "made while ending"}));

    events.clear();
    std::thread([] {
        askers.get();
        firstCache().get().name = "first";
    }).join();
    // The first cache's object goes first; the one the asker then makes is destroyed after it.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "asker", "made while ending"}));
}

TEST(PerThread, CachesMadeAfterManyOthersStillWork)
{
    std::vector<PerThread<int> *> caches;
    for (int i = 0; i < 300; ++i) {
        caches.push_back(new PerThread<int>); // never destroyed, as function-local statics
    }
    std::thread([&caches] {
        for (size_t i = 0; i < caches.size(); ++i) {
            caches[i]->get() = int(i);
        }
        for (size_t i = 0; i < caches.size(); ++i) {
            EXPECT_EQ(caches[i]->get(), int(i));
        }
    }).join();
    caches.back()->get() = 7;
    EXPECT_EQ(caches.back()->get(), 7);
    EXPECT_EQ(caches.front()->get(), 0); // made fresh on this thread
}

} // namespace
} // namespace pavlune
