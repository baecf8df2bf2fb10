/*
 * Hands a single turn from one UI-thread coroutine to the next, in the order they awaited. The
 * queue, each awaiter and each turn share one `Shared` block, so a turn outlives the queue safely.
 * Awaiters wait in a FIFO of raw pointers into suspended coroutine frames; ending a turn pops the
 * oldest, marks it granted and resumes it through the event loop. Closing the queue resumes all
 * waiters ungranted, so they get empty turns.
 */
#include "core/editor/turn_queue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace pavlune::core {

namespace {

// Resumes `handle` from the event loop, so that whoever hands a turn on finishes first.
void resumeLater(std::coroutine_handle<> handle)
{
    QCoreApplication *const app = QCoreApplication::instance();
    // Without an application instance no event loop exists, so the coroutine resumes at once.
    if (!app) {
        handle.resume();
        return;
    }
    // Queued to the application object, the resume runs only after the current code has returned
    // to the event loop.
    QMetaObject::invokeMethod(
        app, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace

TurnQueue::Turn::Turn(Turn &&other) noexcept : m_shared(std::move(other.m_shared)) {}

TurnQueue::Turn &TurnQueue::Turn::operator=(Turn &&other) noexcept
{
    if (this != &other) {
        end();
        m_shared = std::move(other.m_shared);
    }
    return *this;
}

TurnQueue::Turn::~Turn()
{
    end();
}

void TurnQueue::Turn::end()
{
    // Moving the pointer out first makes a second end, or the destructor after end, find nothing
    // and do nothing.
    const std::shared_ptr<Shared> shared = std::move(m_shared);
    m_shared.reset();
    if (!shared || shared->closed) {
        return;
    }
    if (shared->waiting.empty()) {
        shared->busy = false;
        return;
    }
    // The queue stays busy: the turn passes straight to the next job.
    Awaiter *const next = shared->waiting.front();
    shared->waiting.pop_front();
    next->m_granted = true;
    resumeLater(next->m_handle);
}

TurnQueue::TurnQueue() : m_shared(std::make_shared<Shared>()) {}

TurnQueue::~TurnQueue()
{
    // Closing first makes later awaits ready at once with empty turns and makes ending a held turn
    // do nothing.
    m_shared->closed = true;
    const std::deque<Awaiter *> waiting = std::move(m_shared->waiting);
    m_shared->waiting.clear();
    for (Awaiter *const awaiter : waiting) {
        awaiter->m_granted = false;
        resumeLater(awaiter->m_handle);
    }
}

TurnQueue::Awaiter TurnQueue::next()
{
    return Awaiter(m_shared);
}

bool TurnQueue::busy() const
{
    return m_shared->busy;
}

int TurnQueue::waiting() const
{
    return int(m_shared->waiting.size());
}

bool TurnQueue::Awaiter::await_ready()
{
    // A closed queue answers ready without a grant, giving an empty turn; a busy one suspends the
    // caller.
    if (m_shared->closed || m_shared->busy) {
        return m_shared->closed;
    }
    m_shared->busy = true;
    m_granted = true;
    return true;
}

void TurnQueue::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_handle = handle;
    // The back of the queue keeps first-come order.
    m_shared->waiting.push_back(this);
}

TurnQueue::Turn TurnQueue::Awaiter::await_resume()
{
    if (!m_granted) {
        return Turn();
    }
    return Turn(m_shared);
}

} // namespace pavlune::core
