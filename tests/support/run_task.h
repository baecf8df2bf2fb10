#pragma once

// Runs a coroutine to its end on a nested event loop and hands back its result, or throws what
// it threw (QCoro::waitFor keeps a coroutine's exception to itself and then never returns). The
// calling thread needs a QCoreApplication.

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>

namespace pavlune::testing {

/// Runs `task` to its end and gives its result, or rethrows its exception. `guard` is wall time,
/// only there so that a broken test fails instead of hanging: a task still running when it runs
/// out fails the test and ends the program, since the task may still refer to the caller's
/// objects.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds guard = std::chrono::seconds(60))
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    const auto drive = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
            } else {
                result.emplace(co_await std::move(task));
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<> driving = drive();
    if (!done) {
        QTimer::singleShot(guard, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done) {
        ADD_FAILURE() << "a task did not end within " << guard.count() << " ms";
        std::terminate();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

} // namespace pavlune::testing
