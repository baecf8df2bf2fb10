/*
 * Builds the chunk list that the line splitter lays out, from the calls of a syntax walker: texts,
 * split points, comments, rules, spans, expression nesting and nested blocks. Spaces and newlines
 * are only recorded when asked for and become a split chunk when the next text or comment arrives,
 * so comments can claim that whitespace first. A split whose rule is hardened is recorded against
 * the innermost rule that splits on inner rules, and `hardenRules` later spreads the hardening
 * through rule constraints before chunks are divided into runs. Each block gets a child builder
 * that fills the block chunk's `children`, and `endBlock` decides whether the block must break.
 * `end` and `writeAhead` pass the finished chunks to a `LineWriter`.
 */
#include "dart/format_chunk_builder.h"

#include <algorithm>
#include <unordered_map>

namespace pavlune::dart::fmt {

namespace {

// True for an ASCII letter, digit or `_` at the end, false on empty text; lets a generic method
// comment sit right after an identifier with no space.
bool endsWithIdentifierChar(QStringView text)
{
    if (text.isEmpty()) {
        return false;
    }
    const QChar c = text.back();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

bool isGenericMethodComment(const SourceComment &comment)
{
    return comment.text.startsWith(u"/*<") || comment.text.startsWith(u"/*=");
}

} // namespace

// The root builder writes into its own vector and starts from a parentless nesting level with no
// indentation. After the constructor, the indent stack holds two entries (0 and `leadingIndent`)
// and the block-argument stack one, which is exactly what `isAtTopLevel` checks for.
ChunkBuilder::ChunkBuilder(ChunkArena &arena, int pageWidth, int leadingIndent)
    : m_arena(arena), m_pool(arena.currentPool()), m_chunks(&m_ownChunks), m_pageWidth(pageWidth),
      m_nesting(arena.nesting(nullptr, 0)), m_rootNesting(m_nesting)
{
    indent(leadingIndent);
    startBlockArgumentNesting();
}

// A child builder appends to a block chunk's `children` and copies the parent's soft-overflow
// setting as it is at this point. Its indent stack starts at {0}, and `startBlock` indents it.
ChunkBuilder::ChunkBuilder(ChunkBuilder *parent, std::vector<Chunk *> *chunks)
    : m_arena(parent->m_arena), m_pool(parent->m_arena.currentPool()), m_parent(parent),
      m_chunks(chunks), m_pageWidth(parent->m_pageWidth),
      m_nesting(parent->m_arena.nesting(nullptr, 0)), m_rootNesting(m_nesting),
      m_softOverflow(parent->m_softOverflow)
{
    startBlockArgumentNesting();
}

// Made in the arena with its own hardened rule and a fresh root nesting, but never added to
// `m_chunks`, so callers can set fields on it without changing the layout.
Chunk *ChunkBuilder::dummyChunk()
{
    Chunk *chunk =
        m_arena.chunk(m_arena.hardRule(), 0, m_arena.nesting(nullptr, 0), false, false, false);
    chunk->isDummy = true;
    return chunk;
}

// `nestExpression` and `unnest` only set `m_pendingNesting`; it takes effect here, normally after
// the next text has been written.
void ChunkBuilder::commitNesting()
{
    if (!m_pendingNesting) {
        return;
    }
    m_nesting = m_pendingNesting;
    m_pendingNesting = nullptr;
}

void ChunkBuilder::write(QStringView text, bool mergeEmptySplits, bool soft)
{
    // Order matters: the pending split chunk must exist before the text goes into it. Lazy rules
    // are activated and the nesting is committed only after the text, so the split that precedes
    // this text still belongs to the earlier rule and uses the earlier nesting.
    emitPendingWhitespace(false, mergeEmptySplits);
    writeText(text, nullptr, soft);
    for (Rule *lazy : m_lazyRules) {
        activateRule(lazy);
    }
    m_lazyRules.clear();
    commitNesting();
    m_afterComment = false;
}

void ChunkBuilder::writeDroppableComma()
{
    if (m_chunks->empty()) {
        return;
    }
    Chunk *chunk = m_chunks->back();
    // With a split started but no text yet, the comma goes to the previous chunk.
    if (chunk->text.isEmpty() && m_chunks->size() > 1) {
        chunk = (*m_chunks)[m_chunks->size() - 2];
    }
    if (chunk->droppableCommaAt >= 0) {
        return;
    }
    // The offset is taken before appending, so it points at the comma. A second call on the same
    // chunk returns early, so there is never more than one droppable comma per chunk.
    chunk->droppableCommaAt = int(chunk->text.size());
    chunk->text += u',';
    // With soft overflow on, the comma extends the soft run at the end, for example a string
    // literal followed by `,`; otherwise the soft run is reset to zero.
    chunk->softLength = m_softOverflow ? chunk->softLength + 1 : 0;
    // A space pending before the comma is dropped instead of being written after it.
    m_pendingSpace = false;
}

void ChunkBuilder::writeNewline(bool isDouble, bool flushLeft, bool nest)
{
    // Only recorded; a later call overwrites it, so a blank line followed by a plain newline
    // request ends up as a single newline.
    m_pendingNewlines = isDouble ? 2 : 1;
    m_pendingFlushLeft = flushLeft;
    m_pendingNested = nest;
}

Chunk *ChunkBuilder::split(bool nest, bool space)
{
    // With splitting switched off, pending newlines, including hard ones, are discarded and only
    // the space is kept, so the text continues on the same line.
    if (m_preventSplit > 0) {
        m_pendingNewlines = 0;
        m_pendingNested = false;
        if (space) {
            m_pendingSpace = true;
        }
        return dummyChunk();
    }
    // A hard newline already pending (after a line comment) wins over a soft split.
    if (m_pendingNewlines > 0) {
        // The split is not recorded: `emitPendingWhitespace` writes a hard split for the pending
        // newline when the next text arrives.
        return dummyChunk();
    }
    return writeSplit(false, false, nest, space);
}

// `comments` must not be empty, since `front()` and `back()` are read unconditionally. The method
// may change the first comment's `linesBefore`.
void ChunkBuilder::writeComments(std::vector<SourceComment> &comments, int linesBeforeToken,
                                 QStringView token, bool codeMayFollow)
{
    // A required blank line moves below the comments when the source has one there, so that
    // commented-out code stays with what it follows.
    if (m_pendingNewlines == 2 && comments.front().linesBefore < 2) {
        // The pending blank line becomes a single newline here. The blank line then reappears
        // after the comment that has one after it in the source, through `linesAfter` below.
        if (linesBeforeToken > 1) {
            writeNewline();
        } else {
            for (std::size_t i = 1; i < comments.size(); ++i) {
                if (comments[i].linesBefore > 1) {
                    writeNewline();
                    break;
                }
            }
        }
    }
    // Inline block comments alone on no line of their own must not swallow pending newlines.
    if (linesBeforeToken == 0 && m_pendingNewlines > comments.front().linesBefore &&
        std::all_of(comments.begin(), comments.end(),
                    [](const SourceComment &c) { return c.type == CommentType::InlineBlock; })) {
        // Raising `linesBefore` makes `chunkForComment` refuse to attach the comment to the
        // previous line. The pending newline is therefore written before the comment instead of
        // being lost.
        comments.front().linesBefore = m_pendingNewlines;
    }

    for (std::size_t i = 0; i < comments.size(); ++i) {
        SourceComment &comment = comments[i];
        // A non-null chunk means the comment continues the line of an existing chunk, such as a
        // trailing `//` after code.
        Chunk *chunk = chunkForComment(comment, token);
        if (chunk) {
            m_pendingSpace = needsSpaceBeforeComment(comment, chunk);
            // The comment went into the chunk before an empty split chunk. The split after the
            // comment then needs a space when it stays unbroken, so the following code does not
            // touch the comment.
            if (m_pendingSpace && chunk != m_chunks->back()) {
                m_chunks->back()->spaceWhenUnsplit = true;
            }
        } else {
            if (m_pendingNewlines == 0) {
                // An inline block comment right after code stays on that code's line even if the
                // source put it on a new line; after another comment, it takes the newline.
                if (comment.linesBefore > 0 &&
                    (m_afterComment || comment.type != CommentType::InlineBlock)) {
                    writeNewline(needsBlankLineBeforeComment(comment), comment.flushLeft, true);
                } else if (!m_chunks->empty()) {
                    m_pendingSpace = needsSpaceBeforeComment(comment, m_chunks->back());
                }
            } else {
                // A newline is already pending, so only the comment's column-0 placement is taken
                // from the comment.
                m_pendingFlushLeft = comment.flushLeft;
            }
            emitPendingWhitespace(needsBlankLineBeforeComment(comment));
        }

        // Comment text is always written as soft, so a long comment can hang past the page width.
        writeText(comment.text, chunk, true);
        if (comment.type == CommentType::Line) {
            m_wroteLineComment = true;
        }
        // The comment was appended at the end of `target`, so its markers are counted back from
        // the end. Example: chunk text of length 20, comment of length 8 and `selectionStart` 3
        // give 20 − (8 − 3) = 15.
        Chunk *target = chunk ? chunk : m_chunks->back();
        const int textLength = int(target->text.size());
        if (comment.selectionStart >= 0) {
            target->selectionStart =
                textLength - (int(comment.text.size()) - comment.selectionStart);
        }
        if (comment.selectionEnd >= 0) {
            target->selectionEnd = textLength - (int(comment.text.size()) - comment.selectionEnd);
        }

        int linesAfter;
        if (i + 1 < comments.size()) {
            linesAfter = comments[i + 1].linesBefore;
        } else {
            linesAfter = linesBeforeToken;
            // A multi-line block comment ends its line unless code may follow it.
            if (linesAfter == 0 && !codeMayFollow && comments.back().text.contains(u'\n')) {
                linesAfter = 1;
            }
        }
        if (linesAfter > 0) {
            // A blank line that is still pending survives. The newline is nested, so the code
            // after the comment keeps its expression indentation.
            writeNewline(m_pendingNewlines == 2 || linesAfter > 1, false, true);
            m_commentEndsLine = true;
        }
    }

    // `m_afterComment` stays set until the next `write`, so a following inline block comment on a
    // new source line takes a newline instead of a space.
    m_pendingSpace = needsSpaceAfterComment(comments.back(), token);
    m_afterComment = true;
}

void ChunkBuilder::startSpan(int cost)
{
    // The span covers the chunks added from here until `endSpan`, by index into `m_chunks`.
    m_openSpans.push_back({m_chunks->size(), cost});
}

void ChunkBuilder::endSpan()
{
    const OpenSpan open = m_openSpans.back();
    m_openSpans.pop_back();
    const std::size_t end = m_chunks->size();
    // An empty range makes no span object at all.
    if (open.start == end) {
        return;
    }
    Span *span = m_arena.span(open.cost);
    for (std::size_t i = open.start; i < end; ++i) {
        Chunk *chunk = (*m_chunks)[i];
        // Chunks of hardened rules always break, so they carry no span cost.
        if (!chunk->rule->isHardened()) {
            chunk->spans.push_back(span);
        }
    }
}

Rule *ChunkBuilder::startRule(Rule *rule)
{
    if (!rule) {
        rule = m_arena.rule<Rule>();
    }
    // Lazy rules waiting for text are activated first, so they come before the new rule in
    // `m_rules` and constrain it as outer rules.
    for (Rule *lazy : m_lazyRules) {
        activateRule(lazy);
    }
    m_lazyRules.clear();
    activateRule(rule);
    return rule;
}

// Each open rule that splits on inner rules is tied to the new rule. If any split value satisfies
// it, an inner value from 1 upward demands only `MustSplit` of the outer rule. Otherwise the outer
// rule is bound through `constrainWhenSplit`.
void ChunkBuilder::activateRule(Rule *rule)
{
    for (Rule *outer : m_rules) {
        if (!outer->splitsOnInnerRules()) {
            continue;
        }
        if (outer->anySplitForInnerRules()) {
            rule->addRangeConstraint(1, INT_MAX, outer, Rule::MustSplit);
        } else {
            rule->constrainWhenSplit(outer);
        }
    }
    m_rules.push_back(rule);
}

Rule *ChunkBuilder::startLazyRule(Rule *rule)
{
    if (!rule) {
        rule = m_arena.rule<Rule>();
    }
    // Not in `m_rules` until the next `write` or `startRule`, so splits written before that belong
    // to the previous rule.
    m_lazyRules.push_back(rule);
    return rule;
}

void ChunkBuilder::endRule()
{
    // Lazy rules that are still waiting are popped before active ones.
    if (!m_lazyRules.empty()) {
        m_lazyRules.pop_back();
    } else {
        m_rules.pop_back();
    }
}

void ChunkBuilder::nestExpression(int spaces, bool now)
{
    // Starting from the pending level lets several calls made before any text stack up. Example:
    // two calls with 4 spaces give two levels, 4 under 4.
    NestingLevel *base = m_pendingNesting ? m_pendingNesting : m_nesting;
    m_pendingNesting = m_arena.nesting(base, spaces);
    if (now) {
        commitNesting();
    }
}

void ChunkBuilder::unnest(bool now)
{
    NestingLevel *base = m_pendingNesting ? m_pendingNesting : m_nesting;
    // Steps up from the pending level if there is one, so it can cancel a `nestExpression` that
    // has not yet been committed.
    m_pendingNesting = base->parent;
    if (now) {
        commitNesting();
    }
}

NestingLevel *ChunkBuilder::startDetachedNesting()
{
    NestingLevel *outer = currentNesting();
    // A parentless level (indent `indent::None`) committed at once, so splits inside ignore the
    // surrounding expression nesting until `endDetachedNesting` restores the level returned here.
    m_pendingNesting = m_arena.nesting(nullptr, indent::None);
    commitNesting();
    return outer;
}

void ChunkBuilder::endDetachedNesting(NestingLevel *outer)
{
    m_pendingNesting = outer;
    commitNesting();
}

void ChunkBuilder::startSelectionFromEnd(int fromEnd)
{
    Chunk *chunk = m_chunks->back();
    // Counted back from the end of the last chunk's text; `fromEnd` 0 marks the end.
    chunk->selectionStart = int(chunk->text.size()) - fromEnd;
}

void ChunkBuilder::endSelectionFromEnd(int fromEnd)
{
    // A marker right at a split stays before the newline.
    Chunk *chunk = m_chunks->back();
    if (chunk->text.isEmpty() && m_chunks->size() > 1) {
        chunk = (*m_chunks)[m_chunks->size() - 2];
    }
    chunk->selectionEnd = int(chunk->text.size()) - fromEnd;
}

ChunkBuilder *ChunkBuilder::startBlock(Chunk *argumentChunk, bool indentContents, bool space)
{
    // Inside unsplit blocks, each block gets its own `UnsplitBlockRule` that only `endBlock`
    // hardens. Otherwise the block chunk uses the current rule, so the block splits together with
    // it.
    Rule *rule = m_unsplitBlocks > 0 ? m_arena.rule<UnsplitBlockRule>() : m_rules.back();
    Chunk *chunk = m_arena.chunk(rule, m_indentStack.back(), m_blockArgumentNesting.back(), space,
                                 m_pendingFlushLeft, false);
    chunk->isBlock = true;
    chunk->argument = argumentChunk;
    m_chunks->push_back(chunk);
    m_pendingFlushLeft = false;

    // The child is owned by `m_children` and writes into `chunk->children`, which the chunk keeps.
    m_children.push_back(std::unique_ptr<ChunkBuilder>(new ChunkBuilder(this, &chunk->children)));
    ChunkBuilder *builder = m_children.back().get();
    if (indentContents) {
        builder->indent();
    }
    // The block's own hard rule breaks its contents into lines whenever the block splits.
    builder->startRule(m_arena.hardRule());
    // This hard rule is the child's `m_rules.front()`; `writeSplit` and `endBlock` use that to
    // recognise the block's own splits.
    builder->split(false, space);
    return builder;
}

ChunkBuilder *ChunkBuilder::endBlock(bool forceSplit)
{
    // Hardens rules first, so the rule check below sees the final state.
    divideChunks();
    // A line comment ends its line, so a block that holds one cannot stay on one line.
    forceSplit = forceSplit || m_pendingNested || m_hardSplitMerged || m_wroteLineComment ||
                 m_mergedHardSplit || m_commentEndsLine;
    // Inside an interpolation, where nothing else splits, only what must break a block
    // (a hard line, a line comment) splits it; its length alone does not.
    if (!forceSplit && m_parent->m_unsplitBlocks == 0) {
        // Example: with a page width of 80, contents whose one-line lengths add up to 81, nested
        // blocks included, force the split as soon as the running total passes 80.
        int length = 0;
        for (const Chunk *chunk : *m_chunks) {
            length += chunk->unsplitLength() + chunk->unsplitBlockLength();
            if (length > m_pageWidth) {
                forceSplit = true;
                break;
            }
            // A hardened rule other than the block's own hard rule means some line inside must
            // break.
            if (chunk->rule->isHardened() && chunk->rule != m_rules.front()) {
                forceSplit = true;
                break;
            }
        }
    }
    // After a forced split, the rules open in the parent are handled as if it held a hard split.
    // The parent's last chunk is taken to be this block's chunk, since the child writes only into
    // its own vector.
    ChunkBuilder *parent = m_parent;
    if (forceSplit) {
        parent->forceRules();
        Chunk *block = parent->m_chunks->empty() ? nullptr : parent->m_chunks->back();
        // Only an `UnsplitBlockRule` is hardened here; a block sharing the parent's rule splits
        // through that rule's constraints instead.
        if (block && block->isBlock && dynamic_cast<UnsplitBlockRule *>(block->rule)) {
            block->rule->harden();
        }
        if (block && block->isBlock) {
            block->breaks = true;
        }
    }
    return parent;
}

LayoutResult ChunkBuilder::end(const QString &lineEnding, bool isCompilationUnit)
{
    // Runs the same division as `writeAhead` for the chunks that remain.
    divideChunks();
    LineWriter::BlockCache cache;
    LineWriter writer(m_arena, lineEnding, m_pageWidth, *m_chunks, 0, cache);
    writer.setCountsBlockOverflow(m_countsBlockOverflow);
    // Lines already written by `writeAhead` come first; the writer appends to them.
    LayoutOutput out = std::move(m_written);
    writer.writeLines(out);
    // A compilation unit ends with one line ending.
    if (isCompilationUnit) {
        out.text += lineEnding;
    }
    return {std::move(out.text), out.cost, out.selectionStart, out.selectionEnd};
}

bool ChunkBuilder::isAtTopLevel() const
{
    // The indent-stack and block-argument sizes are the ones the root constructor leaves.
    return !m_parent && m_rules.empty() && m_lazyRules.empty() && m_openSpans.empty() &&
           !m_pendingNesting && m_nesting == m_rootNesting && m_blockArgumentNesting.size() == 1 &&
           m_indentStack.size() == 2 && m_preventSplit == 0 && m_unsplitBlocks == 0;
}

bool ChunkBuilder::writeAhead(std::size_t end, const QString &lineEnding)
{
    if (!isAtTopLevel() || end == 0 || end >= m_chunks->size()) {
        return false;
    }
    // The checks of `canDivideAt` on the chunk alone first: a declaration whose first line
    // cannot start a run costs no pass over the chunks that wait.
    const Chunk *first = (*m_chunks)[end];
    // The cheap checks of `canDivideAt` on the chunk alone come before hardening and the
    // dependency pass.
    if (first->nesting->isNested() || first->isBlock) {
        return false;
    }
    // The rules hardened by the hard splits so far are final: the chunks before `end` belong
    // to declarations whose rules nothing after them constrains.
    hardenRules();
    // Rules already hardened need no further walk. `m_hadHardSplitRules` stays set, so later calls
    // to `hardenRules` still clear spans.
    m_hardSplitRules.clear();
    const std::vector<std::size_t> firstDependency = firstDependencies();
    // `firstDependency[end]` is below `end` when a chunk at or after `end` takes its indentation
    // from one before it; the two cannot then be laid out apart.
    if (!canDivideAt(end, firstDependency[end])) {
        return false;
    }
    for (std::size_t i = 0; i < end; ++i) {
        if (!canDivideAt(i, firstDependency[i])) {
            (*m_chunks)[i]->canDivide = false;
        }
    }
    {
        // A separate block cache for this run, appending to `m_written`.
        LineWriter::BlockCache cache;
        LineWriter writer(m_arena, lineEnding, m_pageWidth,
                          std::span<Chunk *const>(m_chunks->data(), end), 0, cache);
        writer.setCountsBlockOverflow(m_countsBlockOverflow);
        writer.writeLines(m_written);
    }
    // Only the pointers are removed; the chunk objects stay in the arena's pools until those pools
    // are released.
    m_chunks->erase(m_chunks->begin(), m_chunks->begin() + std::ptrdiff_t(end));
    return true;
}

// Drops child builders made while a pool in 1..`pool` − 1 was current, matching
// `ChunkArena::releasePoolsBefore`. Builders from pool 0 are kept.
void ChunkBuilder::releaseBlocksBefore(std::uint32_t pool)
{
    std::erase_if(m_children, [pool](const std::unique_ptr<ChunkBuilder> &child) {
        return child->m_pool != 0 && child->m_pool < pool;
    });
}

void ChunkBuilder::emitPendingWhitespace(bool isDouble, bool mergeEmptySplits)
{
    if (m_pendingNewlines == 0) {
        return;
    }
    // A pending blank line always yields a double split, whatever the caller passes.
    if (m_pendingNewlines == 2) {
        isDouble = true;
    }
    // Whitespace is always emitted as a hard split.
    writeSplit(true, isDouble, m_pendingNested, false, mergeEmptySplits);
}

// Returns the chunk whose line the comment continues, or null when the comment must follow a
// split: it has line breaks before it, it is a doc or block comment, it is an inline block comment
// after a comma, or it comes right after `(`, `[` or a `{` that does not end in `${`.
Chunk *ChunkBuilder::chunkForComment(const SourceComment &comment, QStringView token) const
{
    if (m_chunks->empty()) {
        return nullptr;
    }
    if (comment.linesBefore != 0) {
        return nullptr;
    }
    if (comment.type == CommentType::Doc || comment.type == CommentType::Block) {
        return nullptr;
    }
    Chunk *chunk = m_chunks->back();
    // With a split started but no text yet, the comment goes to the previous chunk, except a
    // generic method comment that belongs with its "(".
    if (chunk->text.isEmpty() && m_chunks->size() > 1 &&
        (!isGenericMethodComment(comment) || token != u"(")) {
        // A generic method comment before `(` stays in the empty split chunk, so it moves to a new
        // line together with the `(`.
        chunk = (*m_chunks)[m_chunks->size() - 2];
    }
    const QString &text = chunk->text;
    if (text.endsWith(u',') && comment.type == CommentType::InlineBlock) {
        return nullptr;
    }
    if (text.endsWith(u'(') || text.endsWith(u'[') ||
        (text.endsWith(u'{') && !text.endsWith(u"${"))) {
        return nullptr;
    }
    return chunk;
}

bool ChunkBuilder::needsSpaceBeforeComment(const SourceComment &comment, const Chunk *chunk) const
{
    const QString &text = chunk->text;
    if (text.isEmpty()) {
        return false;
    }
    // A line comment always gets a space after code.
    if (comment.type == CommentType::Line) {
        return true;
    }
    if (isGenericMethodComment(comment) && endsWithIdentifierChar(text)) {
        return false;
    }
    // No space after an opening bracket.
    return !text.endsWith(u'(') && !text.endsWith(u'[') && !text.endsWith(u'{');
}

bool ChunkBuilder::needsSpaceAfterComment(const SourceComment &comment, QStringView token) const
{
    if (m_chunks->back()->text.isEmpty()) {
        return false;
    }
    if (m_pendingNewlines > 0) {
        return false;
    }
    if (isGenericMethodComment(comment) && token == u"(") {
        return false;
    }
    // No space before closing brackets, `,` or `;`, or when no token follows.
    return token != u")" && token != u"]" && token != u"}" && token != u"," && token != u";" &&
           !token.isEmpty();
}

bool ChunkBuilder::needsBlankLineBeforeComment(const SourceComment &comment) const
{
    // A blank line needs one in the source (two line breaks) and something before it.
    if (comment.linesBefore < 2) {
        return false;
    }
    if (m_chunks->empty()) {
        return false;
    }
    if (m_blankAfterBracket) {
        return true;
    }
    const QString &text = m_chunks->back()->text;
    // A blank line right after an opening `{` or `[` is dropped unless `setBlankAfterBracket` is
    // on.
    return !text.endsWith(u'{') && !text.endsWith(u'[');
}

Chunk *ChunkBuilder::writeSplit(bool isHard, bool isDouble, bool nest, bool space,
                                bool mergeEmptySplits)
{
    Chunk *chunk;
    if (mergeEmptySplits && !m_chunks->empty() && m_chunks->back()->text.isEmpty()) {
        // A split right after another one updates it instead of adding an empty line.
        chunk = m_chunks->back();
        // A hard newline on the block's own hard rule; `endBlock` then forces the block to split.
        if (isHard && !m_rules.empty() && chunk->rule == m_rules.front()) {
            m_mergedHardSplit = true;
        }
        // Same rule as for comments: no blank line right after a `{`.
        if (isDouble && !m_blankAfterBracket && m_chunks->size() > 1 &&
            (*m_chunks)[m_chunks->size() - 2]->text.endsWith(u'{')) {
            isDouble = false;
        }
        // A rule whose every split value breaks here need only split, the line splitter
        // picking how; any other is fully split.
        Rule *rule = chunk->rule;
        // Example: for a rule with three values, the rule is only required to split if values 1
        // and 2 both break at this chunk. If value 1 keeps it unbroken, the rule is hardened
        // instead.
        bool anySplitBreaksHere = isHard && rule->numValues() > 2 && !rule->isHardened();
        for (int value = 1; anySplitBreaksHere && value < rule->numValues(); ++value) {
            anySplitBreaksHere = rule->isSplit(value, chunk);
        }
        if (anySplitBreaksHere) {
            rule->requireSplit();
        } else {
            rule->harden();
        }
        // A forced line break on one of the block's own splits keeps the block from fitting
        // on one line, as a hard split inside it does.
        if (isHard) {
            m_hardSplitMerged = true;
        }
        chunk->flushLeft = m_pendingFlushLeft;
        if (isDouble) {
            chunk->isDouble = true;
        }
    } else {
        // Without `nest`, the line gets a fresh root level and so no expression indentation.
        chunk = startChunk(nest ? m_nesting : m_arena.nesting(nullptr, 0), isHard, isDouble, space);
    }
    // Recorded so that `hardenRules` can later spread the hardening to the rules around it.
    if (chunk->rule->isHardened()) {
        handleHardSplit();
    }
    m_pendingNewlines = 0;
    m_pendingNested = false;
    return chunk;
}

void ChunkBuilder::writeText(QStringView text, Chunk *chunk, bool soft)
{
    // The first text of a builder gets a hard chunk to live in.
    if (!chunk) {
        if (m_chunks->empty()) {
            startChunk(m_arena.nesting(nullptr, 0), true);
        }
        chunk = m_chunks->back();
    }
    int added = int(text.size());
    // The pending space is not added to an empty chunk, so a line never starts with a space.
    if (m_pendingSpace && !chunk->text.isEmpty()) {
        chunk->text += u' ';
        ++added;
    }
    // Example: "foo(" has a soft length of 0; soft `'abc'` makes it 5, a soft `,` makes it 6, and
    // any later non-soft text resets it to 0.
    m_pendingSpace = false;
    chunk->text += text;
    // Only the soft text at the end of a chunk counts: hard text after it ends the run.
    chunk->softLength = soft && m_softOverflow ? chunk->softLength + added : 0;
}

Chunk *ChunkBuilder::startChunk(NestingLevel *nesting, bool isHard, bool isDouble, bool space)
{
    // A soft split uses the current rule, so `m_rules` must not be empty.
    Rule *rule = isHard ? m_arena.hardRule() : m_rules.back();
    Chunk *chunk =
        m_arena.chunk(rule, m_indentStack.back(), nesting, space, m_pendingFlushLeft, isDouble);
    m_chunks->push_back(chunk);
    m_pendingFlushLeft = false;
    return chunk;
}

std::vector<std::size_t> ChunkBuilder::firstDependencies() const
{
    // A line whose indentation follows another split (`indentUnlessSplit`, `outdentWhenSplit`)
    // is laid out with that split: no division falls between them.
    std::unordered_map<const Chunk *, std::size_t> indexes;
    // Has one entry per chunk plus a sentinel entry equal to the chunk count, meaning no
    // dependency.
    std::vector<std::size_t> firstDependency(m_chunks->size() + 1, m_chunks->size());
    bool anyDependency = false;
    for (std::size_t i = 0; i < m_chunks->size(); ++i) {
        const Chunk *chunk = (*m_chunks)[i];
        if (chunk->indentUnlessSplit || chunk->outdentWhenSplit) {
            anyDependency = true;
        }
    }
    // Skips the map entirely when no chunk has a dependency.
    if (anyDependency) {
        for (std::size_t i = 0; i < m_chunks->size(); ++i) {
            indexes.emplace((*m_chunks)[i], i);
        }
        // Walking backwards, each entry takes the smallest index among its own dependencies and
        // every later entry. Example: chunk 3 of 5 depends on chunk 1, giving [1,1,1,1,5,5];
        // division is then allowed at index 1 and at index 4, but not at 2 or 3.
        for (std::size_t i = m_chunks->size(); i-- > 0;) {
            std::size_t first = firstDependency[i + 1];
            for (const Chunk *other :
                 {(*m_chunks)[i]->indentUnlessSplit, (*m_chunks)[i]->outdentWhenSplit}) {
                // A dependency on a chunk outside this builder's list is ignored.
                if (const auto found = other ? indexes.find(other) : indexes.end();
                    found != indexes.end()) {
                    first = std::min(first, found->second);
                }
            }
            firstDependency[i] = first;
        }
    }
    return firstDependency;
}

bool ChunkBuilder::canDivideAt(std::size_t index, std::size_t firstDependency) const
{
    const Chunk *chunk = (*m_chunks)[index];
    // Index 0 never starts a new run, since nothing precedes it.
    return index != 0 && chunk->rule->isHardened() && !chunk->nesting->isNested() &&
           !chunk->isBlock && firstDependency >= index;
}

void ChunkBuilder::divideChunks()
{
    hardenRules();
    const std::vector<std::size_t> firstDependency = firstDependencies();
    for (std::size_t i = 0; i < m_chunks->size(); ++i) {
        // Only ever clears `canDivide`; it never sets it back to true.
        if (!canDivideAt(i, firstDependency[i])) {
            (*m_chunks)[i]->canDivide = false;
        }
    }
}

void ChunkBuilder::handleHardSplit()
{
    if (m_rules.empty()) {
        return;
    }
    // Only the innermost current rule is recorded, and only if it splits on inner rules.
    if (!m_rules.back()->splitsOnInnerRules()) {
        return;
    }
    // Hardening is not done here; it waits until `hardenRules` runs.
    Rule *rule = m_rules.back();
    // A rule that any of its split values satisfies for the rules inside it need only split,
    // the line splitter picking how (a comment on its own line among constructor
    // initializers keeps them after a split parameter list).
    if (rule->anySplitForInnerRules() && rule->numValues() > 2 && !rule->isHardened()) {
        rule->requireSplit();
        return;
    }
    // Each rule is recorded once.
    if (std::find(m_hardSplitRules.begin(), m_hardSplitRules.end(), rule) ==
        m_hardSplitRules.end()) {
        m_hardSplitRules.push_back(rule);
        m_hadHardSplitRules = true;
    }
}

void ChunkBuilder::hardenRules()
{
    if (!m_hadHardSplitRules) {
        return;
    }
    // Each rule reached is hardened, and the walk then follows its constraints. Hardened rules are
    // skipped, so the recursion ends even on cyclic constraints.
    auto walk = [](auto &&self, Rule *rule) -> void {
        rule->harden();
        for (Rule *other : rule->constrainedRules()) {
            if (other == rule) {
                continue;
            }
            if (other->isHardened()) {
                continue;
            }
            // The value that `other` must take when `rule` is fully split.
            const int constraint = rule->constrain(rule->fullySplitValue(), other);
            // A rule that must split somehow (or take one of its partial splits) is left to the
            // line splitter to pick its value, unless splitting at all means splitting fully.
            const bool partial =
                constraint > Rule::Unsplit && constraint < other->fullySplitValue();
            // A rule with more than two values that must split, or that is pushed to a partial
            // split, only gets `requireSplit`, and the line splitter picks its value.
            if ((constraint == Rule::MustSplit || partial) && other->numValues() > 2) {
                other->requireSplit();
            } else if (constraint == other->fullySplitValue() || constraint == Rule::MustSplit) {
                self(self, other);
            }
        }
    };
    for (Rule *rule : m_hardSplitRules) {
        walk(walk, rule);
    }
    // Chunks whose rules are now hardened lose their spans.
    for (Chunk *chunk : *m_chunks) {
        if (chunk->rule->isHardened()) {
            chunk->spans.clear();
        }
    }
}

} // namespace pavlune::dart::fmt
