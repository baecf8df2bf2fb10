#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

namespace pavlune::dart {

/// A bump allocator for objects that live exactly as long as the arena. Objects are never
/// freed singly and their destructors never run, so only trivially destructible types may
/// live here (the syntax tree's nodes, arrays of node pointers and synthetic tokens).
/// Not thread-safe: one arena belongs to one parse.
class Arena
{
public:
    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;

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
        if (count == 0) {
            return nullptr;
        }
        return static_cast<T *>(allocate(sizeof(T) * count, alignof(T)));
    }

    /// Bytes reserved from the system so far.
    std::size_t reserved() const { return m_reserved; }

    /// Size of the standard chunk; larger requests get a chunk of their own.
    static constexpr std::size_t kChunkSize = 64 * 1024;

    ~Arena();

private:
    struct Chunk
    {
        char *data;
        bool standard;
    };

    void grow(std::size_t atLeast);

    std::vector<Chunk> m_chunks;
    char *m_cursor = nullptr;
    char *m_limit = nullptr;
    std::size_t m_reserved = 0;
};

} // namespace pavlune::dart
