// The per-thread caches of the editor (base/per_thread.h) as the Windows build runs them:
//  - many threads each fill their own object and end; every object must reach its destructor
//    whole, on its own thread, once (a thread_local object with a destructor fails this with
//    MinGW: its storage is freed before the destructor runs);
//  - caches first used while threads of Windows' own making end (as a pool's idle threads do)
//    must not hang: such a thread runs its end inside the loader's lock, and a cache that made
//    a thread key of its own then could wait for it forever.
#include "check.h"

#include "base/per_thread.h"

#include <windows.h>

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

    // Threads made by Windows (as Qt makes its threads) fill a cache and end, while this thread
    // first uses new caches, again and again. A watchdog ends the check if that hangs.
    HANDLE watchdog = CreateThread(
        nullptr, 0,
        [](void *) -> DWORD {
            Sleep(120000);
            std::printf("FAIL caches first used while threads end do not hang (still waiting)\n");
            std::fflush(stdout);
            ExitProcess(1);
        },
        nullptr, 0, nullptr);
    constexpr int endingRounds = 40;
    const int wholeBefore = destroyedWhole;
    for (int round = 0; round < endingRounds; ++round) {
        std::vector<HANDLE> ending;
        for (int t = 0; t < threadsPerRound; ++t) {
            ending.push_back(CreateThread(
                nullptr, 0,
                [](void *value) -> DWORD {
                    for (std::size_t i = 0; i < valuesPerThread; ++i) {
                        record().values.push_back(reinterpret_cast<std::size_t>(value));
                    }
                    return 0;
                },
                reinterpret_cast<void *>(std::size_t(round)), 0, nullptr));
        }
        for (int fresh = 0; fresh < 4; ++fresh) {
            // Never destroyed, as the program's own (function-local statics) are not.
            auto *cache = new pavlune::PerThread<std::vector<int>>;
            cache->get().push_back(fresh);
        }
        WaitForMultipleObjects(DWORD(ending.size()), ending.data(), TRUE, INFINITE);
        for (HANDLE thread : ending) {
            CloseHandle(thread);
        }
    }
    TerminateThread(watchdog, 0);
    CloseHandle(watchdog);
    check(destroyedWhole - wholeBefore == endingRounds * threadsPerRound,
          "caches first used while threads of Windows' making end do not hang, and those "
          "threads' objects reach their destructors whole");
    return pavlune::testing::checkResult("per_thread_check");
}
