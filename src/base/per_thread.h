#pragma once

#include <cstddef>
#include <memory>

namespace pavlune {

namespace detail {

/// The calling thread's object of the per-thread slot `slot`, or null when it has none yet.
void *threadObject(std::size_t slot);

/// Hands `object` to the calling thread as its object of `slot`, which had none: `destroy` runs
/// on it when the thread ends. Throws `std::bad_alloc`, and then `object` stays the caller's.
void adoptThreadObject(std::size_t slot, void *object, void (*destroy)(void *));

/// A slot no other `PerThread` uses.
std::size_t newThreadSlot();

} // namespace detail

/// One `T` per thread, made by the thread's first `get()` and destroyed when the thread ends:
/// the caches a thread keeps between calls.
///
/// Used in place of a `thread_local` object with a destructor, which the Windows build cannot
/// have: MinGW's runtime emulates thread-local storage and frees a thread's block of it before
/// the destructors of the `thread_local` objects inside it run, so each such destructor reads
/// freed memory (and frees what it finds there).
///
/// Every `PerThread` of the program shares one thread key, made while the program loads. Making
/// a key later could hang the program on Windows: MinGW's key table has one lock, which making a
/// key holds until no thread is running the key destructors of its end, and a thread that ends
/// runs them inside the loader's lock, where it can wait for that lock in turn. When the thread
/// ends, its objects are destroyed newest first; a destructor that asks another `PerThread` for
/// its object gets one, destroyed after it.
///
/// Meant to be a function-local `static`; it is never destroyed itself, as threads may still
/// end after the program's statics are gone.
template <typename T> class PerThread
{
public:
    PerThread() : m_slot(detail::newThreadSlot()) {}
    PerThread(const PerThread &) = delete;
    PerThread &operator=(const PerThread &) = delete;

    T &get()
    {
        if (void *existing = detail::threadObject(m_slot)) {
            return *static_cast<T *>(existing);
        }
        auto made = std::make_unique<T>();
        detail::adoptThreadObject(m_slot, made.get(), &destroy);
        return *made.release();
    }

private:
    static void destroy(void *object) { delete static_cast<T *>(object); }

    const std::size_t m_slot;
};

} // namespace pavlune
