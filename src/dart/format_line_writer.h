#pragma once

#include "dart/format_chunk.h"

#include <QString>

#include <map>
#include <span>
#include <utility>

namespace pavlune::dart::fmt {

/// The text of a laid-out run of chunks, its cost and where the selection markers landed.
struct LayoutResult
{
    QString text;
    int cost = 0;
    int selectionStart = -1;
    int selectionEnd = -1;
};

/// Lays out a list of chunks: cuts it at the hard breaks that can be solved apart, runs a
/// `LineSplitter` on each piece and writes the lines. Nested blocks are laid out by child
/// writers at the column where their block starts; those layouts are cached per block and
/// column because the splitter asks for them many times.
class LineWriter
{
public:
    using BlockCache = std::map<std::pair<const Chunk *, int>, LayoutResult>;

    LineWriter(ChunkArena &arena, const QString &lineEnding, int pageWidth,
               std::span<Chunk *const> chunks, int blockIndentation, BlockCache &cache);

    LayoutResult writeLines(bool isCompilationUnit);
    /// The layout of a block's children when the block starts a line at `column`.
    const LayoutResult &formatBlock(const Chunk *block, int column);

    int pageWidth() const { return m_pageWidth; }
    ChunkArena &arena() { return m_arena; }

private:
    int completeLine(std::size_t start, std::size_t end);
    void writeUnsplit(const Chunk *block);
    void writeChunk(const Chunk *chunk);

    ChunkArena &m_arena;
    QString m_lineEnding;
    int m_pageWidth;
    std::span<Chunk *const> m_chunks;
    int m_blockIndentation;
    BlockCache &m_cache;
    QString m_buffer;
    int m_selectionStart = -1;
    int m_selectionEnd = -1;
};

} // namespace pavlune::dart::fmt
