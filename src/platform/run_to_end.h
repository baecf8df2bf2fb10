#pragma once

// Runs a coroutine to its end on a nested event loop, for programs without a window (developer
// tools) and for tests: the editor itself never nests event loops. QCoro::waitFor keeps a
// coroutine's exception to itself and then never returns; this rethrows it. The calling thread
// needs a QCoreApplication.

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace pavlune::platform {

/// Runs `task` to its end and gives its result, or rethrows its exception. With a `guard` (wall
/// time), a task still running when it runs out calls `timedOut`, which must not return: the
/// task may still refer to the caller's objects.
template <typename T, typename TimedOut>
T runToEnd(QCoro::Task<T> task, std::optional<std::chrono::milliseconds> guard, TimedOut &&timedOut)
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
        if (guard) {
            QTimer::singleShot(*guard, &loop, &QEventLoop::quit);
        }
        loop.exec();
    }
    if (!done) {
        std::forward<TimedOut>(timedOut)();
        std::terminate();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

/// Runs `task` to its end, however long it takes.
template <typename T> T runToEnd(QCoro::Task<T> task)
{
    return runToEnd(std::move(task), std::nullopt, [] {});
}

} // namespace pavlune::platform
