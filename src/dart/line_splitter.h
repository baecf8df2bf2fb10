#pragma once

#include "dart/format_chunk.h"

#include <span>
#include <vector>

namespace pavlune::dart::fmt {

class LineWriter;

/// Where a line splitter breaks: the column of every chunk that starts a new line (-1 for the
/// chunks that stay on the previous line), and the cost of that choice.
struct SplitSet
{
    std::vector<int> columns;
    int cost = 0;
    /// The characters past the page width, nested blocks included where they count.
    int overflow = 0;
    bool shouldSplitAt(std::size_t index) const
    {
        return index < columns.size() && columns[index] != -1;
    }
};

/// Chooses values for the rules of one run of chunks (from one hard break to the next that can
/// be laid out on its own) so that the lines fit the page at the lowest cost.
///
/// It is a best-first search over partial bindings of rule values: a state binds some rules and
/// treats the rest as unsplit; states are explored cheapest first, and a state is expanded by
/// trying every split value of the unbound rules that sit on its first overlong line. The first
/// state that fits wins; when none fits within the attempt budget, the state with the fewest
/// overflowing characters (then the lowest cost) wins.
class LineSplitter
{
public:
    LineSplitter(LineWriter &writer, std::span<Chunk *const> chunks, int blockIndentation);
    SplitSet apply();

private:
    friend class SolveState;
    friend class SolveStateQueue;

    LineWriter &m_writer;
    std::span<Chunk *const> m_chunks;
    std::vector<Rule *> m_rules;
    int m_blockIndentation;
    std::int64_t m_serial;
    /// Per rule (by splitter index): the indexes of the rules it constrains here, and the
    /// indexes of all rules reachable through constraints (itself included).
    std::vector<std::vector<int>> m_constrained;
    std::vector<std::vector<int>> m_allConstrained;
};

} // namespace pavlune::dart::fmt
