#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace pavlune::dart {

/// A bump allocator for objects that live exactly as long as the arena. Objects are never
/// freed singly and their destructors never run, so only trivially destructible types may
/// live here (the syntax tree's nodes, arrays of node pointers and synthetic tokens).
/// Not thread-safe: one arena belongs to one parse.
class Arena {
public:
    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    Arena(Arena &&) noexcept = default;
    Arena &operator=(Arena &&) noexcept = default;

    void *allocate(std::size_t size, std::size_t align)
    {
        std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(m_cursor) + (align - 1)) &
                           ~static_cast<std::uintptr_t>(align - 1);
        if (m_cursor == nullptr || p + size > reinterpret_cast<std::uintptr_t>(m_limit)) {
            grow(size + align);
            p = (reinterpret_cast<std::uintptr_t>(m_cursor) + (align - 1)) &
                ~static_cast<std::uintptr_t>(align - 1);
        }
        m_cursor = reinterpret_cast<char *>(p + size);
        return reinterpret_cast<void *>(p);
    }

    template <typename T, typename... Args> T *make(Args &&...args)
    {
        static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
        return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    /// An uninitialised array of `count` trivially copyable values.
    template <typename T> T *makeArray(std::size_t count)
    {
        static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
        if (count == 0)
            return nullptr;
        return static_cast<T *>(allocate(sizeof(T) * count, alignof(T)));
    }

    /// Bytes reserved from the system so far.
    std::size_t reserved() const { return m_reserved; }

private:
    struct Free {
        void operator()(char *p) const { std::free(p); }
    };

    void grow(std::size_t atLeast)
    {
        std::size_t size = m_nextChunk;
        if (size < atLeast)
            size = atLeast;
        if (m_nextChunk < (std::size_t(1) << 22))
            m_nextChunk *= 2;
        char *chunk = static_cast<char *>(std::malloc(size));
        if (chunk == nullptr)
            throw std::bad_alloc();
        m_chunks.emplace_back(chunk);
        m_cursor = chunk;
        m_limit = chunk + size;
        m_reserved += size;
    }

    std::vector<std::unique_ptr<char, Free>> m_chunks;
    char *m_cursor = nullptr;
    char *m_limit = nullptr;
    std::size_t m_nextChunk = 16 * 1024;
    std::size_t m_reserved = 0;
};

} // namespace pavlune::dart
