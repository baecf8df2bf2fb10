#include "dart/arena.h"

#include "base/per_thread.h"

namespace pavlune::dart {

namespace {

/// Standard chunks freed by this thread's arenas, kept for its next parse. Returning them to
/// the C library after every parse made it give the pages back to the kernel and fault them
/// in again on the next parse, which cost more than the parse itself. The cache belongs to
/// one thread, so no lock is needed; it holds at most `kMaxCached` chunks.
class ChunkCache
{
public:
    static constexpr std::size_t kMaxCached = 256; // 16 MB

    ~ChunkCache()
    {
        for (char *chunk : m_free) {
            std::free(chunk);
        }
    }

    char *take()
    {
        if (m_free.empty()) {
            return static_cast<char *>(std::malloc(Arena::kChunkSize));
        }
        char *chunk = m_free.back();
        m_free.pop_back();
        return chunk;
    }

    void give(char *chunk)
    {
        if (m_free.size() < kMaxCached) {
            m_free.push_back(chunk);
        } else {
            std::free(chunk);
        }
    }

private:
    std::vector<char *> m_free;
};

ChunkCache &chunkCache()
{
    static PerThread<ChunkCache> caches;
    return caches.get();
}

} // namespace

Arena::~Arena()
{
    ChunkCache &cache = chunkCache();
    for (const Chunk &chunk : m_chunks) {
        if (chunk.standard) {
            cache.give(chunk.data);
        } else {
            std::free(chunk.data);
        }
    }
}

void Arena::grow(std::size_t atLeast)
{
    const bool standard = atLeast <= kChunkSize;
    const std::size_t size = standard ? kChunkSize : atLeast;
    char *chunk = standard ? chunkCache().take() : static_cast<char *>(std::malloc(size));
    if (chunk == nullptr) {
        throw std::bad_alloc();
    }
    m_chunks.push_back(Chunk{chunk, standard});
    m_cursor = chunk;
    m_limit = chunk + size;
    m_reserved += size;
}

} // namespace pavlune::dart
