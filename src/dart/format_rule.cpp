/*
 * Gives rules their constraint lookups and maps each rule kind's values to the split points it
 * owns. Constraints are kept in the order they were added and found by the constraining value, and
 * a fully-split target is resolved when it is read. The value counts and split choices read the
 * chunk lists that builders fill through beforeArgument, addCombinator, addName and addClause.
 */
#include "dart/format_rule.h"

#include <algorithm>

namespace pavlune::dart::fmt {

// The first constraint on other whose range holds value wins, so for two constraints on the same
// value the earlier one applies; value 0 never constrains.
int Rule::constrain(int value, const Rule *other) const
{
    if (value == Unsplit) {
        return NoConstraint;
    }
    for (const Constraint &c : m_constraints) {
        if (c.other != other || value < c.min || value > c.max) {
            continue;
        }
        return c.otherValue == FullSplit ? other->fullySplitValue() : c.otherValue;
    }
    return NoConstraint;
}

void Rule::addRangeConstraint(int min, int max, Rule *other, int otherValue)
{
    if (std::find(m_constrained.begin(), m_constrained.end(), other) == m_constrained.end()) {
        m_constrained.push_back(other);
    }
    m_constraints.push_back({other, min, max, otherValue});
}

void Rule::constrainWhenSplit(Rule *other)
{
    addRangeConstraint(1, INT_MAX, other, FullSplit);
}

void Rule::constrainWhenFullySplit(Rule *other)
{
    // This rule's fully split value is read at the call, so its value count must be settled by
    // then; the other rule's value is resolved at each lookup.
    addConstraint(fullySplitValue(), other, FullSplit);
}

PositionalRule::PositionalRule(Rule *collectionRule, int argumentCount, int leadingCollections,
                               int trailingCollections)
    : m_leadingCollections(leadingCollections), m_trailingCollections(trailingCollections)
{
    // Moving the whole list to the next line keeps leading collections unsplit.
    if (leadingCollections > 0) {
        addConstraint(1, collectionRule, Unsplit);
    }
    // Splitting only around the collections means splitting inside them.
    if (leadingCollections > 0 || trailingCollections > 0) {
        addConstraint(argumentCount + 1, collectionRule, 1);
    }
    // A split before one collection argument keeps the collections whole.
    for (int argument = 0; argument < leadingCollections; ++argument) {
        // Value argumentCount - a + 1 splits only before argument a. With 3 arguments and one
        // trailing collection, argument 2 gives value 2, which splits before that collection and
        // keeps it unsplit.
        addConstraint(argumentCount - argument + 1, collectionRule, Unsplit);
    }
    for (int argument = argumentCount - trailingCollections; argument < argumentCount; ++argument) {
        addConstraint(argumentCount - argument + 1, collectionRule, Unsplit);
    }
}

int PositionalRule::numValues() const
{
    // One value per argument plus unsplit, one for the full split when there are several
    // arguments, and one for the split around collections: 3 arguments with a collection give
    // values 0 to 5.
    int count = int(m_arguments.size()) + 1;
    if (m_arguments.size() > 1) {
        ++count;
    }
    if (m_leadingCollections > 0 || m_trailingCollections > 0) {
        ++count;
    }
    return count;
}

bool PositionalRule::isSplitAtValue(int value, const Chunk *chunk) const
{
    const int count = int(m_arguments.size());
    if (value == 1) {
        return chunk == m_arguments.front();
    }
    if (value <= count) {
        // Values 2 to count split before one argument, the last argument first; with 3 arguments,
        // value 2 splits before argument 2 and value 3 before argument 1.
        return chunk == m_arguments[count - value + 1];
    }
    if (value == count + 1) {
        for (int i = 0; i < m_leadingCollections; ++i) {
            if (chunk == m_arguments[i]) {
                return false;
            }
        }
        for (int i = count - m_trailingCollections; i < count; ++i) {
            if (chunk == m_arguments[i]) {
                return false;
            }
        }
        return true;
    }
    return true;
}

void PositionalRule::addNamedArgsConstraints(Rule *named)
{
    constrainWhenFullySplit(named);
    // constrain finds the earlier full-split constraint first, so only the other split values
    // demand MustSplit of the named rule.
    addRangeConstraint(1, fullySplitValue(), named, MustSplit);
}

NamedRule::NamedRule(Rule *collectionRule, int leadingCollections, int trailingCollections)
{
    if (leadingCollections > 0 || trailingCollections > 0) {
        addConstraint(1, collectionRule, Unsplit);
    }
}

bool NamedRule::isSplitAtValue(int value, const Chunk *chunk) const
{
    if (value == 1) {
        return chunk == m_arguments.front();
    }
    return true;
}

int CombinatorRule::numValues() const
{
    // Without names there is only unsplit and split. With exactly two clauses, each clause's names
    // can split alone or together; otherwise value 2 also splits the first clause's names.
    if (m_names.empty()) {
        return 2;
    }
    return m_names.size() == 2 ? 5 : 3;
}

void CombinatorRule::addCombinator(const Chunk *chunk)
{
    m_combinators.push_back(chunk);
    m_names.emplace_back();
}

void CombinatorRule::addName(const Chunk *chunk)
{
    // A name joins the last combinator added, so addCombinator must come first.
    m_names.back().push_back(chunk);
}

bool CombinatorRule::inCombinator(int combinator, const Chunk *chunk) const
{
    const auto &names = m_names[combinator];
    return std::find(m_combinators.begin(), m_combinators.end(), chunk) != m_combinators.end() ||
           std::find(names.begin(), names.end(), chunk) != names.end();
}

bool CombinatorRule::isSplitAtValue(int value, const Chunk *chunk) const
{
    if (std::find(m_clauses.begin(), m_clauses.end(), chunk) != m_clauses.end()) {
        return true;
    }
    switch (value) {
    case 1:
        return std::find(m_combinators.begin(), m_combinators.end(), chunk) != m_combinators.end();
    case 2:
        return inCombinator(0, chunk);
    case 3:
        if (m_names.size() == 2) {
            return inCombinator(1, chunk);
        }
        return true;
    default:
        return true;
    }
}

bool TypeArgumentRule::isSplit(int value, const Chunk *chunk) const
{
    if (value == Unsplit) {
        return false;
    }
    // The last value splits before all arguments; a lower value v splits before argument size - v.
    // With 3 arguments, values 1, 2 and 3 split before arguments 2, 1 and 0.
    if (value == numValues() - 1) {
        return true;
    }
    return chunk == m_arguments[m_arguments.size() - value];
}

} // namespace pavlune::dart::fmt
