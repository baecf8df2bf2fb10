#pragma once

#include <coroutine>
#include <deque>
#include <memory>

namespace pavlune::core {

/// Lets asynchronous jobs on the UI thread run one at a time, in the order they asked.
///
///     TurnQueue::Turn turn = co_await queue.next();
///     if (!turn) co_return;          // the queue went away while this job waited
///     ...                            // runs alone until `turn` ends
///
/// A job that asks while no turn is held gets its turn at once, without suspending. Ending a
/// turn (`end`, or destroying it) hands the queue to the job that has waited longest; that job
/// resumes from the event loop, never from within the code that ended the turn. Destroying
/// the queue wakes every waiting job, again from the event loop, with an empty turn; a turn
/// still held then ends harmlessly.
class TurnQueue
{
    struct Shared;
    class Awaiter;

public:
    class Turn
    {
    public:
        Turn() = default;
        Turn(Turn &&other) noexcept;
        Turn &operator=(Turn &&other) noexcept;
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn();

        /// False for the empty turn of a queue that went away.
        explicit operator bool() const { return bool(m_shared); }

        /// Hands the queue on; the turn becomes empty.
        void end();

    private:
        friend class Awaiter;
        explicit Turn(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

        std::shared_ptr<Shared> m_shared;
    };

    TurnQueue();
    ~TurnQueue();
    TurnQueue(const TurnQueue &) = delete;
    TurnQueue &operator=(const TurnQueue &) = delete;

    /// Awaiting it gives the turn once every job that asked before has ended its turn.
    Awaiter next();

    /// A turn is held now.
    bool busy() const;
    /// Jobs waiting for their turn.
    int waiting() const;

private:
    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        Turn await_resume();

    private:
        friend class TurnQueue;
        friend class Turn;
        std::shared_ptr<Shared> m_shared;
        std::coroutine_handle<> m_handle;
        bool m_granted = false;
    };

    struct Shared
    {
        bool busy = false;
        bool closed = false;
        // The awaiters live in the frames of their suspended coroutines.
        std::deque<Awaiter *> waiting;
    };

    std::shared_ptr<Shared> m_shared;
};

} // namespace pavlune::core
