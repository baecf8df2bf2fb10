#include "base/per_thread.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace pavlune::detail {

namespace {

// The per-thread objects of one thread.
struct ThreadObjects
{
    // The object of each slot, or null.
    std::vector<void *> bySlot;
    // The slots that hold an object, in the order their objects were made, with their deleters.
    std::vector<std::pair<std::size_t, void (*)(void *)>> made;
};

void endThread(void *data);

// The key under which each thread keeps its `ThreadObjects`.
pthread_key_t threadKey()
{
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        if (pthread_key_create(&made, &endThread) != 0) {
            std::abort(); // no key while the program loads: nothing per thread could work
        }
        return made;
    }();
    return key;
}

// Made while the program (or the library holding it) loads, before any of its threads ends;
// the key of MinGW's emulated thread-local storage too, made on its first use.
thread_local int firstThreadLocal = 0;
[[maybe_unused]] const bool keysMadeOnLoad = (threadKey(), ++firstThreadLocal) != 0;

std::atomic<std::size_t> slotsGiven = 0;

ThreadObjects *currentObjects()
{
    return static_cast<ThreadObjects *>(pthread_getspecific(threadKey()));
}

void endThread(void *data)
{
    // MinGW's threads library calls here for a key set to null too.
    if (data == nullptr) {
        return;
    }
    auto *const objects = static_cast<ThreadObjects *>(data);
    // The threads library cleared the key before calling here: set again, a destructor that
    // asks for another object finds this thread's objects and adds to them.
    pthread_setspecific(threadKey(), objects);
    while (!objects->made.empty()) {
        const auto [slot, destroy] = objects->made.back();
        objects->made.pop_back();
        destroy(std::exchange(objects->bySlot[slot], nullptr));
    }
    pthread_setspecific(threadKey(), nullptr);
    delete objects;
}

} // namespace

void *threadObject(std::size_t slot)
{
    const ThreadObjects *const objects = currentObjects();
    return objects != nullptr && slot < objects->bySlot.size() ? objects->bySlot[slot] : nullptr;
}

void adoptThreadObject(std::size_t slot, void *object, void (*destroy)(void *))
{
    ThreadObjects *objects = currentObjects();
    if (objects == nullptr) {
        auto made = std::make_unique<ThreadObjects>();
        if (pthread_setspecific(threadKey(), made.get()) != 0) {
            throw std::bad_alloc();
        }
        objects = made.release();
    }
    if (objects->bySlot.size() <= slot) {
        objects->bySlot.resize(slot + 1, nullptr);
    }
    // Room first: once the object is listed, nothing may throw.
    objects->made.reserve(objects->made.size() + 1);
    objects->bySlot[slot] = object;
    objects->made.emplace_back(slot, destroy);
}

std::size_t newThreadSlot()
{
    return slotsGiven++;
}

} // namespace pavlune::detail
