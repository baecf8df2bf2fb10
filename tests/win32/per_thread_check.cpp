// The per-thread caches of the editor (base/per_thread.h) as the Windows build runs them: many
// threads each fill their own object and end; every object must reach its destructor whole, on
// its own thread, once. (A thread_local object with a destructor fails this with MinGW: its
// storage is freed before the destructor runs.)
#include "check.h"

#include "base/per_thread.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t valuesPerThread = 4096;

std::atomic<int> destroyedWhole = 0;
std::atomic<int> destroyedBroken = 0;
std::atomic<int> destroyedElsewhere = 0;

struct Record
{
    std::thread::id owner = std::this_thread::get_id();
    std::vector<std::size_t> values;

    ~Record()
    {
        const bool whole = values.size() == valuesPerThread &&
                           std::all_of(values.begin(), values.end(),
                                       [this](std::size_t value) { return value == values[0]; });
        (whole ? destroyedWhole : destroyedBroken)++;
        if (owner != std::this_thread::get_id()) {
            destroyedElsewhere++;
        }
    }
};

Record &record()
{
    static pavlune::PerThread<Record> records;
    return records.get();
}

} // namespace

int main()
{
    using pavlune::testing::check;
    constexpr int rounds = 4;
    constexpr int threadsPerRound = 8;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::thread> threads;
        for (int t = 0; t < threadsPerRound; ++t) {
            threads.emplace_back([value = std::size_t(round * threadsPerRound + t)] {
                for (std::size_t i = 0; i < valuesPerThread; ++i) {
                    record().values.push_back(value);
                }
            });
        }
        for (std::thread &thread : threads) {
            thread.join();
        }
    }
    std::printf("destroyed whole %d, broken %d, on another thread %d\n", destroyedWhole.load(),
                destroyedBroken.load(), destroyedElsewhere.load());
    check(destroyedWhole == rounds * threadsPerRound,
          "every thread's object reaches its destructor whole when the thread ends");
    check(destroyedBroken == 0 && destroyedElsewhere == 0,
          "no object is destroyed broken, twice or on another thread");
    return pavlune::testing::checkResult("per_thread_check");
}
