#pragma once

#include <QStringView>

#include <cstdint>
#include <vector>

namespace pavlune::dart {

/// 1-based line and column of a position; the column counts UTF-16 code units.
struct LineColumn
{
    int line = 1;
    int column = 1;
    friend bool operator==(const LineColumn &, const LineColumn &) = default;
};

/// Where each line of a text starts. "\n", "\r\n" and a lone "\r" each end a line.
class LineTable
{
public:
    LineTable() = default;
    explicit LineTable(QStringView text);

    /// Line and column of `offset` (0 <= offset <= text length).
    LineColumn location(std::int32_t offset) const;
    /// Offset of the first code unit of 1-based `line`.
    std::int32_t lineStart(int line) const;
    int lineCount() const { return static_cast<int>(m_starts.size()); }

private:
    std::vector<std::int32_t> m_starts{0};
};

} // namespace pavlune::dart
