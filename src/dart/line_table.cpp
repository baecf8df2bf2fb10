#include "dart/line_table.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pavlune::dart {

LineTable::LineTable(QStringView text)
{
    const char16_t *begin = text.utf16();
    const qsizetype size = text.size();
    m_starts.reserve(static_cast<size_t>(size / 32) + 1);
    qsizetype i = 0;
    while (i < size) {
#if defined(__SSE2__)
        // Eight code units at a time: the line feeds of a block are taken from its mask, and a
        // block with a carriage return goes on one unit at a time below.
        const __m128i newline = _mm_set1_epi16('\n');
        const __m128i carriageReturn = _mm_set1_epi16('\r');
        while (i + 8 <= size) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, carriageReturn)) != 0) {
                break;
            }
            // Two mask bits a code unit: one of each pair is kept.
            auto feeds =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, newline))) & 0x5555U;
            while (feeds != 0) {
                m_starts.push_back(static_cast<std::int32_t>(i + std::countr_zero(feeds) / 2 + 1));
                feeds &= feeds - 1;
            }
            i += 8;
        }
        const qsizetype blockEnd = std::min(size, i + 8);
#else
        const qsizetype blockEnd = size;
#endif
        for (; i < blockEnd; ++i) {
            const char16_t c = begin[i];
            if (c == u'\n') {
                m_starts.push_back(static_cast<std::int32_t>(i + 1));
            } else if (c == u'\r') {
                if (i + 1 < size && begin[i + 1] == u'\n') {
                    ++i;
                }
                m_starts.push_back(static_cast<std::int32_t>(i + 1));
            }
        }
    }
}

LineColumn LineTable::location(std::int32_t offset) const
{
    if (offset < 0) {
        offset = 0;
    }
    // The last line start not after `offset`.
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const auto index = static_cast<int>(it - m_starts.begin()) - 1;
    return {index + 1, offset - m_starts[static_cast<size_t>(index)] + 1};
}

std::int32_t LineTable::lineStart(int line) const
{
    if (line < 1) {
        return 0;
    }
    if (line > lineCount()) {
        return m_starts.back();
    }
    return m_starts[static_cast<size_t>(line - 1)];
}

} // namespace pavlune::dart
