#pragma once

namespace pavlune::dart {

/// How deeply user code may nest. The parser reads at most this many constructs (expressions,
/// statements, types, patterns, collection elements) nested inside one another and reports "The
/// code is nested too deeply." past it. Every recursive walk over a syntax tree, or over a model
/// read from one, counts its own levels against the same limit and stops there with the unknown
/// value of its kind, or a refusal. A walker over a syntax tree counts the nodes that
/// `opensNestingLevel` names, at most as many along a path as the parser counted for the same
/// code, so what the parser accepts is walked whole; left-leaning chains that the parser reads
/// in loops (`a + b + c ...`, `a.b().c() ...`) can nest deeper than it ever counted, and a walk
/// stops in them. At the limit every walk fits in a 1 MB stack (the main thread's on Windows)
/// with room to spare for its caller.
inline constexpr int kMaxNestingDepth = 400;

/// The levels the parser counts for an expression nested in another: the expression and its
/// operand. A walker over a model read from the code (an expression model, a widget node)
/// counts this many per level of its own, so that it follows the nesting as deep as the parser
/// reads it, with the stack its heavier levels need. Only chains of prefix operators and of
/// conditionals in conditional branches cost the parser one level each; past half the limit
/// their model ends in an unknown part.
inline constexpr int kLevelsPerNestedExpression = 2;

/// The level count of one recursive walk: the walker holds one and enters a `DepthGuard` at
/// each level. A walk that went past the limit anywhere stays marked as such, so that its
/// caller can give up on the whole result when a partial one would be wrong.
class WalkDepth
{
public:
    explicit WalkDepth(int limit = kMaxNestingDepth) : m_limit(limit) {}
    WalkDepth(const WalkDepth &) = delete;
    WalkDepth &operator=(const WalkDepth &) = delete;

    /// The levels currently entered.
    int depth() const { return m_depth; }
    int limit() const { return m_limit; }
    /// Whether some level of the walk lay past the limit.
    bool exceeded() const { return m_exceeded; }

private:
    friend class DepthGuard;
    int m_depth = 0;
    int m_limit;
    bool m_exceeded = false;
};

/// One level of a walk, entered for the guard's lifetime. When `tooDeep()`, the walker must
/// not go further down from here: it answers the unknown value of its kind (or refuses) instead.
class DepthGuard
{
public:
    /// Enters `levels` levels at once: a walker that passes through nodes of several kinds
    /// enters none for a node that is no level of nesting (`opensNestingLevel` for syntax
    /// trees), and `kLevelsPerNestedExpression` for a level of a model.
    explicit DepthGuard(WalkDepth &walk, int levels = 1) : m_walk(walk), m_levels(levels)
    {
        m_walk.m_depth += m_levels;
        if (m_walk.m_depth > m_walk.m_limit) {
            m_walk.m_exceeded = true;
        }
    }
    ~DepthGuard() { m_walk.m_depth -= m_levels; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

    bool tooDeep() const { return m_walk.m_depth > m_walk.m_limit; }

private:
    WalkDepth &m_walk;
    int m_levels;
};

} // namespace pavlune::dart
