#pragma once

#include <climits>
#include <cstdint>
#include <vector>

namespace pavlune::dart::fmt {

struct Chunk;

/// The split costs that steer the line splitter towards the nicest layout.
namespace cost {
inline constexpr int Arrow = 0;
inline constexpr int Normal = 1;
inline constexpr int Assign = 1;
inline constexpr int AssignBlock = 2;
/// The tall style's split after `=` before a value that can split like a block.
inline constexpr int AssignBlockTall = 4;
inline constexpr int FirstBlockArgument = 2;
inline constexpr int PositionalArguments = 2;
inline constexpr int SingleElementList = 2;
inline constexpr int SplitBlocks = 2;
inline constexpr int ConstructorName = 4;
inline constexpr int Index = 4;
inline constexpr int TypeArgument = 4;
inline constexpr int ParameterType = 4;
/// The tall style's split inside type arguments or type parameters: dearer than splitting
/// after `=` before a call, whose type arguments then stay whole.
inline constexpr int TallTypeList = 5;
/// The tall style's pattern before `=` and a value that can split like a block: dearer than the
/// value's splits and the split after `=`.
inline constexpr int PatternBeforeBlockValue = 8;
} // namespace cost

/// Indentation widths in spaces.
namespace indent {
inline constexpr int None = 0;
inline constexpr int Block = 2;
inline constexpr int Cascade = 2;
inline constexpr int Expression = 4;
inline constexpr int ConstructorInitializer = 4;
inline constexpr int Initializer = 2;
inline constexpr int InitializerWithOptionalParameter = 3;
} // namespace indent

/// A rule decides, through one integer value, which of the split points that it owns break the
/// line. Value 0 leaves them all on one line; the other values are layouts of the rule's kind,
/// the last one splitting the most. A hardened rule is always fully split.
///
/// Rules constrain each other: when a rule takes a value, a constraint may fix the value of
/// another rule (or demand that it splits somehow). The usual constraint is that a rule nested
/// inside another forces the outer one to split fully when it splits itself.
class Rule
{
public:
    static constexpr int Unsplit = 0;
    /// A constraint meaning "the other rule must take any value but 0".
    static constexpr int MustSplit = -1;
    /// No constraint applies.
    static constexpr int NoConstraint = INT_MIN;

    explicit Rule(int cost = cost::Normal) : m_cost(cost) {}
    virtual ~Rule() = default;
    /// The arena's pool that holds this rule (`ChunkArena::startPool`).
    std::uint32_t pool = 0;
    Rule(const Rule &) = delete;
    Rule &operator=(const Rule &) = delete;

    virtual int numValues() const { return 2; }
    int fullySplitValue() const { return numValues() - 1; }
    virtual int cost() const { return m_cost; }
    /// The cost of taking `value` (not `Unsplit`).
    virtual int valueCost(int value) const
    {
        (void)value;
        return cost();
    }
    /// Changes the cost, before the line splitter has seen the rule.
    void setCost(int cost) { m_cost = cost; }

    bool isHardened() const { return m_hardened; }
    void harden() { m_hardened = true; }
    /// Whether the rule must take a split value, though not necessarily the fullest one (a
    /// hard split inside a rule that lets inner rules pick any split value).
    bool mustSplit() const { return m_mustSplit; }
    void requireSplit() { m_mustSplit = true; }

    /// Whether the split point `chunk` breaks when the rule has `value`.
    virtual bool isSplit(int value, const Chunk *chunk) const
    {
        if (m_hardened) {
            return true;
        }
        if (value == Unsplit) {
            return false;
        }
        return isSplitAtValue(value, chunk);
    }

    /// Whether a hard split inside this rule's range forces it to split.
    virtual bool splitsOnInnerRules() const { return true; }
    /// Whether a rule inside this one's range that splits lets this one take any split value
    /// instead of forcing it to split fully.
    virtual bool anySplitForInnerRules() const { return false; }

    /// The value `other` must take when this rule takes `value`: a value, `MustSplit`, or
    /// `NoConstraint`.
    int constrain(int value, const Rule *other) const;

    void addConstraint(int value, Rule *other, int otherValue)
    {
        addRangeConstraint(value, value, other, otherValue);
    }
    void addRangeConstraint(int min, int max, Rule *other, int otherValue);
    /// Whenever this rule splits, `other` splits fully.
    void constrainWhenSplit(Rule *other);
    /// When this rule splits fully, `other` splits fully.
    void constrainWhenFullySplit(Rule *other);

    /// The distinct rules that this one constrains, in the order the constraints were added.
    const std::vector<Rule *> &constrainedRules() const { return m_constrained; }

    // Book-keeping of the line splitter that currently solves this rule.
    std::int64_t splitterSerial = -1;
    int splitterIndex = -1;

protected:
    virtual bool isSplitAtValue(int value, const Chunk *chunk) const
    {
        (void)value;
        (void)chunk;
        return true;
    }

private:
    /// The other value of a constraint that means "fully split", resolved when it is read
    /// because the other rule may still grow values while the code is being built.
    static constexpr int FullSplit = -2;

    struct Constraint
    {
        Rule *other;
        int min;
        int max;
        int otherValue;
    };

    int m_cost;
    bool m_hardened = false;
    bool m_mustSplit = false;
    std::vector<Constraint> m_constraints;
    std::vector<Rule *> m_constrained;
};

/// The rule of a block that stays on its line unless its contents force it to break (a
/// block inside an interpolation).
class UnsplitBlockRule final : public Rule
{
public:
    int numValues() const override { return 1; }
};

/// A rule whose hard splits inside may be switched off for a while (a block argument's body
/// does not force the argument list to split).
class SplitContainingRule : public Rule
{
public:
    using Rule::Rule;
    bool splitsOnInnerRules() const override { return m_trackInner; }
    void disableSplitOnInnerRules() { m_trackInner = false; }
    void enableSplitOnInnerRules() { m_trackInner = true; }

private:
    bool m_trackInner = true;
};

/// Shared part of the argument-list rules: the split point before each argument.
class ArgumentRule : public SplitContainingRule
{
public:
    void beforeArgument(const Chunk *chunk) { m_arguments.push_back(chunk); }

protected:
    std::vector<const Chunk *> m_arguments;
};

/// Positional arguments: all on one line; the whole list moved to the next line; a split before
/// one argument (the later ones tried first); every argument on its own line; and, with
/// collection arguments at either end, a split only before the non-collection arguments.
class PositionalRule : public ArgumentRule
{
public:
    PositionalRule(Rule *collectionRule, int argumentCount, int leadingCollections,
                   int trailingCollections);
    int numValues() const override;
    /// Named arguments after these positional ones go on their own lines when any positional one
    /// splits, and one per line when the positional ones are one per line.
    void addNamedArgsConstraints(Rule *named);

protected:
    bool isSplitAtValue(int value, const Chunk *chunk) const override;

private:
    int m_leadingCollections;
    int m_trailingCollections;
};

/// Named arguments: all on one line, all moved to the next line together, or one per line.
class NamedRule : public ArgumentRule
{
public:
    NamedRule(Rule *collectionRule, int leadingCollections, int trailingCollections);
    int numValues() const override { return 3; }

protected:
    bool isSplitAtValue(int value, const Chunk *chunk) const override;
};

/// The `show`/`hide` clauses of a directive: unsplit, a split before each clause, then splits
/// among the names of the first, the second, or both clauses.
class CombinatorRule : public Rule
{
public:
    int numValues() const override;
    void addCombinator(const Chunk *chunk);
    void addName(const Chunk *chunk);
    /// A split before another clause of the directive (a configuration, the prefix), which
    /// splits with the combinators.
    void addClause(const Chunk *chunk) { m_clauses.push_back(chunk); }

protected:
    bool isSplitAtValue(int value, const Chunk *chunk) const override;

private:
    bool inCombinator(int combinator, const Chunk *chunk) const;

    std::vector<const Chunk *> m_combinators;
    std::vector<std::vector<const Chunk *>> m_names;
    std::vector<const Chunk *> m_clauses;
};

/// The tall style's constructor initializers: unsplit; (when the parameter list splits) the `:`
/// after the parameter list's closing bracket and one initializer per line; or the `:` on its
/// own line and one initializer per line. Behind an always split parameter list it keeps the
/// second layout.
class InitializerRule : public Rule
{
public:
    InitializerRule(bool afterParameters, bool parametersAlwaysSplit)
        : m_afterParameters(afterParameters), m_parametersSplit(parametersAlwaysSplit)
    {
    }
    int numValues() const override { return m_afterParameters && !m_parametersSplit ? 3 : 2; }
    /// A block that splits inside an initializer keeps the `:` after a split parameter list.
    bool anySplitForInnerRules() const override { return true; }
    void setColon(const Chunk *colon) { m_colon = colon; }
    bool isSplit(int value, const Chunk *chunk) const override
    {
        if (m_parametersSplit) {
            return chunk != m_colon;
        }
        if (isHardened()) {
            value = fullySplitValue();
        }
        if (value == Unsplit) {
            return false;
        }
        return value == fullySplitValue() || chunk != m_colon;
    }

private:
    bool m_afterParameters;
    bool m_parametersSplit;
    const Chunk *m_colon = nullptr;
};

/// The tall style's `=` after a pattern that can split like a block: unsplit; the pattern split
/// as a block with the value on the `=` line, free to split inside; or a split after `=`.
class BlockPatternAssignRule : public Rule
{
public:
    using Rule::Rule;
    int numValues() const override { return 3; }
    bool anySplitForInnerRules() const override { return true; }

protected:
    bool isSplitAtValue(int value, const Chunk *chunk) const override
    {
        (void)chunk;
        return value == 2;
    }
};

/// The tall style's split after `=` or `:` before a chain whose target is a call and whose last
/// call has arguments: unsplit with the target whole; unsplit with the target split and the
/// last call whole (`TargetSplits`, at no cost); or split after the operator. When both the
/// target's and the last call's arguments split, the chain moves below the operator.
class ChainAfterOperatorRule : public Rule
{
public:
    static constexpr int TargetSplits = 1;

    using Rule::Rule;
    int numValues() const override { return 3; }
    int valueCost(int value) const override { return value == TargetSplits ? 0 : cost(); }

protected:
    bool isSplitAtValue(int value, const Chunk *chunk) const override
    {
        (void)chunk;
        return value != TargetSplits;
    }
};

/// The tall style's split before the one section of a cascade after `=` whose target splits
/// like a block: the section after the target on one line; after the target's last line, the
/// section splitting inside, with a split at the operator; or on its own line, the target and
/// the operator's line whole. Any split inside satisfies it; a section that takes a function
/// never stays on the operator's line.
class CascadeAfterOperatorRule : public Rule
{
public:
    static constexpr int AfterTarget = 1;
    static constexpr int OwnLine = 2;

    /// Without `ownLine`, the section never goes on its own line.
    CascadeAfterOperatorRule(bool mustSplit, bool ownLine) : m_ownLine(ownLine)
    {
        if (mustSplit) {
            requireSplit();
        }
    }
    int numValues() const override { return m_ownLine ? 3 : 2; }
    /// Hardened, the rule takes its last value, which without `ownLine` keeps the section
    /// after the target.
    bool isSplit(int value, const Chunk *chunk) const override
    {
        return isSplitAtValue(isHardened() ? fullySplitValue() : value, chunk);
    }
    bool anySplitForInnerRules() const override { return true; }

protected:
    bool isSplitAtValue(int value, const Chunk *chunk) const override
    {
        (void)chunk;
        return value == OwnLine;
    }

private:
    bool m_ownLine;
};

/// The tall style's split after a declaration's `=>` before a call chain: unsplit; split,
/// the chain staying whole (free); or split with the chain splitting too, which costs more
/// than splitting the chain's leading properties on the arrow's line.
class ArrowBeforeChainRule : public Rule
{
public:
    static constexpr int ChainWhole = 1;

    using Rule::Rule;
    int numValues() const override { return 3; }
    int valueCost(int value) const override { return value == ChainWhole ? 0 : cost(); }
};

/// The tall style's clauses of a type declaration (`extends`, `with`, `implements`, `on`):
/// unsplit; with a leading clause (`extends` or a mixin's `on`) on the header's line, a split
/// before every later clause; or a split before every clause. A clause that splits inside puts
/// itself on its own line, without deciding how the others go.
class ClauseListRule : public Rule
{
public:
    explicit ClauseListRule(bool hasLeadingClause) : m_hasLeadingClause(hasLeadingClause) {}
    int numValues() const override { return m_hasLeadingClause ? 3 : 2; }
    bool anySplitForInnerRules() const override { return true; }

private:
    bool m_hasLeadingClause;
};

/// The tall style's clauses after the primary constructor of a type's header, laid out with its
/// parameter list: all on one line (unsplit); a split before every clause while the parameters
/// stay on one line (`BeforeAll`); the parameters split and the clauses all on the `)` line,
/// none splitting inside (`Inline`); or the parameters split and the first clause after their
/// `)`, every later clause on its own line (`AfterFirst`).
class PrimaryClauseRule : public Rule
{
public:
    static constexpr int BeforeAll = 1;
    static constexpr int Inline = 2;
    static constexpr int AfterFirst = 3;

    /// Without a parameter list that can split only the first two layouts remain.
    explicit PrimaryClauseRule(bool parametersCanSplit) : m_parametersCanSplit(parametersCanSplit)
    {
    }
    int numValues() const override { return m_parametersCanSplit ? 4 : 2; }
    bool anySplitForInnerRules() const override { return true; }
    void setFirst(const Chunk *chunk) { m_first = chunk; }
    bool isSplit(int value, const Chunk *chunk) const override
    {
        if (isHardened()) {
            value = BeforeAll;
        }
        return value == BeforeAll || (value == AfterFirst && chunk != m_first);
    }

private:
    bool m_parametersCanSplit;
    const Chunk *m_first = nullptr;
};

/// Type arguments or type parameters: unsplit, a split before one of them (later first), or
/// before all of them.
class TypeArgumentRule : public Rule
{
public:
    TypeArgumentRule() : Rule(cost::TypeArgument) {}
    int numValues() const override
    {
        return m_arguments.size() == 1 ? 2 : int(m_arguments.size()) + 2;
    }
    void beforeArgument(const Chunk *chunk) { m_arguments.push_back(chunk); }
    bool isSplit(int value, const Chunk *chunk) const override;

private:
    std::vector<const Chunk *> m_arguments;
};

} // namespace pavlune::dart::fmt
