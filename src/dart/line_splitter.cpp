/*
 * Chooses which rules split in one run of chunks by a best-first search over partial layouts.
 * LineSplitter gives each distinct rule of the run an index and records, per rule, the rules it
 * constrains within the run and everything reachable from them. apply starts from a state with
 * every rule unbound, takes states cheapest first from SolveStateQueue, and keeps the best
 * complete one. It stops at the first complete state with no overflow, or at the search limits.
 * Each SolveState computes its columns, then its cost and overflow. Expanding a state binds its
 * live rules; the queue drops a new state that an equal-scoring queued one makes redundant.
 */
#include "dart/line_splitter.h"

#include "dart/format_line_writer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace pavlune::dart::fmt {

namespace {

/// The search gives up and takes the best solution found so far after expanding this many
/// states, or after making this many: a line with hundreds of rules (a long chain of index
/// operators) makes hundreds of states per expansion, each as costly as its rule count, and
/// would otherwise take minutes.
constexpr int MaxAttempts = 5000;
// Compared with the size of the vector in apply that owns every state made so far.
constexpr std::size_t MaxStates = 20000;
/// A rule that a solve state has not bound yet (it counts as unsplit).
constexpr int Unbound = INT_MIN + 1;

} // namespace

/// One candidate layout: values for some of the splitter's rules, the rest unsplit.
class SolveState
{
public:
    // Computes the splits, cost and overflow at once, so a state's score is fixed from the moment
    // it exists.
    SolveState(LineSplitter &splitter, std::vector<int> values);

    // Incomplete states never win. A complete state beats an incomplete one, and between complete
    // states the one with less overflow wins, then the one with lower cost.
    bool isBetterThan(const SolveState &other) const;
    /// Negative when this state makes `other` redundant, positive for the reverse, zero when
    /// they cannot be compared that way.
    int compareOverlap(SolveState &other);
    // Adds each new child state to `created`, which owns it, and hands it to `enqueue`.
    void expand(std::vector<std::unique_ptr<SolveState>> &created,
                const std::function<void(SolveState *)> &enqueue);

    // A hardened rule reads as fully split whatever the state holds for it.
    int value(int index) const
    {
        const Rule *rule = m_splitter.m_rules[index];
        if (rule->isHardened()) {
            return rule->fullySplitValue();
        }
        return m_values[index] == Unbound ? Rule::Unsplit : m_values[index];
    }
    int overflowChars() const { return m_overflow; }
    int cost() const { return m_splits.cost; }
    const SplitSet &splits() const { return m_splits; }

private:
    // Hardened rules count as bound even when this state never bound them.
    bool contains(int index) const
    {
        return m_splitter.m_rules[index]->isHardened() || m_values[index] != Unbound;
    }
    int valueOf(const Rule *rule) const;
    bool tryBind(std::vector<int> &values, int index, int value, std::vector<int> *mustSplit) const;
    void calculateSplits();
    void calculateCost();
    // Marks the rule and the rules it reaches through constraints as live, but only those still
    // unbound. Returns false for a rule outside this splitter.
    bool addLiveRules(const Rule *rule);
    void computeOverlapData();
    bool isOverlapping(SolveState &other);

    // One slot per splitter rule: Unbound or the bound value.
    LineSplitter &m_splitter;
    std::vector<int> m_values;
    SplitSet m_splits;
    int m_overflow = 0;
    // Set to false when a rule that must split stays unsplit, or when a binding leaves a rule that
    // still has to split.
    bool m_isComplete = true;
    // Rules that expand will try to split, with m_liveCount counting them.
    std::vector<char> m_live;
    int m_liveCount = 0;

    // Built lazily by computeOverlapData and used only to detect redundant states in the queue.
    bool m_overlapReady = false;
    std::vector<int> m_boundInUnboundLines;
    std::map<int, int> m_constraints;
    std::map<int, std::set<int>> m_unboundConstraints;

    friend class SolveStateQueue;
};

/// A binary heap of solve states, cheapest first; an added state that another one with the
/// same score makes redundant is dropped (or replaces it).
class SolveStateQueue
{
public:
    explicit SolveStateQueue(LineSplitter &splitter) : m_splitter(splitter) {}
    bool isEmpty() const { return m_heap.empty(); }
    void add(SolveState *state);
    SolveState *removeFirst();

private:
    int compare(const SolveState *a, const SolveState *b) const;
    static int compareScore(const SolveState *a, const SolveState *b);
    int compareRules(const SolveState *a, const SolveState *b) const;
    bool tryOverlap(SolveState *state);
    void bubbleUp(SolveState *state, std::size_t index);
    void bubbleDown(SolveState *state, std::size_t index);

    LineSplitter &m_splitter;
    std::vector<SolveState *> m_heap;
};

// The serial from the arena tags each rule of this run, so a rule shared by several chunks gets
// one index. splitterSerial and splitterIndex live on the Rule itself and mean something only
// while the serial matches this splitter's.
LineSplitter::LineSplitter(LineWriter &writer, std::span<Chunk *const> chunks, int blockIndentation)
    : m_writer(writer), m_chunks(chunks), m_blockIndentation(blockIndentation),
      m_serial(writer.arena().nextSerial())
{
    for (Chunk *chunk : chunks) {
        Rule *rule = chunk->rule;
        if (rule->splitterSerial == m_serial) {
            continue;
        }
        rule->splitterSerial = m_serial;
        rule->splitterIndex = int(m_rules.size());
        m_rules.push_back(rule);
    }
    // Constraints on rules outside this run of chunks do not matter here.
    m_constrained.resize(m_rules.size());
    // m_constrained[i] keeps only the constrained rules that belong to this run, as splitter
    // indices.
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        for (const Rule *other : m_rules[i]->constrainedRules()) {
            if (other->splitterSerial == m_serial) {
                m_constrained[i].push_back(other->splitterIndex);
            }
        }
    }
    m_allConstrained.resize(m_rules.size());
    // m_allConstrained[i] holds i itself and then every rule reachable from it. For example, if A
    // constrains B and B constrains C, A's list is A, B, C.
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        std::vector<char> seen(m_rules.size(), 0);
        std::vector<int> stack{int(i)};
        // Depth-first, in the order the constraints were added.
        auto visit = [&](auto &&self, int index) -> void {
            if (seen[index]) {
                return;
            }
            seen[index] = 1;
            m_allConstrained[i].push_back(index);
            for (int other : m_constrained[index]) {
                self(self, other);
            }
        };
        visit(visit, int(i));
    }
}

// `states` owns every state. The queue and `best` hold raw pointers into it, so it must outlive
// the loop. The first state, with everything unbound, is the all-unsplit layout.
SplitSet LineSplitter::apply()
{
    std::vector<std::unique_ptr<SolveState>> states;
    states.push_back(
        std::make_unique<SolveState>(*this, std::vector<int>(m_rules.size(), Unbound)));
    SolveState *best = states.back().get();
    SolveStateQueue queue(*this);
    queue.add(best);

    const std::function<void(SolveState *)> enqueue = [&](SolveState *s) {
        queue.add(s);
    };
    int attempts = 0;
    while (!queue.isEmpty()) {
        SolveState *state = queue.removeFirst();
        // The queue orders by cost first, so the first complete state that fits the page is kept
        // without searching further.
        if (state->isBetterThan(*best)) {
            best = state;
            if (best->overflowChars() == 0) {
                break;
            }
        }
        // The post-increment lets expansions at attempts 0 through 5000 run, which is 5001
        // expansions, before giving up.
        if (attempts++ > MaxAttempts || states.size() > MaxStates) {
            break;
        }
        state->expand(states, enqueue);
    }
    // The columns and cost come with the SplitSet, but the overflow is kept on the state and has
    // to be copied in here.
    SplitSet result = best->splits();
    result.overflow = best->overflowChars();
    return result;
}

// calculateSplits has to run before calculateCost. Cost reads the columns and each nesting level's
// totalUsedIndent, and both are written by calculateSplits.
SolveState::SolveState(LineSplitter &splitter, std::vector<int> values)
    : m_splitter(splitter), m_values(std::move(values)), m_live(m_values.size(), 0)
{
    calculateSplits();
    calculateCost();
    // A rule that must split is still to be decided while it is unsplit.
    const auto &rules = m_splitter.m_rules;
    // An unsplit must-split rule leaves the state incomplete. If that rule is still unbound, it
    // becomes live so that expand tries splitting it.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (!rules[i]->mustSplit() || rules[i]->isHardened() || value(int(i)) != Rule::Unsplit) {
            continue;
        }
        m_isComplete = false;
        if (m_values[i] == Unbound && !m_live[i]) {
            m_live[i] = 1;
            ++m_liveCount;
        }
    }
}

// Rules outside this run cannot be bound here, so they count as unsplit unless they are hardened.
int SolveState::valueOf(const Rule *rule) const
{
    if (rule->splitterSerial == m_splitter.m_serial) {
        return value(rule->splitterIndex);
    }
    return rule->isHardened() ? rule->fullySplitValue() : Rule::Unsplit;
}

bool SolveState::isBetterThan(const SolveState &other) const
{
    if (!m_isComplete) {
        return false;
    }
    if (!other.m_isComplete) {
        return true;
    }
    if (m_overflow != other.m_overflow) {
        return m_overflow < other.m_overflow;
    }
    return cost() < other.cost();
}

// Binds `value` and carries it through the constraints, recursing into the rules it forces.
// Returns false on a conflict, possibly leaving `values` partly changed, so callers bind into a
// copy or stop using it. A must-split on an unbound rule with more than two values cannot pick a
// value. That rule goes into `mustSplit` instead, when the caller gives one.
bool SolveState::tryBind(std::vector<int> &values, int index, int value,
                         std::vector<int> *mustSplit) const
{
    const auto &rules = m_splitter.m_rules;
    const Rule *rule = rules[index];
    values[index] = value;
    for (int otherIndex : m_splitter.m_constrained[index]) {
        const Rule *other = rules[otherIndex];
        // A hardened rule counts as bound to its fully split value, whatever `values` holds for
        // it.
        const int otherValue = other->isHardened() ? other->fullySplitValue() : values[otherIndex];
        int constraint = rule->constrain(value, other);
        if (otherValue == Unbound) {
            if (constraint == Rule::MustSplit) {
                // With only two values, the single split value 1 is the only way to honour
                // MustSplit.
                if (other->numValues() == 2) {
                    if (!tryBind(values, otherIndex, 1, mustSplit)) {
                        return false;
                    }
                } else if (mustSplit) {
                    mustSplit->push_back(otherIndex);
                }
            } else if (constraint != Rule::NoConstraint) {
                if (!tryBind(values, otherIndex, constraint, mustSplit)) {
                    return false;
                }
            }
            continue;
        }
        if (constraint == Rule::MustSplit) {
            if (otherValue == Rule::Unsplit) {
                return false;
            }
        } else if (constraint != Rule::NoConstraint && otherValue != constraint) {
            return false;
        }
        // The check runs the other way too, because the already-bound rule may in turn constrain
        // this one.
        constraint = other->constrain(otherValue, rule);
        if (constraint == Rule::MustSplit) {
            if (value == Rule::Unsplit) {
                return false;
            }
        } else if (constraint != Rule::NoConstraint && value != constraint) {
            return false;
        }
    }
    return true;
}

// A fresh serial marks the nesting levels used by this state's split chunks, so marks left by
// other states go stale without any clearing.
void SolveState::calculateSplits()
{
    const auto chunks = m_splitter.m_chunks;
    const std::int64_t mark = m_splitter.m_writer.arena().nextSerial();
    std::vector<NestingLevel *> used;
    std::vector<char> isSplit(chunks.size(), 0);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const Chunk *chunk = chunks[i];
        if (!chunk->rule->isSplit(valueOf(chunk->rule), chunk)) {
            continue;
        }
        isSplit[i] = 1;
        if (chunk->marksNesting && chunk->nesting->usedMark != mark) {
            chunk->nesting->usedMark = mark;
            used.push_back(chunk->nesting);
        }
    }
    // Memoised on the level itself. It is the sum of the indents of the used levels on the parent
    // chain. For example, a used parent with indent 4 and an unused child with indent 4 give the
    // child a total of 4.
    auto total = [mark](auto &&self, NestingLevel *level) -> int {
        if (level->totalMark == mark) {
            return level->totalUsedIndent;
        }
        int sum = level->parent ? self(self, level->parent) : 0;
        if (level->usedMark == mark) {
            sum += level->indent;
        }
        level->totalMark = mark;
        level->totalUsedIndent = sum;
        return sum;
    };
    // Fills the cached total for every used level. calculateCost reads totalUsedIndent directly
    // from the levels.
    for (NestingLevel *level : used) {
        total(total, level);
    }

    // -1 marks a chunk that does not split.
    m_splits.columns.assign(chunks.size(), -1);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (!isSplit[i]) {
            continue;
        }
        const Chunk *chunk = chunks[i];
        int column = 0;
        // A flush-left chunk starts at column 0 with no indentation at all.
        if (!chunk->flushLeft) {
            column = m_splitter.m_blockIndentation + chunk->indent + total(total, chunk->nesting);
            // A block chunk gets an extra expression indent when its argument splits or is a
            // dummy.
            if (chunk->isBlock && chunk->argument) {
                const Chunk *argument = chunk->argument;
                if (argument->isDummy ||
                    argument->rule->isSplit(valueOf(argument->rule), argument)) {
                    column += indent::Expression;
                }
            }
            // The extra indent applies when there is no reference chunk, or when the reference
            // chunk's split state equals extraIndentWhenSplit.
            if (const Chunk *other = chunk->indentUnlessSplit;
                !other ||
                other->rule->isSplit(valueOf(other->rule), other) == chunk->extraIndentWhenSplit) {
                column += chunk->extraIndent;
            }
            if (const Chunk *other = chunk->outdentWhenSplit;
                other && other->rule->isSplit(valueOf(other->rule), other)) {
                column -= chunk->outdent;
            }
        }
        m_splits.columns[i] = column;
    }
}

// Only rules reachable through constraints are made live, since they are the ones a split could
// still move.
bool SolveState::addLiveRules(const Rule *rule)
{
    if (rule->splitterSerial != m_splitter.m_serial) {
        return false;
    }
    bool added = false;
    for (int index : m_splitter.m_allConstrained[rule->splitterIndex]) {
        if (contains(index)) {
            continue;
        }
        if (!m_live[index]) {
            m_live[index] = 1;
            ++m_liveCount;
        }
        added = true;
    }
    return added;
}

// Walks the chunks while tracking the length of the current line. Each split closes the line and
// starts the next at that chunk's column. Overflow is counted per line, and the cost sums span,
// block and rule-value costs.
void SolveState::calculateCost()
{
    const auto chunks = m_splitter.m_chunks;
    LineWriter &writer = m_splitter.m_writer;
    const int pageWidth = writer.pageWidth();
    int cost = 0;
    int length = 0;
    int blockOverflow = 0;
    bool foundOverflowRules = false;
    std::size_t start = 0;

    // The soft characters at the end of the current line (see `Chunk::softLength`).
    int trailingSoft = 0;

    auto endLine = [&](std::size_t end) {
        if (length > pageWidth) {
            int overflow = length - pageWidth;
            // Soft characters hanging past the page count as one: a long string or comment
            // is the user's to break, not a reason to split the code in front of it.
            if (trailingSoft > 0) {
                // For example, with a length of 85 on a page of 80 the overflow is 5. With 3 soft
                // characters it counts as 5 - 3 + 1 = 3, and with 7 it counts as 1.
                overflow = trailingSoft >= overflow ? 1 : overflow - trailingSoft + 1;
            }
            m_overflow += overflow;
            // Only the rules of the first overlong line are worth trying: one of them has to
            // split.
            if (!foundOverflowRules) {
                for (std::size_t i = start; i < end; ++i) {
                    if (addLiveRules(chunks[i]->rule)) {
                        foundOverflowRules = true;
                    }
                }
            }
        }
        start = end;
    };

    // A span crossed by several splits is charged only once, on the first split that reaches it.
    const std::int64_t spanMark = writer.arena().nextSerial();
    const NestingLevel *previousNesting = nullptr;
    int previousColumn = -1;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const Chunk *chunk = chunks[i];
        const bool split = m_splits.shouldSplitAt(i);
        if (split) {
            endLine(i);
            for (Span *span : chunk->spans) {
                if (span->mark != spanMark) {
                    span->mark = spanMark;
                    cost += span->cost;
                }
            }
            // Two consecutive lines must not share an indentation that comes from different
            // nesting levels; such a layout is ruled out by a prohibitive overflow. A block's
            // closing line continues nothing and is exempt; one that follows the expression
            // around it is not such a line, neither here nor for the line after it.
            const int totalIndent = chunk->nesting->totalUsedIndent;
            // Only chunks that mark nesting take part in this check. An unmarked block chunk
            // resets it instead.
            if (chunk->marksNesting) {
                if (previousNesting && totalIndent != 0 && !chunk->isBlock &&
                    totalIndent == previousNesting->totalUsedIndent &&
                    chunk->nesting != previousNesting && m_splits.columns[i] == previousColumn) {
                    m_overflow += 10000;
                }
                previousNesting = chunk->nesting;
                previousColumn = m_splits.columns[i];
            } else if (chunk->isBlock) {
                // The block's contents stand between the lines before and after it.
                previousNesting = nullptr;
            }
            // The new line begins at the split chunk's column, with nothing soft on it yet.
            length = m_splits.columns[i];
            trailingSoft = 0;
        } else if (chunk->spaceWhenUnsplit) {
            ++length;
            if (chunk->isAllSoft()) {
                ++trailingSoft;
            }
        }
        // A split block is costed and measured by the writer at its column. An unsplit block adds
        // its inline length to the current line.
        if (chunk->isBlock) {
            if (split) {
                cost += writer.blockCost(chunk, m_splits.columns[i]);
                blockOverflow += writer.blockOverflow(chunk, m_splits.columns[i]);
            } else {
                length += chunk->unsplitBlockLength();
                trailingSoft = 0;
            }
        }
        // A text over several lines (a multi-line string, a block comment starting its line):
        // its first line ends the current line and its last line starts the next; the lines
        // between stay where they are whatever the layout. A block comment over several lines
        // inside a line counts whole, so that the code around it splits.
        qsizetype lastBreak = -1;
        if (writer.measuresEachLine()) {
            // -2 means the position of the last line break is not cached yet. It is stored on the
            // chunk through the non-const pointer.
            if (chunk->lastLineBreak == -2) {
                chunks[i]->lastLineBreak = chunk->text.lastIndexOf(u'\n');
            }
            lastBreak = chunk->lastLineBreak;
            if (lastBreak >= 0 && !(split && chunk->text.startsWith(u"/*")) &&
                chunk->text.contains(u"/*")) {
                lastBreak = -1;
            }
        }
        // For example, the text "ab\ncd\nefg" adds 2 to the current line, ends that line, and
        // starts the next at length 9 - 5 - 1 = 3.
        if (lastBreak >= 0) {
            length += int(chunk->text.indexOf(u'\n'));
            trailingSoft = 0;
            endLine(i + 1);
            length = int(chunk->text.size() - lastBreak - 1);
        } else {
            length += int(chunk->text.size());
        }
        // Soft characters pile up across all-soft chunks. Any other chunk replaces them with its
        // own soft tail, capped by the line length.
        if (chunk->isAllSoft()) {
            trailingSoft += chunk->softLength;
        } else {
            trailingSoft = chunk->softLength;
        }
        trailingSoft = std::min(trailingSoft, length);
        // When the commaSplit chunk's rule does not split, one character of this chunk is not
        // counted, nor one soft character if there are any.
        if (chunk->commaSplit && !chunk->commaSplit->rule->isSplit(valueOf(chunk->commaSplit->rule),
                                                                   chunk->commaSplit)) {
            --length;
            if (trailingSoft > 0) {
                --trailingSoft;
            }
        }
    }

    // Only rules this state bound to a split value add a value cost. Unbound, unsplit and merely
    // hardened rules add nothing.
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i] != Unbound && m_values[i] != Rule::Unsplit) {
            cost += m_splitter.m_rules[i]->valueCost(m_values[i]);
        }
    }
    // endLine at a split closes only the line before it, so the last line is closed here.
    endLine(chunks.size());
    m_overflow += blockOverflow;
    m_splits.cost = cost;
}

// Children bind one live rule to each split value on top of `unsplitValues`. In that vector every
// earlier unbound rule is already bound unsplit, so children of one state differ in the first rule
// that splits. The walk stops after m_liveCount live rules. It also stops when keeping a rule
// unsplit conflicts, because no later child could then keep it unsplit.
void SolveState::expand(std::vector<std::unique_ptr<SolveState>> &created,
                        const std::function<void(SolveState *)> &enqueue)
{
    const auto &rules = m_splitter.m_rules;
    std::vector<int> unsplitValues = m_values;
    int tried = 0;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const int index = int(i);
        if (m_live[i]) {
            for (int v = 1; v < rules[i]->numValues(); ++v) {
                std::vector<int> bound = unsplitValues;
                std::vector<int> mustSplit;
                if (!tryBind(bound, index, v, &mustSplit)) {
                    continue;
                }
                created.push_back(std::make_unique<SolveState>(m_splitter, std::move(bound)));
                SolveState *state = created.back().get();
                // A many-valued rule that has to split stays unbound but becomes live, and the
                // child stays incomplete until a later expansion splits it.
                if (!mustSplit.empty()) {
                    state->m_isComplete = false;
                    for (int r : mustSplit) {
                        if (!state->m_live[r]) {
                            state->m_live[r] = 1;
                            ++state->m_liveCount;
                        }
                    }
                }
                enqueue(state);
            }
            if (++tried == m_liveCount) {
                break;
            }
        }
        if (!contains(index)) {
            if (!tryBind(unsplitValues, index, 0, nullptr)) {
                break;
            }
        }
    }
}

// Computed once per state. It finds the bound rules that share a line with an unbound rule, the
// values bound rules impose on unbound ones, and the values of unbound rules that the bound rules
// rule out.
void SolveState::computeOverlapData()
{
    if (m_overlapReady) {
        return;
    }
    m_overlapReady = true;
    const auto chunks = m_splitter.m_chunks;
    const auto &rules = m_splitter.m_rules;

    std::vector<char> inSet(rules.size(), 0);
    std::vector<int> boundInLine;
    bool hasUnbound = false;
    // Called at each line end. A line's bound rules are kept only if an unbound rule also sits on
    // that line.
    auto flush = [&] {
        if (hasUnbound) {
            for (int r : boundInLine) {
                if (!inSet[r]) {
                    inSet[r] = 1;
                    m_boundInUnboundLines.push_back(r);
                }
            }
        }
        boundInLine.clear();
        hasUnbound = false;
    };
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (m_splits.shouldSplitAt(i)) {
            flush();
        }
        // Every chunk's rule was indexed by the constructor, so splitterIndex is valid here.
        const int r = chunks[i]->rule->splitterIndex;
        if (contains(r)) {
            boundInLine.push_back(r);
        } else {
            hasUnbound = true;
        }
    }
    flush();
    std::sort(m_boundInUnboundLines.begin(), m_boundInUnboundLines.end());

    for (std::size_t b = 0; b < rules.size(); ++b) {
        if (!contains(int(b))) {
            continue;
        }
        for (int u : m_splitter.m_constrained[b]) {
            if (contains(u)) {
                continue;
            }
            const int c = rules[b]->constrain(value(int(b)), rules[u]);
            if (c != Rule::NoConstraint) {
                m_constraints[u] = c;
            }
        }
    }

    for (std::size_t u = 0; u < rules.size(); ++u) {
        if (contains(int(u))) {
            continue;
        }
        for (int b : m_splitter.m_constrained[u]) {
            if (!contains(b)) {
                continue;
            }
            const int boundValue = value(b);
            // Each value v of the unbound rule that would clash with the bound rule's current
            // value is recorded as excluded.
            for (int v = 0; v < rules[u]->numValues(); ++v) {
                const int c = rules[u]->constrain(v, rules[b]);
                if (c == Rule::NoConstraint || c == boundValue) {
                    continue;
                }
                if (c == Rule::MustSplit && boundValue != Rule::Unsplit) {
                    continue;
                }
                m_unboundConstraints[int(u)].insert(v);
            }
        }
    }
}

// Two states overlap when the same bound rules, with the same values, share lines with unbound
// ones, and when the unbound rules face the same imposed values and exclusions.
bool SolveState::isOverlapping(SolveState &other)
{
    computeOverlapData();
    other.computeOverlapData();
    if (m_boundInUnboundLines != other.m_boundInUnboundLines) {
        return false;
    }
    for (int r : m_boundInUnboundLines) {
        if (value(r) != other.value(r)) {
            return false;
        }
    }
    return m_constraints == other.m_constraints &&
           m_unboundConstraints == other.m_unboundConstraints;
}

// Among overlapping states, the one with the lower value at the first differing rule makes the
// other redundant.
int SolveState::compareOverlap(SolveState &other)
{
    if (!isOverlapping(other)) {
        return 0;
    }
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const int a = value(int(i));
        const int b = other.value(int(i));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return 0;
}

// Cost comes before overflow here, the reverse of isBetterThan's order.
int SolveStateQueue::compareScore(const SolveState *a, const SolveState *b)
{
    if (a->cost() != b->cost()) {
        return a->cost() < b->cost() ? -1 : 1;
    }
    if (a->overflowChars() != b->overflowChars()) {
        return a->overflowChars() < b->overflowChars() ? -1 : 1;
    }
    return 0;
}

// Breaks score ties by comparing the rule values in index order.
int SolveStateQueue::compareRules(const SolveState *a, const SolveState *b) const
{
    for (std::size_t i = 0; i < m_splitter.m_rules.size(); ++i) {
        const int x = a->value(int(i));
        const int y = b->value(int(i));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

int SolveStateQueue::compare(const SolveState *a, const SolveState *b) const
{
    const int score = compareScore(a, b);
    return score != 0 ? score : compareRules(a, b);
}

// A state made redundant is dropped. One that makes a queued state redundant takes that state's
// slot in the heap.
void SolveStateQueue::add(SolveState *state)
{
    if (tryOverlap(state)) {
        return;
    }
    m_heap.push_back(state);
    bubbleUp(state, m_heap.size() - 1);
}

// Requires a non-empty heap. The last entry moves to the root and sifts down.
SolveState *SolveStateQueue::removeFirst()
{
    SolveState *result = m_heap.front();
    SolveState *last = m_heap.back();
    m_heap.pop_back();
    if (!m_heap.empty()) {
        bubbleDown(last, 0);
    }
    return result;
}

// Returns true when the state was absorbed, either dropped or put in place of a queued one.
bool SolveStateQueue::tryOverlap(SolveState *state)
{
    const std::size_t length = m_heap.size();
    if (length == 0) {
        return false;
    }
    // Pre-order walk of the heap (positions count from one), skipping the subtrees whose root
    // already sorts after the new state.
    std::size_t position = 1;
    // A subtree is entered only when its root sorts before the new state, since a heap's children
    // never sort before their parent. With five entries and every root earlier, the positions
    // visited are 1, 2, 4, 5, 3.
    do {
        const std::size_t index = position - 1;
        SolveState *enqueued = m_heap[index];
        int comparison = compareScore(enqueued, state);
        if (comparison == 0) {
            const int overlap = enqueued->compareOverlap(*state);
            if (overlap < 0) {
                return true;
            }
            if (overlap > 0) {
                m_heap[index] = state;
                return true;
            }
            comparison = compareRules(enqueued, state);
        }
        if (comparison < 0) {
            const std::size_t left = position * 2;
            if (left <= length) {
                position = left;
                continue;
            }
        }
        // Climbs while the position is a right child, then steps to the next sibling. Climbing
        // past the root gives 0 + 1 = 1, which ends the walk.
        do {
            while (position & 1) {
                position >>= 1;
            }
            position += 1;
        } while (position > length);
    } while (position != 1);
    return false;
}

// Moves parents down into the hole and writes the state once. A state that ties with its parent
// moves above it.
void SolveStateQueue::bubbleUp(SolveState *state, std::size_t index)
{
    while (index > 0) {
        const std::size_t parentIndex = (index - 1) / 2;
        SolveState *parent = m_heap[parentIndex];
        if (compare(state, parent) > 0) {
            break;
        }
        m_heap[index] = parent;
        index = parentIndex;
    }
    m_heap[index] = state;
}

// While both children exist, the state sinks toward the smaller one. A lone left child at the
// bottom is handled after the loop.
void SolveStateQueue::bubbleDown(SolveState *state, std::size_t index)
{
    const std::size_t length = m_heap.size();
    std::size_t right = index * 2 + 2;
    while (right < length) {
        const std::size_t left = right - 1;
        std::size_t minIndex = compare(m_heap[left], m_heap[right]) < 0 ? left : right;
        SolveState *minChild = m_heap[minIndex];
        if (compare(state, minChild) <= 0) {
            m_heap[index] = state;
            return;
        }
        m_heap[index] = minChild;
        index = minIndex;
        right = index * 2 + 2;
    }
    const std::size_t left = right - 1;
    if (left < length && compare(state, m_heap[left]) > 0) {
        m_heap[index] = m_heap[left];
        index = left;
    }
    m_heap[index] = state;
}

} // namespace pavlune::dart::fmt
