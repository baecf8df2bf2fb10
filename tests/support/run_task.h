#pragma once

// Runs a coroutine to its end on a nested event loop and hands back its result, or throws what
// it threw (platform::runToEnd), failing the test when it does not end in time.

#include "platform/run_to_end.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pavlune::testing {

/// Runs `task` to its end and gives its result, or rethrows its exception. `guard` is wall time,
/// only there so that a broken test fails instead of hanging: a task still running when it runs
/// out fails the test and ends the program, since the task may still refer to the caller's
/// objects.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds guard = std::chrono::seconds(60))
{
    return platform::runToEnd(std::move(task), guard, [guard] {
        ADD_FAILURE() << "a task did not end within " << guard.count() << " ms";
    });
}

} // namespace pavlune::testing
