#pragma once

// Runs a piece of work on a thread whose stack is as small as the main thread's on Windows
// (1 MB), so that a recursion that would only fail there fails in the tests too: a walk that
// overflows it crashes the test program instead of passing on Linux's 8 MB stack.

#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace pavlune::testing {

inline constexpr unsigned kWindowsMainStackBytes = 1024 * 1024;

/// Calls `work` on a new thread with a stack of `stackBytes` and waits for it; hands back what
/// `work` returned, or throws what it threw.
template <typename F> auto onSmallStack(F &&work, unsigned stackBytes = kWindowsMainStackBytes)
{
    using Result = std::invoke_result_t<F &>;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                result.emplace(work());
            }
        } catch (...) {
            error = std::current_exception();
        }
    }));
    thread->setStackSize(stackBytes);
    thread->start();
    thread->wait();
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<Result>) {
        return std::move(*result);
    }
}

} // namespace pavlune::testing
