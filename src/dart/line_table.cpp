#include "dart/line_table.h"

#include <algorithm>

namespace pavlune::dart {

LineTable::LineTable(QStringView text)
{
    const char16_t *begin = text.utf16();
    const qsizetype size = text.size();
    m_starts.reserve(static_cast<size_t>(size / 32) + 1);
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = begin[i];
        if (c > u'\r')
            continue;
        if (c == u'\n') {
            m_starts.push_back(static_cast<std::int32_t>(i + 1));
        } else if (c == u'\r') {
            if (i + 1 < size && begin[i + 1] == u'\n')
                ++i;
            m_starts.push_back(static_cast<std::int32_t>(i + 1));
        }
    }
}

LineColumn LineTable::location(std::int32_t offset) const
{
    if (offset < 0)
        offset = 0;
    // The last line start not after `offset`.
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const auto index = static_cast<int>(it - m_starts.begin()) - 1;
    return {index + 1, offset - m_starts[static_cast<size_t>(index)] + 1};
}

std::int32_t LineTable::lineStart(int line) const
{
    if (line < 1)
        return 0;
    if (line > lineCount())
        return m_starts.back();
    return m_starts[static_cast<size_t>(line - 1)];
}

} // namespace pavlune::dart
