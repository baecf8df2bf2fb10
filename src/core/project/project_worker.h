#pragma once

#include "base/refusal.h"
#include "platform/memory_release.h"
#include "platform/timer_source.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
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

/// Where a worker's job runs. The global pool's threads come and go, and each keeps its own
/// share of the memory the allocator was given back: jobs on whole texts that follow one another
/// on different threads leave a copy of their working memory on each. A lane is one thread that
/// lives as long as the application object, so what one of its jobs frees serves the next.
enum class WorkerLane {
    /// Any thread of the global pool: jobs of small data.
    Pool,
    /// Checking and formatting whole files.
    Formatting,
    /// A project's files: reading a project, and a save's reads, copies and writes.
    Files,
};

/// The pool that runs the jobs of `lane`: the global one for `WorkerLane::Pool`.
QThreadPool &workerPool(WorkerLane lane);

/// While it lives, the memory the allocator keeps freed is handed back to the system once the
/// editor has paused for `quiet`: no worker's job running and none ended, and no `noteActivity`,
/// within the last `quiet`. The edits of a long file are followed by such jobs (its formatting,
/// the save), so the pause after them is the editor's. `release` runs on a thread of the global
/// pool, never twice at once. The program's start-up makes one; at most one lives at a time, on
/// the thread that calls `runOnWorker` (the UI thread), and `timers` outlives it.
///
/// The pause is long: the UI thread's next edit finds its memory handed back too and takes fresh
/// pages for all of it (an edit inside a file of 8,000 classes about 35 ms more, once), a cost
/// to pay when the user comes back, not between the edits of a piece of work.
class IdleMemoryRelease
{
public:
    static constexpr std::chrono::milliseconds defaultQuiet{10000};

    explicit IdleMemoryRelease(platform::TimerSource &timers,
                               std::chrono::milliseconds quiet = defaultQuiet,
                               std::function<void()> release = platform::releaseFreedMemory);
    ~IdleMemoryRelease();
    IdleMemoryRelease(const IdleMemoryRelease &) = delete;
    IdleMemoryRelease &operator=(const IdleMemoryRelease &) = delete;

    /// Something happened on the UI thread (an edit, a change of the selection): the release
    /// waits until `quiet` after it.
    void noteActivity();

private:
    // Waits until `quiet` after the last activity, then releases.
    void arm(std::chrono::milliseconds delay);
    void onQuiet();

    platform::TimerSource &m_timers;
    std::chrono::milliseconds m_quiet;
    std::function<void()> m_release;
    qint64 m_lastActivity = 0;
    platform::TimerId m_pending = 0;
    std::shared_ptr<std::atomic<bool>> m_releasing;
};

/// Counts a worker's job as running while it lives (see `IdleMemoryRelease`).
class WorkerJobScope
{
public:
    WorkerJobScope();
    ~WorkerJobScope();
    WorkerJobScope(const WorkerJobScope &) = delete;
    WorkerJobScope &operator=(const WorkerJobScope &) = delete;
};

namespace detail {

// What a worker hands back: its value, or the exception it ended with.
template <typename T> struct WorkerOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
};

} // namespace detail

/// Runs `work` on a thread of `lane` and completes, on the calling thread, with its
/// value; an exception that `work` throws is thrown again here as it was (not wrapped), so
/// callers catch the same types as with a direct call; a job the pool drops ends in
/// `WorkerDroppedException`. `work` must share no mutable data with the caller: it gets its
/// inputs as values and hands its result back as a value.
template <typename F, typename T = std::invoke_result_t<const F &>>
QCoro::Task<T> runOnWorker(WorkerLane lane, F work)
{
    const WorkerJobScope job;
    QFuture<detail::WorkerOutcome<T>> future =
        QtConcurrent::run(&workerPool(lane), [work = std::move(work)] {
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

/// Runs `work` on a thread of the global pool, as `runOnWorker(WorkerLane::Pool, work)`.
template <typename F, typename T = std::invoke_result_t<const F &>>
QCoro::Task<T> runOnWorker(F work)
{
    return runOnWorker(WorkerLane::Pool, std::move(work));
}

} // namespace pavlune::core
