#pragma once

#include "dart/format_chunk.h"
#include "dart/line_splitter.h"

#include <QString>

#include <map>
#include <span>
#include <utility>
#include <vector>

namespace pavlune::dart::fmt {

/// The text of a laid-out run of chunks, its cost and where the selection markers landed.
struct LayoutResult
{
    QString text;
    int cost = 0;
    int selectionStart = -1;
    int selectionEnd = -1;
    /// Offsets in the input of the tokens the layout leaves out on purpose (the `;` of an enum
    /// without members).
    std::vector<int> droppedTokens;
};

/// The text written so far by the line writers of one formatting run, with its cost and the
/// selection markers met.
struct LayoutOutput
{
    QString text;
    int cost = 0;
    int selectionStart = -1;
    int selectionEnd = -1;
};

/// The layout of a run of chunks without its text: where each of its pieces (the stretches
/// between the hard breaks that can be solved apart) splits, and the total cost.
struct BlockLayout
{
    std::vector<SplitSet> pieces;
    int cost = 0;
    /// The characters past the page width of the lines chosen.
    int overflow = 0;
};

/// Lays out a list of chunks: cuts it at the hard breaks that can be solved apart, runs a
/// `LineSplitter` on each piece and writes the lines. Nested blocks are laid out by child
/// writers at the column where their block starts; those layouts are cached per block and
/// column because the splitter asks for their costs many times. Text is written once, for the
/// layout chosen, straight into one output.
class LineWriter
{
public:
    using BlockCache = std::map<std::pair<const Chunk *, int>, BlockLayout>;

    LineWriter(ChunkArena &arena, const QString &lineEnding, int pageWidth,
               std::span<Chunk *const> chunks, int blockIndentation, BlockCache &cache);

    /// Lays out the chunks and appends their lines to `out`, which holds the lines of the
    /// chunks before them (a line break separates the two), or nothing.
    void writeLines(LayoutOutput &out);
    /// The cost of a block's children when the block starts a line at `column`.
    int blockCost(const Chunk *block, int column) { return layoutBlock(block, column).cost; }
    /// The characters of a block's children past the page width when the block starts a line
    /// at `column`, or 0 unless `setCountsBlockOverflow` turned the count on.
    int blockOverflow(const Chunk *block, int column)
    {
        return m_countsBlockOverflow ? layoutBlock(block, column).overflow : 0;
    }
    /// Whether a layout pays for the lines of its nested blocks that overflow (the tall style:
    /// a block argument that moves its body to the right can push the body's lines past the
    /// page). The overflow is then measured line by line, a text over several lines included.
    void setCountsBlockOverflow(bool enabled) { m_countsBlockOverflow = enabled; }
    bool measuresEachLine() const { return m_countsBlockOverflow; }

    int pageWidth() const { return m_pageWidth; }
    ChunkArena &arena() { return m_arena; }

private:
    using Output = LayoutOutput;

    const BlockLayout &layoutBlock(const Chunk *block, int column);
    /// Runs the splitter on every piece of the chunks.
    BlockLayout solve();
    /// Appends the text of the chunks laid out as `layout` (from `solve`) to `out`; the lines
    /// written start at `begin` in it (no line break before the first).
    void write(const BlockLayout &layout, Output &out, qsizetype begin);
    void writeUnsplit(const Chunk *block, Output &out);
    /// `inUnsplitBlock` leaves out the chunk's droppable trailing comma.
    static void writeChunk(const Chunk *chunk, Output &out, bool inUnsplitBlock = false);

    ChunkArena &m_arena;
    QString m_lineEnding;
    int m_pageWidth;
    std::span<Chunk *const> m_chunks;
    int m_blockIndentation;
    BlockCache &m_cache;
    bool m_countsBlockOverflow = false;
};

} // namespace pavlune::dart::fmt
