// Tokens, comments, blank lines and the selection; the entry points of both styles.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

// Any syntax kind without a visit of its own lands here, and the walk stops with an error naming
// the kind instead of leaving that kind's tokens out of the output.
void FormatWalker::visitNode(const Node &node)
{
    throw MissingFormatRule("no formatting rule for " + std::string(node.kindName()));
}

LayoutResult FormatWalker::run(const Node &node)
{
    // Comments go out only when the token after them is written, so the comments after the node's
    // last token need the separate step below.
    visit(&node);
    // The comments after the last token hang on the end-of-file token (or, for a
    // statement, on the closing brace of the body it was parsed in).
    const Token *after =
        isa<CompilationUnit>(&node) ? &m_scan.tokens.back() : nextToken(node.endToken());
    writePrecedingCommentsAndNewlines(after);
    LayoutResult result = builder->end(m_request.lineEnding, m_request.isCompilationUnit);
    // The dropped-token offsets are moved out, so the walker's own list is left empty once the
    // result is built.
    result.droppedTokens = std::move(m_droppedTokens);
    // A selection edge that never fell inside any written text, such as one in the whitespace
    // after the last token, is placed at the end of the output.
    if (m_request.selectionStart >= 0) {
        if (result.selectionStart < 0) {
            result.selectionStart = int(result.text.size());
        }
        if (result.selectionEnd < 0) {
            result.selectionEnd = int(result.text.size());
        }
    }
    return result;
}

// Scanned tokens are found by index; a parser-made token has no index and is found by offset
// instead.
const Token *FormatWalker::nextToken(const Token *token) const
{
    if (!token) {
        return nullptr;
    }
    const auto &tokens = m_scan.tokens;
    const int index = m_tree.tokenIndex(token);
    if (index >= 0) {
        // The last scanned token has no next token, so the result is null.
        return index + 1 < int(tokens.size()) ? &tokens[index + 1] : nullptr;
    }
    // A token made by the parser: the first scanned token at or after its end.
    auto it = std::lower_bound(tokens.begin(), tokens.end(), token->end(),
                               [](const Token &t, int offset) { return t.offset < offset; });
    // For example, with scanned tokens at offsets 5, 12 and 20 and a parser token ending at 12,
    // the result is the token at 12.
    return it == tokens.end() ? nullptr : &*it;
}

const Token *FormatWalker::previousToken(const Token *token) const
{
    if (!token) {
        return nullptr;
    }
    const auto &tokens = m_scan.tokens;
    const int index = m_tree.tokenIndex(token);
    if (index >= 0) {
        return index > 0 ? &tokens[index - 1] : nullptr;
    }
    // This finds the first token that ends after `token` starts; the one before it is the last
    // token ending at or before that offset. For example, with tokens [0,3), [4,7) and [8,9), a
    // parser token at offset 7 yields [4,7).
    auto it = std::lower_bound(tokens.begin(), tokens.end(), token->offset,
                               [](const Token &t, int offset) { return t.end() <= offset; });
    return it == tokens.begin() ? nullptr : &*(it - 1);
}

// The major version decides first, then the minor. For example, with a request of 3.10,
// versionAtLeast(3, 8) is true; with a request of 2.19 it is false.
bool FormatWalker::versionAtLeast(int major, int minor) const
{
    return m_request.languageMajor > major ||
           (m_request.languageMajor == major && m_request.languageMinor >= minor);
}

void FormatWalker::writeCommentsStartingLineOf(const Token *token, bool nest)
{
    writePrecedingCommentsAndNewlines(token);
    // Marking `token` suppressed makes its later token() call skip these comments, because
    // writePrecedingCommentsAndNewlines returns early for suppressed tokens.
    m_suppressed.insert(token);
    // When the comments leave a newline pending, it is written here with the caller's `nest` flag,
    // followed by an empty write.
    if (builder->hasPendingNewline()) {
        builder->writeNewline(false, false, nest);
        builder->write(QStringView());
    }
}

void FormatWalker::writeBlockCommentsOnLineOf(const Token *token)
{
    const Token *next = nextToken(token);
    // The comments before the next token are all or nothing: when one of them fails the test
    // below, none are written here and all of them stay with that token.
    if (!next || next->commentCount == 0 || m_suppressed.count(next)) {
        return;
    }
    const int line = endLine(token);
    for (int i = 0; i < next->commentCount; ++i) {
        const Comment &c = m_scan.comments[next->firstComment + i];
        if (c.kind != CommentKind::Block || startLine(c.offset) != line ||
            startLine(c.end()) != line) {
            return;
        }
    }
    writePrecedingCommentsAndNewlines(next);
    m_suppressed.insert(next);
}

void FormatWalker::writeOwnLineComments(const Token *token)
{
    if (!token || token->commentCount == 0 || m_suppressed.count(token)) {
        return;
    }
    const Token *previous = previousToken(token);
    const Comment &first = m_scan.comments[token->firstComment];
    // Nothing is written for the file's first token, or when the first comment shares the previous
    // token's line.
    if (!previous || startLine(first.offset) == endLine(previous)) {
        return;
    }
    // A minLinesAfter of 1 puts `token` on a new line even when the last comment sits on `token`'s
    // line.
    writePrecedingCommentsAndNewlines(token, true, true, 1);
    m_suppressed.insert(token);
}

bool FormatWalker::hasLineCommentBefore(const Token *token) const
{
    if (!token) {
        return false;
    }
    for (int i = 0; i < token->commentCount; ++i) {
        const Comment &c = m_scan.comments[token->firstComment + i];
        if (c.kind == CommentKind::Line || c.kind == CommentKind::DocLine) {
            return true;
        }
    }
    return false;
}

// Only the first comment is looked at, because it is the only one that can share the previous
// token's line.
bool FormatWalker::hasHangingLineComment(const Token *token) const
{
    if (!token || token->commentCount == 0) {
        return false;
    }
    const Comment &c = m_scan.comments[token->firstComment];
    const Token *previous = previousToken(token);
    return (c.kind == CommentKind::Line || c.kind == CommentKind::DocLine) && previous &&
           startLine(c.offset) == endLine(previous);
}

const Token *FormatWalker::commaAfterToken(const Token *token) const
{
    const Token *next = nextToken(token);
    if (!next) {
        return nullptr;
    }
    if (next->is(TokenKind::Comma)) {
        return next;
    }
    // A `?` may come between, as after a nullable type, so the comma after it is returned.
    if (next->is(TokenKind::Question)) {
        const Token *after = nextToken(next);
        if (after && after->is(TokenKind::Comma)) {
            return after;
        }
    }
    return nullptr;
}

int FormatWalker::startLine(int offset) const
{
    return int(std::upper_bound(m_newlines.begin(), m_newlines.end(), offset - 1) -
               m_newlines.begin()) +
           1;
}

int FormatWalker::columnOf(int offset) const
{
    const int line = startLine(offset);
    const int lineStart = line == 1 ? 0 : m_newlines[line - 2] + 1;
    return offset - lineStart + 1;
}

void FormatWalker::token(const Token *token)
{
    if (!token) {
        return;
    }
    // `[]` is one token that stands for both brackets of an empty list.
    if (token == m_lastToken && token->is(TokenKind::Index)) {
        return;
    }
    writePrecedingCommentsAndNewlines(token);
    // writeText also records `token` as m_lastToken, which the `[]` check above and
    // linesBeforeNextToken rely on.
    writeText(lexeme(token), token);
}

void FormatWalker::softToken(const Token *token)
{
    if (!token) {
        return;
    }
    writePrecedingCommentsAndNewlines(token);
    writeText(lexeme(token), token, -1, true, true);
}

void FormatWalker::tokenThenSpace(const Token *t)
{
    if (!t) {
        return;
    }
    token(t);
    space();
}

void FormatWalker::spaceThenToken(const Token *t)
{
    if (!t) {
        return;
    }
    space();
    token(t);
}

void FormatWalker::splitOrNewline()
{
    // Any line break in the input before the next token or its comments keeps a nested newline;
    // otherwise the result is a split.
    if (linesBeforeNextToken() > 0) {
        builder->writeNewline(false, false, true);
    } else {
        split();
    }
}

void FormatWalker::splitOrTwoNewlines()
{
    // More than one line break in the input means there was a blank line, which is kept.
    if (linesBeforeNextToken() > 1) {
        twoNewlines();
    } else {
        split();
    }
}

int FormatWalker::linesBeforeNextToken() const
{
    const Token *previous = m_lastToken;
    const Token *next = nextToken(previous);
    // Before anything has been written, or after the last token, the count is 0.
    if (!previous || !next) {
        return 0;
    }
    int start = next->offset;
    // Comments already written count as part of the previous line.
    if (next->commentCount > 0 && !m_suppressed.count(next)) {
        start = m_scan.comments[next->firstComment].offset;
    }
    return startLine(start) - endLine(previous);
}

Rule *FormatWalker::soloSplit(int splitCost)
{
    // The arena owns the rule. It is returned so that callers can tie other splits to it.
    Rule *rule = m_arena.rule<Rule>(splitCost);
    builder->startRule(rule);
    split();
    builder->endRule();
    return rule;
}

void FormatWalker::soloZeroSplit()
{
    builder->startRule();
    builder->split();
    builder->endRule();
}

bool FormatWalker::writePrecedingCommentsAndNewlines(const Token *token, bool blankLinesAmong,
                                                     bool blankLineAfter, int minLinesAfter)
{
    // Both early returns report false: no comment was written, so none starts its own line.
    if (!token || token->commentCount == 0) {
        return false;
    }
    if (m_suppressed.count(token)) {
        return false;
    }
    const Token *previous = previousToken(token);
    // With no previous token, this value is replaced by the first comment's own line below, giving
    // it zero lines before.
    int previousLine = previous ? endLine(previous) : 1;
    // Behind a token left out of the output, its own line comment ends the line: these
    // comments start the next one.
    if (previous && previous->commentCount > 0 && m_skipped.count(previous)) {
        const Comment &last = m_scan.comments[previous->firstComment + previous->commentCount - 1];
        const Comment &first = m_scan.comments[token->firstComment];
        if ((last.kind == CommentKind::Line || last.kind == CommentKind::DocLine) &&
            startLine(first.offset) == previousLine) {
            --previousLine;
        }
    }
    const int tokenLine = startLine(token);
    // The comments after a script tag start after one blank line, however many the input had.
    if (previous && previous->is(TokenKind::ScriptTag)) {
        previousLine = startLine(m_scan.comments[token->firstComment].offset) - 2;
    }

    std::vector<SourceComment> comments;
    for (int i = 0; i < token->commentCount; ++i) {
        const Comment &c = m_scan.comments[token->firstComment + i];
        const int commentLine = startLine(c.offset);
        if (i == 0 && !previous) {
            previousLine = commentLine;
        }
        SourceComment comment;
        comment.text = trimmedText(m_scan.lexeme(c));
        comment.linesBefore = commentLine - previousLine;
        comment.flushLeft = commentsKeepFirstColumn() && columnOf(c.offset) == 1;
        const QString &text = comment.text;
        // Four or more slashes do not make a doc comment.
        const bool lineDoc = text.startsWith(u"///") && !text.startsWith(u"////");
        if (lineDoc) {
            comment.flushLeft = false;
            // Except before a selector of a chain or cascade after its target, where it is
            // no member's.
            const bool selector =
                previous &&
                previous->isOneOf(TokenKind::CloseParen, TokenKind::CloseSquare,
                                  TokenKind::Identifier) &&
                token->isOneOf(TokenKind::Period, TokenKind::QuestionPeriod,
                               TokenKind::PeriodPeriod, TokenKind::QuestionPeriodPeriod);
            // Only the first doc comment is forced after a blank line; later ones keep the input's
            // spacing.
            if (i == 0 && !selector) {
                comment.linesBefore = 2;
            }
        }
        comment.type = CommentType::Block;
        if (lineDoc || (text.startsWith(u"/**") && text != u"/**/")) {
            comment.type = CommentType::Doc;
        } else if (c.kind == CommentKind::Line || c.kind == CommentKind::DocLine) {
            comment.type = CommentType::Line;
        } else if (commentLine == previousLine || commentLine == tokenLine) {
            comment.type = CommentType::InlineBlock;
        }

        const int length = int(comment.text.size());
        // The selection is checked against the trimmed text's length. Each edge is reported only
        // once for the whole walk.
        const int start = selectionStartWithin(c.offset, length);
        if (start >= 0) {
            comment.selectionStart = start;
        }
        const int end = selectionEndWithin(c.offset, length);
        if (end >= 0) {
            comment.selectionEnd = end;
        }
        if (!blankLinesAmong) {
            comment.linesBefore = std::min(comment.linesBefore, 1);
        }
        comments.push_back(std::move(comment));
        // The next comment's lines before it are counted from the line where this comment ends.
        previousLine = startLine(c.offset + c.length);
    }
    // Each of these one-shot markers is cleared on every call that gets this far, whether or not
    // it names `token`. The list is never empty here, because commentCount is above 0.
    if (std::exchange(m_commentsJoinPreviousLine, nullptr) == token) {
        comments.front().linesBefore = 0;
    }
    if (std::exchange(m_noBlankBeforeComments, nullptr) == token) {
        comments.front().linesBefore = std::min(comments.front().linesBefore, 1);
    }
    // This runs after the no-blank clamp, so a token named by both markers still gets its blank
    // line.
    if (std::exchange(m_blankBeforeComments, nullptr) == token) {
        comments.front().linesBefore = std::max(comments.front().linesBefore, 2);
    }
    int linesAfter = std::max(minLinesAfter, tokenLine - previousLine);
    if (std::exchange(m_codeJoinsComments, nullptr) == token) {
        linesAfter = 0;
    }
    // Unlike the markers above, this field is not cleared; it applies to every call for the same
    // token.
    if (token == m_commentsOnOwnLines) {
        for (SourceComment &comment : comments) {
            comment.linesBefore = std::max(comment.linesBefore, 1);
        }
    }
    if (token == m_noBlankLinesAroundComments) {
        for (SourceComment &comment : comments) {
            comment.linesBefore = std::min(comment.linesBefore, 1);
        }
        linesAfter = std::min(linesAfter, 1);
    }
    // The return value reflects the final lines before the first comment; the steps after this
    // only change linesAfter.
    const bool firstHasLines = comments.front().linesBefore > 0;
    if (token == m_noBlankLineAfterComments &&
        std::any_of(comments.begin(), comments.end(),
                    [](const SourceComment &c) { return c.linesBefore > 1; })) {
        linesAfter = std::min(linesAfter, 1);
    }
    // For example, with blankLineAfter false and a first comment that had a blank line before it,
    // at most one line break follows the comments.
    if (!blankLineAfter && (!blankLinesAmong || comments.front().linesBefore > 1)) {
        linesAfter = std::min(linesAfter, 1);
    }
    builder->writeComments(comments, linesAfter, lexeme(token),
                           token == m_codeAfterMultilineComment);
    return firstHasLines;
}

void FormatWalker::writeText(QStringView text, const Token *token, int offset,
                             bool mergeEmptySplits, bool soft)
{
    if (offset < 0) {
        offset = token->offset;
    }
    builder->write(text, mergeEmptySplits, soft);
    const int length = int(text.size());
    // Selection edges are matched against the input span [offset, offset + length) and given to
    // the builder as distances from the end of what was just written. For example, writing "foo"
    // with the selection starting at offset + 1 calls startSelectionFromEnd(2).
    const int start = selectionStartWithin(offset, length);
    if (start >= 0) {
        builder->startSelectionFromEnd(length - start);
    }
    const int end = selectionEndWithin(offset, length);
    if (end >= 0) {
        builder->endSelectionFromEnd(length - end);
    }
    m_lastToken = token;
}

int FormatWalker::selectionStartWithin(int offset, int length)
{
    if (m_request.selectionStart < 0 || m_passedSelectionStart) {
        return -1;
    }
    // A start that falls before this text, in skipped whitespace, clamps to 0. For example, with a
    // selection start of 5 and a token at 8 of length 3, start is 0. With a selection start of 12,
    // start is 4, and -1 is returned.
    int start = std::max(0, m_request.selectionStart - offset);
    if (start >= length) {
        return -1;
    }
    m_passedSelectionStart = true;
    return start;
}

int FormatWalker::selectionEndWithin(int offset, int length)
{
    if (m_request.selectionLength < 0 || m_passedSelectionEnd) {
        return -1;
    }
    int end = std::max(0, findSelectionEnd() - offset);
    if (end > length) {
        return -1;
    }
    // A caret (empty selection) right after the text is refused here, just as its start is refused
    // above, so both edges land together at offset 0 of the next text written.
    if (end == length && findSelectionEnd() == m_request.selectionStart) {
        return -1;
    }
    m_passedSelectionEnd = true;
    return end;
}

int FormatWalker::findSelectionEnd()
{
    if (m_selectionEnd >= 0) {
        return m_selectionEnd;
    }
    const QString &text = m_scan.text;
    int end = m_request.selectionStart + m_request.selectionLength;
    // A selection that reaches the end of the input keeps its end; any other end moves back over
    // spaces, tabs and line breaks, but never past the start. For example, start 10 with length 5
    // over " \n" at 13–14 gives 13.
    if (end == int(text.size())) {
        m_selectionEnd = end;
        return end;
    }
    while (end > m_request.selectionStart) {
        const QChar c = text[end - 1];
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') {
            break;
        }
        --end;
    }
    m_selectionEnd = end;
    return end;
}

void FormatWalker::visit(const Node *node)
{
    if (!node) {
        return;
    }
    node->accept(*this);
    // Recording the chunk count after the accept tells later layout where the chunks of each
    // marked target end. The callback overload below records none of these.
    if (node == m_headlineTarget) {
        m_headlineTargetEnd = builder->chunks().size();
    }
    if (node == m_blockHeadlineTarget) {
        m_blockHeadlineTargetEnd = builder->chunks().size();
    }
    if (node == m_operatorChainTarget) {
        m_operatorChainTargetEnd = builder->chunks().size();
    }
}

void FormatWalker::visit(const Node *node, const Callback &before, const Callback &after)
{
    if (!node) {
        return;
    }
    if (before) {
        before();
    }
    node->accept(*this);
    if (after) {
        after();
    }
}

void FormatWalker::visitMetadata(const NodeList<Annotation> &metadata)
{
    for (const Annotation *annotation : metadata) {
        visit(annotation);
        newline();
        annotationEnded(*annotation);
    }
}

void FormatWalker::visitDirectiveMetadata(const Directive &directive)
{
    const auto *unit = dyn_cast<CompilationUnit>(directive.parent());
    // A blank line of the input is kept only after the last annotation of a compilation unit's
    // first directive, and only when the style allows it.
    const bool isFirst = unit && unit->directives().first() == &directive;
    for (const Annotation *annotation : directive.metadata()) {
        visit(annotation);
        if (annotation == directive.metadata().last() && isFirst &&
            blankLineAfterLibraryMetadata()) {
            oneOrTwoNewlines();
        } else {
            newline();
        }
        annotationEnded(*annotation);
    }
}

void FormatWalker::visitParameterMetadata(const NodeList<Annotation> &metadata,
                                          const Callback &visitParameter)
{
    // Without metadata, no rule is started and m_parameterMetadataRule keeps its previous value.
    if (metadata.empty()) {
        visitParameter();
        return;
    }
    Rule *rule = builder->startLazyRule();
    // The two callbacks put splits between annotations and after the last one, before the
    // parameter, all under the one lazy rule, which is recorded once it ends.
    visitNodes(
        metadata, [this] { split(); }, [this] { split(); });
    visitParameter();
    builder->endRule();
    m_parameterMetadataRule = rule;
}

void FormatWalker::simpleStatement(const Token *semicolon, const Callback &body)
{
    // The nesting covers the body and its semicolon, so the body's split lines indent from the
    // statement's start.
    builder->nestExpression();
    body();
    token(semicolon);
    builder->unnest();
}

} // namespace pavlune::dart::fmt::walk
