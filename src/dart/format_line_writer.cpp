#include "dart/format_line_writer.h"

#include "dart/line_splitter.h"

namespace pavlune::dart::fmt {

LineWriter::LineWriter(ChunkArena &arena, const QString &lineEnding, int pageWidth,
                       std::span<Chunk *const> chunks, int blockIndentation, BlockCache &cache)
    : m_arena(arena), m_lineEnding(lineEnding), m_pageWidth(pageWidth), m_chunks(chunks),
      m_blockIndentation(blockIndentation), m_cache(cache)
{
}

const LayoutResult &LineWriter::formatBlock(const Chunk *block, int column)
{
    const auto key = std::make_pair(block, column);
    auto found = m_cache.find(key);
    if (found != m_cache.end())
        return found->second;
    LineWriter child(m_arena, m_lineEnding, m_pageWidth, block->children, column, m_cache);
    LayoutResult result = child.writeLines(false);
    return m_cache.emplace(key, std::move(result)).first->second;
}

LayoutResult LineWriter::writeLines(bool isCompilationUnit)
{
    int totalCost = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        if (!m_chunks[i]->canDivide)
            continue;
        totalCost += completeLine(start, i);
        start = i;
    }
    if (start < m_chunks.size())
        totalCost += completeLine(start, m_chunks.size());
    if (isCompilationUnit)
        m_buffer += m_lineEnding;
    return {m_buffer, totalCost, m_selectionStart, m_selectionEnd};
}

int LineWriter::completeLine(std::size_t start, std::size_t end)
{
    const auto line = m_chunks.subspan(start, end - start);
    LineSplitter splitter(*this, line, m_blockIndentation);
    const SplitSet splits = splitter.apply();

    for (std::size_t i = 0; i < line.size(); ++i) {
        const Chunk *chunk = line[i];
        const bool split = splits.shouldSplitAt(i);
        if (chunk->isBlock) {
            if (!split) {
                writeUnsplit(chunk);
            } else {
                m_buffer += m_lineEnding;
                const LayoutResult &block = formatBlock(chunk, splits.columns[i]);
                if (block.selectionStart >= 0)
                    m_selectionStart = int(m_buffer.size()) + block.selectionStart;
                if (block.selectionEnd >= 0)
                    m_selectionEnd = int(m_buffer.size()) + block.selectionEnd;
                m_buffer += block.text;
            }
        }
        if (split) {
            // No newline before the very first line of the output or of a block: the block's
            // newline was written before its contents.
            if (!m_buffer.isEmpty()) {
                m_buffer += m_lineEnding;
                if (chunk->isDouble)
                    m_buffer += m_lineEnding;
            }
            m_buffer += QString(splits.columns[i], u' ');
        } else if (chunk->spaceWhenUnsplit) {
            m_buffer += u' ';
        }
        writeChunk(chunk);
    }
    return splits.cost;
}

void LineWriter::writeUnsplit(const Chunk *block)
{
    for (const Chunk *chunk : block->children) {
        if (chunk->spaceWhenUnsplit)
            m_buffer += u' ';
        if (chunk->isBlock)
            writeUnsplit(chunk);
        writeChunk(chunk);
    }
}

void LineWriter::writeChunk(const Chunk *chunk)
{
    if (chunk->selectionStart >= 0)
        m_selectionStart = int(m_buffer.size()) + chunk->selectionStart;
    if (chunk->selectionEnd >= 0)
        m_selectionEnd = int(m_buffer.size()) + chunk->selectionEnd;
    m_buffer += chunk->text;
}

} // namespace pavlune::dart::fmt
