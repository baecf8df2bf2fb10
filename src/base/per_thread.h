#pragma once

#include <pthread.h>

#include <memory>
#include <new>
#include <system_error>

namespace pavlune {

/// One `T` per thread, made by the thread's first `get()` and destroyed when the thread ends:
/// the caches a thread keeps between calls.
///
/// Used in place of a `thread_local` object with a destructor, which the Windows build cannot
/// have: MinGW's runtime emulates thread-local storage and frees a thread's block of it before
/// the destructors of the `thread_local` objects inside it run, so each such destructor reads
/// freed memory (and frees what it finds there). Here the object lives on the heap, reached
/// through a thread key, whose destructor is handed the object itself. A destructor that asks
/// another `PerThread` for its object while the thread ends gets one, destroyed after it.
///
/// Meant to be a function-local `static`; it is never destroyed itself, as threads may still
/// end after the program's statics are gone.
template <typename T> class PerThread
{
public:
    PerThread()
    {
        if (const int error = pthread_key_create(&m_key, &destroy); error != 0) {
            throw std::system_error(error, std::generic_category(), "pthread_key_create");
        }
    }
    PerThread(const PerThread &) = delete;
    PerThread &operator=(const PerThread &) = delete;

    T &get()
    {
        if (void *existing = pthread_getspecific(m_key)) {
            return *static_cast<T *>(existing);
        }
        auto made = std::make_unique<T>();
        if (pthread_setspecific(m_key, made.get()) != 0) {
            throw std::bad_alloc();
        }
        return *made.release();
    }

private:
    static void destroy(void *object) { delete static_cast<T *>(object); }

    pthread_key_t m_key{};
};

} // namespace pavlune
