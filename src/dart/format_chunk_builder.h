#pragma once

#include <algorithm>

#include "dart/format_chunk.h"
#include "dart/format_line_writer.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace pavlune::dart::fmt {

enum class CommentType {
    /// `///` or `/** */`.
    Doc,
    /// `//`.
    Line,
    /// `/* */` alone on its lines.
    Block,
    /// `/* */` sharing a line with code.
    InlineBlock,
};

/// A comment as the builder writes it: its text, kind, the line breaks before it in the
/// source, whether it starts in column 0 and stays there, and selection markers inside it.
struct SourceComment
{
    QString text;
    CommentType type = CommentType::Line;
    int linesBefore = 0;
    bool flushLeft = false;
    int selectionStart = -1;
    int selectionEnd = -1;
};

/// Turns the stream of texts, split points, rules, spans and nesting that the syntax walker
/// produces into chunks, and lays them out at the end.
///
/// Whitespace is written lazily: a pending space or newline only becomes output when the next
/// text arrives, so that comments can claim it first. A rule is current from `startRule` to
/// `endRule`; a split point belongs to the current rule. A hard split inside a rule forces the
/// rules around it (those that care) to split. A block (function body, collection elements) is
/// built by a child builder whose chunks hang under one block chunk of the parent.
class ChunkBuilder
{
public:
    ChunkBuilder(ChunkArena &arena, int pageWidth, int leadingIndent);

    /// `soft` marks text that may hang past the page width when nothing fits (see
    /// `Chunk::softLength`); it only counts once `setSoftOverflow` turned that on.
    void write(QStringView text, bool mergeEmptySplits = true, bool soft = false);
    void setSoftOverflow(bool enabled) { m_softOverflow = enabled; }
    /// Lets a blank line of the input stay before comments right after a `{` or `[` that
    /// opens no block (a parameter list's optional section).
    void setBlankAfterBracket(bool enabled) { m_blankAfterBracket = enabled; }
    /// Makes the layout pay for the overflowing lines of nested blocks too.
    void setCountsBlockOverflow(bool enabled) { m_countsBlockOverflow = enabled; }
    void writeNewline(bool isDouble = false, bool flushLeft = false, bool nest = false);
    void writeSpace() { m_pendingSpace = true; }
    /// Drops a space that the next text would get.
    void cancelSpace() { m_pendingSpace = false; }
    /// A comma after the last element of a block that only shows when the block splits.
    void writeDroppableComma();
    /// A split point of the current rule; `space` puts a space there when it does not break.
    Chunk *split(bool nest = true, bool space = false);
    /// `codeMayFollow`: the token may follow a multi-line block comment on its last line.
    void writeComments(std::vector<SourceComment> &comments, int linesBeforeToken,
                       QStringView token, bool codeMayFollow = false);

    void indent(int spaces = indent::Block)
    {
        m_indentStack.push_back(m_indentStack.back() + spaces);
    }
    void unindent() { m_indentStack.pop_back(); }

    void startSpan(int cost = cost::Normal);
    void endSpan();

    /// Makes `rule` (a plain rule when null) the current rule.
    Rule *startRule(Rule *rule = nullptr);
    /// A rule that only becomes current once the next text is written.
    Rule *startLazyRule(Rule *rule = nullptr);
    void endRule();
    Rule *rule() const { return m_rules.back(); }
    ChunkArena &arena() { return m_arena; }
    /// Treats the current position as holding a hard split, forcing the surrounding rules.
    void forceRules() { handleHardSplit(); }

    void nestExpression(int spaces = indent::Expression, bool now = false);
    void unnest(bool now = true);

    /// Starts expression nesting afresh, apart from the nesting around it, and returns that
    /// nesting for `endDetachedNesting`.
    NestingLevel *startDetachedNesting();
    void endDetachedNesting(NestingLevel *outer);

    void startSelectionFromEnd(int fromEnd);
    void endSelectionFromEnd(int fromEnd);

    void startBlockArgumentNesting() { m_blockArgumentNesting.push_back(currentNesting()); }
    void endBlockArgumentNesting() { m_blockArgumentNesting.pop_back(); }
    NestingLevel *blockArgumentNesting() const { return m_blockArgumentNesting.back(); }

    /// Starts a nested block and returns its builder; its contents are indented unless told.
    ChunkBuilder *startBlock(Chunk *argumentChunk = nullptr, bool indentContents = true,
                             bool space = false);
    /// Ends this (child) builder's block and returns the parent builder.
    ChunkBuilder *endBlock(bool forceSplit = true);

    /// Lays out everything written (after what `writeAhead` wrote).
    LayoutResult end(const QString &lineEnding, bool isCompilationUnit);

    /// Whether the root builder stands between two top-level declarations: no rule, span or
    /// nesting open, no block started.
    bool isAtTopLevel() const;
    /// Lays out and writes the root builder's chunks before `end` and drops them, when the
    /// chunk at `end` starts a run that the line splitter lays out apart from what precedes
    /// it, as it would once the whole text is written; false (nothing done) otherwise. Used
    /// between top-level declarations, once the chunks before `end` can no longer change, so
    /// that the chunks of a long file are not all kept at once.
    bool writeAhead(std::size_t end, const QString &lineEnding);
    /// Drops the builders of blocks made in the arena's pools before `pool` (but pool 0).
    void releaseBlocksBefore(std::uint32_t pool);

    void preventSplit() { ++m_preventSplit; }
    void endPreventSplit() { --m_preventSplit; }
    bool splitsPrevented() const { return m_preventSplit > 0; }
    /// Whether `rule` is hardened, or will be once the code is built (a hard split inside it).
    bool splitsHard(const Rule *rule) const
    {
        return rule->isHardened() || std::find(m_hardSplitRules.begin(), m_hardSplitRules.end(),
                                               rule) != m_hardSplitRules.end();
    }
    /// Blocks started meanwhile stay on their line unless their contents force a break.
    void startUnsplitBlocks() { ++m_unsplitBlocks; }
    void endUnsplitBlocks() { --m_unsplitBlocks; }

    bool hasPendingNewline() const { return m_pendingNewlines > 0; }
    const std::vector<Chunk *> &chunks() const { return *m_chunks; }
    /// The chunk that text written now would go to (the one before an empty split chunk).
    Chunk *lastChunk() const
    {
        if (m_chunks->empty()) {
            return nullptr;
        }
        Chunk *chunk = m_chunks->back();
        if (chunk->text.isEmpty() && m_chunks->size() > 1) {
            chunk = (*m_chunks)[m_chunks->size() - 2];
        }
        return chunk;
    }
    int pageWidth() const { return m_pageWidth; }

private:
    ChunkBuilder(ChunkBuilder *parent, std::vector<Chunk *> *chunks);

    NestingLevel *currentNesting() const { return m_pendingNesting ? m_pendingNesting : m_nesting; }
    void commitNesting();
    void activateRule(Rule *rule);
    void emitPendingWhitespace(bool isDouble = false, bool mergeEmptySplits = true);
    Chunk *chunkForComment(const SourceComment &comment, QStringView token) const;
    bool needsSpaceBeforeComment(const SourceComment &comment, const Chunk *chunk) const;
    bool needsSpaceAfterComment(const SourceComment &comment, QStringView token) const;
    bool needsBlankLineBeforeComment(const SourceComment &comment) const;
    Chunk *writeSplit(bool isHard, bool isDouble, bool nest, bool space = false,
                      bool mergeEmptySplits = true);
    void writeText(QStringView text, Chunk *chunk = nullptr, bool soft = false);
    Chunk *startChunk(NestingLevel *nesting, bool isHard, bool isDouble = false,
                      bool space = false);
    void divideChunks();
    /// Whether the chunk at `index` may start a run of its own, given the first chunk that a
    /// chunk at or after it depends on (`firstDependency`).
    bool canDivideAt(std::size_t index, std::size_t firstDependency) const;
    /// For each chunk, the first chunk that it or a later one depends on for its indentation.
    std::vector<std::size_t> firstDependencies() const;
    void handleHardSplit();
    void hardenRules();
    Chunk *dummyChunk();

    ChunkArena &m_arena;
    /// The arena's pool when this builder was made.
    std::uint32_t m_pool;
    ChunkBuilder *m_parent = nullptr;
    std::vector<Chunk *> m_ownChunks;
    std::vector<Chunk *> *m_chunks;
    std::vector<std::unique_ptr<ChunkBuilder>> m_children;
    int m_pageWidth;

    int m_pendingNewlines = 0;
    bool m_pendingSpace = false;
    bool m_pendingNested = false;
    bool m_pendingFlushLeft = false;
    bool m_afterComment = false;
    bool m_hardSplitMerged = false;
    /// A line comment was written among this builder's chunks: as a block, it splits.
    bool m_wroteLineComment = false;
    /// A hard newline (after a line comment) merged into the split that starts a line of the
    /// block's own rule: the block must split, though no chunk of its own says so.
    bool m_mergedHardSplit = false;

    std::vector<Rule *> m_rules;
    std::vector<Rule *> m_hardSplitRules;
    /// Some rule was ever put in `m_hardSplitRules` (which `writeAhead` empties): the chunks
    /// of hardened rules then lose their spans.
    bool m_hadHardSplitRules = false;
    /// The lines written ahead by `writeAhead`.
    LayoutOutput m_written;
    std::vector<Rule *> m_lazyRules;
    struct OpenSpan
    {
        std::size_t start;
        int cost;
    };
    std::vector<OpenSpan> m_openSpans;

    std::vector<int> m_indentStack{0};
    NestingLevel *m_nesting;
    /// The nesting this builder started with.
    NestingLevel *m_rootNesting;
    NestingLevel *m_pendingNesting = nullptr;
    std::vector<NestingLevel *> m_blockArgumentNesting;
    int m_preventSplit = 0;
    int m_unsplitBlocks = 0;
    bool m_softOverflow = false;
    bool m_countsBlockOverflow = false;
    bool m_blankAfterBracket = false;
    /// A comment inside this block ends its line: the block cannot stay on one line.
    bool m_commentEndsLine = false;
};

} // namespace pavlune::dart::fmt
