#pragma once

#include "dart/format_rule.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace pavlune::dart::fmt {

/// A stretch of chunks that costs `cost` once when any split inside it breaks.
struct Span
{
    explicit Span(int c) : cost(c) {}
    int cost;
    /// Marks a span as counted during one cost calculation.
    std::int64_t mark = -1;
};

/// One level of expression nesting. A split whose chunk sits at this level indents by the sum of
/// the levels, from the root down to it, that some split of the same line actually uses.
struct NestingLevel
{
    NestingLevel(NestingLevel *p, int i) : parent(p), indent(i) {}
    NestingLevel *parent;
    int indent;
    bool isNested() const { return parent != nullptr; }

    // Scratch state of the solver: which solve state last marked this level as used, and the
    // indentation computed for that state.
    std::int64_t usedMark = -1;
    std::int64_t totalMark = -1;
    int totalUsedIndent = 0;
    /// The arena's pool that holds this level (`ChunkArena::startPool`).
    std::uint32_t pool = 0;
};

/// A piece of output text with the possible line break before it. When the break is taken, the
/// text starts a new line at `indent` (plus the used nesting); otherwise it follows the
/// previous chunk, after one space when `spaceWhenUnsplit` is set.
///
/// A block chunk holds the chunks of a nested block (a function body, a collection literal's
/// elements) as children; its own text is the closing delimiter. The children are laid out by
/// their own splitter once the parent knows whether the block breaks.
struct Chunk
{
    Chunk(Rule *r, int ind, NestingLevel *nest, bool space, bool flush, bool dbl)
        : rule(r), indent(ind), nesting(nest), isDouble(dbl), flushLeft(flush),
          spaceWhenUnsplit(space)
    {
    }

    QString text;
    Rule *rule;
    int indent;
    NestingLevel *nesting;
    bool isDouble;
    bool flushLeft;
    bool spaceWhenUnsplit;
    bool canDivide = true;
    std::vector<Span *> spans;

    // Block chunks.
    bool isBlock = false;
    /// The split point before the block argument whose body this block is; when that split
    /// breaks, the block's contents get an extra expression indentation.
    Chunk *argument = nullptr;
    std::vector<Chunk *> children;
    /// The block's contents cannot stay on one line (a hard split or a line comment inside,
    /// or too long).
    bool breaks = false;

    // Selection markers inside `text`, or -1.
    int selectionStart = -1;
    int selectionEnd = -1;

    /// Whether breaking here makes this chunk's nesting level count for the lines at it. The
    /// tall style's bracketed blocks do not: their closing line follows the indentation of the
    /// expression around them, which only that expression's own splits decide.
    bool marksNesting = true;

    /// Extra indentation of this chunk's line: always, or with `indentUnlessSplit` only while
    /// that split does not break (initializers aligned after `}) : `).
    const Chunk *indentUnlessSplit = nullptr;
    int extraIndent = 0;
    /// The extra indentation applies while `indentUnlessSplit` does break instead.
    bool extraIndentWhenSplit = false;

    /// Less indentation of this chunk's line while `outdentWhenSplit` breaks (the lines of a
    /// value that moved to its own line after `=` line up with its first line).
    const Chunk *outdentWhenSplit = nullptr;
    int outdent = 0;

    /// A stand-in returned where splitting is switched off; it never reaches the output.
    bool isDummy = false;
    /// The arena's pool that holds this chunk (`ChunkArena::startPool`).
    std::uint32_t pool = 0;

    /// The offset in `text` of a trailing comma that the formatter added or kept for a block
    /// that splits: the comma is left out when the block holding this chunk stays on one line.
    int droppableCommaAt = -1;
    /// For a droppable comma outside a block of its own: the split (after this chunk) that
    /// shows the comma when it breaks; the comma is left out while that split stays unbroken.
    const Chunk *commaSplit = nullptr;

    /// How many characters at the end of `text` are soft: string literals, comments and the
    /// punctuation that follows them (`,` `;` an empty `()`, a body's `{`). When a line that
    /// cannot fit ends in soft characters, they count as one overflowing character, so the
    /// splitter leaves a long string hanging instead of splitting the code before it.
    int softLength = 0;
    /// The offset of the last line break in `text`, -1 for none, -2 until the splitter asks.
    qsizetype lastLineBreak = -2;
    bool isAllSoft() const { return softLength == int(text.size()); }

    int length() const { return (spaceWhenUnsplit ? 1 : 0) + int(text.size()); }
    /// The length when the block holding this chunk stays on one line.
    int unsplitLength() const { return length() - (droppableCommaAt >= 0 ? 1 : 0); }
    /// The length of a block's contents written on one line.
    int unsplitBlockLength() const
    {
        int total = 0;
        for (const Chunk *child : children) {
            total += child->unsplitLength() + child->unsplitBlockLength();
        }
        return total;
    }
};

/// Owns every chunk, rule, span and nesting level of one formatting run, in pools: what is made
/// goes to the pool started last, and a pool whose objects are no longer used (the top-level
/// declarations already written out) can be freed while the run goes on. Pool 0, started with
/// the arena, lives as long as the arena.
class ChunkArena
{
public:
    ChunkArena() { m_pools.push_back(std::make_unique<Pool>()); }

    Chunk *chunk(Rule *rule, int indent, NestingLevel *nesting, bool space, bool flushLeft,
                 bool isDouble)
    {
        Chunk *made =
            &m_pools.back()->chunks.emplace_back(rule, indent, nesting, space, flushLeft, isDouble);
        made->pool = currentPool();
        return made;
    }
    template <typename R, typename... Args> R *rule(Args &&...args)
    {
        auto owned = std::make_unique<R>(std::forward<Args>(args)...);
        R *raw = owned.get();
        raw->pool = currentPool();
        m_pools.back()->rules.push_back(std::move(owned));
        return raw;
    }
    Rule *hardRule()
    {
        Rule *r = rule<Rule>(0);
        r->harden();
        return r;
    }
    Span *span(int cost) { return &m_pools.back()->spans.emplace_back(cost); }
    NestingLevel *nesting(NestingLevel *parent, int indent)
    {
        NestingLevel *made = &m_pools.back()->nesting.emplace_back(parent, indent);
        made->pool = currentPool();
        return made;
    }
    /// A fresh serial number for a solve state or a line splitter.
    std::int64_t nextSerial() { return ++m_serial; }

    /// Starts a new pool for what is made from now on, and gives its number.
    std::uint32_t startPool()
    {
        m_pools.push_back(std::make_unique<Pool>());
        return currentPool();
    }
    std::uint32_t currentPool() const { return std::uint32_t(m_pools.size() - 1); }
    /// Frees the pools numbered from 1 to `pool` - 1, with everything in them.
    void releasePoolsBefore(std::uint32_t pool)
    {
        for (std::uint32_t i = std::max<std::uint32_t>(m_released, 1); i < pool; ++i) {
            m_pools[i].reset();
        }
        m_released = std::max(m_released, pool);
    }

private:
    struct Pool
    {
        std::deque<Chunk> chunks;
        std::vector<std::unique_ptr<Rule>> rules;
        std::deque<Span> spans;
        std::deque<NestingLevel> nesting;
    };
    std::vector<std::unique_ptr<Pool>> m_pools;
    /// The pools below this number (but pool 0) are freed.
    std::uint32_t m_released = 1;
    std::int64_t m_serial = 0;
};

} // namespace pavlune::dart::fmt
