#pragma once

#include "base/refusal.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace pavlune::core {

/// The worker pool dropped a job before running it (it refuses work while the application
/// object goes away).
class WorkerDroppedException : public Refusal
{
public:
    WorkerDroppedException()
        : Refusal(QStringLiteral("O trabalho em segundo plano foi interrompido antes de terminar."))
    {
    }
};

namespace detail {

// What a worker hands back: its value, or the exception it ended with.
template <typename T> struct WorkerOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
};

} // namespace detail

/// Runs `work` on a thread of the global pool and completes, on the calling thread, with its
/// value; an exception that `work` throws is thrown again here as it was (not wrapped), so
/// callers catch the same types as with a direct call; a job the pool drops ends in
/// `WorkerDroppedException`. `work` must share no mutable data with the caller: it gets its
/// inputs as values and hands its result back as a value.
template <typename F, typename T = std::invoke_result_t<const F &>>
QCoro::Task<T> runOnWorker(F work)
{
    QFuture<detail::WorkerOutcome<T>> future = QtConcurrent::run([work = std::move(work)] {
        detail::WorkerOutcome<T> outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    // Awaited as a future without a value: awaiting the typed one reads its result, and a future
    // the pool cancelled (it refuses work while the application object goes away) has none.
    co_await QFuture<void>(future);
    if (future.isCanceled() || future.resultCount() == 0) {
        throw WorkerDroppedException();
    }
    detail::WorkerOutcome<T> outcome = future.result();
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    co_return std::move(*outcome.value);
}

} // namespace pavlune::core
