/*
 * Turns a list of chunks into text in two passes. solve cuts the list into pieces at chunks that
 * can divide, has a LineSplitter choose the splits of each piece, and sums their cost and
 * overflow. write then walks the same pieces with those split sets and appends text, indents and
 * line endings to one output. Nested blocks are laid out by child writers at the column where the
 * block starts, through the shared cache, so the splitter's queries and the final write reuse one
 * layout per block and column.
 */
#include "dart/format_line_writer.h"

namespace pavlune::dart::fmt {

LineWriter::LineWriter(ChunkArena &arena, const QString &lineEnding, int pageWidth,
                       std::span<Chunk *const> chunks, int blockIndentation, BlockCache &cache)
    : m_arena(arena), m_lineEnding(lineEnding), m_pageWidth(pageWidth), m_chunks(chunks),
      m_blockIndentation(blockIndentation), m_cache(cache)
{
}

// Solves a block's children once per column with a child writer that indents to that column and
// counts overflow as this writer does. The returned reference points into the shared std::map,
// whose elements keep their addresses when later entries are added.
const BlockLayout &LineWriter::layoutBlock(const Chunk *block, int column)
{
    const auto key = std::make_pair(block, column);
    auto found = m_cache.find(key);
    if (found != m_cache.end()) {
        return found->second;
    }
    LineWriter child(m_arena, m_lineEnding, m_pageWidth, block->children, column, m_cache);
    child.m_countsBlockOverflow = m_countsBlockOverflow;
    BlockLayout layout = child.solve();
    return m_cache.emplace(key, std::move(layout)).first->second;
}

void LineWriter::writeLines(LayoutOutput &out)
{
    const BlockLayout layout = solve();
    write(layout, out, 0);
    out.cost += layout.cost;
}

BlockLayout LineWriter::solve()
{
    BlockLayout layout;
    const auto solvePiece = [&](std::size_t start, std::size_t end) {
        LineSplitter splitter(*this, m_chunks.subspan(start, end - start), m_blockIndentation);
        layout.pieces.push_back(splitter.apply());
        layout.cost += layout.pieces.back().cost;
        layout.overflow += layout.pieces.back().overflow;
    };
    // A dividing chunk ends the piece before it and opens the next one. For example, canDivide at
    // 3 and 7 out of 10 chunks gives pieces [0,3), [3,7) and [7,10), and a dividing chunk 0 yields
    // an empty first piece. write cuts at the same points, which keeps pieces[k] matched to the
    // k-th stretch.
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        if (!m_chunks[i]->canDivide) {
            continue;
        }
        solvePiece(start, i);
        start = i;
    }
    if (start < m_chunks.size()) {
        solvePiece(start, m_chunks.size());
    }
    return layout;
}

void LineWriter::write(const BlockLayout &layout, Output &out, qsizetype begin)
{
    std::size_t piece = 0;
    // Takes the split sets in order, so the pieces must be visited exactly as solve cut them.
    const auto writePiece = [&](std::size_t start, std::size_t end) {
        const SplitSet &splits = layout.pieces[piece++];
        const auto line = m_chunks.subspan(start, end - start);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Chunk *chunk = line[i];
            const bool split = splits.shouldSplitAt(i);
            // A block's children come before the chunk's own split and text. They are written
            // inline when the chunk is unsplit; otherwise they follow a line ending and are
            // written by a child writer whose begin is the current end, so it adds no line ending
            // of its own.
            if (chunk->isBlock) {
                if (!split) {
                    writeUnsplit(chunk, out);
                } else {
                    out.text += m_lineEnding;
                    const int column = splits.columns[i];
                    LineWriter child(m_arena, m_lineEnding, m_pageWidth, chunk->children, column,
                                     m_cache);
                    child.write(layoutBlock(chunk, column), out, out.text.size());
                }
            }
            if (split) {
                // No newline before the very first line of the output or of a block: the
                // block's newline was written before its contents.
                if (out.text.size() > begin) {
                    out.text += m_lineEnding;
                    if (chunk->isDouble) {
                        out.text += m_lineEnding;
                    }
                }
                out.text += QString(splits.columns[i], u' ');
            } else if (chunk->spaceWhenUnsplit) {
                out.text += u' ';
            }
            // The droppable comma is left out only when the commaSplit chunk lies later in this
            // piece and stays unsplit; when it is not found here, the comma is kept.
            bool dropComma = false;
            if (chunk->commaSplit) {
                // The split that shows the comma; outside this piece it is a hard break.
                for (std::size_t j = i + 1; j < line.size(); ++j) {
                    if (line[j] == chunk->commaSplit) {
                        dropComma = !splits.shouldSplitAt(j);
                        break;
                    }
                }
            }
            writeChunk(chunk, out, dropComma);
        }
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        if (!m_chunks[i]->canDivide) {
            continue;
        }
        writePiece(start, i);
        start = i;
    }
    if (start < m_chunks.size()) {
        writePiece(start, m_chunks.size());
    }
}

void LineWriter::writeUnsplit(const Chunk *block, Output &out)
{
    for (const Chunk *chunk : block->children) {
        if (chunk->spaceWhenUnsplit) {
            out.text += u' ';
        }
        if (chunk->isBlock) {
            writeUnsplit(chunk, out);
        }
        writeChunk(chunk, out, true);
    }
}

void LineWriter::writeChunk(const Chunk *chunk, Output &out, bool inUnsplitBlock)
{
    // Selection offsets past the dropped comma move back by one. With text `a,b` and the comma at
    // 1, offset 2 lands at the output length plus 1, while offset 1 stays where it is.
    const int comma = inUnsplitBlock ? chunk->droppableCommaAt : -1;
    const auto position = [&](int offset) {
        return int(out.text.size()) + offset - (comma >= 0 && offset > comma ? 1 : 0);
    };
    if (chunk->selectionStart >= 0) {
        out.selectionStart = position(chunk->selectionStart);
    }
    if (chunk->selectionEnd >= 0) {
        out.selectionEnd = position(chunk->selectionEnd);
    }
    if (comma < 0) {
        out.text += chunk->text;
        return;
    }
    out.text += QStringView(chunk->text).left(comma);
    out.text += QStringView(chunk->text).mid(comma + 1);
}

} // namespace pavlune::dart::fmt
