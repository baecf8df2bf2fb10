#include "dart/format_short_visitor.h"

#include "dart/ast_visitor.h"
#include "dart/char_class.h"
#include "dart/format_chunk_builder.h"
#include "dart/syntax_tree.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace pavlune::dart::fmt {

namespace {

using Callback = std::function<void()>;

/// The expression of an argument: the value of a named one, else the argument itself.
const Expression *argumentExpression(const Expression *argument)
{
    if (const auto *named = dyn_cast<NamedExpression>(argument)) {
        return named->expression();
    }
    return argument;
}

bool isCollectionLiteral(const Node *node)
{
    return isa<ListLiteral>(node) || isa<RecordLiteral>(node) || isa<SetOrMapLiteral>(node);
}

bool isControlFlowElement(const Node *node)
{
    return isa<IfElement>(node) || isa<ForElement>(node);
}

/// The text without leading and trailing white space, Unicode spaces included.
QString trimmedText(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmableWhitespace(text[start].unicode())) {
        ++start;
    }
    while (end > start && isTrimmableWhitespace(text[end - 1].unicode())) {
        --end;
    }
    return text.mid(start, end - start).toString();
}

/// A parameter inside the `[...]` or `{...}` section.
bool isInOptionalSection(const FormalParameter *parameter)
{
    return parameter->isNamed() || parameter->isOptional();
}

bool looksLikeClassName(QStringView name)
{
    if (name == u"bool" || name == u"double" || name == u"int" || name == u"num") {
        return true;
    }
    if (name.isEmpty()) {
        return false;
    }
    qsizetype start = 0;
    QChar first = name[start++];
    if (first == u'_') {
        if (name.size() == 1) {
            return false;
        }
        first = name[start++];
    }
    if (first < u'A' || first > u'Z') {
        return false;
    }
    for (qsizetype i = start; i < name.size(); ++i) {
        if (name[i] >= u'a' && name[i] <= u'z') {
            return true;
        }
    }
    return false;
}

bool looksLikeStaticCall(const Node *node)
{
    const auto *invocation = dyn_cast<MethodInvocation>(node);
    if (!invocation || !invocation->target()) {
        return false;
    }
    const Expression *target = invocation->target();
    // `Type<T>.named(...)` names a constructor of a generic class.
    if (const auto *generic = dyn_cast<FunctionReference>(target);
        generic && generic->typeArguments()) {
        target = generic->function();
    }
    if (isa<SimpleIdentifier>(target) && looksLikeClassName(invocation->methodName()->name())) {
        return true;
    }
    if (const auto *prefixed = dyn_cast<PrefixedIdentifier>(target)) {
        target = prefixed->identifier();
    }
    if (const auto *simple = dyn_cast<SimpleIdentifier>(target)) {
        return looksLikeClassName(simple->name());
    }
    return false;
}

bool isMultilineString(const Node *node)
{
    if (const auto *simple = dyn_cast<SimpleStringLiteral>(node)) {
        return simple->isMultiline();
    }
    if (const auto *interpolation = dyn_cast<StringInterpolation>(node)) {
        const Token *first = interpolation->beginToken();
        return first && first->has(Token::Triple);
    }
    return false;
}

const ArgumentList *argumentListOf(const Node *node)
{
    if (const auto *m = dyn_cast<MethodInvocation>(node)) {
        return m->argumentList();
    }
    if (const auto *i = dyn_cast<InstanceCreationExpression>(node)) {
        return i->argumentList();
    }
    if (const auto *f = dyn_cast<FunctionExpressionInvocation>(node)) {
        return f->argumentList();
    }
    return nullptr;
}

} // namespace

class ShortVisitor final : public AstVisitor
{
public:
    ShortVisitor(const SyntaxTree &tree, const ShortStyleRequest &request)
        : m_tree(tree), m_scan(tree.scan()), m_request(request),
          m_rootBuilder(m_arena, request.pageWidth, request.indent), builder(&m_rootBuilder)
    {
        const QString &text = m_scan.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') {
                m_newlines.push_back(int(i));
            }
        }
        m_rootBuilder.setSoftOverflow(tall() && versionAtLeast(3, 13));
    }

    /// Every kind the walk reaches has its own visit method; this one would drop the text.
    void visitNode(const Node &node) override
    {
        throw MissingFormatRule("no formatting rule for " + std::string(node.kindName()));
    }

    LayoutResult run(const Node &node)
    {
        visit(&node);
        // The comments after the last token hang on the end-of-file token (or, for a
        // statement, on the closing brace of the body it was parsed in).
        const Token *after =
            isa<CompilationUnit>(&node) ? &m_scan.tokens.back() : nextToken(node.endToken());
        writePrecedingCommentsAndNewlines(after);
        LayoutResult result = builder->end(m_request.lineEnding, m_request.isCompilationUnit);
        result.droppedTokens = std::move(m_droppedTokens);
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

    // ---- Tokens, comments and whitespace ------------------------------------------------

    const Token *nextToken(const Token *token) const
    {
        if (!token) {
            return nullptr;
        }
        const auto &tokens = m_scan.tokens;
        const int index = m_tree.tokenIndex(token);
        if (index >= 0) {
            return index + 1 < int(tokens.size()) ? &tokens[index + 1] : nullptr;
        }
        // A token made by the parser: the first scanned token at or after its end.
        auto it = std::lower_bound(tokens.begin(), tokens.end(), token->end(),
                                   [](const Token &t, int offset) { return t.offset < offset; });
        return it == tokens.end() ? nullptr : &*it;
    }

    const Token *previousToken(const Token *token) const
    {
        if (!token) {
            return nullptr;
        }
        const auto &tokens = m_scan.tokens;
        const int index = m_tree.tokenIndex(token);
        if (index >= 0) {
            return index > 0 ? &tokens[index - 1] : nullptr;
        }
        auto it = std::lower_bound(tokens.begin(), tokens.end(), token->offset,
                                   [](const Token &t, int offset) { return t.end() <= offset; });
        return it == tokens.begin() ? nullptr : &*(it - 1);
    }

    QStringView lexeme(const Token *token) const { return m_tree.lexeme(token); }

    bool tall() const { return m_request.tall; }
    bool versionAtLeast(int major, int minor) const
    {
        return m_request.languageMajor > major ||
               (m_request.languageMajor == major && m_request.languageMinor >= minor);
    }
    /// In the tall style, whether the input's trailing comma after `last` keeps the list split.
    bool commaKeepsSplit(const Node *last) const
    {
        return m_request.preserveTrailingCommas && hasCommaAfter(last);
    }
    /// The tall style's trailing comma after the last element of a block list: shown when the
    /// list splits, left out when it stays on one line. The input's comma, if any, gives its
    /// comments. `outerCloser` is a bracket right after the list's own closing one (the `)` of
    /// a parameter list after its optional section), whose inline comments go inside too. With
    /// `keep` the comma stays on one line too (a one-field record's).
    void tallTrailingComma(const Node *last, const Token *outerCloser = nullptr, bool keep = false)
    {
        tallTrailingCommaAfter(last->endToken(), true, outerCloser, keep);
    }

    /// The same after the token `last`; without `addsComma` the comma goes and only its
    /// comments stay.
    void tallTrailingCommaAfter(const Token *last, bool addsComma = true,
                                const Token *outerCloser = nullptr, bool keep = false)
    {
        const auto writeComma = [&] {
            if (!addsComma) {
                return;
            }
            if (keep) {
                builder->write(u",", true, true);
            } else {
                builder->writeDroppableComma();
            }
        };
        const Token *comma = commaAfterToken(last);
        // The `;` of an enum without members goes like the comma, and its comments stay.
        const Token *semicolon = nextToken(comma ? comma : last);
        if (!semicolon || semicolon != m_droppedSemicolon) {
            semicolon = nullptr;
        }
        // Line comments after the last element keep the comma before them, out of the comment.
        // Neither is written as such: the comma written is the droppable one.
        if (comma) {
            m_skipped.insert(comma);
        }
        if (semicolon) {
            m_skipped.insert(semicolon);
        }
        if (hasLineCommentBefore(comma ? comma : semicolon)) {
            writeComma();
            writePrecedingCommentsAndNewlines(comma ? comma : semicolon);
            if (comma && semicolon) {
                writePrecedingCommentsAndNewlines(semicolon);
            }
            m_lastToken = semicolon ? semicolon : comma;
            return;
        }
        if (comma) {
            writePrecedingCommentsAndNewlines(comma);
            m_lastToken = comma;
        }
        if (semicolon) {
            if (hasLineCommentBefore(semicolon)) {
                if (addsComma) {
                    builder->writeDroppableComma();
                }
                writePrecedingCommentsAndNewlines(semicolon);
                m_lastToken = semicolon;
                return;
            }
            writePrecedingCommentsAndNewlines(semicolon);
            m_lastToken = semicolon;
        }
        // Block comments on the last element's line before the closing bracket go before the
        // comma too.
        const Token *closer = nextToken(semicolon ? semicolon : comma ? comma : last);
        for (const Token *bracket : {closer, outerCloser}) {
            if (!bracket || bracket->commentCount == 0 || m_suppressed.count(bracket)) {
                continue;
            }
            const int line = endLine(last);
            bool allInline = true;
            for (int i = 0; i < bracket->commentCount && allInline; ++i) {
                const Comment &c = m_scan.comments[bracket->firstComment + i];
                allInline = c.kind == CommentKind::Block && startLine(c.offset) == line &&
                            startLine(c.end()) == line;
            }
            if (!allInline) {
                break;
            }
            writePrecedingCommentsAndNewlines(bracket);
            m_suppressed.insert(bracket);
        }
        // Blank lines between the comments on lines of their own after the last element and
        // the closing bracket leave one blank line above those comments.
        if (closer && closer->commentCount > 0 && !m_suppressed.count(closer)) {
            const Comment &first = m_scan.comments[closer->firstComment];
            const Comment &lastComment =
                m_scan.comments[closer->firstComment + closer->commentCount - 1];
            if (startLine(first.offset) > endLine(last) &&
                startLine(closer) - startLine(lastComment.end()) > 1) {
                m_blankBeforeComments = closer;
            }
        }
        writeComma();
    }
    bool hasComments(const Token *token) const { return token && token->commentCount > 0; }

    /// Writes the comments before `token` now (they are not written again with it); when they
    /// end their line, `token`'s line starts here, nested when `nest`.
    void writeCommentsStartingLineOf(const Token *token, bool nest)
    {
        writePrecedingCommentsAndNewlines(token);
        m_suppressed.insert(token);
        if (builder->hasPendingNewline()) {
            builder->writeNewline(false, false, nest);
            builder->write(QStringView());
        }
    }

    /// Block comments between `token` and the next one that start and end on `token`'s line
    /// stay after it, before the blank line that follows.
    void writeBlockCommentsOnLineOf(const Token *token)
    {
        const Token *next = nextToken(token);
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

    /// Comments before `token` that start on a line of their own keep the lines after them:
    /// `token` starts the next line even when the last of them shares its line.
    void writeOwnLineComments(const Token *token)
    {
        if (!token || token->commentCount == 0 || m_suppressed.count(token)) {
            return;
        }
        const Token *previous = previousToken(token);
        const Comment &first = m_scan.comments[token->firstComment];
        if (!previous || startLine(first.offset) == endLine(previous)) {
            return;
        }
        writePrecedingCommentsAndNewlines(token, true, true, 1);
        m_suppressed.insert(token);
    }

    bool hasLineCommentBefore(const Token *token) const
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

    /// Whether a line comment before `token` starts on the line of the token before it.
    bool hasHangingLineComment(const Token *token) const
    {
        if (!token || token->commentCount == 0) {
            return false;
        }
        const Comment &c = m_scan.comments[token->firstComment];
        const Token *previous = previousToken(token);
        return (c.kind == CommentKind::Line || c.kind == CommentKind::DocLine) && previous &&
               startLine(c.offset) == endLine(previous);
    }

    const Token *commaAfter(const Node *node) const { return commaAfterToken(node->endToken()); }
    const Token *commaAfterToken(const Token *token) const
    {
        const Token *next = nextToken(token);
        if (!next) {
            return nullptr;
        }
        if (next->is(TokenKind::Comma)) {
            return next;
        }
        if (next->is(TokenKind::Question)) {
            const Token *after = nextToken(next);
            if (after && after->is(TokenKind::Comma)) {
                return after;
            }
        }
        return nullptr;
    }
    bool hasCommaAfter(const Node *node) const { return commaAfter(node) != nullptr; }
    template <typename T> bool listHasCommaAfter(const NodeList<T> &list) const
    {
        return !list.empty() && hasCommaAfter(list.last());
    }
    template <typename T> bool canSplit(const NodeList<T> &list, const Token *rightBracket) const
    {
        return !list.empty() || hasComments(rightBracket);
    }
    template <typename T>
    bool containsLineComments(const NodeList<T> &list, const Token *rightBracket = nullptr) const
    {
        for (const T *element : list) {
            if (hasLineCommentBefore(element->beginToken())) {
                return true;
            }
        }
        return hasLineCommentBefore(rightBracket);
    }

    /// Line numbers as the official formatter counts them: only "\n" ends a line (a lone "\r"
    /// does not).
    int startLine(int offset) const
    {
        return int(std::upper_bound(m_newlines.begin(), m_newlines.end(), offset - 1) -
                   m_newlines.begin()) +
               1;
    }
    int columnOf(int offset) const
    {
        const int line = startLine(offset);
        const int lineStart = line == 1 ? 0 : m_newlines[line - 2] + 1;
        return offset - lineStart + 1;
    }
    int startLine(const Token *token) const { return startLine(token->offset); }
    int endLine(const Token *token) const { return startLine(token->end()); }

    void token(const Token *token)
    {
        if (!token) {
            return;
        }
        // `[]` is one token that stands for both brackets of an empty list.
        if (token == m_lastToken && token->is(TokenKind::Index)) {
            return;
        }
        writePrecedingCommentsAndNewlines(token);
        writeText(lexeme(token), token);
    }
    /// A token that may hang past the page width with the string or comment before it (see
    /// `Chunk::softLength`).
    void softToken(const Token *token)
    {
        if (!token) {
            return;
        }
        writePrecedingCommentsAndNewlines(token);
        writeText(lexeme(token), token, -1, true, true);
    }
    void tokenThenSpace(const Token *t)
    {
        if (!t) {
            return;
        }
        token(t);
        space();
    }
    void spaceThenToken(const Token *t)
    {
        if (!t) {
            return;
        }
        space();
        token(t);
    }
    void modifier(const Token *t) { tokenThenSpace(t); }

    void space() { builder->writeSpace(); }
    void newline() { builder->writeNewline(); }
    void twoNewlines() { builder->writeNewline(true); }
    void splitOrNewline()
    {
        if (linesBeforeNextToken() > 0) {
            builder->writeNewline(false, false, true);
        } else {
            split();
        }
    }
    void splitOrTwoNewlines()
    {
        if (linesBeforeNextToken() > 1) {
            twoNewlines();
        } else {
            split();
        }
    }
    void oneOrTwoNewlines() { builder->writeNewline(linesBeforeNextToken() > 1); }

    int linesBeforeNextToken() const
    {
        const Token *previous = m_lastToken;
        const Token *next = nextToken(previous);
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

    Chunk *split() { return builder->split(true, true); }
    Chunk *zeroSplit() { return builder->split(); }
    Rule *soloSplit(int splitCost = cost::Normal)
    {
        Rule *rule = m_arena.rule<Rule>(splitCost);
        builder->startRule(rule);
        split();
        builder->endRule();
        return rule;
    }
    void soloZeroSplit()
    {
        builder->startRule();
        builder->split();
        builder->endRule();
    }

    /// Without `blankLinesAmong`, no blank line goes before or between the comments; without
    /// `blankLineAfter`, none goes between them and the token when one goes before them.
    /// `minLinesAfter` is the fewest line breaks between the last comment and `token`.
    bool writePrecedingCommentsAndNewlines(const Token *token, bool blankLinesAmong = true,
                                           bool blankLineAfter = true, int minLinesAfter = 0)
    {
        if (!token || token->commentCount == 0) {
            return false;
        }
        if (m_suppressed.count(token)) {
            return false;
        }
        const Token *previous = previousToken(token);
        int previousLine = previous ? endLine(previous) : 1;
        // Behind a token left out of the output, its own line comment ends the line: these
        // comments start the next one.
        if (previous && previous->commentCount > 0 && m_skipped.count(previous)) {
            const Comment &last =
                m_scan.comments[previous->firstComment + previous->commentCount - 1];
            const Comment &first = m_scan.comments[token->firstComment];
            if ((last.kind == CommentKind::Line || last.kind == CommentKind::DocLine) &&
                startLine(first.offset) == previousLine) {
                --previousLine;
            }
        }
        const int tokenLine = startLine(token);
        if (previous && previous->is(TokenKind::ScriptTag)) {
            previousLine = tokenLine;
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
            // The short style keeps a comment at the start of its line there (commented-out
            // code); the tall style indents every comment.
            comment.flushLeft = !tall() && columnOf(c.offset) == 1;
            const QString &text = comment.text;
            const bool lineDoc = text.startsWith(u"///") && !text.startsWith(u"////");
            if (lineDoc) {
                comment.flushLeft = false;
                if (i == 0) {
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
            previousLine = startLine(c.offset + c.length);
        }
        if (std::exchange(m_commentsJoinPreviousLine, nullptr) == token) {
            comments.front().linesBefore = 0;
        }
        if (std::exchange(m_noBlankBeforeComments, nullptr) == token) {
            comments.front().linesBefore = std::min(comments.front().linesBefore, 1);
        }
        if (std::exchange(m_blankBeforeComments, nullptr) == token) {
            comments.front().linesBefore = std::max(comments.front().linesBefore, 2);
        }
        int linesAfter = std::max(minLinesAfter, tokenLine - previousLine);
        if (std::exchange(m_codeJoinsComments, nullptr) == token) {
            linesAfter = 0;
        }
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
        const bool firstHasLines = comments.front().linesBefore > 0;
        if (token == m_noBlankLineAfterComments &&
            std::any_of(comments.begin(), comments.end(),
                        [](const SourceComment &c) { return c.linesBefore > 1; })) {
            linesAfter = std::min(linesAfter, 1);
        }
        if (!blankLineAfter && (!blankLinesAmong || comments.front().linesBefore > 1)) {
            linesAfter = std::min(linesAfter, 1);
        }
        builder->writeComments(comments, linesAfter, lexeme(token),
                               token == m_codeAfterMultilineComment);
        return firstHasLines;
    }

    void writeText(QStringView text, const Token *token, int offset = -1,
                   bool mergeEmptySplits = true, bool soft = false)
    {
        if (offset < 0) {
            offset = token->offset;
        }
        builder->write(text, mergeEmptySplits, soft);
        const int length = int(text.size());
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

    int selectionStartWithin(int offset, int length)
    {
        if (m_request.selectionStart < 0 || m_passedSelectionStart) {
            return -1;
        }
        int start = std::max(0, m_request.selectionStart - offset);
        if (start >= length) {
            return -1;
        }
        m_passedSelectionStart = true;
        return start;
    }

    int selectionEndWithin(int offset, int length)
    {
        if (m_request.selectionLength < 0 || m_passedSelectionEnd) {
            return -1;
        }
        int end = std::max(0, findSelectionEnd() - offset);
        if (end > length) {
            return -1;
        }
        if (end == length && findSelectionEnd() == m_request.selectionStart) {
            return -1;
        }
        m_passedSelectionEnd = true;
        return end;
    }

    int findSelectionEnd()
    {
        if (m_selectionEnd >= 0) {
            return m_selectionEnd;
        }
        const QString &text = m_scan.text;
        int end = m_request.selectionStart + m_request.selectionLength;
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

    // ---- Generic walking ----------------------------------------------------------------

    void visit(const Node *node)
    {
        if (!node) {
            return;
        }
        node->accept(*this);
        if (node == m_headlineTarget) {
            m_headlineTargetEnd = builder->chunks().size();
        }
    }
    void visit(const Node *node, const Callback &before, const Callback &after)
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

    template <typename T>
    void visitNodes(const NodeList<T> &nodes, const Callback &between = {},
                    const Callback &after = {}, const Callback &before = {})
    {
        if (nodes.empty()) {
            return;
        }
        if (before) {
            before();
        }
        bool first = true;
        for (const T *node : nodes) {
            if (!first && between) {
                between();
            }
            first = false;
            visit(node);
        }
        if (after) {
            after();
        }
    }

    template <typename T>
    void visitCommaSeparatedNodes(const NodeList<T> &nodes, const Callback &between = {})
    {
        bool first = true;
        for (const T *node : nodes) {
            if (!first) {
                if (between) {
                    between();
                } else {
                    space();
                }
            }
            first = false;
            visit(node);
            const Token *next = nextToken(node->endToken());
            if (next && next->is(TokenKind::Comma)) {
                token(next);
            }
        }
    }

    void writeCommaAfter(const Node *node) { listComma(commaAfter(node)); }
    /// A comma between the elements of a list. The tall style treats it as its own punctuation
    /// rather than the input's: a selection edge next to it moves to the element after it.
    void listComma(const Token *comma)
    {
        if (!tall()) {
            token(comma);
            return;
        }
        if (!comma) {
            return;
        }
        writePrecedingCommentsAndNewlines(comma);
        builder->write(lexeme(comma), true, true);
        m_lastToken = comma;
    }

    void visitMetadata(const NodeList<Annotation> &metadata)
    {
        visitNodes(
            metadata, [this] { newline(); }, [this] { newline(); });
        // The tall style keeps a doc comment between the metadata and its declaration right
        // below the metadata.
        if (tall() && !metadata.empty()) {
            m_noBlankBeforeComments = nextToken(metadata.last()->endToken());
        }
    }

    void visitDirectiveMetadata(const Directive &directive)
    {
        const auto *unit = dyn_cast<CompilationUnit>(directive.parent());
        const bool isFirst = unit && unit->directives().first() == &directive;
        visitNodes(
            directive.metadata(), [this] { newline(); },
            [this, isFirst] {
                // The short style keeps a blank line after the metadata of the first one (it
                // may belong to the library); the tall style removes it.
                if (isFirst && !tall()) {
                    oneOrTwoNewlines();
                } else {
                    newline();
                }
            });
    }

    void visitParameterMetadata(const NodeList<Annotation> &metadata,
                                const Callback &visitParameter)
    {
        if (metadata.empty()) {
            visitParameter();
            return;
        }
        builder->startLazyRule();
        visitNodes(
            metadata, [this] { split(); }, [this] { split(); });
        visitParameter();
        builder->endRule();
    }

    void simpleStatement(const Token *semicolon, const Callback &body)
    {
        builder->nestExpression();
        body();
        token(semicolon);
        builder->unnest();
    }

    /// A statement whose own lines do not indent in the tall style: a line that a comment
    /// forces starts at the statement's indentation.
    void unnestedStatement(const Token *semicolon, const Callback &body)
    {
        if (!tall()) {
            return simpleStatement(semicolon, body);
        }
        body();
        token(semicolon);
    }

    // ---- Expressions ----------------------------------------------------------------------

    void visitAdjacentStrings(const AdjacentStrings &node) override
    {
        bool shouldNest = true;
        const Node *parent = node.parent();
        if (const auto *arguments = dyn_cast<ArgumentList>(parent)) {
            shouldNest = false;
            for (const Expression *argument : arguments->arguments()) {
                if (argument != &node && isa<StringLiteral>(argument)) {
                    shouldNest = true;
                    break;
                }
            }
        } else if (isa<AssertStatement>(parent) || isa<AssertInitializer>(parent)) {
            const Expression *condition = nullptr;
            const Expression *message = nullptr;
            if (const auto *s = dyn_cast<AssertStatement>(parent)) {
                condition = s->condition();
                message = s->message();
            } else {
                const auto *i = cast<AssertInitializer>(parent);
                condition = i->condition();
                message = i->message();
            }
            shouldNest = false;
            if (condition != &node && isa<StringLiteral>(condition)) {
                shouldNest = true;
            }
            if (message && message != &node && isa<StringLiteral>(message)) {
                shouldNest = true;
            }
        } else if (isa<VariableDeclaration>(parent)) {
            shouldNest = false;
        } else if (const auto *assignment = dyn_cast<AssignmentExpression>(parent)) {
            // The tall style does not indent them after any assignment's `=`.
            if (assignment->rightHandSide() == &node &&
                (tall() || isa<ExpressionStatement>(assignment->parent()))) {
                shouldNest = false;
            }
        } else if (isa<NamedExpression>(parent) || isa<ExpressionFunctionBody>(parent)) {
            shouldNest = false;
        } else if (const auto *entry = dyn_cast<MapLiteralEntry>(parent);
                   tall() && entry && entry->value() == &node) {
            shouldNest = false;
        }
        builder->startSpan();
        builder->startRule();
        if (shouldNest) {
            builder->nestExpression();
        }
        // The tall style puts every string on its own line; block comments between two
        // strings on one line stay after the first.
        if (tall()) {
            const auto strings = node.strings();
            for (const Node *string : strings) {
                if (string != strings.first()) {
                    const Token *begin = string->beginToken();
                    if (hasComments(begin) && !hasLineCommentBefore(begin) &&
                        startLine(m_scan.comments[begin->firstComment].offset) ==
                            endLine(previousToken(begin)) &&
                        !m_suppressed.count(begin)) {
                        writePrecedingCommentsAndNewlines(begin);
                        m_suppressed.insert(begin);
                    }
                    builder->writeNewline(false, false, true);
                }
                visit(string);
            }
        } else {
            visitNodes(node.strings(), [this] { splitOrNewline(); });
        }
        if (shouldNest) {
            builder->unnest();
        }
        builder->endRule();
        builder->endSpan();
    }

    void visitAnnotation(const Annotation &node) override
    {
        token(node.atSign());
        visit(node.name());
        builder->nestExpression();
        visit(node.typeArguments());
        token(node.period());
        visit(node.constructorName());
        if (node.arguments()) {
            visitArgumentList(*node.arguments(), false);
        }
        builder->unnest();
    }

    void visitArgumentList(const ArgumentList &node) override { visitArgumentList(node, true); }

    void visitArgumentList(const ArgumentList &node, bool nestExpression)
    {
        // The tall style splits an empty argument list around its comments like a block.
        if (node.arguments().empty() && tall() && hasComments(node.rightParenthesis()) &&
            !builder->splitsPrevented()) {
            visitCollectionLiteral(node.leftParenthesis(), {}, node.rightParenthesis());
            return;
        }
        if (node.arguments().empty()) {
            // The tall style writes comments in empty parentheses like an empty block's.
            if (tall() && hasComments(node.rightParenthesis())) {
                visitBody(node.leftParenthesis(), {}, node.rightParenthesis());
                return;
            }
            token(node.leftParenthesis());
            if (hasComments(node.rightParenthesis())) {
                soloZeroSplit();
            }
            token(node.rightParenthesis());
            return;
        }
        // Inside a string interpolation nothing splits: the arguments stay inline.
        if (tall() && !builder->splitsPrevented()) {
            const bool counting = versionAtLeast(3, 8);
            if (counting) {
                beginNamedArgumentCount(node);
            }
            const int blockIndex = blockArgumentIndex(node.arguments());
            if (blockIndex >= 0 && !commaKeepsSplit(node.arguments().last())) {
                visitTallBlockArgumentList(node, blockIndex);
                // A list that may split around a block argument is never split eagerly.
                if (counting) {
                    endNamedArgumentCount();
                }
                return;
            }
            m_eagerCallPending = counting;
            m_argumentsPending = true;
            visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.arguments()),
                                   node.rightParenthesis());
            return;
        }
        if (listHasCommaAfter(node.arguments())) {
            visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.arguments()),
                                   node.rightParenthesis());
            return;
        }
        if (nestExpression) {
            builder->nestExpression();
        }
        visitArguments(node.leftParenthesis(), node.rightParenthesis(),
                       nodeVector(node.arguments()));
        if (nestExpression) {
            builder->unnest();
        }
    }

    /// From 3.8 the tall style splits an argument list that fits when it is hard to read on one
    /// line: at least three named arguments in it and the calls inside it, one of them its
    /// own and one inside. Named arguments with a number, Boolean or null do not count.
    struct NamedArgumentCount
    {
        int own = 0;
        int nested = 0;
    };

    static bool isTrivialArgument(const Expression *expression)
    {
        if (isa<NullLiteral>(expression) || isa<BooleanLiteral>(expression) ||
            isa<IntegerLiteral>(expression) || isa<DoubleLiteral>(expression)) {
            return true;
        }
        if (const auto *prefix = dyn_cast<PrefixExpression>(expression)) {
            return prefix->operator_()->is(TokenKind::Minus) &&
                   isTrivialArgument(prefix->operand());
        }
        return false;
    }

    void beginNamedArgumentCount(const ArgumentList &node)
    {
        NamedArgumentCount count;
        for (const Expression *argument : node.arguments()) {
            if (const auto *named = dyn_cast<NamedExpression>(argument);
                named && !isTrivialArgument(named->expression())) {
                ++count.own;
            }
        }
        m_namedArgumentCounts.push_back(count);
    }

    /// A collection right after a named argument's `:` (tall style from 3.8): it splits when
    /// it has several elements and a call inside has a named argument that counts.
    bool isNamedArgumentCollection(const Expression &node) const
    {
        return tall() && versionAtLeast(3, 8) && isa<NamedExpression>(node.parent()) &&
               isa<ArgumentList>(node.parent()->parent());
    }

    /// Whether the argument list just written splits eagerly.
    bool endNamedArgumentCount()
    {
        const NamedArgumentCount count = m_namedArgumentCounts.back();
        m_namedArgumentCounts.pop_back();
        if (!m_namedArgumentCounts.empty()) {
            m_namedArgumentCounts.back().nested += count.own + count.nested;
        }
        return count.own + count.nested > 2 && count.own > 0 && count.nested > 0;
    }

    /// How an argument may be block formatted in the tall style: a function literal with a
    /// non-empty block body, or a non-empty collection literal.
    enum class BlockFormat { None, Function, Collection };

    BlockFormat blockFormatOf(const Expression *expression) const
    {
        if (const auto *named = dyn_cast<NamedExpression>(expression)) {
            expression = named->expression();
        }
        while (true) {
            if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
                expression = parenthesized->expression();
            } else if (const auto *await = dyn_cast<AwaitExpression>(expression)) {
                expression = await->expression();
            } else {
                break;
            }
        }
        if (const auto *invocation = dyn_cast<FunctionExpressionInvocation>(expression)) {
            const auto *function = dyn_cast<FunctionExpression>(invocation->function());
            if (function && blockFormatOf(function) == BlockFormat::Function) {
                return BlockFormat::Function;
            }
            return BlockFormat::None;
        }
        if (const auto *function = dyn_cast<FunctionExpression>(expression)) {
            const auto *body = dyn_cast<BlockFunctionBody>(function->body());
            if (body && canSplit(body->block()->statements(), body->block()->rightBracket())) {
                return BlockFormat::Function;
            }
            return BlockFormat::None;
        }
        if (const auto *list = dyn_cast<ListLiteral>(expression)) {
            return canSplit(list->elements(), list->rightBracket()) ? BlockFormat::Collection
                                                                    : BlockFormat::None;
        }
        if (const auto *set = dyn_cast<SetOrMapLiteral>(expression)) {
            return canSplit(set->elements(), set->rightBracket()) ? BlockFormat::Collection
                                                                  : BlockFormat::None;
        }
        if (const auto *record = dyn_cast<RecordLiteral>(expression)) {
            return canSplit(record->fields(), record->rightParenthesis()) ? BlockFormat::Collection
                                                                          : BlockFormat::None;
        }
        if (const auto *switchExpression = dyn_cast<SwitchExpression>(expression)) {
            return canSplit(switchExpression->cases(), switchExpression->rightBracket())
                       ? BlockFormat::Collection
                       : BlockFormat::None;
        }
        if (isMultilineString(expression)) {
            return BlockFormat::Collection;
        }
        return BlockFormat::None;
    }

    /// The argument that the tall style may format as a block while the rest of the list stays
    /// on one line: the one function literal, else the one collection; positional, and at most
    /// one argument after it. -1 when there is none.
    int blockArgumentIndex(const NodeList<Expression> &arguments) const
    {
        int function = -1;
        int collection = -1;
        for (int i = 0; i < int(arguments.size()); ++i) {
            switch (blockFormatOf(arguments[i])) {
            case BlockFormat::Function:
                function = function == -1 ? i : -2;
                break;
            case BlockFormat::Collection:
                collection = collection == -1 ? i : -2;
                break;
            case BlockFormat::None:
                break;
            }
        }
        const int candidate = function >= 0 ? function : collection >= 0 ? collection : -1;
        if (candidate < 0 || isa<NamedExpression>(arguments[candidate]) ||
            candidate < int(arguments.size()) - 2) {
            return -1;
        }
        return candidate;
    }

    /// A tall-style argument list with a block argument: on one line with the block argument's
    /// body split below it, or every argument on its own line with a trailing comma.
    void visitTallBlockArgumentList(const ArgumentList &node, int blockIndex)
    {
        const auto arguments = node.arguments();
        token(node.leftParenthesis());
        auto *rule = m_arena.rule<SplitContainingRule>();
        builder->startRule(rule);
        builder->nestExpression(indent::Block, true);
        Chunk *commaChunk = nullptr;
        // Adjacent strings before a function block argument keep the list on one line, their
        // later lines indented while it stays so.
        const bool leadingStrings = blockIndex == 1 && isa<AdjacentStrings>(arguments[0]) &&
                                    blockFormatOf(arguments[1]) == BlockFormat::Function;
        // With another string argument the strings nest on their own (`visitAdjacentStrings`),
        // and their lines and the body need no correction.
        const bool stringsNest =
            std::any_of(arguments.begin() + 1, arguments.end(),
                        [](const Expression *argument) { return isa<StringLiteral>(argument); });
        for (int i = 0; i < int(arguments.size()); ++i) {
            const Expression *argument = arguments[i];
            // A line comment before the argument splits the list, even before a block argument.
            if (builder->hasPendingNewline()) {
                builder->forceRules();
            }
            Chunk *before = builder->split(true, i != 0);
            const bool isBlock = i == blockIndex || (leadingStrings && i == 0);
            const std::size_t firstChunk = builder->chunks().size();
            if (isBlock) {
                rule->disableSplitOnInnerRules();
            }
            builder->startBlockArgumentNesting();
            visit(argument);
            builder->endBlockArgumentNesting();
            // The function's body indents from the list's first line, not the strings' last.
            if (leadingStrings && !stringsNest && i == 1) {
                const auto &chunks = builder->chunks();
                for (std::size_t c = firstChunk - 1; c < chunks.size(); ++c) {
                    if (!chunks[c]->isBlock) {
                        continue;
                    }
                    chunks[c]->indentUnlessSplit = before;
                    chunks[c]->extraIndent = -indent::Block;
                }
            }
            // The strings' lines already carry the argument list's indentation.
            if (leadingStrings && !stringsNest && i == 0) {
                const auto &chunks = builder->chunks();
                for (std::size_t c = firstChunk; c < chunks.size(); ++c) {
                    chunks[c]->indentUnlessSplit = before;
                    chunks[c]->extraIndent = indent::Expression - indent::Block;
                }
            }
            if (isBlock) {
                rule->enableSplitOnInnerRules();
            }
            elementComma(argument, arguments.last(), false);
            if (i + 1 == int(arguments.size())) {
                commaChunk = builder->lastChunk();
            }
        }
        builder->unnest(true);
        Chunk *closing = builder->split(false, false);
        if (commaChunk && commaChunk->droppableCommaAt >= 0 && !closing->isDummy) {
            commaChunk->commaSplit = closing;
        }
        builder->endRule();
        token(node.rightParenthesis());
    }

    /// Whether the comments before `token` are block comments that start on the line of the
    /// token before and end on a line before `token`'s own.
    bool leadingBlockComments(const Token *token) const
    {
        if (!hasComments(token)) {
            return false;
        }
        const Token *previous = previousToken(token);
        if (!previous) {
            return false;
        }
        for (int i = 0; i < token->commentCount; ++i) {
            const Comment &c = m_scan.comments[token->firstComment + i];
            if (c.kind != CommentKind::Block || m_scan.lexeme(c).startsWith(u"/**") ||
                m_scan.lexeme(c).contains(u'\n')) {
                return false;
            }
        }
        const Comment &first = m_scan.comments[token->firstComment];
        const Comment &last = m_scan.comments[token->firstComment + token->commentCount - 1];
        return startLine(first.offset) == endLine(previous) &&
               startLine(last.offset) == startLine(first.offset) &&
               startLine(token) > startLine(last.offset);
    }

    template <typename T> static std::vector<const Node *> nodeVector(const NodeList<T> &list)
    {
        return std::vector<const Node *>(list.begin(), list.end());
    }

    /// Up to 3.12 the tall style splits before `as`, `is` or `is!` whenever either operand
    /// splits, and blocks in the left operand indent with the expression.
    bool tallTypeTest(const Node *expression, const Token *keyword, const Token *bang,
                      const TypeAnnotation *type)
    {
        if (!tall()) {
            return false;
        }
        if (versionAtLeast(3, 13)) {
            typeTestWithBlockOperand(expression, keyword, bang, type);
            return true;
        }
        builder->startSpan();
        builder->nestExpression();
        builder->startLazyRule(m_arena.rule<Rule>());
        builder->startBlockArgumentNesting();
        visit(expression);
        split();
        token(keyword);
        token(bang);
        space();
        visit(type);
        builder->endBlockArgumentNesting();
        builder->endRule();
        builder->unnest();
        builder->endSpan();
        return true;
    }

    /// From 3.13 the operand of `as` or `is` may split like a block with the type after its
    /// last line. As the value of an assignment, that does not split at the `=`; a split
    /// before the operator or inside the type does.
    void typeTestWithBlockOperand(const Node *expression, const Token *keyword, const Token *bang,
                                  const TypeAnnotation *type)
    {
        Rule *assignRule = nullptr;
        if (m_blockTypeTestValue.first == expression->parent()) {
            assignRule = std::exchange(m_blockTypeTestValue, {}).second;
        }
        builder->startSpan();
        builder->nestExpression();
        visit(expression);
        Rule *operatorRule = soloSplit();
        if (assignRule) {
            operatorRule->constrainWhenSplit(assignRule);
        }
        token(keyword);
        token(bang);
        space();
        if (assignRule) {
            builder->startRule(assignRule);
        }
        visit(type);
        if (assignRule) {
            builder->endRule();
        }
        builder->unnest();
        builder->endSpan();
    }

    const Expression *typeTestOperand(const Expression *value) const
    {
        if (const auto *as = dyn_cast<AsExpression>(value)) {
            return as->expression();
        }
        if (const auto *is = dyn_cast<IsExpression>(value)) {
            return is->expression();
        }
        return nullptr;
    }

    void visitAsExpression(const AsExpression &node) override
    {
        if (tallTypeTest(node.expression(), node.asOperator(), nullptr, node.type())) {
            return;
        }
        builder->startSpan();
        builder->nestExpression();
        visit(node.expression());
        soloSplit();
        token(node.asOperator());
        space();
        visit(node.type());
        builder->unnest();
        builder->endSpan();
    }

    bool tallAssertArguments(const std::vector<const Node *> &arguments) const
    {
        if (!tall()) {
            return false;
        }
        return std::none_of(arguments.begin(), arguments.end(), [this](const Node *argument) {
            return blockFormatOf(cast<Expression>(argument)) != BlockFormat::None;
        });
    }

    void visitAssertInitializer(const AssertInitializer &node) override
    {
        token(node.assertKeyword());
        std::vector<const Node *> arguments{node.condition()};
        if (node.message()) {
            arguments.push_back(node.message());
        }
        // The tall style splits an assert's arguments as it splits any argument list (an
        // argument that splits like a block keeps the other one beside it, whatever comma
        // follows).
        const bool commaSplits =
            tall() ? commaKeepsSplit(arguments.back()) : hasCommaAfter(arguments.back());
        if (tallAssertArguments(arguments) || commaSplits) {
            visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
            return;
        }
        builder->nestExpression();
        visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
        builder->unnest();
    }

    void visitAssertStatement(const AssertStatement &node) override
    {
        simpleStatement(node.semicolon(), [&] {
            token(node.assertKeyword());
            std::vector<const Node *> arguments{node.condition()};
            if (node.message()) {
                arguments.push_back(node.message());
            }
            if (tallAssertArguments(arguments) || hasCommaAfter(arguments.back())) {
                visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
                return;
            }
            visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
        });
    }

    void visitAssignedVariablePattern(const AssignedVariablePattern &node) override
    {
        token(node.name());
    }

    void visitAssignmentExpression(const AssignmentExpression &node) override
    {
        builder->nestExpression();
        const std::size_t targetStart = builder->chunks().size();
        visit(node.leftHandSide());
        if (tall()) {
            // From 3.8 a target that a line comment splits splits the line after `=` too.
            bool commentInTarget = false;
            if (versionAtLeast(3, 8)) {
                const Token *last = node.leftHandSide()->endToken();
                for (const Token *t = node.leftHandSide()->beginToken(); t && t != last;) {
                    t = nextToken(t);
                    if (hasLineCommentBefore(t)) {
                        commentInTarget = true;
                        break;
                    }
                }
            }
            tallAssignmentAfterTarget(targetStart, node.operator_(), node.rightHandSide(),
                                      commentInTarget);
            builder->unnest();
            return;
        }
        visitAssignment(node.operator_(), node.rightHandSide());
        builder->unnest();
    }

    void visitAwaitExpression(const AwaitExpression &node) override
    {
        token(node.awaitKeyword());
        space();
        visit(node.expression());
    }

    void visitBinaryExpression(const BinaryExpression &node) override
    {
        // The tall style lines up the operands of a relational pattern's operand that starts
        // a line of its own after a line comment.
        const bool ownLine = tall() && isa<RelationalPattern>(node.parent()) &&
                             hasLineCommentBefore(node.beginToken());
        const bool nest = !isa<ExpressionFunctionBody>(node.parent()) && !ownLine;
        visitBinary(&node, binaryPrecedence(node.operator_()->kind), nest);
    }

    /// Writes a run of binary operators of one precedence (or one pattern kind, with
    /// `Precedence::None`) as one splittable unit.
    void visitBinary(const Node *node, Precedence precedence, bool nest)
    {
        builder->startSpan();
        if (nest) {
            builder->nestExpression();
        }
        builder->startLazyRule();
        builder->startBlockArgumentNesting();
        const NodeKind kind = node->kind();
        std::function<void(const Node *)> traverse = [&](const Node *e) {
            if (e->kind() != kind) {
                visit(e);
                return;
            }
            const Node *left = nullptr;
            const Token *op = nullptr;
            const Node *right = nullptr;
            if (const auto *b = dyn_cast<BinaryExpression>(e)) {
                left = b->leftOperand();
                op = b->operator_();
                right = b->rightOperand();
                if (binaryPrecedence(op->kind) != precedence) {
                    visit(e);
                    return;
                }
            } else if (const auto *o = dyn_cast<LogicalOrPattern>(e)) {
                left = o->leftOperand();
                op = o->operator_();
                right = o->rightOperand();
            } else if (const auto *a = dyn_cast<LogicalAndPattern>(e)) {
                left = a->leftOperand();
                op = a->operator_();
                right = a->rightOperand();
            }
            traverse(left);
            space();
            if (tall()) {
                m_noBlankLinesAroundComments = op;
                m_codeAfterMultilineComment = op;
            }
            token(op);
            split();
            if (tall()) {
                m_noBlankLinesAroundComments = right->beginToken();
            }
            traverse(right);
        };
        // Inside an interpolation the operators stay on one line, yet a block among the
        // operands still indents with them.
        const bool blocksMarkedNesting = std::exchange(
            m_blocksMarkNesting, m_blocksMarkNesting || (tall() && builder->splitsPrevented()));
        traverse(node);
        m_blocksMarkNesting = blocksMarkedNesting;
        builder->endBlockArgumentNesting();
        if (nest) {
            builder->unnest();
        }
        builder->endSpan();
        builder->endRule();
    }

    void visitBlock(const Block &node) override
    {
        if (!canSplit(node.statements(), node.rightBracket())) {
            token(node.leftBracket());
            if (splitEmptyBlock(node)) {
                newline();
            }
            token(node.rightBracket());
            return;
        }
        // The tall style puts a comment in an empty block on its own line.
        visitBody(node.leftBracket(), nodeVector(node.statements()), node.rightBracket(), tall());
    }

    bool splitEmptyBlock(const Block &node) const
    {
        if (const auto *ifStatement = dyn_cast<IfStatement>(node.parent())) {
            return ifStatement->elseStatement() && ifStatement->thenStatement() == &node;
        }
        if (const auto *catchClause = dyn_cast<CatchClause>(node.parent())) {
            if (const auto *tryStatement = dyn_cast<TryStatement>(catchClause->parent())) {
                return tryStatement->finallyBlock() ||
                       &node != tryStatement->catchClauses().last()->body();
            }
        }
        return false;
    }

    void visitBlockFunctionBody(const BlockFunctionBody &node) override
    {
        space();
        softToken(node.keyword());
        softToken(node.star());
        if (node.keyword()) {
            space();
        }
        visit(node.block());
    }

    void visitBooleanLiteral(const BooleanLiteral &node) override { token(node.literal()); }

    void visitBreakStatement(const BreakStatement &node) override
    {
        unnestedStatement(node.semicolon(), [&] {
            token(node.breakKeyword());
            visit(node.label(), [this] { space(); }, {});
        });
    }

    bool cascadeAllowsInline(const CascadeExpression &node) const
    {
        if (node.cascadeSections().size() > 1) {
            return false;
        }
        const Node *target = node.target();
        return !(isa<ConditionalExpression>(target) || isa<BinaryExpression>(target) ||
                 isa<PrefixExpression>(target) || isa<AwaitExpression>(target));
    }

    void visitCascadeExpression(const CascadeExpression &node) override
    {
        if (node.cascadeSections().size() > 1) {
            visitSplitCascade(node);
            return;
        }
        if (tall()) {
            visitTallSingleCascade(node);
            return;
        }
        const Expression *target = node.target();
        bool splitIfTargetSplits = true;
        if (isCollectionLiteral(target)) {
            splitIfTargetSplits = false;
        } else if (const ArgumentList *arguments = argumentListOf(target)) {
            splitIfTargetSplits = !listHasCommaAfter(arguments->arguments());
        }
        auto makeRule = [&]() -> Rule * {
            return cascadeAllowsInline(node) ? m_arena.rule<Rule>() : m_arena.hardRule();
        };
        if (splitIfTargetSplits) {
            builder->startLazyRule(makeRule());
        }
        visit(node.target());
        builder->nestExpression(indent::Cascade, true);
        builder->startBlockArgumentNesting();
        if (!splitIfTargetSplits) {
            builder->startRule(makeRule());
        }
        zeroSplit();
        if (!splitIfTargetSplits) {
            builder->endRule();
        }
        visitNodes(node.cascadeSections(), [this] { zeroSplit(); });
        if (splitIfTargetSplits) {
            builder->endRule();
        }
        builder->endBlockArgumentNesting();
        builder->unnest();
    }

    /// The tall style's cascade of one section: on the target's line, or on its own line. A
    /// target that can split like a block splits without moving the section; a call section
    /// may split its arguments on the target's line, though when they would then fit the
    /// section rather moves to its own line:
    ///
    ///     "some much longer string"
    ///       ..someLongMethod(argument, argument);
    void visitTallSingleCascade(const CascadeExpression &node)
    {
        const Expression *target = node.target();
        const Expression *section = node.cascadeSections().first();
        const auto *call = dyn_cast<MethodInvocation>(section);
        const bool callSplits = call && canSplit(call->argumentList()->arguments(),
                                                 call->argumentList()->rightParenthesis());
        const bool targetSplitsAlone = canBlockSplit(target);
        // After an operator that stays on its line (from 3.8), the section's arguments split
        // only with the section on its own line:
        //
        //     variable = target
        //       ..method(
        //         argument,
        //       );
        const bool headline = std::exchange(m_headlineCascade, nullptr) == &node;
        Rule *rule = cascadeAllowsInline(node) ? m_arena.rule<Rule>() : m_arena.hardRule();
        if (!targetSplitsAlone) {
            builder->startLazyRule(rule);
        }
        visit(target);
        builder->nestExpression(indent::Cascade, true);
        builder->startBlockArgumentNesting();
        if (targetSplitsAlone) {
            builder->startRule(rule);
        }
        zeroSplit();
        if (callSplits && !headline) {
            builder->endRule();
            builder->startSpan();
            visit(section);
            builder->endSpan();
        } else {
            visit(section);
            builder->endRule();
        }
        builder->endBlockArgumentNesting();
        builder->unnest();
    }

    void visitSplitCascade(const CascadeExpression &node)
    {
        builder->startLazyRule(m_arena.hardRule());
        visit(node.target());
        builder->nestExpression(indent::Cascade, true);
        builder->startBlockArgumentNesting();
        // The tall style keeps no blank lines among the sections and their comments.
        const bool keepBlankLines = !tall();
        const Token *firstCommentToken = node.cascadeSections().first()->beginToken();
        writePrecedingCommentsAndNewlines(firstCommentToken, keepBlankLines, keepBlankLines);
        m_suppressed.insert(firstCommentToken);
        builder = builder->startBlock(nullptr, false);
        const auto sections = node.cascadeSections();
        for (int i = 0; i < sections.size() - 1; ++i) {
            newline();
            if (!keepBlankLines && i > 0) {
                writePrecedingCommentsAndNewlines(sections[i]->beginToken(), false, false);
                m_suppressed.insert(sections[i]->beginToken());
            }
            visit(sections[i]);
        }
        const Token *lastCommentToken = sections.last()->beginToken();
        writePrecedingCommentsAndNewlines(lastCommentToken, keepBlankLines, keepBlankLines);
        m_suppressed.insert(lastCommentToken);
        builder = builder->endBlock();
        visit(sections.last());
        builder->endRule();
        builder->endBlockArgumentNesting();
        builder->unnest();
    }

    void visitCastPattern(const CastPattern &node) override
    {
        if (tallTypeTest(node.pattern(), node.asToken(), nullptr, node.type())) {
            return;
        }
        builder->startSpan();
        builder->nestExpression();
        visit(node.pattern());
        if (tall()) {
            // A split in the type, or a comment's line break, splits before `as` too.
            builder->startRule();
            split();
            token(node.asToken());
            space();
            builder->startBlockArgumentNesting();
            visit(node.type());
            builder->endBlockArgumentNesting();
            builder->endRule();
        } else {
            soloSplit();
            token(node.asToken());
            space();
            visit(node.type());
        }
        builder->unnest();
        builder->endSpan();
    }

    void visitCatchClause(const CatchClause &node) override
    {
        tokenThenSpace(node.onKeyword());
        visit(node.exceptionType());
        if (node.catchKeyword()) {
            if (node.exceptionType()) {
                space();
            }
            token(node.catchKeyword());
            space();
            if (tall()) {
                // The parameters split like a block, one a line.
                beginBody(node.leftParenthesis());
                visit(node.exceptionParameter());
                if (node.comma()) {
                    token(node.comma());
                    builder->split(false, true);
                    visit(node.stackTraceParameter());
                }
                endBody(node.rightParenthesis());
                space();
                visit(node.body());
                return;
            }
            token(node.leftParenthesis());
            visit(node.exceptionParameter());
            tokenThenSpace(node.comma());
            visit(node.stackTraceParameter());
            token(node.rightParenthesis());
            space();
        } else {
            space();
        }
        visit(node.body());
    }

    void visitCatchClauseParameter(const CatchClauseParameter &node) override
    {
        token(node.name());
    }

    void visitConditionalExpression(const ConditionalExpression &node) override
    {
        if (tall()) {
            visitTallConditional(node);
            return;
        }
        builder->nestExpression();
        builder->startLazyRule();
        visit(node.condition());
        builder->nestExpression(indent::Block, true);
        builder->startBlockArgumentNesting();
        builder->unnest();
        builder->startSpan();
        split();
        token(node.question());
        space();
        builder->nestExpression();
        visit(node.thenExpression());
        builder->unnest();
        split();
        token(node.colon());
        space();
        visit(node.elseExpression());
        if (isa<ConditionalExpression>(node.parent())) {
            builder->forceRules();
        }
        builder->endRule();
        builder->endSpan();
        builder->endBlockArgumentNesting();
        builder->unnest();
    }

    /// The tall style's conditional: a chain of conditionals in else branches is written flat,
    /// every `?` and `:` at one indentation; nested conditionals split. From 3.8 a branch's
    /// own lines indent past its `?` or `:`.
    void visitTallConditional(const ConditionalExpression &node)
    {
        // A block in a branch indents from the branch's line.
        m_branchBuilders.push_back(builder);
        const bool branchIndent = versionAtLeast(3, 8);
        builder->nestExpression();
        builder->startLazyRule();
        // Before 3.8 the blocks in the condition and the branches line up with the `?` and
        // `:` lines.
        if (!branchIndent) {
            builder->startBlockArgumentNesting();
        }
        // An assigned conditional stays after the `=` only while its condition fits there.
        Rule *assignRule = nullptr;
        if (m_headlineConditional.first == &node) {
            assignRule = std::exchange(m_headlineConditional, {}).second;
        }
        const std::size_t conditionStart = builder->chunks().size();
        visit(node.condition());
        // A line comment after the condition splits it from the `=` too.
        if (assignRule && hasLineCommentBefore(node.question())) {
            assignRule->harden();
        }
        if (assignRule) {
            const auto &chunks = builder->chunks();
            for (std::size_t i = conditionStart; i < chunks.size(); ++i) {
                // The condition's blocks keep their indentation after a split at the `=`.
                if (chunks[i]->isBlock) {
                    m_conditionBlocks.push_back(chunks[i]);
                }
                if (chunks[i]->rule->isHardened()) {
                    assignRule->harden();
                } else {
                    chunks[i]->rule->constrainWhenSplit(assignRule);
                }
            }
        }
        if (branchIndent) {
            builder->nestExpression(indent::Block, true);
            builder->startBlockArgumentNesting();
            builder->unnest();
        }
        builder->startSpan();
        const ConditionalExpression *conditional = &node;
        bool nested = isa<ConditionalExpression>(node.parent()) ||
                      isa<ConditionalExpression>(node.thenExpression());
        auto branch = [&](const Token *operator_, const Expression *operand) {
            Chunk *operatorChunk = split();
            if (branchIndent) {
                m_branchOperatorChunks.insert(operatorChunk);
            }
            token(operator_);
            space();
            const std::size_t first = builder->chunks().size();
            visit(operand);
            if (branchIndent) {
                // Blocks indent from the branch's line already, and their closing brackets
                // line up with it.
                const auto &chunks = builder->chunks();
                for (std::size_t i = first; i < chunks.size(); ++i) {
                    if (chunks[i]->isBlock || (i > 0 && chunks[i - 1]->isBlock)) {
                        continue;
                    }
                    chunks[i]->extraIndent += indent::Block;
                }
            }
        };
        while (true) {
            branch(conditional->question(), conditional->thenExpression());
            const auto *elseConditional =
                dyn_cast<ConditionalExpression>(conditional->elseExpression());
            if (!elseConditional) {
                branch(conditional->colon(), conditional->elseExpression());
                break;
            }
            nested = true;
            branch(conditional->colon(), elseConditional->condition());
            conditional = elseConditional;
            if (isa<ConditionalExpression>(conditional->thenExpression())) {
                nested = true;
            }
        }
        if (nested) {
            builder->forceRules();
        }
        builder->endRule();
        builder->endSpan();
        builder->endBlockArgumentNesting();
        builder->unnest();
        m_branchBuilders.pop_back();
    }

    void visitConstantPattern(const ConstantPattern &node) override
    {
        tokenThenSpace(node.constKeyword());
        visit(node.expression());
    }

    void visitConstructorName(const ConstructorName &node) override
    {
        visit(node.type());
        token(node.period());
        visit(node.name());
    }

    void visitContinueStatement(const ContinueStatement &node) override
    {
        unnestedStatement(node.semicolon(), [&] {
            token(node.continueKeyword());
            visit(node.label(), [this] { space(); }, {});
        });
    }

    void visitDeclaredIdentifier(const DeclaredIdentifier &node) override
    {
        modifier(node.keyword());
        // A for-in loop's variable that splits from its type splits before `in` too.
        if (tall() && isa<ForEachPartsWithDeclaration>(node.parent())) {
            visit(node.type(), {}, [this] { soloSplit(); });
            token(node.name());
            return;
        }
        visit(node.type(), {}, [this] { space(); });
        token(node.name());
    }

    void visitDeclaredVariablePattern(const DeclaredVariablePattern &node) override
    {
        visitVariablePattern(node.keyword(), node.type(), node.name());
    }

    void visitVariablePattern(const Token *keyword, const TypeAnnotation *type, const Token *name)
    {
        modifier(keyword);
        visit(type, {}, [this] { soloSplit(); });
        token(name);
    }

    void visitDoStatement(const DoStatement &node) override
    {
        builder->nestExpression();
        token(node.doKeyword());
        space();
        builder->unnest(false);
        visit(node.body());
        builder->nestExpression();
        space();
        token(node.whileKeyword());
        space();
        token(node.leftParenthesis());
        // The tall style never splits a condition from its parentheses.
        if (!tall()) {
            soloZeroSplit();
        }
        visit(node.condition());
        token(node.rightParenthesis());
        token(node.semicolon());
        builder->unnest();
    }

    void visitDottedName(const DottedName &node) override
    {
        // The periods between the components are tokens of their own.
        bool first = true;
        for (const SimpleIdentifier *component : node.components()) {
            if (!first) {
                token(previousToken(component->beginToken()));
            }
            first = false;
            visit(component);
        }
    }

    void visitDoubleLiteral(const DoubleLiteral &node) override { token(node.literal()); }
    void visitEmptyFunctionBody(const EmptyFunctionBody &node) override { token(node.semicolon()); }
    void visitNativeFunctionBody(const NativeFunctionBody &node) override
    {
        spaceThenToken(node.nativeKeyword());
        if (node.stringLiteral()) {
            space();
            visit(node.stringLiteral());
        }
        token(node.semicolon());
    }
    void visitEmptyStatement(const EmptyStatement &node) override { token(node.semicolon()); }

    void visitExpressionFunctionBody(const ExpressionFunctionBody &node) override
    {
        space();
        token(node.keyword());
        token(node.star());
        if (node.keyword() || node.star()) {
            space();
        }
        if (tall()) {
            token(node.functionDefinition());
            // From 3.8 a declaration's multi-line string body starts on its own line.
            const Node *owner = node.parent();
            if (owner && isa<FunctionExpression>(owner)) {
                owner = owner->parent();
            }
            const bool stringOnItsLine =
                versionAtLeast(3, 8) && isMultilineString(node.expression()) && owner &&
                (isa<MethodDeclaration>(owner) || isa<FunctionDeclaration>(owner));
            tallAssignedValue(node.expression(), false, nullptr,
                              stringOnItsLine ? m_arena.hardRule() : nullptr);
            token(node.semicolon());
            return;
        }
        const bool functionExpressionBody = isFunctionExpressionBody(&node);
        if (functionExpressionBody) {
            builder->startSpan();
        }
        token(node.functionDefinition());
        split();
        if (!isa<BinaryExpression>(node.expression())) {
            builder->endRule();
        }
        if (functionExpressionBody) {
            builder->endSpan();
        }
        bool isArgWithTrailingComma = false;
        if (isa<FunctionExpression>(node.parent())) {
            isArgWithTrailingComma = isTrailingCommaArgument(node.parent());
        }
        if (!isArgWithTrailingComma) {
            builder->startBlockArgumentNesting();
        }
        builder->startSpan();
        visit(node.expression());
        builder->endSpan();
        if (!isArgWithTrailingComma) {
            builder->endBlockArgumentNesting();
        }
        if (isa<BinaryExpression>(node.expression())) {
            builder->endRule();
        }
        token(node.semicolon());
    }

    static bool isFunctionExpressionBody(const Node *node)
    {
        const Node *parent = node->parent();
        return isa<FunctionExpression>(parent) && !isa<FunctionDeclaration>(parent->parent());
    }

    bool isTrailingCommaArgument(const Node *node) const
    {
        const Node *parent = node->parent();
        if (isa<NamedExpression>(parent)) {
            parent = parent->parent();
        }
        const auto *arguments = dyn_cast<ArgumentList>(parent);
        return arguments && listHasCommaAfter(arguments->arguments());
    }

    void visitExpressionStatement(const ExpressionStatement &node) override
    {
        builder->nestExpression();
        visit(node.expression());
        if (!tall()) {
            softToken(node.semicolon());
            builder->unnest();
            return;
        }
        builder->unnest();
        // In the tall style a `;` after a line comment starts its line where the line of the
        // code before the comment does; after a closing bracket, at the statement's indentation.
        const Token *semicolon = node.semicolon();
        if (hasLineCommentBefore(semicolon) && !m_suppressed.count(semicolon)) {
            Chunk *before = builder->lastChunk();
            writePrecedingCommentsAndNewlines(semicolon);
            m_suppressed.insert(semicolon);
            if (before && !before->isBlock && builder->hasPendingNewline()) {
                builder->write(QStringView());
                Chunk *split = builder->chunks().back();
                split->nesting = before->nesting;
                split->indent = before->indent;
                // From 3.8 a conditional branch's lines indent past its operator.
                if (m_branchOperatorChunks.count(before)) {
                    split->extraIndent = before->extraIndent + indent::Block;
                }
                // The comment's line break is inside the code before it: the split that
                // started its line is taken.
                before->rule->harden();
            }
        }
        m_codeAfterMultilineComment = semicolon;
        softToken(semicolon);
    }

    void visitForElement(const ForElement &node) override
    {
        const bool isSpreadBody = spreadCollectionBracket(node.body()) != nullptr;
        builder->nestExpression();
        tokenThenSpace(node.awaitKeyword());
        token(node.forKeyword());
        space();
        if (tall() && isa<ForParts>(node.forLoopParts()) && !builder->splitsPrevented()) {
            // The parts split like a block; the element then goes on its own line. A line
            // that a comment after `for` forces does not indent.
            builder->unnest();
            builder->startRule();
            m_blockRules[node.leftParenthesis()] = m_arena.rule<Rule>();
            beginBody(node.leftParenthesis());
            builder->split(false, false);
            visitTallForParts(node.forLoopParts());
            endBody(node.rightParenthesis());
            builder->nestExpression();
        } else {
            token(node.leftParenthesis());
            builder->startRule();
            builder->startRule();
            visit(node.forLoopParts());
            token(node.rightParenthesis());
            builder->endRule();
        }
        builder->unnest();
        builder->nestExpression(indent::Block, true);
        if (isSpreadBody) {
            space();
        } else {
            split();
            builder->startBlockArgumentNesting();
        }
        visit(node.body());
        if (!isSpreadBody) {
            builder->endBlockArgumentNesting();
        }
        builder->unnest();
        if (isControlFlowElement(node.body())) {
            builder->forceRules();
        }
        builder->endRule();
    }

    const Token *spreadCollectionBracket(const Node *node) const
    {
        const auto *spread = dyn_cast<SpreadElement>(node);
        if (!spread) {
            return nullptr;
        }
        if (const auto *list = dyn_cast<ListLiteral>(spread->expression())) {
            if (canSplit(list->elements(), list->rightBracket())) {
                return list->leftBracket();
            }
        } else if (const auto *set = dyn_cast<SetOrMapLiteral>(spread->expression())) {
            if (canSplit(set->elements(), set->rightBracket())) {
                return set->leftBracket();
            }
        }
        return nullptr;
    }

    void visitForStatement(const ForStatement &node) override
    {
        builder->nestExpression();
        tokenThenSpace(node.awaitKeyword());
        token(node.forKeyword());
        space();
        // The tall style splits the parts of a `for (;;)` loop like a block, one a line, with
        // the `)` back at the start.
        if (tall() && isa<ForParts>(node.forLoopParts()) && !builder->splitsPrevented()) {
            m_blockRules[node.leftParenthesis()] = m_arena.rule<Rule>();
            beginBody(node.leftParenthesis());
            builder->split(false, false);
            visitTallForParts(node.forLoopParts());
            endBody(node.rightParenthesis());
            builder->unnest();
            visitLoopBody(node.body());
            return;
        }
        if (tall()) {
            // The loop variable's lines indent from its first token on: a line that a comment
            // before it forces does not, nor the `)` after a comment on a line of its own.
            builder->unnest(false);
            token(node.leftParenthesis());
            builder->nestExpression();
            visit(node.forLoopParts());
            const bool hanging = hasHangingLineComment(node.rightParenthesis());
            if (!hanging) {
                builder->unnest();
            }
            token(node.rightParenthesis());
            if (hanging) {
                builder->unnest();
            }
            visitLoopBody(node.body());
            return;
        }
        token(node.leftParenthesis());
        builder->startRule();
        visit(node.forLoopParts());
        token(node.rightParenthesis());
        builder->endRule();
        builder->unnest();
        visitLoopBody(node.body());
    }

    void visitForEachPartsWithDeclaration(const ForEachPartsWithDeclaration &node) override
    {
        loopVariableMetadata(node.loopVariable()->metadata());
        visit(node.loopVariable());
        forEachIn(node.inKeyword(), node.iterable());
    }

    /// The metadata of a for-in loop's variable. In the tall style it splits by a rule of its
    /// own, which then starts the one that splits before `in`.
    void loopVariableMetadata(const NodeList<Annotation> &metadata)
    {
        if (tall() && !metadata.empty()) {
            builder->startRule();
            visitNodes(
                metadata, [this] { split(); }, [this] { split(); });
            builder->endRule();
        } else {
            visitNodes(
                metadata, [this] { split(); }, [this] { split(); });
        }
        if (tall()) {
            builder->startLazyRule();
        }
    }

    void visitForEachPartsWithIdentifier(const ForEachPartsWithIdentifier &node) override
    {
        if (tall()) {
            builder->startLazyRule();
        }
        visit(node.identifier());
        forEachIn(node.inKeyword(), node.iterable());
    }

    void visitForEachPartsWithPattern(const ForEachPartsWithPattern &node) override
    {
        builder->startBlockArgumentNesting();
        loopVariableMetadata(node.metadata());
        token(node.keyword());
        space();
        visit(node.pattern());
        builder->endBlockArgumentNesting();
        forEachIn(node.inKeyword(), node.iterable());
    }

    void forEachIn(const Token *inKeyword, const Expression *iterable)
    {
        // The tall style splits before `in` whenever the loop variable splits, or the iterable
        // splits other than as a block.
        if (tall()) {
            split();
            token(inKeyword);
            space();
            const bool block = canBlockSplit(iterable, true);
            if (block) {
                builder->endRule();
            }
            visit(iterable);
            // A line comment after the iterable splits before `in` too.
            if (hasHangingLineComment(nextToken(iterable->endToken()))) {
                builder->forceRules();
            }
            if (!block) {
                builder->endRule();
            }
            return;
        }
        soloSplit();
        token(inKeyword);
        space();
        visit(iterable);
    }

    void visitForPartsWithDeclarations(const ForPartsWithDeclarations &node) override
    {
        builder->nestExpression();
        builder->startRule();
        const VariableDeclarationList *declaration = node.variables();
        visitNodes(
            declaration->metadata(), [this] { split(); }, [this] { split(); });
        modifier(declaration->lateKeyword());
        modifier(declaration->keyword());
        visit(declaration->type(), {}, [this] { space(); });
        visitCommaSeparatedNodes(declaration->variables(), [this] { split(); });
        builder->endRule();
        builder->unnest();
        forPartsFromLeftSeparator(node.leftSeparator(), node.condition(), node.rightSeparator(),
                                  node.updaters());
    }

    void visitForPartsWithExpression(const ForPartsWithExpression &node) override
    {
        visit(node.initialization());
        forPartsFromLeftSeparator(node.leftSeparator(), node.condition(), node.rightSeparator(),
                                  node.updaters());
    }

    void visitForPartsWithPattern(const ForPartsWithPattern &node) override
    {
        builder->startBlockArgumentNesting();
        builder->nestExpression();
        const PatternVariableDeclaration *declaration = node.variables();
        visitNodes(
            declaration->metadata(), [this] { split(); }, [this] { split(); });
        token(declaration->keyword());
        space();
        visit(declaration->pattern());
        visitAssignment(declaration->equals(), declaration->expression());
        builder->unnest();
        builder->endBlockArgumentNesting();
        forPartsFromLeftSeparator(node.leftSeparator(), node.condition(), node.rightSeparator(),
                                  node.updaters());
    }

    void visitTallForParts(const ForLoopParts *parts)
    {
        const Token *leftSeparator = nullptr;
        const Expression *condition = nullptr;
        const Token *rightSeparator = nullptr;
        std::vector<const Node *> updaters;
        bool hasInitializer = true;
        if (const auto *declarations = dyn_cast<ForPartsWithDeclarations>(parts)) {
            const VariableDeclarationList *list = declarations->variables();
            visitNodes(
                list->metadata(), [this] { split(); }, [this] { split(); });
            builder->nestExpression();
            tallVariableList(*list);
            builder->unnest();
            leftSeparator = declarations->leftSeparator();
            condition = declarations->condition();
            rightSeparator = declarations->rightSeparator();
            updaters = nodeVector(declarations->updaters());
        } else if (const auto *expression = dyn_cast<ForPartsWithExpression>(parts)) {
            hasInitializer = expression->initialization() != nullptr;
            visit(expression->initialization());
            leftSeparator = expression->leftSeparator();
            condition = expression->condition();
            rightSeparator = expression->rightSeparator();
            updaters = nodeVector(expression->updaters());
        } else {
            const auto *pattern = cast<ForPartsWithPattern>(parts);
            const PatternVariableDeclaration *declaration = pattern->variables();
            visitNodes(
                declaration->metadata(), [this] { split(); }, [this] { split(); });
            token(declaration->keyword());
            space();
            builder->nestExpression();
            tallPatternAssignment(declaration->pattern(), declaration->equals(),
                                  declaration->expression());
            builder->unnest();
            leftSeparator = pattern->leftSeparator();
            condition = pattern->condition();
            rightSeparator = pattern->rightSeparator();
            updaters = nodeVector(pattern->updaters());
        }
        // Each clause has its line when the parts split, an empty one too; unsplit, only
        // `for (;;)` goes without spaces.
        token(leftSeparator);
        builder->split(false, hasInitializer || condition || !updaters.empty());
        visit(condition);
        token(rightSeparator);
        if (updaters.empty()) {
            return;
        }
        builder->split(false, true);
        // The updaters split apart only when they do not fit on their line, or when the
        // input's trailing comma keeps them split.
        Rule *rule = builder->startRule();
        for (const Node *updater : updaters) {
            visit(updater);
            if (updater != updaters.back()) {
                writeCommaAfter(updater);
                builder->split(false, true);
            }
        }
        const Token *comma = commaAfter(updaters.back());
        if (comma && commaKeepsSplit(updaters.back())) {
            token(comma);
            rule->harden();
            builder->forceRules();
        } else if (comma) {
            writePrecedingCommentsAndNewlines(comma);
            m_lastToken = comma;
        }
        builder->endRule();
    }

    void forPartsFromLeftSeparator(const Token *leftSeparator, const Expression *condition,
                                   const Token *rightSeparator,
                                   const NodeList<Expression> &updaters)
    {
        token(leftSeparator);
        if (condition) {
            split();
        }
        visit(condition);
        token(rightSeparator);
        if (!updaters.empty()) {
            split();
            builder->startRule();
            visitCommaSeparatedNodes(updaters, [this] { split(); });
            builder->endRule();
        }
    }

    void visitFunctionExpression(const FunctionExpression &node) override
    {
        if (std::exchange(m_operatorRuleFunction, nullptr) == &node) {
            visitFunctionBody(node.typeParameters(), node.parameters(), node.body(),
                              [this] { builder->endRule(); });
            return;
        }
        visitFunctionBody(node.typeParameters(), node.parameters(), node.body());
    }

    void visitFunctionExpressionInvocation(const FunctionExpressionInvocation &node) override
    {
        // The tall style splits an invoked function literal's body as freely as a bare one's.
        const bool span = !(tall() && isa<FunctionExpression>(node.function()));
        if (span) {
            builder->startSpan();
        }
        builder->nestExpression();
        visit(node.function());
        visit(node.typeArguments());
        visitArgumentList(*node.argumentList(), false);
        builder->unnest();
        if (span) {
            builder->endSpan();
        }
    }

    void visitFunctionReference(const FunctionReference &node) override
    {
        visit(node.function());
        visit(node.typeArguments());
    }

    void visitGenericFunctionType(const GenericFunctionType &node) override
    {
        builder->startLazyRule();
        // The tall style starts `Function` where the return type started.
        if (!tall()) {
            builder->nestExpression();
        }
        visit(node.returnType(), {}, [this] { split(); });
        token(node.functionKeyword());
        if (!tall()) {
            builder->unnest();
        }
        builder->endRule();
        visitParameterSignature(node.typeParameters(), node.parameters());
        token(node.question());
    }

    void visitIfElement(const IfElement &node) override
    {
        std::vector<const IfElement *> ifElements;
        const IfElement *current = &node;
        while (current) {
            ifElements.push_back(current);
            current = dyn_cast<IfElement>(current->elseElement());
        }

        Rule *spreadRule = m_arena.rule<Rule>();
        std::unordered_set<const Node *> spreads;
        for (const IfElement *element : ifElements) {
            if (const Token *bracket = spreadCollectionBracket(element->thenElement())) {
                spreads.insert(element);
                beforeBlock(bracket, spreadRule, nullptr);
            }
        }
        const CollectionElement *lastElse = ifElements.back()->elseElement();
        if (const Token *bracket = spreadCollectionBracket(lastElse)) {
            spreads.insert(lastElse);
            beforeBlock(bracket, spreadRule, nullptr);
        }

        // A line comment before `else` or a spread body after it splits the spreads; the line
        // it forces before a spread body does not indent.
        if (tall() && !spreads.empty()) {
            for (const IfElement *element : ifElements) {
                if (element->elseKeyword() &&
                    (hasLineCommentBefore(element->elseKeyword()) ||
                     (spreads.count(element->elseElement()) &&
                      hasLineCommentBefore(element->elseElement()->beginToken())))) {
                    spreadRule->harden();
                }
            }
        }

        auto visitChild = [&](const Node *element, const Node *child) {
            const bool isSpread = spreads.count(element) > 0;
            const bool nest = !tall() || !isSpread || !hasLineCommentBefore(child->beginToken());
            if (nest) {
                builder->nestExpression(2, true);
            }
            if (isSpread) {
                space();
            } else {
                split();
                builder->startBlockArgumentNesting();
            }
            visit(child);
            if (!isSpread) {
                builder->endBlockArgumentNesting();
            }
            if (nest) {
                builder->unnest();
            }
        };

        builder->startLazyRule();
        bool hasInnerControlFlow = false;
        for (const IfElement *element : ifElements) {
            visitIfCondition(element->ifKeyword(), element->leftParenthesis(),
                             element->expression(), element->caseClause(),
                             element->rightParenthesis());
            visitChild(element, element->thenElement());
            if (isControlFlowElement(element->thenElement())) {
                hasInnerControlFlow = true;
            }
            if (element->elseElement()) {
                if (spreads.count(element)) {
                    space();
                } else {
                    split();
                }
                token(element->elseKeyword());
                if (element != ifElements.back()) {
                    space();
                }
            }
        }
        if (lastElse) {
            visitChild(lastElse, lastElse);
            if (isControlFlowElement(lastElse)) {
                hasInnerControlFlow = true;
            }
        }
        if (hasInnerControlFlow) {
            builder->forceRules();
        }
        builder->endRule();
    }

    void visitIfStatement(const IfStatement &node) override
    {
        // In the tall style a condition that splits puts a then-statement without braces on
        // its own line; so does any `else` in the chain.
        const Statement *then = node.thenStatement();
        // Lazy: the line break before the statement is written first, outside the rule.
        Rule *thenRule = tall() && !isa<Block>(then) && !isa<IfStatement>(then)
                             ? builder->startLazyRule()
                             : nullptr;
        visitIfCondition(node.ifKeyword(), node.leftParenthesis(), node.expression(),
                         node.caseClause(), node.rightParenthesis());
        if (thenRule) {
            builder->endRule();
        }
        const auto *parentIf = dyn_cast<IfStatement>(node.parent());
        const bool chained =
            node.elseStatement() || (tall() && parentIf && parentIf->elseStatement() == &node);
        auto visitClause = [&](const Statement *clause) {
            if (isa<Block>(clause) || isa<IfStatement>(clause)) {
                space();
                visit(clause);
            } else {
                builder->indent();
                builder->startRule(clause == then ? thenRule : nullptr);
                if (chained) {
                    builder->writeNewline();
                } else {
                    builder->split(false, true);
                }
                visit(clause);
                builder->endRule();
                builder->unindent();
            }
        };
        visitClause(node.thenStatement());
        if (node.elseStatement()) {
            if (isa<Block>(node.thenStatement())) {
                space();
            } else {
                newline();
            }
            token(node.elseKeyword());
            visitClause(node.elseStatement());
        }
    }

    void visitIfCondition(const Token *ifKeyword, const Token *leftParenthesis,
                          const Expression *condition, const CaseClause *caseClause,
                          const Token *rightParenthesis)
    {
        // The tall style does not indent the lines that comments force inside the
        // parentheses.
        const bool nest = !tall() || caseClause;
        if (nest) {
            builder->nestExpression();
        }
        token(ifKeyword);
        space();
        token(leftParenthesis);
        if (!caseClause) {
            visit(condition);
        } else {
            builder->startRule();
            visit(condition);
            split();
            token(caseClause->caseKeyword());
            space();
            const WhenClause *whenClause = caseClause->guardedPattern()->whenClause();
            // The tall style lets a delimited pattern split inside while `case` stays on the
            // condition's line; from 3.13 only without a guard.
            // A guard that splits then splits before `case` too.
            Rule *caseRule = nullptr;
            const DartPattern *pattern = caseClause->guardedPattern()->pattern();
            // Before 3.8 a line comment between `var` or `final` and the name did not split
            // before `case` either.
            const auto *variable = dyn_cast<DeclaredVariablePattern>(pattern);
            const bool commentAfterKeyword = tall() && !versionAtLeast(3, 8) && variable &&
                                             variable->keyword() && !variable->type() &&
                                             hasLineCommentBefore(variable->name());
            if (commentAfterKeyword ||
                (tall() && (!whenClause || !versionAtLeast(3, 13)) && canBlockSplit(pattern))) {
                caseRule = builder->rule();
                builder->endRule();
            }
            // Blocks inside a pattern that is no block itself indent with the pattern.
            if (caseRule || !tall() || canBlockSplit(pattern)) {
                builder->startBlockArgumentNesting();
                builder->nestExpression(indent::Expression, true);
            } else {
                builder->nestExpression(indent::Expression, true);
                builder->startBlockArgumentNesting();
            }
            const bool blocksMarkedNesting =
                std::exchange(m_blocksMarkNesting, tall() && !caseRule);
            const std::size_t patternStart = builder->chunks().size();
            visit(pattern);
            const std::size_t patternEnd = builder->chunks().size();
            m_blocksMarkNesting = blocksMarkedNesting;
            // From 3.13 a delimited pattern whose type arguments split is no block.
            if (caseRule && versionAtLeast(3, 13)) {
                const TypeArgumentList *typeArguments = nullptr;
                if (const auto *list = dyn_cast<ListPattern>(pattern)) {
                    typeArguments = list->typeArguments();
                } else if (const auto *map = dyn_cast<MapPattern>(pattern)) {
                    typeArguments = map->typeArguments();
                }
                if (typeArguments) {
                    auto typeRule = m_blockRules.find(typeArguments->leftBracket());
                    if (typeRule != m_blockRules.end()) {
                        typeRule->second->constrainWhenSplit(caseRule);
                    }
                }
            }
            // A line comment after the pattern splits before `case`, and the `)` after it
            // lines up with the pattern (without making the pattern's own splits indent more).
            const bool commentBeforeParenthesis = tall() && !whenClause &&
                                                  hasLineCommentBefore(rightParenthesis) &&
                                                  !m_suppressed.count(rightParenthesis);
            if (commentBeforeParenthesis) {
                writePrecedingCommentsAndNewlines(rightParenthesis);
                m_suppressed.insert(rightParenthesis);
            }
            builder->unnest();
            if (commentBeforeParenthesis) {
                builder->write(QStringView());
                builder->chunks().back()->extraIndent = indent::Expression;
            }
            builder->endBlockArgumentNesting();
            if (!caseRule) {
                builder->endRule();
            }
            if (whenClause) {
                Rule *whenRule = builder->startRule();
                if (caseRule) {
                    whenRule->constrainWhenSplit(caseRule);
                }
                // From 3.13 a pattern that splits, as a block too, puts the guard on its own
                // line.
                if (tall() && versionAtLeast(3, 13)) {
                    const auto &chunks = builder->chunks();
                    for (std::size_t i = patternStart; i < patternEnd; ++i) {
                        if (!chunks[i]->isDummy && !chunks[i]->rule->isHardened() &&
                            chunks[i]->rule != builder->rule()) {
                            chunks[i]->rule->constrainWhenSplit(whenRule);
                        }
                    }
                }
                split();
                builder->startBlockArgumentNesting();
                builder->nestExpression();
                writeWhenClause(whenClause);
                builder->unnest();
                builder->endBlockArgumentNesting();
                builder->endRule();
            }
        }
        token(rightParenthesis);
        if (nest) {
            builder->unnest();
        }
    }

    void writeWhenClause(const WhenClause *whenClause)
    {
        token(whenClause->whenKeyword());
        space();
        visit(whenClause->expression());
    }

    void visitIndexExpression(const IndexExpression &node) override
    {
        builder->nestExpression();
        if (node.isCascaded()) {
            token(node.period());
        } else {
            visit(node.target());
        }
        finishIndexExpression(node);
        builder->unnest();
    }

    void finishIndexExpression(const IndexExpression &node)
    {
        // The tall style splits neither between indexes nor inside the brackets.
        if (tall()) {
            token(node.question());
            token(node.leftBracket());
            visit(node.index());
            token(node.rightBracket());
            return;
        }
        if (isa<IndexExpression>(node.target())) {
            soloZeroSplit();
        }
        builder->startSpan(cost::Index);
        token(node.question());
        token(node.leftBracket());
        if (!tall()) {
            soloZeroSplit();
        }
        visit(node.index());
        token(node.rightBracket());
        builder->endSpan();
    }

    void visitInstanceCreationExpression(const InstanceCreationExpression &node) override
    {
        builder->startSpan();
        tokenThenSpace(node.keyword());
        builder->startSpan(cost::ConstructorName);
        builder->nestExpression();
        visit(node.constructorName());
        builder->endSpan();
        visitArgumentList(*node.argumentList(), false);
        builder->endSpan();
        builder->unnest();
    }

    void visitIntegerLiteral(const IntegerLiteral &node) override { token(node.literal()); }

    void visitInterpolationExpression(const InterpolationExpression &node) override
    {
        builder->preventSplit();
        token(node.leftBracket());
        // In the tall style the line after a comment at the start of the interpolation is not
        // indented.
        const Token *first = node.expression()->beginToken();
        if (tall() && hasLineCommentBefore(first) && !m_suppressed.count(first)) {
            writeCommentsStartingLineOf(first, false);
        }
        // Inside a multi-line string, a block in the interpolation indents from the line's
        // own indentation by what the expressions around it add, whether their splits were
        // taken before the string or not.
        const bool detached = tall() && isMultilineString(node.parent());
        NestingLevel *outer = detached ? builder->startDetachedNesting() : nullptr;
        if (detached) {
            builder->startBlockArgumentNesting();
        }
        builder->startSpan();
        visit(node.expression());
        builder->endSpan();
        if (detached) {
            builder->endBlockArgumentNesting();
            builder->endDetachedNesting(outer);
        }
        token(node.rightBracket());
        builder->endPreventSplit();
    }

    void visitInterpolationString(const InterpolationString &node) override
    {
        writeStringLiteral(node.contents());
    }

    void visitIsExpression(const IsExpression &node) override
    {
        if (tallTypeTest(node.expression(), node.isOperator(), node.notOperator(), node.type())) {
            return;
        }
        builder->startSpan();
        builder->nestExpression();
        visit(node.expression());
        soloSplit();
        token(node.isOperator());
        token(node.notOperator());
        space();
        visit(node.type());
        builder->unnest();
        builder->endSpan();
    }

    void visitLabel(const Label &node) override
    {
        visit(node.label());
        token(node.colon());
    }

    void visitLabeledStatement(const LabeledStatement &node) override
    {
        // The tall style keeps one blank line of the input between labels, and starts the
        // first one on a line of its own after comments.
        if (tall()) {
            const Token *first = node.beginToken();
            if (hasComments(first) && !m_suppressed.count(first)) {
                writePrecedingCommentsAndNewlines(first);
                m_suppressed.insert(first);
                newline();
            }
            visitNodes(
                node.labels(), [this] { oneOrTwoNewlines(); }, [this] { oneOrTwoNewlines(); });
            visit(node.statement());
            return;
        }
        visitNodes(
            node.labels(), [this] { newline(); }, [this] { newline(); });
        visit(node.statement());
    }

    void visitListLiteral(const ListLiteral &node) override
    {
        const int listCost = node.elements().size() <= 1 ? cost::SingleElementList : cost::Normal;
        m_namedCollectionPending = isNamedArgumentCollection(node);
        visitCollectionLiteral(node.leftBracket(), nodeVector(node.elements()), node.rightBracket(),
                               node.constKeyword(), node.typeArguments(), listCost, true);
    }

    void visitListPattern(const ListPattern &node) override
    {
        visitCollectionLiteral(node.leftBracket(), nodeVector(node.elements()), node.rightBracket(),
                               nullptr, node.typeArguments());
    }

    void visitLogicalAndPattern(const LogicalAndPattern &node) override
    {
        visitBinary(&node, Precedence::None, true);
    }
    void visitLogicalOrPattern(const LogicalOrPattern &node) override
    {
        visitBinary(&node, Precedence::None, true);
    }

    void visitMapLiteralEntry(const MapLiteralEntry &node) override
    {
        builder->nestExpression();
        token(node.keyQuestion());
        if (tall()) {
            // The entry's own line break and the comments before it come before the key.
            const Token *begin = node.key()->beginToken();
            if (hasComments(begin) && !m_suppressed.count(begin)) {
                writePrecedingCommentsAndNewlines(begin);
                m_suppressed.insert(begin);
            }
            if (builder->hasPendingNewline()) {
                builder->write(QStringView());
            }
        }
        const std::size_t keyStart = builder->chunks().size();
        visit(node.key());
        token(node.separator());
        if (tall()) {
            // The value splits after the `:` as an assignment's value after its `=`, and so
            // does it when the key splits.
            std::vector<Rule *> keyRules;
            const auto &chunks = builder->chunks();
            for (std::size_t i = keyStart; i < chunks.size(); ++i) {
                Rule *rule = chunks[i]->rule;
                if (std::find(keyRules.begin(), keyRules.end(), rule) == keyRules.end()) {
                    keyRules.push_back(rule);
                }
            }
            m_rulesForcingAssignSplit = std::move(keyRules);
            const Chunk *separatorSplit =
                tallAssignedValue(node.value(), true, node.valueQuestion());
            // A line comment after the value's `?` splits after the `:` too.
            if (node.valueQuestion() && hasLineCommentBefore(node.value()->beginToken())) {
                separatorSplit->rule->harden();
            }
            builder->unnest();
            return;
        }
        soloSplit();
        token(node.valueQuestion());
        visit(node.value());
        builder->unnest();
    }

    void visitMapPattern(const MapPattern &node) override
    {
        visitCollectionLiteral(node.leftBracket(), nodeVector(node.elements()), node.rightBracket(),
                               nullptr, node.typeArguments());
    }

    void visitMapPatternEntry(const MapPatternEntry &node) override
    {
        builder->nestExpression();
        visit(node.key());
        token(node.separator());
        if (tall()) {
            tallAssignedValue(node.value());
            builder->unnest();
            return;
        }
        soloSplit();
        visit(node.value());
        builder->unnest();
    }

    void visitMethodInvocation(const MethodInvocation &node) override
    {
        if (!node.target() || looksLikeStaticCall(&node)) {
            builder->nestExpression();
            builder->startSpan();
            if (node.target()) {
                builder->startSpan(cost::ConstructorName);
                visit(node.target());
                // The tall style keeps what looks like a class and its named constructor or
                // static method together.
                if (!tall()) {
                    soloZeroSplit();
                }
            }
            token(node.operator_());
            visit(node.methodName());
            if (node.target()) {
                builder->endSpan();
            }
            builder->nestExpression();
            visit(node.typeArguments());
            visitArgumentList(*node.argumentList(), false);
            builder->unnest();
            builder->endSpan();
            builder->unnest();
            return;
        }
        visitCallChain(&node);
    }

    void visitNamedExpression(const NamedExpression &node) override
    {
        visitNamedNode(node.name()->label()->beginToken(), node.name()->colon(), node.expression(),
                       nullptr);
    }

    void visitNamedNode(const Token *name, const Token *colon, const Node *node, Rule *rule)
    {
        builder->nestExpression();
        builder->startSpan();
        token(name);
        token(colon);
        if (tall() && isa<Expression>(node)) {
            // A named argument splits after its `:` as an assignment splits after its `=`.
            tallAssignedValue(cast<Expression>(node), true);
            builder->endSpan();
            builder->unnest();
            return;
        }
        if (tall() || isCollectionLiteral(node)) {
            space();
        } else {
            Rule *splitRule = soloSplit();
            if (rule) {
                splitRule->constrainWhenSplit(rule);
            }
        }
        visit(node);
        builder->endSpan();
        builder->unnest();
    }

    void visitNamedType(const NamedType &node) override
    {
        // The tall style never splits after a prefix (nor in `new Class.named()`).
        if (const ImportPrefixReference *prefix = node.importPrefix(); prefix && tall()) {
            token(prefix->name());
            token(prefix->period());
            token(node.name());
        } else if (prefix) {
            builder->startSpan();
            token(prefix->name());
            // The tall style never splits after an import prefix.
            if (!tall()) {
                soloZeroSplit();
            }
            token(prefix->period());
            token(node.name());
            builder->endSpan();
        } else {
            token(node.name());
        }
        visit(node.typeArguments());
        token(node.question());
    }

    void visitNullAssertPattern(const NullAssertPattern &node) override
    {
        visit(node.pattern());
        token(node.operator_());
    }
    void visitNullCheckPattern(const NullCheckPattern &node) override
    {
        visit(node.pattern());
        token(node.operator_());
    }
    void visitNullLiteral(const NullLiteral &node) override { token(node.literal()); }

    void visitNullAwareElement(const NullAwareElement &node) override
    {
        token(node.question());
        // A comment between the `?` and its value keeps no blank line before it.
        if (tall()) {
            m_noBlankLinesAroundComments = node.value()->beginToken();
        }
        visit(node.value());
    }

    void visitObjectPattern(const ObjectPattern &node) override
    {
        visit(node.type());
        // The fields split when the type arguments do.
        const TypeArgumentList *typeArguments = node.type()->typeArguments();
        if (tall() && typeArguments && !node.fields().empty()) {
            auto typeRule = m_blockRules.find(typeArguments->leftBracket());
            if (typeRule != m_blockRules.end()) {
                Rule *fieldsRule = m_arena.rule<Rule>();
                typeRule->second->constrainWhenSplit(fieldsRule);
                m_blockRules[node.leftParenthesis()] = fieldsRule;
            }
        }
        visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.fields()),
                               node.rightParenthesis());
    }

    void visitParenthesizedExpression(const ParenthesizedExpression &node) override
    {
        builder->nestExpression();
        token(node.leftParenthesis());
        visit(node.expression());
        builder->unnest();
        token(node.rightParenthesis());
    }

    void visitParenthesizedPattern(const ParenthesizedPattern &node) override
    {
        builder->nestExpression();
        token(node.leftParenthesis());
        visit(node.pattern());
        builder->unnest();
        token(node.rightParenthesis());
    }

    void visitPatternAssignment(const PatternAssignment &node) override
    {
        if (tall()) {
            builder->nestExpression();
            // A pattern that splits like a block may keep a value that splits inside on the
            // `=` line, as in a declaration.
            if (canBlockSplit(node.pattern()) && !canBlockSplit(node.expression(), true)) {
                tallPatternAssignment(node.pattern(), node.equals(), node.expression());
                builder->unnest();
                return;
            }
            const std::size_t targetStart = builder->chunks().size();
            visit(node.pattern());
            tallAssignmentAfterTarget(targetStart, node.equals(), node.expression());
            builder->unnest();
            return;
        }
        visit(node.pattern());
        visitAssignment(node.equals(), node.expression());
    }

    /// The tall style's `=` and value after an assignment's target, whose chunks start at
    /// `targetStart`: when the target splits (other than like a block), the line splits
    /// after the `=` too, unless the value splits like a block, and the target's own splits
    /// indent past the value.
    void tallAssignmentAfterTarget(std::size_t targetStart, const Token *equals,
                                   const Expression *value, bool targetSplits = false)
    {
        const auto &chunks = builder->chunks();
        std::vector<Rule *> targetRules;
        if (targetSplits) {
            targetRules.push_back(m_arena.hardRule());
        }
        for (std::size_t i = targetStart; i < chunks.size(); ++i) {
            Rule *rule = chunks[i]->rule;
            if (chunks[i]->isBlock || rule->isHardened()) {
                continue;
            }
            if (std::find(targetRules.begin(), targetRules.end(), rule) == targetRules.end()) {
                targetRules.push_back(rule);
            }
        }
        space();
        token(equals);
        m_rulesForcingAssignSplit = std::move(targetRules);
        tallAssignedValue(value, true);
    }

    void visitPatternField(const PatternField &node) override
    {
        if (const PatternFieldName *fieldName = node.name()) {
            if (fieldName->name()) {
                visitNamedNode(fieldName->name(), fieldName->colon(), node.pattern(), nullptr);
            } else {
                token(fieldName->colon());
                visit(node.pattern());
            }
        } else {
            visit(node.pattern());
        }
    }

    void visitPatternVariableDeclaration(const PatternVariableDeclaration &node) override
    {
        visitMetadata(node.metadata());
        builder->nestExpression();
        token(node.keyword());
        space();
        if (tall()) {
            tallPatternAssignment(node.pattern(), node.equals(), node.expression());
            builder->unnest();
            return;
        }
        visit(node.pattern());
        visitAssignment(node.equals(), node.expression());
        builder->unnest();
    }

    /// The tall style's `pattern = value`: a pattern that splits other than as a block splits
    /// after `=` too, unless the value splits like a block; its lines then indent past the
    /// value's.
    void tallPatternAssignment(const DartPattern *pattern, const Token *equals,
                               const Expression *value)
    {
        if (canBlockSplit(value, true)) {
            visit(pattern);
            visitAssignment(equals, value);
            return;
        }
        if (canBlockSplit(pattern)) {
            // A pattern that splits as a block may keep the value on the `=` line, where it
            // splits inside.
            const std::size_t patternStart = builder->chunks().size();
            visit(pattern);
            const std::size_t patternEnd = builder->chunks().size();
            space();
            token(equals);
            auto *rule = m_arena.rule<BlockPatternAssignRule>(tallAssignmentCost(value, true));
            builder->nestExpression(indent::Expression, true);
            tallAssignedValue(value, true, nullptr, rule);
            builder->unnest();
            const auto &chunks = builder->chunks();
            for (std::size_t i = patternStart; i < patternEnd; ++i) {
                if (chunks[i]->isBlock) {
                    rule->addConstraint(1, chunks[i]->rule, Rule::MustSplit);
                    break;
                }
            }
            return;
        }
        const std::size_t firstChunk = builder->chunks().size();
        visit(pattern);
        const std::size_t endChunk = builder->chunks().size();
        space();
        token(equals);
        builder->nestExpression(indent::Expression, true);
        const Chunk *equalsSplit = tallAssignedValue(value, true);
        builder->unnest();
        const auto &chunks = builder->chunks();
        for (std::size_t i = firstChunk; i < endChunk && equalsSplit; ++i) {
            if (!chunks[i]->rule->isHardened() && chunks[i]->rule != equalsSplit->rule) {
                chunks[i]->rule->constrainWhenSplit(equalsSplit->rule);
            }
            if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0) {
                continue;
            }
            chunks[i]->indentUnlessSplit = equalsSplit;
            chunks[i]->extraIndent = indent::Expression;
            chunks[i]->extraIndentWhenSplit = true;
        }
    }

    void visitPatternVariableDeclarationStatement(
        const PatternVariableDeclarationStatement &node) override
    {
        visit(node.declaration());
        token(node.semicolon());
    }

    void visitPostfixExpression(const PostfixExpression &node) override
    {
        visit(node.operand());
        token(node.operator_());
    }

    void visitPrefixedIdentifier(const PrefixedIdentifier &node) override { visitCallChain(&node); }

    void visitPrefixExpression(const PrefixExpression &node) override
    {
        token(node.operator_());
        if (const auto *operand = dyn_cast<PrefixExpression>(node.operand())) {
            const QStringView op = lexeme(operand->operator_());
            if (op == u"-" || op == u"--") {
                space();
            }
        }
        visit(node.operand());
    }

    void visitPropertyAccess(const PropertyAccess &node) override
    {
        if (node.isCascaded()) {
            token(node.operator_());
            visit(node.propertyName());
            return;
        }
        visitCallChain(&node);
    }

    void visitRecordLiteral(const RecordLiteral &node) override
    {
        modifier(node.constKeyword());
        visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.fields()),
                               node.rightParenthesis(), nullptr, nullptr, -1, false, true);
    }

    void visitRecordPattern(const RecordPattern &node) override
    {
        visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.fields()),
                               node.rightParenthesis(), nullptr, nullptr, -1, false, true);
    }

    void visitRelationalPattern(const RelationalPattern &node) override
    {
        token(node.operator_());
        space();
        visit(node.operand());
    }

    void visitRethrowExpression(const RethrowExpression &node) override
    {
        token(node.rethrowKeyword());
    }

    void visitRestPatternElement(const RestPatternElement &node) override
    {
        token(node.operator_());
        visit(node.pattern());
    }

    void visitReturnStatement(const ReturnStatement &node) override
    {
        if (!tall()) {
            simpleStatement(node.semicolon(), [&] {
                token(node.returnKeyword());
                visit(node.expression(), [this] { space(); }, {});
            });
            return;
        }
        // The value splits by its own rules; no line that a comment after `return` forces
        // indents. A line comment after the value counts as inside it, and the `;` on the
        // next line indents like the value's own lines.
        token(node.returnKeyword());
        const std::size_t firstChunk = builder->chunks().size();
        visit(node.expression(), [this] { space(); }, {});
        const bool commentBeforeSemicolon =
            node.expression() && hasLineCommentBefore(node.semicolon());
        if (commentBeforeSemicolon) {
            splitRulesSince(firstChunk);
        }
        token(node.semicolon());
        if (commentBeforeSemicolon) {
            builder->lastChunk()->extraIndent += indent::Expression;
        }
    }

    void visitSetOrMapLiteral(const SetOrMapLiteral &node) override
    {
        m_namedCollectionPending = isNamedArgumentCollection(node);
        visitCollectionLiteral(node.leftBracket(), nodeVector(node.elements()), node.rightBracket(),
                               node.constKeyword(), node.typeArguments(), -1, true);
    }

    void visitSimpleIdentifier(const SimpleIdentifier &node) override { token(node.token()); }

    void visitSimpleStringLiteral(const SimpleStringLiteral &node) override
    {
        writeStringLiteral(node.literal(), true);
    }

    void visitSpreadElement(const SpreadElement &node) override
    {
        token(node.spreadOperator());
        visit(node.expression());
    }

    void visitStringInterpolation(const StringInterpolation &node) override
    {
        for (const InterpolationElement *element : node.elements()) {
            visit(element);
        }
    }

    void visitSuperExpression(const SuperExpression &node) override { token(node.superKeyword()); }

    void visitSwitchExpression(const SwitchExpression &node) override
    {
        if (!canSplit(node.cases(), node.rightBracket())) {
            visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                             node.rightParenthesis());
            token(node.leftBracket());
            token(node.rightBracket());
            return;
        }
        // Block comments alone in the body stay between the braces when they fit.
        const bool inlineComments = tall() && node.cases().empty() &&
                                    inlineBlockComments(node.leftBracket(), node.rightBracket());
        builder->startRule();
        visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                         node.rightParenthesis());
        token(node.leftBracket());
        builder = startTallBlock(nullptr, true, !node.cases().empty() || inlineComments);
        if (inlineComments) {
            const Token *right = node.rightBracket();
            for (int i = 0; i < right->commentCount; ++i) {
                if (i > 0) {
                    space();
                }
                const Comment &comment = m_scan.comments[right->firstComment + i];
                builder->write(trimmedText(m_scan.lexeme(comment)), true, true);
            }
            m_suppressed.insert(right);
            endBody(right);
            return;
        }
        if (tall()) {
            // The tall style always puts one case a line, with a trailing comma.
            const auto cases = node.cases();
            for (const SwitchExpressionCase *switchCase : cases) {
                visit(switchCase);
                if (switchCase != cases.last()) {
                    writeCommaAfter(switchCase);
                    oneOrTwoNewlines();
                } else {
                    tallTrailingComma(switchCase);
                }
            }
            endBody(node.rightBracket(), true);
            return;
        }
        visitCommaSeparatedNodes(node.cases(), [this] { split(); });
        const bool hasTrailingComma = !node.cases().empty() && commaAfter(node.cases().last());
        const bool forceSplit = containsLineComments(node.cases(), node.rightBracket());
        endBody(node.rightBracket(), hasTrailingComma || forceSplit);
    }

    /// Whether the comments between two brackets with nothing else between them are block
    /// comments on one line that stay between the brackets: they do unless they have lines of
    /// their own (a line break both before and after them).
    bool inlineBlockComments(const Token *left, const Token *right) const
    {
        if (right->commentCount == 0) {
            return false;
        }
        for (int i = 0; i < right->commentCount; ++i) {
            const Comment &c = m_scan.comments[right->firstComment + i];
            if (c.kind != CommentKind::Block || startLine(c.offset) != startLine(c.end())) {
                return false;
            }
        }
        const Comment &first = m_scan.comments[right->firstComment];
        const Comment &last = m_scan.comments[right->firstComment + right->commentCount - 1];
        return startLine(first.offset) == endLine(left) ||
               startLine(last.end()) == startLine(right);
    }

    void visitSwitchExpressionCase(const SwitchExpressionCase &node) override
    {
        std::vector<const Node *> orBranches;
        std::vector<const Token *> orTokens;
        std::function<void(const DartPattern *)> flatten = [&](const DartPattern *p) {
            if (const auto *orPattern = dyn_cast<LogicalOrPattern>(p)) {
                flatten(orPattern->leftOperand());
                orTokens.push_back(orPattern->operator_());
                flatten(orPattern->rightOperand());
            } else {
                orBranches.push_back(p);
            }
        };
        flatten(node.guardedPattern()->pattern());
        builder->startLazyRule();
        for (std::size_t i = 0; i + 1 < orBranches.size(); ++i) {
            visit(orBranches[i]);
            space();
            token(orTokens[i]);
            split();
        }
        // The tall style splits the outermost `||` operands apart without splitting after `=>`;
        // any other split in the pattern splits there too.
        // Splitting those operands is preferred to splitting after `=>`.
        if (tall() && orBranches.size() > 1) {
            builder->endRule();
            builder->startRule(m_arena.rule<Rule>(cost::Normal + 1));
        }
        const WhenClause *whenClause = node.guardedPattern()->whenClause();
        // Without a guard the last operand's own splits indent from the case's start; the
        // body after `=>` gets the block indentation.
        if (whenClause || !tall()) {
            builder->nestExpression(indent::Block);
        }
        if (whenClause) {
            builder->startLazyRule();
            builder->nestExpression(indent::Block);
        }
        visit(orBranches.back());
        if (!whenClause && tall()) {
            builder->nestExpression(indent::Block);
        }
        if (whenClause) {
            split();
            builder->startBlockArgumentNesting();
            writeWhenClause(whenClause);
            builder->endBlockArgumentNesting();
            builder->unnest();
            builder->endRule();
        }
        space();
        token(node.arrow());
        if (tall()) {
            // A block-like body splits inside before the line splits after `=>`.
            split();
            const bool block = canBlockSplit(node.expression());
            if (block) {
                builder->endRule();
            }
            builder->startBlockArgumentNesting();
            visit(node.expression());
            builder->endBlockArgumentNesting();
            if (!block) {
                builder->endRule();
            }
            builder->unnest();
            return;
        }
        split();
        builder->endRule();
        builder->startBlockArgumentNesting();
        visit(node.expression());
        builder->endBlockArgumentNesting();
        builder->unnest();
    }

    void visitSwitchStatement(const SwitchStatement &node) override
    {
        visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                         node.rightParenthesis());
        beginBody(node.leftBracket());
        for (const SwitchMember *member : node.members()) {
            NodeList<Label> labels;
            const Token *keyword = nullptr;
            const Token *colon = nullptr;
            NodeList<Statement> statements;
            if (const auto *c = dyn_cast<SwitchPatternCase>(member)) {
                labels = c->labels();
                keyword = c->keyword();
                colon = c->colon();
                statements = c->statements();
            } else {
                const auto *d = cast<SwitchDefault>(member);
                labels = d->labels();
                keyword = d->keyword();
                colon = d->colon();
                statements = d->statements();
            }
            visitNodes(
                labels, [this] { newline(); }, [this] { newline(); });
            token(keyword);
            if (const auto *c = dyn_cast<SwitchPatternCase>(member)) {
                space();
                const WhenClause *whenClause = c->guardedPattern()->whenClause();
                if (!whenClause) {
                    // The tall style indents a split pattern from `case` only by its own
                    // nesting; a delimited one splits like a block.
                    if (!tall()) {
                        builder->indent();
                    }
                    visit(c->guardedPattern()->pattern());
                    if (!tall()) {
                        builder->unindent();
                    }
                } else {
                    builder->startRule();
                    builder->nestExpression();
                    builder->startBlockArgumentNesting();
                    visit(c->guardedPattern()->pattern());
                    split();
                    writeWhenClause(whenClause);
                    builder->endBlockArgumentNesting();
                    builder->unnest();
                    builder->endRule();
                }
            }
            token(colon);
            if (!statements.empty()) {
                builder->indent();
                newline();
                visitNodes(statements, [this] { oneOrTwoNewlines(); });
                builder->unindent();
                oneOrTwoNewlines();
            } else {
                builder->writeNewline();
            }
        }
        if (!node.members().empty()) {
            newline();
        }
        endBody(node.rightBracket(),
                !node.members().empty() || (tall() && hasComments(node.rightBracket())));
    }

    void visitSwitchValue(const Token *switchKeyword, const Token *leftParenthesis,
                          const Expression *value, const Token *rightParenthesis)
    {
        builder->nestExpression();
        token(switchKeyword);
        space();
        token(leftParenthesis);
        // The tall style never splits inside a switch's parentheses.
        if (!tall()) {
            soloZeroSplit();
        }
        visit(value);
        token(rightParenthesis);
        space();
        builder->unnest();
    }

    void visitSymbolLiteral(const SymbolLiteral &node) override
    {
        token(node.poundSign());
        for (const Token *component : node.components()) {
            const Token *previous = previousToken(component);
            if (previous && lexeme(previous) == u".") {
                token(previous);
            }
            token(component);
        }
    }

    void visitThisExpression(const ThisExpression &node) override { token(node.thisKeyword()); }

    void visitThrowExpression(const ThrowExpression &node) override
    {
        token(node.throwKeyword());
        space();
        visit(node.expression());
    }

    void visitTryStatement(const TryStatement &node) override
    {
        token(node.tryKeyword());
        space();
        visit(node.body());
        visitNodes(
            node.catchClauses(), [this] { space(); }, {}, [this] { space(); });
        if (node.finallyKeyword()) {
            space();
            token(node.finallyKeyword());
            space();
        }
        visit(node.finallyBlock());
    }

    void visitTypeArgumentList(const TypeArgumentList &node) override
    {
        visitGenericList(node.leftBracket(), node.rightBracket(), nodeVector(node.arguments()));
    }

    void visitTypeLiteral(const TypeLiteral &node) override { visit(node.type()); }

    void visitTypeParameter(const TypeParameter &node) override
    {
        visitParameterMetadata(node.metadata(), [&] {
            token(node.name());
            // The tall style may split before `extends`, and inside the bound either way; it
            // would rather split inside the bound's type arguments.
            if (tall() && node.extendsKeyword() && !builder->splitsPrevented()) {
                auto *rule = m_arena.rule<SplitContainingRule>(cost::TallTypeList + 1);
                builder->startRule(rule);
                builder->nestExpression(indent::Expression, true);
                split();
                token(node.extendsKeyword());
                space();
                rule->disableSplitOnInnerRules();
                builder->startBlockArgumentNesting();
                visit(node.bound());
                builder->endBlockArgumentNesting();
                builder->unnest();
                builder->endRule();
                return;
            }
            if (node.extendsKeyword()) {
                space();
                token(node.extendsKeyword());
                space();
            }
            visit(node.bound());
        });
    }

    void visitTypeParameterList(const TypeParameterList &node) override
    {
        visitGenericList(node.leftBracket(), node.rightBracket(),
                         nodeVector(node.typeParameters()));
    }

    void visitVariableDeclaration(const VariableDeclaration &node) override
    {
        token(node.name());
        if (!node.initializer()) {
            return;
        }
        const auto *list = dyn_cast<VariableDeclarationList>(node.parent());
        const bool hasMultipleVariables = list && list->variables().size() > 1;
        // In the tall style a line comment before `=` or after the value splits after `=`,
        // the value then starting its line where the comment's next line does.
        if (tall() && (hasLineCommentBefore(node.equals()) ||
                       hasLineCommentBefore(nextToken(node.endToken())))) {
            const std::size_t firstChunk = builder->chunks().size();
            space();
            token(node.equals());
            tallAssignedValue(node.initializer(), true);
            splitRulesSince(firstChunk);
            return;
        }
        visitAssignment(node.equals(), node.initializer(), hasMultipleVariables);
    }

    /// Splits every rule of the split points written from `firstChunk` on: the line comment
    /// after them counts as inside them.
    void splitRulesSince(std::size_t firstChunk)
    {
        const auto &chunks = builder->chunks();
        for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
            if (!chunks[i]->isDummy && !chunks[i]->rule->isHardened()) {
                chunks[i]->rule->harden();
            }
        }
    }

    void visitVariableDeclarationList(const VariableDeclarationList &node) override
    {
        visitMetadata(node.metadata());
        if (tall()) {
            tallVariableList(node);
            return;
        }
        builder->startSpan();
        modifier(node.lateKeyword());
        modifier(node.keyword());
        visit(node.type());
        separatorBetweenTypeAndVariable(node.type(), true);
        builder->endSpan();
        builder->startRule();
        const bool multiple = node.variables().size() > 1;
        if (multiple) {
            builder->startBlockArgumentNesting();
        }
        visitCommaSeparatedNodes(node.variables(), [this] { split(); });
        if (multiple) {
            builder->endBlockArgumentNesting();
        }
        builder->endRule();
    }

    /// The tall style's variables after their type. The line splits after the type, the names
    /// then starting their lines where the type did, one a line; or only between the variables,
    /// which indent. A type that splits inside splits after itself too; an initializer that
    /// splits inside splits between the variables.
    void tallVariableList(const VariableDeclarationList &node)
    {
        builder->startSpan();
        modifier(node.lateKeyword());
        modifier(node.keyword());
        const TypeAnnotation *type = node.type();
        Rule *afterType = nullptr;
        const Chunk *typeSplit = nullptr;
        if (type) {
            // Lines inside the type that split at its top (after a return type) start where the
            // type did, outside a statement's nesting.
            const Node *parent = node.parent();
            const bool statementNesting = isa<VariableDeclarationStatement>(parent) ||
                                          isa<FieldDeclaration>(parent) ||
                                          isa<TopLevelVariableDeclaration>(parent);
            afterType = builder->startLazyRule(m_arena.rule<Rule>(cost::AssignBlockTall + 1));
            if (statementNesting) {
                builder->unnest(false);
            }
            visit(type);
            if (statementNesting) {
                builder->nestExpression();
            }
            typeSplit = builder->split(false, true);
            builder->endRule();
        }
        builder->endSpan();
        const bool multiple = node.variables().size() > 1;
        if (!multiple) {
            visitCommaSeparatedNodes(node.variables());
            return;
        }
        Rule *between = builder->startRule();
        if (afterType) {
            afterType->constrainWhenSplit(between);
        }
        builder->startBlockArgumentNesting();
        const std::size_t firstChunk = builder->chunks().size();
        visitCommaSeparatedNodes(node.variables(), [this] { split(); });
        builder->endBlockArgumentNesting();
        builder->endRule();
        if (!typeSplit || typeSplit->isDummy) {
            return;
        }
        // After a split at the type the names do not indent.
        const auto &chunks = builder->chunks();
        for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
            if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0) {
                continue;
            }
            chunks[i]->indentUnlessSplit = typeSplit;
            chunks[i]->extraIndent = -indent::Expression;
            chunks[i]->extraIndentWhenSplit = true;
        }
    }

    void visitVariableDeclarationStatement(const VariableDeclarationStatement &node) override
    {
        simpleStatement(node.semicolon(), [&] { visit(node.variables()); });
    }

    void visitWhileStatement(const WhileStatement &node) override
    {
        if (tall()) {
            // The condition never splits from its parentheses, and a condition that splits
            // puts a body without braces on its own line. Lines that comments force inside the
            // parentheses start at the statement's indentation.
            const Statement *body = node.body();
            Rule *bodyRule =
                isa<Block>(body) || isa<EmptyStatement>(body) ? nullptr : builder->startLazyRule();
            token(node.whileKeyword());
            space();
            token(node.leftParenthesis());
            visit(node.condition());
            token(node.rightParenthesis());
            if (bodyRule) {
                builder->endRule();
            }
            if (isa<EmptyStatement>(body)) {
                space();
            }
            visitLoopBody(body, bodyRule);
            return;
        }
        builder->nestExpression();
        token(node.whileKeyword());
        space();
        token(node.leftParenthesis());
        soloZeroSplit();
        visit(node.condition());
        token(node.rightParenthesis());
        builder->unnest();
        visitLoopBody(node.body());
    }

    void visitWildcardPattern(const WildcardPattern &node) override
    {
        visitVariablePattern(node.keyword(), node.type(), node.name());
    }

    void visitYieldStatement(const YieldStatement &node) override
    {
        simpleStatement(node.semicolon(), [&] {
            token(node.yieldKeyword());
            token(node.star());
            space();
            visit(node.expression());
        });
    }

    void visitDotShorthandPropertyAccess(const DotShorthandPropertyAccess &node) override
    {
        token(node.period());
        visit(node.propertyName());
    }

    void visitDotShorthandInvocation(const DotShorthandInvocation &node) override
    {
        token(node.period());
        visit(node.memberName());
        visit(node.typeArguments());
        visitArgumentList(*node.argumentList());
    }

    void
    visitDotShorthandConstructorInvocation(const DotShorthandConstructorInvocation &node) override
    {
        tokenThenSpace(node.constKeyword());
        token(node.period());
        visit(node.constructorName());
        visit(node.typeArguments());
        visitArgumentList(*node.argumentList());
    }

    void visitConstructorReference(const ConstructorReference &node) override
    {
        visit(node.constructorName());
    }

    // ---- Declarations ---------------------------------------------------------------------

    /// The `;` that stands for the empty body of a type declaration, or null.
    static const Token *emptyBodyOf(const Node *declaration)
    {
        if (const auto *c = dyn_cast<ClassDeclaration>(declaration)) {
            return c->emptyBody();
        }
        if (const auto *e = dyn_cast<EnumDeclaration>(declaration)) {
            return e->emptyBody();
        }
        if (const auto *e = dyn_cast<ExtensionDeclaration>(declaration)) {
            return e->emptyBody();
        }
        if (const auto *m = dyn_cast<MixinDeclaration>(declaration)) {
            return m->emptyBody();
        }
        if (const auto *e = dyn_cast<ExtensionTypeDeclaration>(declaration)) {
            return e->emptyBody();
        }
        return nullptr;
    }

    void visitCompilationUnit(const CompilationUnit &node) override
    {
        visit(node.scriptTag());
        const auto directives = node.directives();
        int first = 0;
        if (!directives.empty() && isa<LibraryDirective>(directives[0])) {
            visit(directives[0]);
            if (tall()) {
                writeBlockCommentsOnLineOf(directives[0]->endToken());
            }
            twoNewlines();
            first = 1;
        }
        // From 3.13 the tall style separates imports and exports of different kinds of URI.
        const bool separatesSections = tall() && versionAtLeast(3, 13);
        DirectiveSection previousSection = DirectiveSection::None;
        for (int i = first; i < directives.size(); ++i) {
            const DirectiveSection section = directiveSection(directives[i]);
            if (tall() && i > 0) {
                writeBlockCommentsOnLineOf(directives[i - 1]->endToken());
            }
            if (i > first) {
                if (separatesSections && section != DirectiveSection::None &&
                    previousSection != DirectiveSection::None && section != previousSection) {
                    twoNewlines();
                } else {
                    oneOrTwoNewlines();
                }
            }
            previousSection = section;
            if (tall()) {
                writeOwnLineComments(directives[i]->beginToken());
            }
            visit(directives[i]);
        }
        // From 3.13 the tall style puts blank lines around mixins and extension types too.
        const bool spacesAllTypes = tall() && versionAtLeast(3, 13);
        bool needsDouble = true;
        for (const CompilationUnitMember *declaration : node.declarations()) {
            bool hasBody =
                (isa<ClassDeclaration>(declaration) || isa<EnumDeclaration>(declaration) ||
                 isa<ExtensionDeclaration>(declaration) ||
                 (spacesAllTypes && (isa<MixinDeclaration>(declaration) ||
                                     isa<ExtensionTypeDeclaration>(declaration)))) &&
                !emptyBodyOf(declaration);
            if (hasBody) {
                needsDouble = true;
            }
            if (needsDouble) {
                twoNewlines();
            } else {
                oneOrTwoNewlines();
            }
            visit(declaration);
            needsDouble = false;
            if (hasBody) {
                needsDouble = true;
            } else if (const auto *function = dyn_cast<FunctionDeclaration>(declaration)) {
                if (const auto *body =
                        dyn_cast<BlockFunctionBody>(function->functionExpression()->body())) {
                    needsDouble = !body->block()->statements().empty();
                }
            }
        }
    }

    enum class DirectiveSection { None, Dart, Package, Other };

    /// The kind of URI an import or export names: `dart:`, `package:` or another.
    DirectiveSection directiveSection(const Directive *directive) const
    {
        const StringLiteral *uri = nullptr;
        if (const auto *import = dyn_cast<ImportDirective>(directive)) {
            uri = import->uri();
        } else if (const auto *export_ = dyn_cast<ExportDirective>(directive)) {
            uri = export_->uri();
        }
        const auto *simple = uri ? dyn_cast<SimpleStringLiteral>(uri) : nullptr;
        if (!simple || !simple->literal()) {
            return DirectiveSection::None;
        }
        QStringView text = lexeme(simple->literal());
        if (text.startsWith(u'r')) {
            text = text.mid(1);
        }
        while (text.startsWith(u'\'') || text.startsWith(u'"')) {
            text = text.mid(1);
        }
        if (text.startsWith(u"dart:")) {
            return DirectiveSection::Dart;
        }
        if (text.startsWith(u"package:")) {
            return DirectiveSection::Package;
        }
        return DirectiveSection::Other;
    }

    void visitScriptTag(const ScriptTag &node) override
    {
        writeText(trimmedText(lexeme(node.scriptTag())), node.scriptTag());
        twoNewlines();
    }

    void visitClassDeclaration(const ClassDeclaration &node) override
    {
        visitMetadata(node.metadata());
        builder->nestExpression();
        modifier(node.abstractKeyword());
        modifier(node.baseKeyword());
        modifier(node.interfaceKeyword());
        modifier(node.finalKeyword());
        modifier(node.sealedKeyword());
        modifier(node.mixinKeyword());
        token(node.classKeyword());
        space();
        modifier(node.constKeyword());
        token(node.name());
        // In the tall style type parameters that a line comment moves to the next line start
        // it unindented.
        const bool commentBeforeTypeParameters =
            tall() && node.typeParameters() &&
            hasLineCommentBefore(node.typeParameters()->leftBracket());
        if (commentBeforeTypeParameters) {
            builder->unnest();
        }
        visit(node.typeParameters());
        if (commentBeforeTypeParameters) {
            builder->nestExpression(indent::Expression, true);
        }
        visit(node.primaryConstructor());
        if (tall() && node.primaryConstructor()) {
            visitPrimaryClauses(tallClauses(node.extendsClause(), nullptr, node.withClause(),
                                            node.implementsClause()));
        } else if (tall()) {
            visitTallClauses(tallClauses(node.extendsClause(), nullptr, node.withClause(),
                                         node.implementsClause()),
                             node.extendsClause() != nullptr,
                             typeParameterRule(node.typeParameters()));
        } else {
            visit(node.extendsClause());
            visitClauses(node.withClause(), node.implementsClause());
        }
        if (const NativeClause *native = node.nativeClause()) {
            space();
            token(native->nativeKeyword());
            if (native->name()) {
                space();
                visit(native->name());
            }
        }
        if (node.leftBracket()) {
            space();
        }
        builder->unnest();
        visitClassBody(node.leftBracket(), node.members(), node.rightBracket(), node.emptyBody());
    }

    /// `{ members }`, or the `;` of an empty body right after the header.
    void visitClassBody(const Token *leftBracket, const NodeList<ClassMember> &members,
                        const Token *rightBracket, const Token *emptyBody)
    {
        if (emptyBody) {
            token(emptyBody);
        } else {
            visitTypeBody(leftBracket, nodeVector(members), rightBracket);
        }
    }

    /// `.name(parameters)` after a class or enum's name.
    void visitPrimaryConstructor(const PrimaryConstructor &node) override
    {
        token(node.period());
        token(node.name());
        m_parameterListRule = nullptr;
        visitFormalParameterList(*node.parameters(), false);
        m_primaryParameterRule = m_parameterListRule;
    }

    void visitClassTypeAlias(const ClassTypeAlias &node) override
    {
        visitMetadata(node.metadata());
        simpleStatement(node.semicolon(), [&] {
            modifier(node.abstractKeyword());
            modifier(node.baseKeyword());
            modifier(node.interfaceKeyword());
            modifier(node.finalKeyword());
            modifier(node.sealedKeyword());
            modifier(node.mixinKeyword());
            token(node.typedefKeyword());
            space();
            token(node.name());
            visit(node.typeParameters());
            space();
            token(node.equals());
            space();
            visit(node.superclass());
            if (tall()) {
                visitTallClauses(
                    tallClauses(nullptr, nullptr, node.withClause(), node.implementsClause()),
                    false, typeParameterRule(node.typeParameters()));
            } else {
                visitClauses(node.withClause(), node.implementsClause());
            }
        });
    }

    struct TallClause
    {
        const Token *keyword = nullptr;
        std::vector<const Node *> types;
    };

    static std::vector<TallClause> tallClauses(const ExtendsClause *extendsClause,
                                               const MixinOnClause *onClause,
                                               const WithClause *withClause,
                                               const ImplementsClause *implementsClause)
    {
        std::vector<TallClause> clauses;
        if (extendsClause) {
            clauses.push_back({extendsClause->extendsKeyword(), {extendsClause->superclass()}});
        }
        if (onClause) {
            clauses.push_back(
                {onClause->onKeyword(), nodeVector(onClause->superclassConstraints())});
        }
        if (withClause) {
            clauses.push_back({withClause->withKeyword(), nodeVector(withClause->mixinTypes())});
        }
        if (implementsClause) {
            clauses.push_back({implementsClause->implementsKeyword(),
                               nodeVector(implementsClause->interfaces())});
        }
        return clauses;
    }

    /// The rule of the type parameters `list` was written with, if any.
    Rule *typeParameterRule(const TypeParameterList *list) const
    {
        if (!list) {
            return nullptr;
        }
        const auto rule = m_blockRules.find(list->leftBracket());
        return rule != m_blockRules.end() ? rule->second : nullptr;
    }

    /// The tall style's clauses after a type's header, each on the header's line or its own
    /// line; a clause that splits inside puts every type of it on its own line. A leading
    /// `extends` or `on` may stay on the header's line while the later clauses split. A split
    /// in the header (`headerRule`) splits every clause; a split in the header or the clauses
    /// splits the body whose rule is `bodyRule`.
    void visitTallClauses(const std::vector<TallClause> &clauses, bool hasLeadingClause,
                          Rule *headerRule = nullptr, Rule *bodyRule = nullptr,
                          Rule *secondHeaderRule = nullptr)
    {
        const std::array<Rule *, 2> headerRules{headerRule, secondHeaderRule};
        for (Rule *rule : headerRules) {
            if (rule && bodyRule) {
                rule->constrainWhenSplit(bodyRule);
            }
        }
        if (clauses.empty()) {
            return;
        }
        hasLeadingClause = hasLeadingClause && clauses.size() > 1;
        auto *clauseRule = m_arena.rule<ClauseListRule>(hasLeadingClause);
        for (Rule *rule : headerRules) {
            if (rule) {
                rule->constrainWhenSplit(clauseRule);
            }
        }
        if (bodyRule) {
            clauseRule->constrainWhenSplit(bodyRule);
        }
        std::size_t next = 0;
        if (hasLeadingClause) {
            // The leading clause splits exactly when every clause does.
            Rule *leading = m_arena.rule<Rule>();
            leading->addConstraint(1, clauseRule, clauseRule->fullySplitValue());
            clauseRule->addConstraint(clauseRule->fullySplitValue(), leading, 1);
            clauseRule->addConstraint(1, leading, Rule::Unsplit);
            builder->startRule(leading);
            split();
            visitTallClause(clauses[0]);
            builder->endRule();
            next = 1;
        }
        builder->startRule(clauseRule);
        for (; next < clauses.size(); ++next) {
            split();
            visitTallClause(clauses[next]);
        }
        builder->endRule();
    }

    /// The clauses after a primary constructor: see `PrimaryClauseRule`. A clause that splits
    /// inside needs the parameters on one line and a split before every clause, or the
    /// parameters split and every clause but the first on its own line.
    void visitPrimaryClauses(const std::vector<TallClause> &clauses)
    {
        Rule *parameters = m_primaryParameterRule;
        m_primaryParameterRule = nullptr;
        if (clauses.empty()) {
            return;
        }
        auto *rule = m_arena.rule<PrimaryClauseRule>(parameters != nullptr);
        std::vector<Rule *> inner;
        builder->startRule(rule);
        for (const TallClause &clause : clauses) {
            const Chunk *chunk = split();
            if (&clause == &clauses.front()) {
                rule->setFirst(chunk);
            }
            inner.push_back(visitTallClause(clause));
        }
        builder->endRule();
        if (!parameters) {
            return;
        }
        rule->addConstraint(PrimaryClauseRule::BeforeAll, parameters, Rule::Unsplit);
        rule->addRangeConstraint(PrimaryClauseRule::Inline, PrimaryClauseRule::AfterFirst,
                                 parameters, 1);
        parameters->addConstraint(1, rule, Rule::MustSplit);
        for (Rule *clauseRule : inner) {
            rule->addConstraint(PrimaryClauseRule::Inline, clauseRule, Rule::Unsplit);
        }
    }

    Rule *visitTallClause(const TallClause &clause)
    {
        Rule *rule = m_arena.rule<Rule>();
        builder->nestExpression();
        // A line comment before the keyword ends the line before the clause, not inside it.
        token(clause.keyword);
        builder->startRule(rule);
        for (const Node *type : clause.types) {
            split();
            // Type arguments that split indent from the type's line.
            builder->startBlockArgumentNesting();
            visit(type);
            builder->endBlockArgumentNesting();
            const Token *next = nextToken(type->endToken());
            if (next && next->is(TokenKind::Comma)) {
                token(next);
                // In an extension type's header, block comments on the comma's line stay there.
                if (m_bracketAfterClauses) {
                    writeBlockCommentsOnLineOf(next);
                }
            }
            // The body's bracket after a line comment lines up with the clause's types.
            if (next && next == m_bracketAfterClauses && hasLineCommentBefore(next)) {
                writeCommentsStartingLineOf(next, true);
            }
        }
        builder->endRule();
        builder->unnest();
        return rule;
    }

    void visitClauses(const WithClause *withClause, const ImplementsClause *implementsClause)
    {
        builder->startRule(m_arena.rule<CombinatorRule>());
        visit(withClause);
        visit(implementsClause);
        builder->endRule();
    }

    void visitExtendsClause(const ExtendsClause &node) override
    {
        soloSplit();
        token(node.extendsKeyword());
        space();
        visit(node.superclass());
    }

    void visitWithClause(const WithClause &node) override
    {
        visitCombinator(node.withKeyword(), nodeVector(node.mixinTypes()));
    }

    void visitImplementsClause(const ImplementsClause &node) override
    {
        visitCombinator(node.implementsKeyword(), nodeVector(node.interfaces()));
    }

    void visitMixinOnClause(const MixinOnClause &node) override
    {
        visitCombinator(node.onKeyword(), nodeVector(node.superclassConstraints()));
    }

    void visitShowCombinator(const ShowCombinator &node) override
    {
        visitCombinator(node.keyword(), nodeVector(node.shownNames()));
    }

    void visitHideCombinator(const HideCombinator &node) override
    {
        visitCombinator(node.keyword(), nodeVector(node.hiddenNames()));
    }

    void visitCombinator(const Token *keyword, const std::vector<const Node *> &nodes)
    {
        auto *rule = static_cast<CombinatorRule *>(builder->rule());
        rule->addCombinator(split());
        builder->nestExpression();
        token(keyword);
        rule->addName(split());
        bool first = true;
        for (const Node *node : nodes) {
            if (!first) {
                rule->addName(split());
            }
            first = false;
            visit(node);
            const Token *next = nextToken(node->endToken());
            if (next && next->is(TokenKind::Comma)) {
                token(next);
            }
        }
        builder->unnest();
    }

    void visitMixinDeclaration(const MixinDeclaration &node) override
    {
        visitMetadata(node.metadata());
        builder->nestExpression();
        modifier(node.baseKeyword());
        token(node.mixinKeyword());
        space();
        token(node.name());
        visit(node.typeParameters());
        const MixinOnClause *onClause = node.onClause();
        if (tall()) {
            visitTallClauses(tallClauses(nullptr, onClause, nullptr, node.implementsClause()),
                             onClause != nullptr, typeParameterRule(node.typeParameters()));
            if (!node.emptyBody()) {
                space();
            }
            builder->unnest();
            visitClassBody(node.leftBracket(), node.members(), node.rightBracket(),
                           node.emptyBody());
            return;
        }
        if (onClause && onClause->superclassConstraints().size() == 1) {
            soloSplit();
            token(onClause->onKeyword());
            space();
            visit(onClause->superclassConstraints()[0]);
        }
        builder->startRule(m_arena.rule<CombinatorRule>());
        if (onClause && onClause->superclassConstraints().size() > 1) {
            visit(onClause);
        }
        visit(node.implementsClause());
        builder->endRule();
        if (!node.emptyBody()) {
            space();
        }
        builder->unnest();
        visitClassBody(node.leftBracket(), node.members(), node.rightBracket(), node.emptyBody());
    }

    void visitEnumDeclaration(const EnumDeclaration &node) override
    {
        visitMetadata(node.metadata());
        builder->nestExpression();
        token(node.enumKeyword());
        space();
        modifier(node.constKeyword());
        token(node.name());
        visit(node.typeParameters());
        visit(node.primaryConstructor());
        if (tall() && node.primaryConstructor()) {
            visitPrimaryClauses(
                tallClauses(nullptr, nullptr, node.withClause(), node.implementsClause()));
        } else if (tall()) {
            // The values split when the header does.
            Rule *bodyRule = nullptr;
            if (node.leftBracket() && node.members().empty() && !node.constants().empty()) {
                bodyRule = m_arena.rule<Rule>();
                m_blockRules[node.leftBracket()] = bodyRule;
            }
            visitTallClauses(
                tallClauses(nullptr, nullptr, node.withClause(), node.implementsClause()), false,
                typeParameterRule(node.typeParameters()), bodyRule);
        } else {
            visitClauses(node.withClause(), node.implementsClause());
        }
        if (node.emptyBody()) {
            builder->unnest();
            token(node.emptyBody());
            return;
        }
        space();
        builder->unnest();

        const auto constants = node.constants();
        // The tall style writes the values of an enum without members like a collection: on
        // one line, or one a line with a trailing comma.
        // A `;` with no members after it goes.
        if (tall() && node.members().empty() && !constants.empty()) {
            if (node.semicolon()) {
                m_droppedTokens.push_back(node.semicolon()->offset);
            }
            // After a primary constructor the values go one a line.
            m_forceCollectionSplitPending = node.primaryConstructor() != nullptr;
            const Token *outerSemicolon = std::exchange(m_droppedSemicolon, node.semicolon());
            visitCollectionLiteral(node.leftBracket(), nodeVector(constants), node.rightBracket(),
                                   nullptr, nullptr, -1, false, false, true);
            m_droppedSemicolon = outerSemicolon;
            return;
        }
        if (constants.empty()) {
            std::vector<const Node *> members = nodeVector(node.members());
            if (!node.semicolon()) {
                visitBody(node.leftBracket(), members, node.rightBracket());
                return;
            }
        }
        // The tall style puts the values of an enum with members one a line, the `;` right
        // after the last one (its comma goes, and its comments stay).
        if (tall() && node.semicolon() && !constants.empty()) {
            // From 3.10 a kept trailing comma stays, with the `;` on its own line.
            const bool keepsComma = versionAtLeast(3, 10) && commaKeepsSplit(constants.last());
            beginBody(node.leftBracket(), true);
            for (const EnumConstantDeclaration *constant : constants) {
                if (constant != constants[0]) {
                    splitOrTwoNewlines();
                }
                visit(constant);
                if (constant != constants.last() || keepsComma) {
                    writeCommaAfter(constant);
                } else if (const Token *comma = commaAfter(constant)) {
                    writePrecedingCommentsAndNewlines(comma);
                    m_lastToken = comma;
                    m_skipped.insert(comma);
                }
            }
            builder->forceRules();
            if (keepsComma) {
                newline();
            }
            token(node.semicolon());
            if (!node.members().empty()) {
                writeBlockCommentsOnLineOf(node.semicolon());
                twoNewlines();
            }
            visitBodyContents(nodeVector(node.members()));
            endBody(node.rightBracket(), true);
            return;
        }
        beginBody(node.leftBracket(), true);
        visitCommaSeparatedNodes(constants, [this] { splitOrTwoNewlines(); });
        const Token *trailingComma = constants.empty() ? nullptr : commaAfter(constants.last());
        if (trailingComma) {
            builder->forceRules();
        }
        const Token *semicolon = node.semicolon();
        if (semicolon) {
            if (trailingComma) {
                newline();
            }
            token(semicolon);
            if (!node.members().empty()) {
                twoNewlines();
            }
        }
        visitBodyContents(nodeVector(node.members()));
        endBody(node.rightBracket(), semicolon || trailingComma || !node.members().empty() ||
                                         containsLineComments(constants));
    }

    void visitEnumConstantDeclaration(const EnumConstantDeclaration &node) override
    {
        visitMetadata(node.metadata());
        token(node.name());
        if (const EnumConstantArguments *arguments = node.arguments()) {
            builder->nestExpression();
            visit(arguments->typeArguments());
            if (const ConstructorSelector *selector = arguments->constructorSelector()) {
                token(selector->period());
                visit(selector->name());
            }
            visitArgumentList(*arguments->argumentList(), false);
            builder->unnest();
        }
    }

    void visitExtensionDeclaration(const ExtensionDeclaration &node) override
    {
        visitMetadata(node.metadata());
        builder->nestExpression();
        token(node.extensionKeyword());
        spaceThenToken(node.name());
        visit(node.typeParameters());
        if (tall()) {
            std::vector<TallClause> clauses;
            if (const ExtensionOnClause *onClause = node.onClause()) {
                clauses.push_back({onClause->onKeyword(), {onClause->extendedType()}});
            }
            visitTallClauses(clauses, false, typeParameterRule(node.typeParameters()));
        } else if (const ExtensionOnClause *onClause = node.onClause()) {
            soloSplit();
            token(onClause->onKeyword());
            space();
            visit(onClause->extendedType());
        }
        if (!node.emptyBody()) {
            space();
        }
        builder->unnest();
        visitClassBody(node.leftBracket(), node.members(), node.rightBracket(), node.emptyBody());
    }

    void visitExtensionTypeDeclaration(const ExtensionTypeDeclaration &node) override
    {
        visitMetadata(node.metadata());
        // The tall style does not indent the header's own words on the lines that line
        // comments start, only its clauses.
        if (!tall()) {
            builder->nestExpression();
        }
        // In the tall style comments before `extension` take lines of their own.
        if (tall() && hasComments(node.extensionKeyword())) {
            writePrecedingCommentsAndNewlines(node.extensionKeyword(), true, true, 1);
            m_suppressed.insert(node.extensionKeyword());
        }
        token(node.extensionKeyword());
        space();
        token(node.typeKeyword());
        space();
        modifier(node.constKeyword());
        token(node.name());
        visit(node.typeParameters());
        if (tall()) {
            Rule *representationRule = visitTallRepresentation(*node.representation());
            // In 3.7 the clauses follow the representation as they follow a primary
            // constructor's parameters: a split representation may keep a clause on its `)`
            // line while the clause's types split.
            const bool primaryClauses = !versionAtLeast(3, 8);
            if (primaryClauses) {
                m_primaryParameterRule = representationRule;
            }
            // From 3.8 a split representation splits the clauses like one in the type
            // parameters; from 3.13 it is a parameter list that the clauses may follow.
            if (!versionAtLeast(3, 8) || versionAtLeast(3, 13)) {
                representationRule = nullptr;
            }
            // Before 3.8 a line comment that puts `implements` on a line of its own leaves it
            // unindented.
            const ImplementsClause *implements = node.implementsClause();
            // Block comments on the `)` line stay there; the clause rule alone decides whether
            // `implements` starts the next line.
            if (implements) {
                m_codeJoinsComments = implements->implementsKeyword();
                writeBlockCommentsOnLineOf(node.representation()->rightParenthesis());
                m_codeJoinsComments = nullptr;
            }
            const bool nestClauses = versionAtLeast(3, 8) || !implements ||
                                     !hasLineCommentBefore(implements->implementsKeyword());
            if (nestClauses) {
                builder->nestExpression(indent::Expression, true);
            }
            m_bracketAfterClauses = node.leftBracket();
            if (primaryClauses) {
                visitPrimaryClauses(tallClauses(nullptr, nullptr, nullptr, implements));
            } else {
                visitTallClauses(tallClauses(nullptr, nullptr, nullptr, implements), false,
                                 typeParameterRule(node.typeParameters()), nullptr,
                                 representationRule);
            }
            m_bracketAfterClauses = nullptr;
            if (!nestClauses) {
                builder->nestExpression();
            }
        } else {
            visit(node.representation());
            builder->startRule(m_arena.rule<CombinatorRule>());
            visit(node.implementsClause());
            builder->endRule();
        }
        if (!node.emptyBody()) {
            space();
        }
        builder->unnest();
        visitClassBody(node.leftBracket(), node.members(), node.rightBracket(), node.emptyBody());
    }

    /// The tall style's representation: a parameter list of one parameter, on the header's line
    /// or alone on its own line inside the parentheses, with a trailing comma from 3.13. Returns
    /// the rule that splits it.
    Rule *visitTallRepresentation(const RepresentationDeclaration &node)
    {
        if (const RepresentationConstructorName *name = node.constructorName()) {
            token(name->period());
            token(name->name());
        }
        const Token *comma = nextToken(node.fieldName());
        if (comma && !comma->is(TokenKind::Comma)) {
            comma = nullptr;
        }
        const bool addsComma = versionAtLeast(3, 13);
        const bool force = addsComma && comma && m_request.preserveTrailingCommas;
        Rule *rule = force ? m_arena.hardRule() : m_arena.rule<Rule>();
        // Comments that start a line before the `(` keep it starting that line.
        const Token *leftParenthesis = node.leftParenthesis();
        if (hasComments(leftParenthesis) && !m_suppressed.count(leftParenthesis)) {
            const Comment &first = m_scan.comments[leftParenthesis->firstComment];
            if (startLine(first.offset) > endLine(previousToken(leftParenthesis))) {
                builder->writeNewline();
            }
        }
        token(leftParenthesis);
        builder->startRule(rule);
        builder = startTallBlock();
        builder->split(false, false);
        visitRepresentationField(node);
        tallTrailingCommaAfter(node.fieldName(), addsComma);
        const Token *rightParenthesis = node.rightParenthesis();
        bool commentsBeforeParenthesis = false;
        if (hasComments(rightParenthesis) && !m_suppressed.count(rightParenthesis)) {
            builder->writeNewline();
            commentsBeforeParenthesis = writePrecedingCommentsAndNewlines(rightParenthesis);
        }
        builder = builder->endBlock(force || commentsBeforeParenthesis);
        builder->endRule();
        writeText(lexeme(rightParenthesis), rightParenthesis);
        return rule;
    }

    /// The metadata, type and name inside a representation's parentheses, as a parameter's.
    void visitRepresentationField(const RepresentationDeclaration &node)
    {
        visitParameterMetadata(node.fieldMetadata(), [&] {
            builder->startLazyRule(m_arena.rule<Rule>(cost::ParameterType));
            builder->nestExpression();
            visit(node.fieldType());
            separatorBetweenTypeAndVariable(node.fieldType());
            token(node.fieldName());
            builder->unnest();
            builder->endRule();
        });
    }

    /// The representation `(Type name)` is laid out as a parameter list of one parameter.
    void visitRepresentationDeclaration(const RepresentationDeclaration &node) override
    {
        if (const RepresentationConstructorName *name = node.constructorName()) {
            token(name->period());
            token(name->name());
        }
        builder->nestExpression();
        token(node.leftParenthesis());
        auto *rule = m_arena.rule<PositionalRule>(nullptr, 1, 0, 0);
        builder->startRule(rule);
        rule->beforeArgument(zeroSplit());
        builder->startBlockArgumentNesting();
        builder->startSpan();
        visitRepresentationField(node);
        builder->endBlockArgumentNesting();
        builder->endSpan();
        builder->endRule();
        token(node.rightParenthesis());
        builder->unnest();
    }

    void visitFunctionTypeAlias(const FunctionTypeAlias &node) override
    {
        visitMetadata(node.metadata());
        simpleStatement(node.semicolon(), [&] {
            token(node.typedefKeyword());
            space();
            visit(node.returnType(), {}, [this] { space(); });
            token(node.name());
            visit(node.typeParameters());
            visit(node.parameters());
        });
    }

    void visitGenericTypeAlias(const GenericTypeAlias &node) override
    {
        visitNodes(
            node.metadata(), [this] { newline(); }, [this] { newline(); });
        if (tall()) {
            visitTallGenericTypeAlias(node);
            return;
        }
        simpleStatement(node.semicolon(), [&] {
            token(node.typedefKeyword());
            space();
            builder->startRule();
            token(node.name());
            visit(node.typeParameters());
            split();
            token(node.equals());
            builder->endRule();
            space();
            visit(node.type());
        });
    }

    /// The tall style's typedef: the header's own lines (after comments) are not indented.
    void visitTallGenericTypeAlias(const GenericTypeAlias &node)
    {
        token(node.typedefKeyword());
        space();
        token(node.name());
        visit(node.typeParameters());
        space();
        token(node.equals());
        // In 3.7 any type, and up to 3.12 a function type, moves below the `=` when it splits;
        // otherwise it splits like a block after it.
        builder->nestExpression(indent::Expression, true);
        if (versionAtLeast(3, 13) ||
            (versionAtLeast(3, 8) && !isa<GenericFunctionType>(node.type()))) {
            space();
            visit(node.type());
            token(node.semicolon());
            builder->unnest();
            return;
        }
        builder->startRule();
        split();
        builder->startBlockArgumentNesting();
        visit(node.type());
        builder->endBlockArgumentNesting();
        // A comment before the `;` splits after the `=` too.
        token(node.semicolon());
        builder->endRule();
        builder->unnest();
    }

    void visitFunctionDeclaration(const FunctionDeclaration &node) override
    {
        const FunctionExpression *function = node.functionExpression();
        visitFunctionOrMethod(node.metadata(), node.externalKeyword(), node.propertyKeyword(),
                              nullptr, nullptr, node.name(), node.returnType(),
                              function->typeParameters(), function->parameters(), function->body());
    }

    void visitFunctionDeclarationStatement(const FunctionDeclarationStatement &node) override
    {
        visit(node.functionDeclaration());
    }

    void visitMethodDeclaration(const MethodDeclaration &node) override
    {
        visitFunctionOrMethod(node.metadata(), node.externalKeyword(), node.propertyKeyword(),
                              node.modifierKeyword(), node.operatorKeyword(), node.name(),
                              node.returnType(), node.typeParameters(), node.parameters(),
                              node.body());
    }

    void visitFunctionOrMethod(const NodeList<Annotation> &metadata, const Token *externalKeyword,
                               const Token *propertyKeyword, const Token *modifierKeyword,
                               const Token *operatorKeyword, const Token *name,
                               const TypeAnnotation *returnType,
                               const TypeParameterList *typeParameters,
                               const FormalParameterList *parameters, const FunctionBody *body)
    {
        visitMetadata(metadata);
        builder->nestExpression();
        builder->startSpan();
        modifier(externalKeyword);
        modifier(modifierKeyword);
        if (tall() && returnType) {
            // The name starts its own line, where the return type did, whenever the return
            // type splits.
            builder->startLazyRule(m_arena.rule<Rule>(cost::Normal));
            visit(returnType);
            builder->split(false, true);
            builder->endRule();
        } else {
            visit(returnType, {}, [this] { soloSplit(); });
        }
        modifier(propertyKeyword);
        modifier(operatorKeyword);
        token(name);
        builder->endSpan();
        const bool expressionBody = isa<ExpressionFunctionBody>(body);
        visitFunctionBody(typeParameters, parameters, body, [&] {
            if (!expressionBody) {
                builder->unnest();
            }
        });
        if (expressionBody) {
            builder->unnest();
        }
    }

    void visitFunctionBody(const TypeParameterList *typeParameters,
                           const FormalParameterList *parameters, const FunctionBody *body,
                           const Callback &beforeBody = {})
    {
        const bool expressionBody = isa<ExpressionFunctionBody>(body);
        if (expressionBody) {
            builder->nestExpression();
            // The tall style splits after `=>` like after `=` (its own rule, see
            // `visitExpressionFunctionBody`); a split parameter list does not force it.
            if (!tall()) {
                builder->startLazyRule(m_arena.rule<Rule>(cost::Arrow));
            }
        }
        visitParameterSignature(typeParameters, parameters);
        if (beforeBody) {
            beforeBody();
        }
        visit(body);
        if (expressionBody) {
            builder->unnest();
        }
    }

    void visitParameterSignature(const TypeParameterList *typeParameters,
                                 const FormalParameterList *parameters)
    {
        builder->nestExpression();
        visit(typeParameters);
        if (parameters) {
            visitFormalParameterList(*parameters, false);
            if (parameters == m_headlineTarget) {
                m_headlineTargetEnd = builder->chunks().size();
            }
        }
        builder->unnest();
    }

    void visitConstructorDeclaration(const ConstructorDeclaration &node) override
    {
        visitMetadata(node.metadata());
        modifier(node.externalKeyword());
        modifier(node.constKeyword());
        if (node.returnType()) {
            modifier(node.factoryKeyword());
            visit(node.returnType());
            token(node.period());
            token(node.name());
        } else {
            // `new named(...)`, `factory named(...)`, `factory(...)`.
            token(node.factoryKeyword());
            token(node.newKeyword());
            spaceThenToken(node.name());
        }
        m_parameterListRule = nullptr;
        const bool hasInitializers = !node.initializers().empty();
        if (hasInitializers && !node.redirectedConstructor()) {
            builder->startRule();
        } else if (hasInitializers) {
            builder->startRule();
        }
        // The tall style does not indent a `=` that a line comment pushed to the next line.
        const bool nestsRedirect =
            node.redirectedConstructor() && !(tall() && hasLineCommentBefore(node.separator()));
        if (nestsRedirect) {
            builder->nestExpression();
        }
        visitFunctionBody(nullptr, node.parameters(), node.body(), [&] {
            if (const ConstructorName *redirect = node.redirectedConstructor()) {
                spaceThenToken(node.separator());
                Rule *rule = soloSplit();
                visitCommaSeparatedNodes(node.initializers());
                if (tall()) {
                    // Type arguments that split indent from the target's own line, after a
                    // split at the `=`.
                    builder->startBlockArgumentNesting();
                    visit(redirect);
                    builder->endBlockArgumentNesting();
                    if (const TypeArgumentList *arguments = redirect->type()->typeArguments()) {
                        const auto typeRule = m_blockRules.find(arguments->leftBracket());
                        if (typeRule != m_blockRules.end()) {
                            typeRule->second->constrainWhenSplit(rule);
                        }
                    }
                } else {
                    visit(redirect);
                }
                if (nestsRedirect) {
                    builder->unnest();
                }
            } else if (hasInitializers) {
                visitConstructorInitializers(node.parameters(), node.separator(),
                                             node.initializers());
                builder->endRule();
            }
        });
        if (hasInitializers && node.redirectedConstructor()) {
            builder->endRule();
        }
    }

    /// The body of the primary constructor: `this`, its initializers as a constructor's, and
    /// its body.
    void visitPrimaryConstructorBody(const PrimaryConstructorBody &node) override
    {
        visitMetadata(node.metadata());
        token(node.thisKeyword());
        m_parameterListRule = nullptr;
        const bool hasInitializers = !node.initializers().empty();
        if (hasInitializers) {
            builder->startRule();
            visitConstructorInitializers(nullptr, node.separator(), node.initializers());
            builder->endRule();
        }
        visit(node.body());
    }

    /// The `: initializers` after a constructor's parameters (none for the body of a primary
    /// constructor).
    void visitConstructorInitializers(const FormalParameterList *parameterList,
                                      const Token *separator,
                                      const NodeList<ConstructorInitializer> &initializers)
    {
        const NodeList<FormalParameter> parameters =
            parameterList ? parameterList->parameters() : NodeList<FormalParameter>();
        if (tall()) {
            // All on the signature's line; the `:` on the next line and one initializer per
            // line below it; or, when the parameter list splits, the `:` after its closing
            // bracket and the initializers aligned below the first.
            Rule *listRule = m_parameterListRule;
            auto *rule = m_arena.rule<InitializerRule>(listRule != nullptr,
                                                       listRule && listRule->isHardened());
            builder->startRule(rule);
            builder->indent(indent::Block);
            const Chunk *colon = split();
            rule->setColon(colon);
            token(separator);
            space();
            // A line comment on the line after the `:` moves up behind it.
            const Token *first = initializers.first()->beginToken();
            if (first->commentCount > 0 &&
                m_scan.comments[first->firstComment].kind == CommentKind::Line) {
                m_commentsJoinPreviousLine = first;
            }
            builder->indent(indent::Block);
            const bool named = parameterList && parameterList->rightDelimiter() != nullptr;
            const std::size_t firstChunk = builder->chunks().size();
            for (int i = 0; i < initializers.size(); ++i) {
                if (i > 0) {
                    const Token *comma = previousToken(initializers[i]->beginToken());
                    if (hasLineCommentBefore(comma)) {
                        // The comma goes before line comments that precede it.
                        writeText(lexeme(comma), comma);
                        writePrecedingCommentsAndNewlines(comma);
                        m_skipped.insert(comma);
                    } else {
                        token(comma);
                    }
                    split();
                }
                visit(initializers[i]);
            }
            // Behind `})` or `])` on the signature's line the initializers start one column
            // further in, and so does every line of theirs.
            if (named) {
                const auto &chunks = builder->chunks();
                for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
                    if (chunks[i] == colon || chunks[i]->indentUnlessSplit ||
                        chunks[i]->extraIndent != 0) {
                        continue;
                    }
                    chunks[i]->indentUnlessSplit = colon;
                    chunks[i]->extraIndent = 1;
                }
            }
            builder->unindent();
            builder->unindent();
            builder->endRule();
            if (listRule && !listRule->isHardened()) {
                // Asking for any split (the other value is ruled out below) still holds once the
                // list's contents harden it and it is laid out apart from the initializers.
                listRule->addConstraint(1, rule, Rule::MustSplit);
                rule->addConstraint(1, listRule, 1);
                rule->addConstraint(2, listRule, 0);
            }
            return;
        }
        const bool hasTrailingComma = listHasCommaAfter(parameters);
        if (hasTrailingComma) {
            space();
            if (initializers.size() > 1) {
                QString padding = QStringLiteral("  ");
                if (isInOptionalSection(parameters.last())) {
                    padding = QStringLiteral(" ");
                }
                writeText(padding, separator);
            }
            token(separator);
            space();
            builder->indent(6);
        } else {
            builder->indent(indent::ConstructorInitializer);
            split();
            token(separator);
            space();
            builder->indent(2);
        }
        for (int i = 0; i < initializers.size(); ++i) {
            if (i > 0) {
                token(previousToken(initializers[i]->beginToken()));
                newline();
            }
            visit(initializers[i]);
        }
        builder->unindent();
        if (!hasTrailingComma) {
            builder->unindent();
        }
    }

    void visitConstructorFieldInitializer(const ConstructorFieldInitializer &node) override
    {
        builder->nestExpression();
        token(node.thisKeyword());
        token(node.period());
        visit(node.fieldName());
        // The tall style keeps a line comment before the constructor's body with the last
        // initializer's value, which then goes on its own line; the body's `;` or `{` follows
        // on the line below, as far in as the value.
        const Token *body = nextToken(node.endToken());
        if (tall() && body && (body->is(TokenKind::Semicolon) || body->is(TokenKind::OpenCurly)) &&
            hasLineCommentBefore(body) && !canBlockSplit(node.expression())) {
            space();
            token(node.equals());
            builder->nestExpression(indent::Expression, true);
            const Chunk *operatorSplit = tallAssignedValue(node.expression(), true);
            operatorSplit->rule->harden();
            writeCommentsStartingLineOf(body, true);
            builder->unnest();
            builder->unnest();
            return;
        }
        visitAssignment(node.equals(), node.expression());
        builder->unnest();
    }

    void visitSuperConstructorInvocation(const SuperConstructorInvocation &node) override
    {
        builder->startSpan();
        token(node.superKeyword());
        token(node.period());
        visit(node.constructorName());
        visit(node.argumentList());
        builder->endSpan();
    }

    void
    visitRedirectingConstructorInvocation(const RedirectingConstructorInvocation &node) override
    {
        builder->startSpan();
        token(node.thisKeyword());
        token(node.period());
        visit(node.constructorName());
        visit(node.argumentList());
        builder->endSpan();
    }

    void visitFieldDeclaration(const FieldDeclaration &node) override
    {
        visitMetadata(node.metadata());
        simpleStatement(node.semicolon(), [&] {
            modifier(node.externalKeyword());
            modifier(node.staticKeyword());
            modifier(node.abstractKeyword());
            modifier(node.covariantKeyword());
            visit(node.fields());
        });
    }

    void visitTopLevelVariableDeclaration(const TopLevelVariableDeclaration &node) override
    {
        visitMetadata(node.metadata());
        simpleStatement(node.semicolon(), [&] {
            modifier(node.externalKeyword());
            visit(node.variables());
        });
    }

    // ---- Directives -----------------------------------------------------------------------

    void visitLibraryDirective(const LibraryDirective &node) override
    {
        visitDirectiveMetadata(node);
        // The tall style does not indent a name that a comment pushed to the next line.
        if (tall()) {
            token(node.libraryKeyword());
            visit(node.name(), [this] { space(); }, {});
            token(node.semicolon());
            return;
        }
        simpleStatement(node.semicolon(), [&] {
            token(node.libraryKeyword());
            visit(node.name(), [this] { space(); }, {});
        });
    }

    void visitLibraryIdentifier(const LibraryIdentifier &node) override
    {
        bool first = true;
        for (const SimpleIdentifier *component : node.components()) {
            if (!first) {
                token(previousToken(component->beginToken()));
            }
            first = false;
            visit(component);
        }
    }

    void visitImportDirective(const ImportDirective &node) override
    {
        visitDirectiveMetadata(node);
        simpleStatement(node.semicolon(), [&] {
            token(node.importKeyword());
            space();
            visit(node.uri());
            visitConfigurations(node.configurations());
            if (node.asKeyword()) {
                soloSplit();
                tokenThenSpace(node.deferredKeyword());
                token(node.asKeyword());
                space();
                visit(node.prefix());
            }
            visitCombinators(node.combinators());
        });
    }

    void visitExportDirective(const ExportDirective &node) override
    {
        visitDirectiveMetadata(node);
        simpleStatement(node.semicolon(), [&] {
            token(node.exportKeyword());
            space();
            visit(node.uri());
            visitConfigurations(node.configurations());
            visitCombinators(node.combinators());
        });
    }

    void visitPartDirective(const PartDirective &node) override
    {
        visitDirectiveMetadata(node);
        simpleStatement(node.semicolon(), [&] {
            token(node.partKeyword());
            space();
            visit(node.uri());
        });
    }

    void visitPartOfDirective(const PartOfDirective &node) override
    {
        visitDirectiveMetadata(node);
        simpleStatement(node.semicolon(), [&] {
            token(node.partKeyword());
            space();
            token(node.ofKeyword());
            space();
            visit(node.libraryName());
            visit(node.uri());
        });
    }

    void visitConfigurations(const NodeList<Configuration> &configurations)
    {
        if (configurations.empty()) {
            return;
        }
        builder->startRule();
        for (const Configuration *configuration : configurations) {
            split();
            visit(configuration);
        }
        builder->endRule();
    }

    void visitConfiguration(const Configuration &node) override
    {
        token(node.ifKeyword());
        space();
        token(node.leftParenthesis());
        visit(node.name());
        if (node.equalToken()) {
            builder->nestExpression();
            space();
            token(node.equalToken());
            soloSplit();
            visit(node.value());
            builder->unnest();
        }
        token(node.rightParenthesis());
        space();
        visit(node.uri());
    }

    void visitCombinators(const NodeList<Combinator> &combinators)
    {
        builder->startRule(m_arena.rule<CombinatorRule>());
        visitNodes(combinators);
        builder->endRule();
    }

    // ---- Parameters -----------------------------------------------------------------------

    void visitFormalParameterList(const FormalParameterList &node) override
    {
        visitFormalParameterList(node, true);
    }

    void visitFormalParameterList(const FormalParameterList &node, bool nestExpression)
    {
        const auto parameters = node.parameters();
        if (parameters.empty() && tall() && hasComments(node.rightParenthesis())) {
            // Comments alone in the parentheses split like a block's contents.
            token(node.leftParenthesis());
            builder->startRule();
            builder = startTallBlock();
            writePrecedingCommentsAndNewlines(node.rightParenthesis());
            builder = builder->endBlock(false);
            builder->endRule();
            writeText(lexeme(node.rightParenthesis()), node.rightParenthesis());
            return;
        }
        if (parameters.empty()) {
            softToken(node.leftParenthesis());
            if (hasComments(node.rightParenthesis())) {
                soloZeroSplit();
            }
            softToken(node.rightParenthesis());
            return;
        }
        if (tall() || listHasCommaAfter(parameters)) {
            visitTrailingCommaParameterList(node);
            return;
        }
        std::vector<const FormalParameter *> required;
        std::vector<const FormalParameter *> optional;
        for (const FormalParameter *parameter : parameters) {
            if (isInOptionalSection(parameter)) {
                optional.push_back(parameter);
            } else {
                required.push_back(parameter);
            }
        }
        if (nestExpression) {
            builder->nestExpression();
        }
        token(node.leftParenthesis());
        PositionalRule *rule = nullptr;
        if (!required.empty()) {
            rule = m_arena.rule<PositionalRule>(nullptr, int(required.size()), 0, 0);
            builder->startRule(rule);
            if (isFunctionExpressionBody(&node)) {
                rule->beforeArgument(nullptr);
            } else {
                rule->beforeArgument(zeroSplit());
            }
            builder->startBlockArgumentNesting();
            builder->startSpan();
            for (const FormalParameter *parameter : required) {
                visit(parameter);
                writeCommaAfter(parameter);
                if (parameter != required.back()) {
                    rule->beforeArgument(split());
                }
            }
            builder->endBlockArgumentNesting();
            builder->endSpan();
            builder->endRule();
        }
        if (!optional.empty()) {
            auto *namedRule = m_arena.rule<NamedRule>(nullptr, 0, 0);
            if (rule) {
                rule->addNamedArgsConstraints(namedRule);
            }
            builder->startRule(namedRule);
            builder->startBlockArgumentNesting();
            namedRule->beforeArgument(builder->split(true, !required.empty()));
            token(node.leftDelimiter());
            for (const FormalParameter *parameter : optional) {
                visit(parameter);
                writeCommaAfter(parameter);
                if (parameter != optional.back()) {
                    namedRule->beforeArgument(split());
                }
            }
            builder->endBlockArgumentNesting();
            builder->endRule();
            token(node.rightDelimiter());
        }
        token(node.rightParenthesis());
        if (nestExpression) {
            builder->unnest();
        }
    }

    void visitTrailingCommaParameterList(const FormalParameterList &node)
    {
        const auto parameters = node.parameters();
        const bool force = !tall() || commaKeepsSplit(parameters.last());
        Rule *listRule = force ? m_arena.hardRule() : m_arena.rule<Rule>();
        m_parameterListRule = listRule;
        m_parameterListRules[&node] = listRule;
        // A comment before the `(` goes before the list's rule: its line break must not split
        // the list.
        token(node.leftParenthesis());
        builder->startRule(listRule);
        const FormalParameter *lastRequired = nullptr;
        for (int i = 0; i < parameters.size(); ++i) {
            if (isInOptionalSection(parameters[i])) {
                if (i > 0) {
                    lastRequired = parameters[i - 1];
                }
                break;
            }
        }
        if (isInOptionalSection(parameters[0])) {
            token(node.leftDelimiter());
        }
        builder = startTallBlock();
        bool afterDelimiter = true;
        for (const FormalParameter *parameter : parameters) {
            if (tall()) {
                builder->split(false, !afterDelimiter);
            } else {
                builder->writeNewline();
            }
            afterDelimiter = false;
            visit(parameter);
            const Token *leftDelimiter = parameter == lastRequired ? node.leftDelimiter() : nullptr;
            if (tall() && parameter == parameters.last()) {
                tallTrailingComma(parameter,
                                  node.rightDelimiter() ? node.rightParenthesis() : nullptr);
            } else if (!tall()) {
                writeCommaAfter(parameter);
            } else if (tallParameterComma(parameter, leftDelimiter)) {
                lastRequired = nullptr;
                afterDelimiter = true;
                continue;
            }
            if (leftDelimiter) {
                space();
                if (tall()) {
                    // Comments before the `[` or `{` follow it, inside the section.
                    writeText(lexeme(leftDelimiter), leftDelimiter);
                    writeCommentsAfterDelimiter(leftDelimiter);
                } else {
                    token(leftDelimiter);
                }
                lastRequired = nullptr;
                afterDelimiter = true;
            }
        }
        const Token *firstDelimiter =
            node.rightDelimiter() ? node.rightDelimiter() : node.rightParenthesis();
        // In the tall style, comments between the optional section and the `)` go inside the
        // section.
        const Token *outerDelimiter = tall() && firstDelimiter != node.rightParenthesis() &&
                                              hasComments(node.rightParenthesis()) &&
                                              !m_suppressed.count(node.rightParenthesis())
                                          ? node.rightParenthesis()
                                          : nullptr;
        bool commentsBeforeDelimiter = false;
        if (hasComments(firstDelimiter) || outerDelimiter) {
            builder->writeNewline();
            commentsBeforeDelimiter = writePrecedingCommentsAndNewlines(firstDelimiter);
            if (outerDelimiter) {
                commentsBeforeDelimiter =
                    writePrecedingCommentsAndNewlines(outerDelimiter) || commentsBeforeDelimiter;
                m_suppressed.insert(outerDelimiter);
            }
        }
        builder = builder->endBlock(force || commentsBeforeDelimiter);
        builder->endRule();
        writeText(lexeme(firstDelimiter), firstDelimiter);
        if (firstDelimiter != node.rightParenthesis()) {
            token(node.rightParenthesis());
        }
    }

    /// The comma after a parameter in the tall style: before the comments that precede it
    /// unless they all share the parameter's line. When the optional section's bracket follows,
    /// inline comments before the bracket go before the comma, and others after the bracket.
    /// Returns whether it wrote the bracket too.
    bool tallParameterComma(const FormalParameter *parameter, const Token *leftDelimiter)
    {
        const Token *comma = commaAfter(parameter);
        const bool commaCommentsInline =
            !comma || !hasComments(comma) ||
            (!hasLineCommentBefore(comma) && !commentStartsLine(comma));
        if (leftDelimiter && hasComments(leftDelimiter) && !hasLineCommentBefore(leftDelimiter) &&
            !commentStartsLine(leftDelimiter) && commaCommentsInline) {
            writePrecedingCommentsAndNewlines(comma);
            writePrecedingCommentsAndNewlines(leftDelimiter);
            m_suppressed.insert(leftDelimiter);
            builder->cancelSpace();
            writeText(lexeme(comma), comma);
            return false;
        }
        if (commaCommentsInline) {
            writeCommaAfter(parameter);
            return false;
        }
        writeText(lexeme(comma), comma);
        if (!leftDelimiter) {
            writePrecedingCommentsAndNewlines(comma);
            return false;
        }
        space();
        writeText(lexeme(leftDelimiter), leftDelimiter);
        writeCommentsAfterDelimiter(comma);
        writeCommentsAfterDelimiter(leftDelimiter);
        return true;
    }

    /// Writes the comments before `token` after the opening bracket just written, where they
    /// moved from before it; a doc comment keeps its blank line.
    void writeCommentsAfterDelimiter(const Token *token)
    {
        if (!hasComments(token) || m_suppressed.count(token)) {
            return;
        }
        const QStringView first = m_scan.lexeme(m_scan.comments[token->firstComment]);
        if (first.startsWith(u"///") || (first.startsWith(u"/**") && first != u"/**/")) {
            builder->writeNewline(true);
        }
        writePrecedingCommentsAndNewlines(token);
        m_suppressed.insert(token);
    }

    /// Whether a comment before `token` starts its own line.
    bool commentStartsLine(const Token *token) const
    {
        const Token *previous = previousToken(token);
        int line = previous ? endLine(previous) : 0;
        for (int i = 0; i < token->commentCount; ++i) {
            const Comment &c = m_scan.comments[token->firstComment + i];
            if (startLine(c.offset) != line) {
                return true;
            }
            line = startLine(c.end());
        }
        return false;
    }

    void beginFormalParameter(const Token *requiredKeyword, const Token *covariantKeyword)
    {
        builder->startLazyRule(m_arena.rule<Rule>(cost::ParameterType));
        builder->nestExpression();
        modifier(requiredKeyword);
        modifier(covariantKeyword);
    }

    void endFormalParameter()
    {
        builder->unnest();
        builder->endRule();
    }

    void visitSimpleFormalParameter(const SimpleFormalParameter &node) override
    {
        visitParameterMetadata(node.metadata(), [&] {
            beginFormalParameter(node.requiredKeyword(), node.covariantKeyword());
            modifier(node.keyword());
            visit(node.type());
            if (node.name()) {
                separatorBetweenTypeAndVariable(node.type());
            }
            token(node.name());
            endFormalParameter();
        });
    }

    void visitFieldFormalParameter(const FieldFormalParameter &node) override
    {
        visitParameterMetadata(node.metadata(), [&] {
            beginFormalParameter(node.requiredKeyword(), node.covariantKeyword());
            tokenThenSpace(node.keyword());
            visit(node.type());
            separatorBetweenTypeAndVariable(node.type());
            token(node.thisKeyword());
            token(node.period());
            token(node.name());
            visit(node.typeParameters());
            visit(node.parameters());
            token(node.question());
            endFormalParameter();
        });
    }

    void visitSuperFormalParameter(const SuperFormalParameter &node) override
    {
        visitParameterMetadata(node.metadata(), [&] {
            beginFormalParameter(node.requiredKeyword(), node.covariantKeyword());
            tokenThenSpace(node.keyword());
            if (tall()) {
                // As for `this.` parameters: below a type that splits, unindented.
                visit(node.type());
                separatorBetweenTypeAndVariable(node.type());
            } else {
                visit(node.type(), {}, [this] { split(); });
            }
            token(node.superKeyword());
            token(node.period());
            token(node.name());
            visit(node.typeParameters());
            visit(node.parameters());
            token(node.question());
            endFormalParameter();
        });
    }

    void visitFunctionTypedFormalParameter(const FunctionTypedFormalParameter &node) override
    {
        visitParameterMetadata(node.metadata(), [&] {
            modifier(node.requiredKeyword());
            modifier(node.covariantKeyword());
            modifier(node.keyword());
            visit(node.returnType(), {}, [this] { space(); });
            builder->startSpan();
            token(node.name());
            visitParameterSignature(node.typeParameters(), node.parameters());
            token(node.question());
            builder->endSpan();
        });
    }

    void visitDefaultFormalParameter(const DefaultFormalParameter &node) override
    {
        // Up to 3.12 the tall style splits after the `=` of a function-typed parameter whose
        // parameters split, unless the value splits like a block, and then indents the whole
        // parameter.
        const auto *function = dyn_cast<FunctionTypedFormalParameter>(node.parameter());
        if (tall() && !versionAtLeast(3, 13) && node.separator() && function &&
            function->metadata().empty() && !canBlockSplit(node.defaultValue(), true)) {
            builder->nestExpression(indent::Expression, true);
            builder->startBlockArgumentNesting();
            visit(function);
            builder->endBlockArgumentNesting();
            Rule *rule = m_arena.rule<Rule>(assignmentCost(node.defaultValue()));
            auto list = m_parameterListRules.find(function->parameters());
            if (list != m_parameterListRules.end()) {
                list->second->constrainWhenSplit(rule);
            }
            builder->startRule(rule);
            if (node.separator()->is(TokenKind::Eq)) {
                space();
            }
            token(node.separator());
            split();
            visit(node.defaultValue());
            builder->endRule();
            builder->unnest();
            return;
        }
        visit(node.parameter());
        if (!node.separator()) {
            return;
        }
        if (tall()) {
            // A value that splits like a block stays after the `=` or `:`.
            if (node.separator()->is(TokenKind::Eq)) {
                space();
            }
            token(node.separator());
            builder->nestExpression(indent::Expression, true);
            tallAssignedValue(node.defaultValue(), true);
            builder->unnest();
            return;
        }
        builder->startSpan();
        builder->nestExpression();
        if (node.separator()->is(TokenKind::Eq)) {
            space();
        }
        token(node.separator());
        soloSplit(assignmentCost(node.defaultValue()));
        visit(node.defaultValue());
        builder->unnest();
        builder->endSpan();
    }

    /// A type that splits like a block: a record type, or a function type whose parameters
    /// end in a comma.
    bool isBlockType(const TypeAnnotation *type) const
    {
        if (const auto *function = dyn_cast<GenericFunctionType>(type)) {
            const auto parameters = function->parameters()->parameters();
            return !parameters.empty() && hasCommaAfter(parameters.last());
        }
        return isa<RecordTypeAnnotation>(type);
    }

    void separatorBetweenTypeAndVariable(const TypeAnnotation *type, bool isSolo = false)
    {
        if (!type) {
            return;
        }
        bool isBlockType = false;
        if (tall()) {
            // The tall style splits after any type that splits.
        } else if (const auto *function = dyn_cast<GenericFunctionType>(type)) {
            const auto parameters = function->parameters()->parameters();
            isBlockType = !parameters.empty() && hasCommaAfter(parameters.last());
        } else if (isa<RecordTypeAnnotation>(type)) {
            isBlockType = true;
        }
        if (isBlockType) {
            space();
        } else if (isSolo && tall()) {
            soloUnnestedSplit();
        } else if (isSolo) {
            soloSplit();
        } else if (tall()) {
            builder->split(false, true);
        } else {
            split();
        }
    }

    /// The tall style's split between a type and the name after it: the name starts its line
    /// where the type did. A variable's split costs more than one in its value.
    void soloUnnestedSplit(int splitCost = cost::AssignBlockTall + 1)
    {
        builder->startRule(m_arena.rule<Rule>(splitCost));
        builder->split(false, true);
        builder->endRule();
    }

    void visitRecordTypeAnnotation(const RecordTypeAnnotation &node) override
    {
        const RecordTypeAnnotationNamedFields *namedFields = node.namedFields();
        const auto positional = node.positionalFields();
        if (positional.empty() && !namedFields) {
            token(node.leftParenthesis());
            if (hasComments(node.rightParenthesis())) {
                soloZeroSplit();
            }
            token(node.rightParenthesis());
            token(node.question());
            return;
        }
        token(node.leftParenthesis());
        builder->startRule();
        if (positional.empty()) {
            token(namedFields->leftBracket());
        }
        builder = startTallBlock();
        // The tall style writes its own trailing comma when the fields split; a lone
        // positional field keeps its comma on one line too.
        const Node *lastField = nullptr;
        if (namedFields && !namedFields->fields().empty()) {
            lastField = namedFields->fields().last();
        } else if (!namedFields && !positional.empty()) {
            lastField = positional.last();
        }
        const bool keepsComma = !namedFields && positional.size() == 1;
        auto fieldComma = [&](const Node *field) {
            if (tall() && field == lastField && !keepsComma) {
                tallTrailingComma(field, namedFields ? node.rightParenthesis() : nullptr);
            } else if (tall() && field == lastField) {
                elementComma(field, lastField, keepsComma);
            } else if (tall()) {
                elementComma(field, nullptr, false);
            } else {
                writeCommaAfter(field);
            }
        };
        for (const auto *field : positional) {
            builder->split(false, field != positional.first());
            visit(field);
            fieldComma(field);
        }
        const Token *firstClosingDelimiter = node.rightParenthesis();
        if (namedFields) {
            const auto fields = namedFields->fields();
            if (!positional.empty() && tall()) {
                // Comments before the `{` follow it, and so does a line comment after it.
                space();
                writeText(lexeme(namedFields->leftBracket()), namedFields->leftBracket());
                writeCommentsAfterDelimiter(namedFields->leftBracket());
                if (!fields.empty() && hasLineCommentBefore(fields.first()->beginToken()) &&
                    !commentStartsLine(fields.first()->beginToken())) {
                    writeCommentsAfterDelimiter(fields.first()->beginToken());
                }
            } else if (!positional.empty()) {
                space();
                token(namedFields->leftBracket());
            }
            for (const auto *field : fields) {
                builder->split(false, field != fields.first());
                visit(field);
                fieldComma(field);
            }
            firstClosingDelimiter = namedFields->rightBracket();
        }
        // In the tall style, comments between the named fields and the `)` go inside the
        // braces.
        const Token *outerDelimiter = tall() && namedFields &&
                                              hasComments(node.rightParenthesis()) &&
                                              !m_suppressed.count(node.rightParenthesis())
                                          ? node.rightParenthesis()
                                          : nullptr;
        if (hasComments(firstClosingDelimiter) || outerDelimiter) {
            newline();
            writePrecedingCommentsAndNewlines(firstClosingDelimiter);
            if (outerDelimiter) {
                writePrecedingCommentsAndNewlines(outerDelimiter);
                m_suppressed.insert(outerDelimiter);
            }
        }
        bool force;
        if (tall()) {
            force = lastField && !keepsComma && commaKeepsSplit(lastField);
        } else if (!namedFields) {
            force = positional.size() > 1 && hasCommaAfter(positional.last());
        } else {
            force = !namedFields->fields().empty() && hasCommaAfter(namedFields->fields().last());
        }
        builder = builder->endBlock(force);
        builder->endRule();
        writeText(lexeme(firstClosingDelimiter), firstClosingDelimiter);
        if (namedFields) {
            token(node.rightParenthesis());
        }
        token(node.question());
    }

    /// A record type's field: the tall style may split between its type and name.
    void recordField(const TypeAnnotation *type, const Token *name)
    {
        if (!tall() || !name) {
            visit(type);
            spaceThenToken(name);
            return;
        }
        builder->startLazyRule(m_arena.rule<Rule>(cost::ParameterType));
        visit(type);
        builder->split(false, true);
        token(name);
        builder->endRule();
    }

    void visitRecordTypeAnnotationNamedField(const RecordTypeAnnotationNamedField &node) override
    {
        visitParameterMetadata(node.metadata(), [&] { recordField(node.type(), node.name()); });
    }

    void visitRecordTypeAnnotationPositionalField(
        const RecordTypeAnnotationPositionalField &node) override
    {
        visitParameterMetadata(node.metadata(), [&] { recordField(node.type(), node.name()); });
    }

    // ---- Bodies and collections -----------------------------------------------------------

    /// A loop's body; one without braces goes on its own line when `rule` (a plain rule of its
    /// own when null) splits.
    void visitLoopBody(const Statement *body, Rule *rule = nullptr)
    {
        if (isa<EmptyStatement>(body)) {
            visit(body);
        } else if (isa<Block>(body)) {
            space();
            visit(body);
        } else {
            builder->indent();
            builder->startRule(rule);
            builder->split(false, true);
            visit(body);
            builder->endRule();
            builder->unindent();
        }
    }

    static bool hasNonEmptyBody(const Node *node)
    {
        const FunctionBody *body = nullptr;
        if (const auto *method = dyn_cast<MethodDeclaration>(node)) {
            body = method->body();
        } else if (const auto *statement = dyn_cast<FunctionDeclarationStatement>(node)) {
            body = statement->functionDeclaration()->functionExpression()->body();
        } else if (const auto *function = dyn_cast<FunctionDeclaration>(node)) {
            body = function->functionExpression()->body();
        }
        const auto *block = dyn_cast<BlockFunctionBody>(body);
        return block && !block->block()->statements().empty();
    }

    void visitBodyContents(const std::vector<const Node *> &nodes)
    {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            visit(nodes[i]);
            if (i + 1 < nodes.size()) {
                if (hasNonEmptyBody(nodes[i])) {
                    twoNewlines();
                } else {
                    oneOrTwoNewlines();
                }
            }
        }
    }

    void beforeBlock(const Token *bracket, Rule *rule, Chunk *previousChunk)
    {
        m_blockRules[bracket] = rule;
        if (previousChunk) {
            m_blockPreviousChunks[bracket] = previousChunk;
        }
    }

    /// Starts a bracketed block; in the tall style its closing line follows the indentation of
    /// the expression around it (`Chunk::marksNesting`).
    ChunkBuilder *startTallBlock(Chunk *argumentChunk = nullptr, bool indentContents = true,
                                 bool space = false)
    {
        ChunkBuilder *child = builder->startBlock(argumentChunk, indentContents, space);
        if (tall() && !m_blocksMarkNesting &&
            (m_branchBuilders.empty() || m_branchBuilders.back() != builder)) {
            builder->chunks().back()->marksNesting = false;
        }
        return child;
    }

    void beginBody(const Token *leftBracket, bool spaceInside = false, bool softBracket = false)
    {
        if (softBracket) {
            softToken(leftBracket);
        } else {
            token(leftBracket);
        }
        auto rule = m_blockRules.find(leftBracket);
        builder->startRule(rule != m_blockRules.end() ? rule->second : nullptr);
        auto previous = m_blockPreviousChunks.find(leftBracket);
        builder =
            startTallBlock(previous != m_blockPreviousChunks.end() ? previous->second : nullptr,
                           true, spaceInside);
    }

    void endBody(const Token *rightBracket, bool forceSplit = false)
    {
        const bool hasLeadingNewline = writePrecedingCommentsAndNewlines(rightBracket);
        builder = builder->endBlock(hasLeadingNewline || forceSplit);
        builder->endRule();
        writeText(lexeme(rightBracket), rightBracket);
    }

    /// A body of declarations or statements; `splitComments` splits one that holds only
    /// comments too.
    void visitBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                   const Token *rightBracket, bool splitComments = false)
    {
        if (nodes.empty() && !hasComments(rightBracket)) {
            token(leftBracket);
            token(rightBracket);
            return;
        }
        beginBody(leftBracket, false, true);
        visitBodyContents(nodes);
        // In the tall style, comments alone in a block that a line comment splits take a
        // line each.
        if (tall() && nodes.empty() && hasLineCommentBefore(rightBracket)) {
            m_commentsOnOwnLines = rightBracket;
        }
        endBody(rightBracket, !nodes.empty() || splitComments);
    }

    /// The body of a class, mixin, extension or extension type; the tall style puts a comment
    /// in an empty one on its own line.
    void visitTypeBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                       const Token *rightBracket)
    {
        if (!tall() || !nodes.empty() || !hasComments(rightBracket)) {
            visitBody(leftBracket, nodes, rightBracket);
            return;
        }
        beginBody(leftBracket);
        endBody(rightBracket, true);
    }

    bool elementsContainLineComments(const std::vector<const Node *> &elements,
                                     const Token *rightBracket) const
    {
        for (const Node *element : elements) {
            if (hasLineCommentBefore(element->beginToken())) {
                return true;
            }
        }
        return hasLineCommentBefore(rightBracket);
    }

    void visitCollectionLiteral(const Token *leftBracket, const std::vector<const Node *> &elements,
                                const Token *rightBracket, const Token *constKeyword = nullptr,
                                const TypeArgumentList *typeArguments = nullptr,
                                int literalCost = -1, bool splitOuterCollection = false,
                                bool isRecord = false, bool spaceInside = false)
    {
        (void)literalCost;
        const bool eagerCall = std::exchange(m_eagerCallPending, false);
        // An argument list's line comments do not keep the input's line breaks.
        const bool isArgumentList = std::exchange(m_argumentsPending, false);
        const bool forceSplit = std::exchange(m_forceCollectionSplitPending, false);
        const bool namedCollection =
            std::exchange(m_namedCollectionPending, false) && !elements.empty();
        if (namedCollection) {
            m_namedArgumentCounts.push_back({});
        }
        modifier(constKeyword);
        if (typeArguments && tall()) {
            visitGenericList(typeArguments->leftBracket(), typeArguments->rightBracket(),
                             nodeVector(typeArguments->arguments()));
            if (typeArguments == m_headlineTarget) {
                m_headlineTargetEnd = builder->chunks().size();
            }
        } else if (typeArguments) {
            builder->startSpan();
            builder->nestExpression();
            token(typeArguments->leftBracket());
            builder->startRule(m_arena.rule<Rule>(cost::TypeArgument));
            const auto arguments = typeArguments->arguments();
            for (const TypeAnnotation *argument : arguments) {
                visit(argument);
                if (argument != arguments.last()) {
                    const Token *comma = nextToken(argument->endToken());
                    if (comma && lexeme(comma) == u"?") {
                        comma = nextToken(comma);
                    }
                    token(comma);
                    split();
                }
            }
            token(typeArguments->rightBracket());
            builder->endRule();
            builder->unnest();
            builder->endSpan();
        }
        if (elements.empty()) {
            visitBody(leftBracket, elements, rightBracket);
            return;
        }
        if (splitOuterCollection) {
            std::fill(m_collectionSplits.begin(), m_collectionSplits.end(), true);
            m_collectionSplits.push_back(false);
        }
        beginBody(leftBracket, spaceInside);
        // A record of one positional field keeps its comma; the tall style drops it after a
        // lone named field, which needs none.
        const bool keepsRecordComma =
            isRecord && elements.size() == 1 && !(tall() && isNamedRecordField(elements.front()));
        // Line comments keep the elements' lines of the input. The tall style does that only
        // for collection and record literals, and splits a line's elements all or none.
        const Node *owner = elements.front()->parent();
        if (elementsContainLineComments(elements, rightBracket) &&
            (!tall() || isa<ListLiteral>(owner) || isa<SetOrMapLiteral>(owner) ||
             isa<RecordLiteral>(owner))) {
            const auto lineRule = [&] {
                return tall() ? m_arena.rule<Rule>() : m_arena.rule<TypeArgumentRule>();
            };
            Rule *rule = lineRule();
            builder->startLazyRule(rule);
            for (const Node *element : elements) {
                const Token *begin = element->beginToken();
                if (endLine(previousToken(begin)) != startLine(begin)) {
                    oneOrTwoNewlines();
                    builder->endRule();
                    rule = lineRule();
                    builder->startLazyRule(rule);
                } else if (tall()) {
                    split();
                } else {
                    static_cast<TypeArgumentRule *>(rule)->beforeArgument(split());
                }
                if (tall() && element != elements.front()) {
                    m_noBlankLineAfterComments = begin;
                }
                visit(element);
                elementComma(element, elements.back(), keepsRecordComma);
            }
            builder->endRule();
        } else {
            for (const Node *element : elements) {
                Chunk *chunk = builder->split(false, element != elements.front());
                keepBlankLineBefore(chunk, element, elements.front());
                // An argument keeps no blank line after the comments before it; block comments
                // after the comma, the argument on a later line, lead the argument.
                const Token *begin = element->beginToken();
                if (isArgumentList && element != elements.front() && leadingBlockComments(begin)) {
                    for (int i = 0; i < begin->commentCount; ++i) {
                        const Comment &c = m_scan.comments[begin->firstComment + i];
                        if (i > 0) {
                            space();
                        }
                        writeText(trimmedText(m_scan.lexeme(c)), m_lastToken, c.offset);
                    }
                    builder->split(false, true);
                    m_suppressed.insert(begin);
                } else if (isArgumentList && hasComments(begin)) {
                    writePrecedingCommentsAndNewlines(begin, true, false);
                    m_suppressed.insert(begin);
                }
                visit(element);
                elementComma(element, elements.back(), keepsRecordComma);
            }
        }
        bool force = isArgumentList && elementsContainLineComments(elements, rightBracket);
        if (splitOuterCollection) {
            force = m_collectionSplits.back();
            m_collectionSplits.pop_back();
        }
        const bool isSingleElementRecord = isRecord && elements.size() == 1;
        if (tall() ? commaKeepsSplit(elements.back()) && !keepsRecordComma
                   : hasCommaAfter(elements.back()) && !isSingleElementRecord) {
            force = true;
        }
        if (eagerCall && endNamedArgumentCount()) {
            force = true;
        }
        if (forceSplit) {
            force = true;
        }
        if (namedCollection) {
            const NamedArgumentCount count = m_namedArgumentCounts.back();
            m_namedArgumentCounts.pop_back();
            if (!m_namedArgumentCounts.empty()) {
                m_namedArgumentCounts.back().nested += count.nested;
            }
            if (elements.size() > 1 && count.nested > 0) {
                force = true;
            }
        }
        endBody(rightBracket, force);
    }

    /// The tall style keeps one blank line of the input between two elements of a block list
    /// that splits.
    void keepBlankLineBefore(Chunk *chunk, const Node *element, const Node *first)
    {
        if (!tall() || element == first || chunk->isDummy) {
            return;
        }
        const Token *begin = element->beginToken();
        if (begin->commentCount == 0 && startLine(begin) - endLine(previousToken(begin)) > 1) {
            chunk->isDouble = true;
        }
    }

    static bool isNamedRecordField(const Node *field)
    {
        if (const auto *patternField = dyn_cast<PatternField>(field)) {
            return patternField->name() != nullptr;
        }
        return isa<NamedExpression>(field);
    }

    /// The comma after an element of a collection or argument list: the tall style's own
    /// trailing comma after the last one (a one-element record keeps its comma).
    void elementComma(const Node *element, const Node *last, bool isSingleElementRecord)
    {
        if (tall() && element == last) {
            // A record of one positional field keeps its comma.
            tallTrailingComma(element, nullptr, isSingleElementRecord);
        } else if (const Token *comma = commaAfter(element);
                   tall() && hasLineCommentBefore(comma)) {
            // The comma goes before line comments that precede it.
            builder->write(lexeme(comma), true, true);
            m_lastToken = comma;
            writePrecedingCommentsAndNewlines(comma);
            m_skipped.insert(comma);
        } else {
            writeCommaAfter(element);
        }
    }

    void visitGenericList(const Token *leftBracket, const Token *rightBracket,
                          const std::vector<const Node *> &nodes)
    {
        // The tall style splits type arguments and parameters like a block, one a line and
        // without a trailing comma, and only when nothing cheaper fits.
        if (tall() && !builder->splitsPrevented()) {
            m_blockRules[leftBracket] = m_arena.rule<Rule>(cost::TallTypeList);
            beginBody(leftBracket);
            for (const Node *node : nodes) {
                builder->split(false, node != nodes.front());
                visit(node);
                if (node != nodes.back()) {
                    const Token *comma = nextToken(node->endToken());
                    if (comma && lexeme(comma) == u"?") {
                        comma = nextToken(comma);
                    }
                    token(comma);
                }
            }
            endBody(rightBracket);
            return;
        }
        auto *rule = m_arena.rule<TypeArgumentRule>();
        builder->startLazyRule(rule);
        builder->startSpan();
        builder->nestExpression();
        token(leftBracket);
        rule->beforeArgument(zeroSplit());
        builder->startBlockArgumentNesting();
        for (const Node *node : nodes) {
            visit(node);
            if (node != nodes.back()) {
                const Token *comma = nextToken(node->endToken());
                if (comma && lexeme(comma) == u"?") {
                    comma = nextToken(comma);
                }
                token(comma);
                rule->beforeArgument(split());
            }
        }
        token(rightBracket);
        builder->endBlockArgumentNesting();
        builder->unnest();
        builder->endSpan();
        builder->endRule();
    }

    static int assignmentCost(const Expression *rightHandSide)
    {
        if (isa<ListLiteral>(rightHandSide) || isa<SetOrMapLiteral>(rightHandSide) ||
            isa<CascadeExpression>(rightHandSide)) {
            return cost::AssignBlock;
        }
        return cost::Assign;
    }

    void visitAssignment(const Token *equalsOperator, const Expression *rightHandSide,
                         bool nest = false)
    {
        space();
        token(equalsOperator);
        if (tall()) {
            builder->nestExpression(indent::Expression, true);
            tallAssignedValue(rightHandSide, true);
            builder->unnest();
            return;
        }
        if (nest) {
            builder->nestExpression(indent::Expression, true);
        }
        soloSplit(assignmentCost(rightHandSide));
        builder->startSpan();
        visit(rightHandSide);
        builder->endSpan();
        if (nest) {
            builder->unnest();
        }
    }

    /// The cost of the tall style's split after `=` (or, without `callsAreBlocks`, `=>`).
    int tallAssignmentCost(const Expression *value, bool callsAreBlocks) const
    {
        // A split after `=>` before a collection costs as much as one in the parameters, which
        // then stay whole; from 3.8 the line splits after `=>` before anything else at no cost.
        if (!callsAreBlocks && (isa<ListLiteral>(value) || isa<SetOrMapLiteral>(value))) {
            return cost::Assign;
        }
        if (!callsAreBlocks && versionAtLeast(3, 8)) {
            return cost::Arrow;
        }
        int splitCost = canBlockSplit(value, callsAreBlocks) ? cost::AssignBlockTall : cost::Assign;
        // From 3.8 a chain with calls rather splits than moves to the next line.
        if (callsAreBlocks && versionAtLeast(3, 8) && chainHasCalls(value)) {
            splitCost += 2;
        }
        return splitCost;
    }

    /// The value after `=` or `=>` in the tall style. A block-like value splits inside before
    /// the line splits after the operator; any other value that splits inside splits there too.
    /// After a split at the operator, the blocks inside indent with the value.
    /// `marker`: a token written before the value after the split (a null-aware entry's `?`);
    /// `operatorRule`: the rule of the split at the operator, when the caller has one.
    const Chunk *tallAssignedValue(const Expression *value, bool callsAreBlocks,
                                   const Token *marker = nullptr, Rule *operatorRule = nullptr)
    {
        const Expression *operand = versionAtLeast(3, 13) ? typeTestOperand(value) : nullptr;
        const bool blockTypeTest = operand && canBlockSplit(operand, callsAreBlocks);
        const bool block = blockTypeTest || canBlockSplit(value, callsAreBlocks);
        // A call after `=>`, and from 3.8 a function literal, a conditional whose condition
        // fits on the first line, or an assignment whose target does, may split inside without
        // a split at the operator, which is only as dear.
        const bool headline =
            !block && (canBlockSplit(value, true) ||
                       (versionAtLeast(3, 8) &&
                        (isa<FunctionExpression>(value) || isa<ConditionalExpression>(value) ||
                         isa<CascadeExpression>(value) || isa<AssignmentExpression>(value) ||
                         isCallChain(value))));
        return tallAssignedValue(value, block, headline, callsAreBlocks, marker, blockTypeTest,
                                 operatorRule);
    }
    /// A map pattern's value after its `:`: a delimited pattern splits like a block.
    void tallAssignedValue(const DartPattern *value)
    {
        tallAssignedValue(value, canBlockSplit(value), false, true, nullptr);
    }
    const Chunk *tallAssignedValue(const Node *value, bool block, bool headline,
                                   bool callsAreBlocks, const Token *marker,
                                   bool blockTypeTest = false, Rule *operatorRule = nullptr)
    {
        const auto *expression = dyn_cast<Expression>(value);
        int splitCost = expression ? tallAssignmentCost(expression, callsAreBlocks)
                                   : (block ? cost::AssignBlockTall : cost::Assign);
        if (blockTypeTest && callsAreBlocks) {
            splitCost = cost::AssignBlockTall;
        }
        Rule *assignRule =
            builder->startRule(operatorRule ? operatorRule : m_arena.rule<Rule>(splitCost));
        if (headline && versionAtLeast(3, 8) && isa<ConditionalExpression>(value)) {
            m_headlineConditional = {value, builder->rule()};
        }
        // A value that splits like a block may follow a target that split.
        for (Rule *rule : std::exchange(m_rulesForcingAssignSplit, {})) {
            if (block) {
                continue;
            }
            if (rule->isHardened()) {
                builder->rule()->harden();
            } else {
                rule->constrainWhenSplit(builder->rule());
            }
        }
        Chunk *operatorSplit = split();
        if (blockTypeTest) {
            m_blockTypeTestValue = {value, builder->rule()};
        }
        // A chain or cascade that stays on the operator's line keeps its target whole (from 3.8):
        //
        //     value =
        //         (target..cascade()).method()
        //           ..another();
        //
        // Nor does a value stay there whose type arguments split (from 3.8):
        //
        //     final provider =
        //         Provider.family<LongTypeArgument, AnotherTypeArgument>(create);
        const Node *headlineTarget = nullptr;
        if (expression && versionAtLeast(3, 8) && !isCallChain(expression)) {
            headlineTarget = leadingTypeArguments(expression);
        }
        if (headline && expression && versionAtLeast(3, 8) && !headlineTarget) {
            if (const auto *cascade = dyn_cast<CascadeExpression>(expression)) {
                headlineTarget = cascade->target();
            } else if (const auto *assignment = dyn_cast<AssignmentExpression>(expression)) {
                headlineTarget = assignment->leftHandSide();
            } else if (const auto *literal = dyn_cast<FunctionExpression>(expression);
                       literal && isa<ExpressionFunctionBody>(literal->body()) &&
                       !versionAtLeast(3, 13)) {
                headlineTarget = literal->parameters();
            } else if (isCallChain(expression)) {
                std::vector<Selector> calls;
                headlineTarget = unwrapTarget(expression, calls);
            }
            if (headlineTarget && isa<Expression>(headlineTarget) &&
                canBlockSplit(cast<Expression>(headlineTarget), true)) {
                headlineTarget = nullptr;
            }
            // A line comment after the target splits it from the operator's line.
            if (headlineTarget && hasLineCommentBefore(nextToken(headlineTarget->endToken()))) {
                assignRule->harden();
            }
        }
        // From 3.8 a block-bodied function literal is block-like only while its parameters
        // stay whole: the rule ends before its body.
        const auto *function = dyn_cast<FunctionExpression>(value);
        const bool parametersSplitOperator =
            block && versionAtLeast(3, 8) && function && isa<BlockFunctionBody>(function->body());
        if (parametersSplitOperator) {
            m_operatorRuleFunction = function;
        } else if (block || headline) {
            builder->endRule();
        }
        // In a conditional's branch a function literal's blocks indent from the branch's line.
        const bool inBranch =
            !callsAreBlocks && !m_branchBuilders.empty() && m_branchBuilders.back() == builder;
        if (!inBranch) {
            builder->startBlockArgumentNesting();
        }
        const std::size_t firstChunk = builder->chunks().size();
        if (headline && isa<CascadeExpression>(value)) {
            m_headlineCascade = static_cast<const Expression *>(value);
        }
        token(marker);
        const Node *outerTarget = std::exchange(m_headlineTarget, headlineTarget);
        const std::size_t outerTargetEnd = std::exchange(m_headlineTargetEnd, 0);
        visit(value);
        m_headlineCascade = nullptr;
        m_headlineTarget = outerTarget;
        const std::size_t targetEnd = std::exchange(m_headlineTargetEnd, outerTargetEnd);
        if (headlineTarget) {
            const auto &chunks = builder->chunks();
            for (std::size_t i = firstChunk; i < targetEnd; ++i) {
                if (chunks[i]->rule != assignRule && !chunks[i]->rule->isHardened()) {
                    chunks[i]->rule->constrainWhenSplit(assignRule);
                }
            }
        }
        if (parametersSplitOperator && std::exchange(m_operatorRuleFunction, nullptr)) {
            builder->endRule();
        }
        if (!inBranch) {
            builder->endBlockArgumentNesting();
        }
        // The operands of a binary value on its own line after `=` or `:` line up with its
        // first one (after `=>` they do already).
        // So do a conditional's from 3.8.
        if (callsAreBlocks && versionAtLeast(3, 8) && isa<ConditionalExpression>(value)) {
            const auto &chunks = builder->chunks();
            const std::vector<Chunk *> conditionBlocks = std::exchange(m_conditionBlocks, {});
            for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
                if (chunks[i]->outdentWhenSplit ||
                    std::find(conditionBlocks.begin(), conditionBlocks.end(), chunks[i]) !=
                        conditionBlocks.end()) {
                    continue;
                }
                chunks[i]->outdentWhenSplit = operatorSplit;
                chunks[i]->outdent = indent::Expression;
            }
        }
        if (callsAreBlocks && (isa<BinaryExpression>(value) || isa<LogicalOrPattern>(value) ||
                               isa<LogicalAndPattern>(value))) {
            const auto &chunks = builder->chunks();
            for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
                if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0 ||
                    chunks[i]->rule->isHardened()) {
                    continue;
                }
                chunks[i]->indentUnlessSplit = operatorSplit;
                chunks[i]->extraIndent = -indent::Expression;
                chunks[i]->extraIndentWhenSplit = true;
            }
        }
        if (!block && !headline) {
            builder->endRule();
        }
        return operatorSplit;
    }

    /// The type arguments a call, constructor call or collection starts with.
    static const TypeArgumentList *leadingTypeArguments(const Expression *expression)
    {
        if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
            return invocation->typeArguments();
        }
        if (const auto *call = dyn_cast<FunctionExpressionInvocation>(expression)) {
            return call->typeArguments();
        }
        if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
            return creation->constructorName()->type()->typeArguments();
        }
        if (const auto *list = dyn_cast<ListLiteral>(expression)) {
            return list->typeArguments();
        }
        if (const auto *map = dyn_cast<SetOrMapLiteral>(expression)) {
            return map->typeArguments();
        }
        return nullptr;
    }

    /// A call chain with a method call among its selectors.
    static bool chainHasCalls(const Expression *expression)
    {
        if (!isCallChain(expression)) {
            return false;
        }
        while (expression) {
            if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
                return invocation->target() != nullptr;
            }
            if (const auto *access = dyn_cast<PropertyAccess>(expression)) {
                expression = access->target();
            } else {
                return false;
            }
        }
        return false;
    }

    /// A method call or property access on a target that is not a class name: written by
    /// `visitCallChain`, which may split before its dots.
    static bool isCallChain(const Expression *expression)
    {
        if (looksLikeStaticCall(expression)) {
            return false;
        }
        if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
            return invocation->target() != nullptr;
        }
        if (const auto *access = dyn_cast<PropertyAccess>(expression)) {
            return access->target() != nullptr;
        }
        return isa<PrefixedIdentifier>(expression);
    }

    /// Whether the tall style can split `pattern` like a block: a non-empty delimited pattern,
    /// or a constant that can.
    bool canBlockSplit(const DartPattern *pattern) const
    {
        if (const auto *constant = dyn_cast<ConstantPattern>(pattern)) {
            return canBlockSplit(constant->expression());
        }
        if (const auto *list = dyn_cast<ListPattern>(pattern)) {
            return canSplit(list->elements(), list->rightBracket());
        }
        if (const auto *map = dyn_cast<MapPattern>(pattern)) {
            return canSplit(map->elements(), map->rightBracket());
        }
        if (const auto *record = dyn_cast<RecordPattern>(pattern)) {
            return canSplit(record->fields(), record->rightParenthesis());
        }
        if (const auto *object = dyn_cast<ObjectPattern>(pattern)) {
            return canSplit(object->fields(), object->rightParenthesis());
        }
        return false;
    }

    /// Whether the tall style can split `expression` like a block: a collection, a function
    /// literal, a switch expression, or (with `calls`) a call with arguments.
    bool canBlockSplit(const Expression *expression, bool calls = true) const
    {
        if (blockFormatOf(expression) != BlockFormat::None) {
            return true;
        }
        // A nested assignment, and (from 3.13) a type test or cast, split like their value.
        if (const auto *assignment = dyn_cast<AssignmentExpression>(expression)) {
            return versionAtLeast(3, 8) && canBlockSplit(assignment->rightHandSide(), calls);
        }
        if (versionAtLeast(3, 13)) {
            if (const auto *as = dyn_cast<AsExpression>(expression)) {
                return canBlockSplit(as->expression(), calls);
            }
            if (const auto *is = dyn_cast<IsExpression>(expression)) {
                return canBlockSplit(is->expression(), calls);
            }
        }
        if (!calls) {
            return false;
        }
        // A cascade of one section splits like a call when its target does.
        if (const auto *cascade = dyn_cast<CascadeExpression>(expression);
            cascade && cascade->cascadeSections().size() == 1) {
            return canBlockSplit(cascade->target(), calls);
        }
        while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
            expression = parenthesized->expression();
        }
        if (const auto *await = dyn_cast<AwaitExpression>(expression)) {
            expression = await->expression();
        }
        const ArgumentList *arguments = nullptr;
        if (const auto *m = dyn_cast<MethodInvocation>(expression)) {
            arguments = m->argumentList();
        } else if (const auto *c = dyn_cast<InstanceCreationExpression>(expression)) {
            arguments = c->argumentList();
        } else if (const auto *f = dyn_cast<FunctionExpressionInvocation>(expression)) {
            arguments = f->argumentList();
        } else if (const auto *d = dyn_cast<DotShorthandInvocation>(expression)) {
            arguments = d->argumentList();
        } else if (const auto *n = dyn_cast<DotShorthandConstructorInvocation>(expression)) {
            arguments = n->argumentList();
        }
        return arguments && canSplit(arguments->arguments(), arguments->rightParenthesis());
    }

    // ---- Strings --------------------------------------------------------------------------

    /// `soft`: a whole string literal, which may hang past the page width.
    void writeStringLiteral(const Token *string, bool soft = false)
    {
        writePrecedingCommentsAndNewlines(string);
        const QStringView text = lexeme(string);
        // Split at "\r\n", "\r" or "\n".
        std::vector<QStringView> lines;
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                lines.push_back(text.mid(start, i - start));
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                    ++i;
                }
                start = i + 1;
            }
        }
        lines.push_back(text.mid(start));
        int offset = string->offset;
        if (lines.size() > 1) {
            writeStringFirstLine(lines.front(), string, offset, soft);
        } else {
            writeText(lines.front(), string, offset, true, soft);
        }
        offset += int(lines.front().size());
        for (std::size_t i = 1; i < lines.size(); ++i) {
            builder->writeNewline(false, true, true);
            ++offset;
            writeText(lines[i], string, offset, false, soft);
            offset += int(lines[i].size());
        }
    }

    void writeStringFirstLine(QStringView line, const Token *string, int offset, bool soft)
    {
        const int quoteStart = line.startsWith(u'r') ? 1 : 0;
        const int quoteEnd = quoteStart + 3;
        int backslashCount = 0;
        if (line.size() > quoteEnd && (line.mid(quoteStart).startsWith(u"'''") ||
                                       line.mid(quoteStart).startsWith(u"\"\"\""))) {
            int cursor = quoteEnd;
            do {
                QChar c = line[cursor];
                if (c == u'\\') {
                    cursor += 1;
                    ++backslashCount;
                    if (cursor >= line.size()) {
                        break;
                    }
                    c = line[cursor];
                }
                if (c != u' ' && c != u'\t') {
                    break;
                }
                ++cursor;
            } while (cursor < line.size());
            if (cursor == line.size()) {
                QString firstLine = line.left(quoteEnd).toString();
                if (backslashCount > 0) {
                    firstLine += u'\\';
                    while (--backslashCount > 0) {
                        firstLine += QStringLiteral(" \\");
                    }
                }
                writeText(firstLine, string, offset, true, soft);
                return;
            }
        }
        writeText(line, string, offset, true, soft);
    }

    // ---- Argument lists -------------------------------------------------------------------

    struct ArgumentSublist
    {
        std::vector<const Expression *> all;
        std::vector<const Expression *> positional;
        std::vector<const Expression *> named;
        std::unordered_map<const Expression *, const Token *> blocks;
        int leadingBlocks = 0;
        int trailingBlocks = 0;
        Rule *blockRule = nullptr;
        Chunk *previousSplit = nullptr;
    };

    struct ArgumentLayout
    {
        std::vector<const Expression *> all;
        ArgumentSublist before;
        std::vector<const Expression *> functions;
        bool hasFunctions = false;
        ArgumentSublist after;
        bool hasBlockArguments() const { return !before.blocks.empty() || hasFunctions; }
    };

    const Token *argumentBlockToken(const Expression *argument) const
    {
        const Expression *expression = argumentExpression(argument);
        if (const auto *list = dyn_cast<ListLiteral>(expression)) {
            return list->leftBracket();
        }
        if (const auto *record = dyn_cast<RecordLiteral>(expression)) {
            return record->leftParenthesis();
        }
        if (const auto *set = dyn_cast<SetOrMapLiteral>(expression)) {
            return set->leftBracket();
        }
        if ((isa<SimpleStringLiteral>(expression) || isa<StringInterpolation>(expression)) &&
            isMultilineString(expression)) {
            return expression->beginToken();
        }
        return nullptr;
    }

    ArgumentSublist makeSublist(const std::vector<const Expression *> &all,
                                const std::vector<const Expression *> &arguments) const
    {
        ArgumentSublist sub;
        sub.all = all;
        bool inNamed = false;
        bool mixed = false;
        for (const Expression *argument : arguments) {
            if (isa<NamedExpression>(argument)) {
                inNamed = true;
            } else if (inNamed) {
                mixed = true;
            }
        }
        if (mixed) {
            sub.named = arguments;
        } else {
            for (const Expression *argument : arguments) {
                if (isa<NamedExpression>(argument)) {
                    sub.named.push_back(argument);
                } else {
                    sub.positional.push_back(argument);
                }
            }
        }
        for (const Expression *argument : arguments) {
            if (const Token *bracket = argumentBlockToken(argument)) {
                sub.blocks[argument] = bracket;
            }
        }
        for (const Expression *argument : arguments) {
            if (!sub.blocks.count(argument)) {
                break;
            }
            ++sub.leadingBlocks;
        }
        if (sub.leadingBlocks != int(arguments.size())) {
            for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
                if (!sub.blocks.count(*it)) {
                    break;
                }
                ++sub.trailingBlocks;
            }
        }
        if (sub.leadingBlocks != int(sub.blocks.size())) {
            sub.leadingBlocks = 0;
        }
        if (sub.trailingBlocks != int(sub.blocks.size())) {
            sub.trailingBlocks = 0;
        }
        if (sub.leadingBlocks == 0 && sub.trailingBlocks == 0) {
            sub.blocks.clear();
        }
        return sub;
    }

    static bool isValidWrappingTarget(const Expression *expression)
    {
        if (!expression) {
            return true;
        }
        while (const auto *access = dyn_cast<PropertyAccess>(expression)) {
            expression = access->target();
        }
        return isa<PrefixedIdentifier>(expression) || isa<SimpleIdentifier>(expression);
    }

    bool isBlockFunction(const Expression *argument) const
    {
        const Expression *expression = argumentExpression(argument);
        if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
            if (!isValidWrappingTarget(invocation->target())) {
                return false;
            }
            const auto arguments = invocation->argumentList()->arguments();
            return arguments.size() == 1 && isBlockFunction(arguments[0]);
        }
        if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
            const auto arguments = creation->argumentList()->arguments();
            return arguments.size() == 1 && isBlockFunction(arguments[0]);
        }
        if (const auto *call = dyn_cast<FunctionExpressionInvocation>(expression)) {
            if (!call->argumentList()->arguments().empty()) {
                return false;
            }
            expression = call->function();
        }
        while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
            expression = parenthesized->expression();
        }
        const auto *function = dyn_cast<FunctionExpression>(expression);
        if (!function) {
            return false;
        }
        const auto *body = dyn_cast<BlockFunctionBody>(function->body());
        if (!body) {
            return false;
        }
        return !body->block()->statements().empty() || hasComments(body->block()->rightBracket());
    }

    ArgumentLayout layoutArguments(const std::vector<const Expression *> &arguments) const
    {
        ArgumentLayout layout;
        layout.all = arguments;
        // The one contiguous run of block function arguments, if there is such a run.
        int functionsStart = -1;
        int functionsEnd = -1;
        bool valid = true;
        for (int i = 0; i < int(arguments.size()); ++i) {
            if (!isBlockFunction(arguments[i])) {
                continue;
            }
            if (functionsStart < 0) {
                functionsStart = i;
            }
            if (functionsEnd != -1 && functionsEnd != i) {
                valid = false;
                break;
            }
            functionsEnd = i + 1;
        }
        auto allNamed = [](auto begin, auto end) {
            return std::all_of(begin, end,
                               [](const Expression *a) { return isa<NamedExpression>(a); });
        };
        if (valid && functionsStart >= 0) {
            if (allNamed(arguments.begin(), arguments.end()) &&
                (functionsStart > 0 || functionsEnd < int(arguments.size()))) {
                valid = false;
            }
        }
        if (valid && functionsStart >= 0 &&
            allNamed(arguments.begin() + functionsStart, arguments.begin() + functionsEnd)) {
            auto isNamedArrow = [](const Expression *a) {
                const auto *named = dyn_cast<NamedExpression>(a);
                if (!named) {
                    return false;
                }
                const auto *function = dyn_cast<FunctionExpression>(named->expression());
                return function && isa<ExpressionFunctionBody>(function->body());
            };
            for (int i = 0; i < functionsStart; ++i) {
                if (isNamedArrow(arguments[i])) {
                    valid = false;
                }
            }
            for (int i = functionsEnd; i < int(arguments.size()); ++i) {
                if (isNamedArrow(arguments[i])) {
                    valid = false;
                }
            }
        }
        if (!valid || functionsStart < 0) {
            layout.before = makeSublist(arguments, arguments);
            return layout;
        }
        layout.hasFunctions = true;
        layout.before = makeSublist(
            arguments,
            std::vector<const Expression *>(arguments.begin(), arguments.begin() + functionsStart));
        layout.functions.assign(arguments.begin() + functionsStart,
                                arguments.begin() + functionsEnd);
        layout.after =
            makeSublist(arguments, std::vector<const Expression *>(arguments.begin() + functionsEnd,
                                                                   arguments.end()));
        return layout;
    }

    void visitArguments(const Token *leftParenthesis, const Token *rightParenthesis,
                        const std::vector<const Node *> &nodes)
    {
        std::vector<const Expression *> arguments;
        for (const Node *node : nodes) {
            arguments.push_back(cast<Expression>(node));
        }
        ArgumentLayout layout = layoutArguments(arguments);
        const bool isSingle = arguments.size() == 1 && !isa<NamedExpression>(arguments[0]);
        if (isSingle) {
            builder->startSpan();
        }
        builder->startSpan();
        token(leftParenthesis);
        visitSublist(layout.before);
        builder->endSpan();
        if (layout.hasFunctions) {
            if (layout.functions.front() == arguments.front()) {
                soloZeroSplit();
            } else {
                soloSplit();
            }
            for (const Expression *argument : layout.functions) {
                if (argument != layout.functions.front()) {
                    space();
                }
                visit(argument);
                const Token *comma = commaAfter(argument);
                if (comma && tall() && argument == arguments.back()) {
                    // The tall style drops a trailing comma after a block-like argument.
                    writePrecedingCommentsAndNewlines(comma);
                    m_lastToken = comma;
                    m_skipped.insert(comma);
                } else if (comma) {
                    token(comma);
                }
            }
            builder->startSpan();
            visitSublist(layout.after);
            builder->endSpan();
        }
        token(rightParenthesis);
        if (isSingle) {
            builder->endSpan();
        }
    }

    void visitSublist(ArgumentSublist &sub)
    {
        if (!sub.blocks.empty()) {
            sub.blockRule = m_arena.rule<Rule>(cost::SplitBlocks);
        }
        PositionalRule *positionalRule = nullptr;
        if (!sub.positional.empty()) {
            const int leading = std::min(sub.leadingBlocks, int(sub.positional.size()));
            const int trailing = std::max(sub.trailingBlocks - int(sub.named.size()), 0);
            positionalRule = m_arena.rule<PositionalRule>(sub.blockRule, int(sub.positional.size()),
                                                          leading, trailing);
            visitSublistArguments(sub, sub.positional, positionalRule, true);
        }
        if (!sub.named.empty()) {
            const int leading = std::max(sub.leadingBlocks - int(sub.positional.size()), 0);
            const int trailing = std::min(sub.trailingBlocks, int(sub.named.size()));
            auto *namedRule = m_arena.rule<NamedRule>(sub.blockRule, leading, trailing);
            if (positionalRule) {
                positionalRule->addNamedArgsConstraints(namedRule);
            }
            visitSublistArguments(sub, sub.named, namedRule, false);
        }
    }

    void visitSublistArguments(ArgumentSublist &sub,
                               const std::vector<const Expression *> &arguments, ArgumentRule *rule,
                               bool positional)
    {
        builder->startRule(rule);
        sub.previousSplit = builder->split(true, arguments.front() != sub.all.front());
        rule->beforeArgument(sub.previousSplit);
        if (positional) {
            builder->startSpan(cost::PositionalArguments);
        }
        for (const Expression *argument : arguments) {
            visitSublistArgument(sub, rule, argument);
            if (argument != arguments.back()) {
                sub.previousSplit = split();
                rule->beforeArgument(sub.previousSplit);
            }
        }
        if (positional) {
            builder->endSpan();
        }
        builder->endRule();
    }

    void visitSublistArgument(ArgumentSublist &sub, ArgumentRule *rule, const Expression *argument)
    {
        auto block = sub.blocks.find(argument);
        const bool isBlock = block != sub.blocks.end();
        const bool nestBlockArguments = sub.all.size() > 1 || isa<RecordLiteral>(sub.all.front());
        if (isBlock) {
            rule->disableSplitOnInnerRules();
            beforeBlock(block->second, sub.blockRule, sub.previousSplit);
        } else if (nestBlockArguments) {
            builder->startBlockArgumentNesting();
        } else if (!isa<NamedExpression>(argument)) {
            rule->disableSplitOnInnerRules();
        }
        if (const auto *named = dyn_cast<NamedExpression>(argument)) {
            visitNamedNode(named->name()->label()->beginToken(), named->name()->colon(),
                           named->expression(), rule);
        } else {
            visit(argument);
        }
        if (isBlock) {
            rule->enableSplitOnInnerRules();
        } else if (nestBlockArguments) {
            builder->endBlockArgumentNesting();
        } else if (!isa<NamedExpression>(argument)) {
            rule->enableSplitOnInnerRules();
        }
        if (hasCommaAfter(argument)) {
            token(nextToken(argument->endToken()));
        }
    }

    // ---- Call chains ----------------------------------------------------------------------

    struct Selector
    {
        const Node *node = nullptr; // MethodInvocation, PrefixedIdentifier or PropertyAccess
        std::vector<const Expression *> postfixes;
        bool isProperty() const { return !isa<MethodInvocation>(node); }
    };

    struct CallChain
    {
        const Expression *target = nullptr;
        std::vector<Selector> properties;
        std::vector<Selector> calls;
        std::vector<Selector> blockCalls;
        bool hasBlockCalls = false;
        std::optional<Selector> hangingCall;
        bool ruleEnabled = false;
        bool spanEnded = false;
        /// The target may split without the chain (tall style).
        bool targetSplitsAlone = false;
        /// The chunks of the target, whose blocks indent with the chain when it splits (tall
        /// style).
        std::size_t targetBegin = 0;
        std::size_t targetEnd = 0;
        bool targetIndented = false;
        /// The whole chain, and the rule of its splits before the calls, once started.
        const Expression *root = nullptr;
        Rule *rule = nullptr;
        PositionalRule *propertyRule = nullptr;
        /// The tall style's properties after the target: all on the target's line or each on
        /// its own; when they split, so do the calls after them.
        Rule *tallPropertyRule = nullptr;
    };

    const Expression *unwrapTarget(const Expression *node, std::vector<Selector> &calls) const
    {
        if (looksLikeStaticCall(node)) {
            return node;
        }
        if (const auto *m = dyn_cast<MethodInvocation>(node); m && m->target()) {
            return unwrapSelector(m->target(), m, calls);
        }
        if (const auto *p = dyn_cast<PropertyAccess>(node); p && p->target()) {
            return unwrapSelector(p->target(), p, calls);
        }
        if (const auto *p = dyn_cast<PrefixedIdentifier>(node)) {
            return unwrapSelector(p->prefix(), p, calls);
        }
        if (const auto *i = dyn_cast<IndexExpression>(node); i && i->target()) {
            return unwrapPostfix(node, i->target(), calls);
        }
        if (const auto *f = dyn_cast<FunctionExpressionInvocation>(node)) {
            return unwrapPostfix(node, f->function(), calls);
        }
        if (const auto *p = dyn_cast<PostfixExpression>(node);
            p && p->operator_()->is(TokenKind::Bang)) {
            return unwrapPostfix(node, p->operand(), calls);
        }
        return node;
    }

    const Expression *unwrapPostfix(const Expression *node, const Expression *target,
                                    std::vector<Selector> &calls) const
    {
        target = unwrapTarget(target, calls);
        if (calls.empty()) {
            return node;
        }
        calls.back().postfixes.push_back(node);
        return target;
    }

    const Expression *unwrapSelector(const Expression *target, const Node *selector,
                                     std::vector<Selector> &calls) const
    {
        target = unwrapTarget(target, calls);
        calls.push_back(Selector{selector, {}});
        return target;
    }

    bool isBlockCall(const Selector &selector) const
    {
        const auto *invocation = dyn_cast<MethodInvocation>(selector.node);
        if (!invocation) {
            return false;
        }
        const auto arguments = invocation->argumentList()->arguments();
        return layoutArguments(std::vector<const Expression *>(arguments.begin(), arguments.end()))
            .hasBlockArguments();
    }

    void visitCallChain(const Expression *node)
    {
        CallChain chain;
        chain.root = node;
        std::vector<Selector> calls;
        chain.target = unwrapTarget(node, calls);
        const Expression *unwrapped = chain.target;
        if (const auto *postfix = dyn_cast<PostfixExpression>(unwrapped);
            postfix && postfix->operator_()->is(TokenKind::Bang)) {
            unwrapped = postfix->operand();
        }
        std::size_t propertyCount = 0;
        // The tall style keeps the properties right after any target together.
        if (tall() || isa<SimpleIdentifier>(unwrapped)) {
            while (propertyCount < calls.size() && calls[propertyCount].isProperty()) {
                ++propertyCount;
            }
        }
        chain.properties.assign(calls.begin(), calls.begin() + propertyCount);
        calls.erase(calls.begin(), calls.begin() + propertyCount);

        if (tall()) {
            chooseTallBlockCall(chain, calls);
            writeCallChain(chain);
            return;
        }
        std::vector<std::size_t> blockIndexes;
        std::optional<std::size_t> hangingIndex;
        bool inBlockCalls = false;
        bool blockCallsValid = false;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (isBlockCall(calls[i])) {
                inBlockCalls = true;
                blockCallsValid = true;
                blockIndexes.push_back(i);
            } else if (inBlockCalls) {
                if (i == calls.size() - 1) {
                    hangingIndex = i;
                    break;
                }
                blockCallsValid = false;
                blockIndexes.clear();
                break;
            }
        }
        std::vector<Selector> remaining;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const bool isBlock =
                blockCallsValid &&
                std::find(blockIndexes.begin(), blockIndexes.end(), i) != blockIndexes.end();
            if (isBlock) {
                chain.blockCalls.push_back(calls[i]);
            } else if (blockCallsValid && hangingIndex && *hangingIndex == i) {
                chain.hangingCall = calls[i];
            } else {
                remaining.push_back(calls[i]);
            }
        }
        chain.hasBlockCalls = blockCallsValid;
        chain.calls = std::move(remaining);
        writeCallChain(chain);
    }

    /// A call whose arguments can split.
    bool callCanSplit(const Selector &selector) const
    {
        const auto *invocation = dyn_cast<MethodInvocation>(selector.node);
        return invocation && canSplit(invocation->argumentList()->arguments(),
                                      invocation->argumentList()->rightParenthesis());
    }

    /// A call with a block argument (a function literal with a block body, or a collection).
    bool isTallBlockCall(const Selector &selector) const
    {
        const auto *invocation = dyn_cast<MethodInvocation>(selector.node);
        return invocation && blockArgumentIndex(invocation->argumentList()->arguments()) >= 0;
    }

    /// The tall style's one call of a chain whose arguments may split while the chain stays on
    /// one line: the last call, when it has a block argument or no call before it can split;
    /// or the call before a last one that cannot split, when it has a block argument:
    ///
    ///     things.map((element) {
    ///       return element;
    ///     }).toList();
    void chooseTallBlockCall(CallChain &chain, std::vector<Selector> &calls) const
    {
        chain.calls = std::move(calls);
        if (chain.calls.empty()) {
            return;
        }
        std::size_t last = chain.calls.size() - 1;
        std::size_t leadingUnsplittable = 0;
        while (leadingUnsplittable < chain.calls.size() &&
               !callCanSplit(chain.calls[leadingUnsplittable])) {
            ++leadingUnsplittable;
        }
        if (!callCanSplit(chain.calls[last]) && last > 0 &&
            isTallBlockCall(chain.calls[last - 1])) {
            --last;
        }
        const bool block = (leadingUnsplittable == last && callCanSplit(chain.calls[last])) ||
                           isTallBlockCall(chain.calls[last]);
        // A lone call is written as a plain last call, whose arguments split the same way.
        if (!block || (last == 0 && chain.calls.size() == 1)) {
            return;
        }
        chain.hasBlockCalls = true;
        chain.blockCalls.push_back(chain.calls[last]);
        if (last + 1 < chain.calls.size()) {
            chain.hangingCall = chain.calls[last + 1];
        }
        chain.calls.resize(last);
    }

    bool forcesSplit(const Expression *expression) const
    {
        while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
            expression = parenthesized->expression();
        }
        if (isCollectionLiteral(expression)) {
            return false;
        }
        if (const auto *function = dyn_cast<FunctionExpression>(expression)) {
            const auto *body = dyn_cast<BlockFunctionBody>(function->body());
            if (!body) {
                return false;
            }
            return body->block()->statements().empty();
        }
        const ArgumentList *arguments = argumentListOf(expression);
        if (!arguments) {
            return true;
        }
        if (arguments->arguments().empty()) {
            return true;
        }
        const Expression *last = arguments->arguments().last();
        if (hasCommaAfter(last)) {
            return false;
        }
        return forcesSplit(argumentExpression(last));
    }

    /// Whether a call or collection that is a chain's target may split in the tall style while
    /// the chain stays on its closing line:
    ///
    ///     function(
    ///       argument,
    ///     ).method();
    ///
    /// From 3.13 a target with one argument or element rather keeps together.
    bool tallTargetSplitsAlone(const Expression *target) const
    {
        if (!tall()) {
            return false;
        }
        // Up to 3.7 the target's kind is judged before a call, index or `!` after it.
        if (!versionAtLeast(3, 8)) {
            while (true) {
                if (const auto *call = dyn_cast<FunctionExpressionInvocation>(target)) {
                    target = call->function();
                } else if (const auto *index = dyn_cast<IndexExpression>(target);
                           index && index->target()) {
                    target = index->target();
                } else if (const auto *bang = dyn_cast<PostfixExpression>(target);
                           bang && bang->operator_()->is(TokenKind::Bang)) {
                    target = bang->operand();
                } else {
                    break;
                }
            }
        }
        if (!canBlockSplit(target, true)) {
            return false;
        }
        return !(versionAtLeast(3, 13) && hasSingleElement(target));
    }

    /// A call with one argument, or a collection or record with one element, looking through
    /// parentheses, `await` and postfix operators.
    static bool hasSingleElement(const Expression *expression)
    {
        while (true) {
            if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
                expression = parenthesized->expression();
            } else if (const auto *await = dyn_cast<AwaitExpression>(expression)) {
                expression = await->expression();
            } else if (const auto *postfix = dyn_cast<PostfixExpression>(expression)) {
                expression = postfix->operand();
            } else {
                break;
            }
        }
        if (const ArgumentList *arguments = argumentListOf(expression)) {
            return arguments->arguments().size() == 1;
        }
        if (const auto *list = dyn_cast<ListLiteral>(expression)) {
            return list->elements().size() == 1;
        }
        if (const auto *set = dyn_cast<SetOrMapLiteral>(expression)) {
            return set->elements().size() == 1;
        }
        if (const auto *record = dyn_cast<RecordLiteral>(expression)) {
            return record->fields().size() == 1;
        }
        return false;
    }

    /// The cost of splitting a chain before its dots: a target that splits alone is split
    /// first, so the chain costs one more than the target's own split (a call's span included).
    int chainSplitCost(const CallChain &chain) const
    {
        if (!chain.targetSplitsAlone) {
            return cost::Normal;
        }
        // Parentheses, `await` and `!` around a call leave its span.
        const Expression *target = chain.target;
        while (true) {
            if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(target)) {
                target = parenthesized->expression();
            } else if (const auto *await = dyn_cast<AwaitExpression>(target)) {
                target = await->expression();
            } else if (const auto *bang = dyn_cast<PostfixExpression>(target);
                       bang && bang->operator_()->is(TokenKind::Bang)) {
                target = bang->operand();
            } else {
                break;
            }
        }
        return cost::Normal + (argumentListOf(target) ? 2 : 1);
    }

    void chainEnableRule(CallChain &chain, bool lazy = false)
    {
        if (chain.ruleEnabled) {
            return;
        }
        // A target that splits alone is split before the chain is: the chain's rule costs one
        // more than the target's split (a call's own span included).
        Rule *rule = m_arena.rule<Rule>(chainSplitCost(chain));
        chain.rule = rule;
        if (chain.propertyRule) {
            chain.propertyRule->addNamedArgsConstraints(rule);
        }
        if (chain.tallPropertyRule) {
            chain.tallPropertyRule->constrainWhenSplit(rule);
        }
        if (lazy) {
            builder->startLazyRule(rule);
        } else {
            builder->startRule(rule);
        }
        chain.ruleEnabled = true;
    }

    void chainDisableRule(CallChain &chain)
    {
        if (!chain.ruleEnabled) {
            return;
        }
        builder->endRule();
        chain.ruleEnabled = false;
    }

    void chainEndSpan(CallChain &chain)
    {
        if (chain.spanEnded) {
            return;
        }
        builder->endSpan();
        chain.spanEnded = true;
    }

    void writeCallChain(CallChain &chain)
    {
        builder->nestExpression();
        builder->startSpan();
        chain.targetSplitsAlone = tallTargetSplitsAlone(chain.target);
        const bool splitOnTarget = !chain.targetSplitsAlone && forcesSplit(chain.target);
        if (tall() && !chain.properties.empty()) {
            writeTallCallChain(chain, splitOnTarget);
            return;
        }
        if (splitOnTarget) {
            if (chain.properties.size() > 1) {
                chain.propertyRule =
                    m_arena.rule<PositionalRule>(nullptr, int(chain.properties.size()), 0, 0);
                builder->startLazyRule(chain.propertyRule);
            } else {
                chainEnableRule(chain, true);
            }
        }
        visitChainTarget(chain);
        if (chain.properties.size() == 1) {
            soloZeroSplit();
            writeSelector(chain, chain.properties.front());
        } else if (chain.properties.size() > 1) {
            if (!splitOnTarget) {
                chain.propertyRule =
                    m_arena.rule<PositionalRule>(nullptr, int(chain.properties.size()), 0, 0);
                builder->startRule(chain.propertyRule);
            }
            for (const Selector &property : chain.properties) {
                chain.propertyRule->beforeArgument(zeroSplit());
                writeSelector(chain, property);
            }
            builder->endRule();
        }
        writeChainCalls(chain);
    }

    /// The calls of a chain after its target and properties, its block calls and hanging call,
    /// and the end of the chain's rules, span and nesting: the same in both styles.
    void writeChainCalls(CallChain &chain)
    {
        // The tall style indents a lone call's blocks with the chain too, except in a
        // conditional's branch, whose blocks indent from the branch's line.
        const bool inBranch = !m_branchBuilders.empty() && m_branchBuilders.back() == builder;
        const bool blockNesting =
            chain.calls.size() > 1 || (tall() && !chain.calls.empty() && !inBranch);
        if (blockNesting) {
            builder->startBlockArgumentNesting();
        }
        for (const Selector &call : chain.calls) {
            chainEnableRule(chain);
            indentTargetBlocks(chain, zeroSplit());
            writeSelector(chain, call);
        }
        if (blockNesting) {
            builder->endBlockArgumentNesting();
        }
        // From 3.8 a target call whose type arguments split is no block: the chain splits.
        if (tall() && versionAtLeast(3, 8) && chain.rule && !chain.calls.empty()) {
            const auto *call = dyn_cast<MethodInvocation>(chain.target);
            const TypeArgumentList *typeArguments = call ? call->typeArguments() : nullptr;
            const auto rule = typeArguments ? m_blockRules.find(typeArguments->leftBracket())
                                            : m_blockRules.end();
            if (rule != m_blockRules.end()) {
                rule->second->constrainWhenSplit(chain.rule);
            }
        }
        if (chain.hasBlockCalls) {
            chainEnableRule(chain);
            indentTargetBlocks(chain, zeroSplit());
            chainDisableRule(chain);
            Rule *blockCallRule = chain.rule;
            for (const Selector &blockCall : chain.blockCalls) {
                writeSelector(chain, blockCall);
            }
            if (chain.hangingCall) {
                // In the tall style a chain split before its block call puts the call after
                // it on its own line too.
                if (tall() && blockCallRule) {
                    builder->startRule(blockCallRule);
                    zeroSplit();
                    builder->endRule();
                }
                writeSelector(chain, *chain.hangingCall);
            }
        }
        // A line comment between the chain and its statement's `;` ends a line inside the
        // chain, which splits before its calls (tall style):
        //
        //     target.property
        //         .method() // comment
        //         ;
        if (const Token *next = nextToken(chain.root->endToken());
            tall() && chain.rule && next && next->is(TokenKind::Semicolon) &&
            hasLineCommentBefore(next) && !m_suppressed.count(next)) {
            chain.rule->harden();
            writePrecedingCommentsAndNewlines(next);
            m_suppressed.insert(next);
            builder->write(u"");
        }
        chainDisableRule(chain);
        chainEndSpan(chain);
        builder->unnest();
    }

    void visitChainTarget(CallChain &chain)
    {
        chain.targetBegin = builder->chunks().size();
        visit(chain.target);
        chain.targetEnd = builder->chunks().size();
    }

    /// In the tall style, when a chain splits before its first dot, the blocks of its target
    /// indent with the chain:
    ///
    ///     function(
    ///           argument,
    ///         )
    ///         .method()
    ///         .another();
    void indentTargetBlocks(CallChain &chain, Chunk *split)
    {
        if (!tall() || std::exchange(chain.targetIndented, true) || split->isDummy) {
            return;
        }
        const auto &chunks = builder->chunks();
        // Blocks nested inside the chain's own nesting indent with it already.
        auto insideChain = [split](const NestingLevel *nesting) {
            for (; nesting; nesting = nesting->parent) {
                if (nesting == split->nesting) {
                    return true;
                }
            }
            return false;
        };
        for (std::size_t i = chain.targetBegin; i < chain.targetEnd && i < chunks.size(); ++i) {
            if (chunks[i]->isBlock && !chunks[i]->argument && !insideChain(chunks[i]->nesting)) {
                chunks[i]->argument = split;
            }
        }
    }

    /// The tall style's chain with properties after its target: unsplit; the properties on the
    /// target's line and every call on its own; or every property and call on its own line.
    void writeTallCallChain(CallChain &chain, bool splitOnTarget)
    {
        // From 3.8 a chain of properties alone rather moves to the next line than splits.
        const bool onlyProperties = chain.calls.empty() && !chain.hasBlockCalls;
        chain.tallPropertyRule = m_arena.rule<Rule>(
            std::max(chainSplitCost(chain),
                     onlyProperties && versionAtLeast(3, 8) ? cost::Normal + 1 : cost::Normal));
        if (splitOnTarget) {
            builder->startLazyRule(chain.tallPropertyRule);
        }
        visitChainTarget(chain);
        if (!splitOnTarget) {
            builder->startRule(chain.tallPropertyRule);
        }
        for (const Selector &property : chain.properties) {
            indentTargetBlocks(chain, zeroSplit());
            writeSelector(chain, property);
        }
        builder->endRule();
        writeChainCalls(chain);
    }

    void writeSelector(CallChain &chain, const Selector &selector)
    {
        if (const auto *invocation = dyn_cast<MethodInvocation>(selector.node)) {
            token(invocation->operator_());
            token(invocation->methodName()->token());
            // Before the arguments of the last call the chain's rule ends, so that a block
            // argument does not force the chain to split.
            // (In the tall style only a lone call; the block call was chosen before.)
            if (!chain.hasBlockCalls && !chain.calls.empty() &&
                chain.calls.back().node == selector.node && (!tall() || chain.calls.size() == 1)) {
                chainDisableRule(chain);
            }
            if (chain.properties.empty() && chain.calls.size() == 1 && !chain.hasBlockCalls &&
                isa<SimpleIdentifier>(chain.target)) {
                chainEndSpan(chain);
            }
            // A lone call after a target that may split alone rather leaves its arguments
            // whole, the chain staying unsplit: `Tween(\n  begin: 0,\n).animate(c)`.
            const bool dearArguments = tall() && chain.targetSplitsAlone &&
                                       chain.properties.empty() && chain.calls.size() == 1 &&
                                       !chain.hasBlockCalls;
            if (dearArguments) {
                builder->startSpan(cost::Normal + 1);
            }
            builder->nestExpression();
            visit(invocation->typeArguments());
            visitArgumentList(*invocation->argumentList(), false);
            builder->unnest();
            if (dearArguments) {
                builder->endSpan();
            }
        } else if (const auto *prefixed = dyn_cast<PrefixedIdentifier>(selector.node)) {
            token(prefixed->period());
            visit(prefixed->identifier());
        } else if (const auto *access = dyn_cast<PropertyAccess>(selector.node)) {
            token(access->operator_());
            visit(access->propertyName());
        }
        builder->nestExpression();
        for (const Expression *postfix : selector.postfixes) {
            if (const auto *call = dyn_cast<FunctionExpressionInvocation>(postfix)) {
                if (!tall()) {
                    soloZeroSplit();
                }
                visit(call->typeArguments());
                visitArgumentList(*call->argumentList());
            } else if (const auto *index = dyn_cast<IndexExpression>(postfix)) {
                finishIndexExpression(*index);
            } else if (const auto *bang = dyn_cast<PostfixExpression>(postfix)) {
                token(bang->operator_());
            }
        }
        builder->unnest();
    }

private:
    ChunkArena m_arena;
    const SyntaxTree &m_tree;
    const Scan &m_scan;
    ShortStyleRequest m_request;
    ChunkBuilder m_rootBuilder;
    ChunkBuilder *builder;
    const Token *m_lastToken = nullptr;
    bool m_passedSelectionStart = false;
    bool m_passedSelectionEnd = false;
    int m_selectionEnd = -1;
    std::vector<bool> m_collectionSplits;
    /// The builders whose conditional expression is being written (tall style): blocks in its
    /// branches indent from the branch line.
    std::vector<ChunkBuilder *> m_branchBuilders;
    /// The rule of the tall-style parameter list written last (a constructor's initializers
    /// follow it).
    Rule *m_parameterListRule = nullptr;
    /// The rule of each tall-style parameter list written.
    std::unordered_map<const FormalParameterList *, Rule *> m_parameterListRules;
    /// The rule of the parameter list of the primary constructor just written (tall style),
    /// for the clauses after it.
    Rule *m_primaryParameterRule = nullptr;
    /// The named arguments of the argument lists being written (tall style from 3.8).
    std::vector<NamedArgumentCount> m_namedArgumentCounts;
    /// The next collection written is an argument list whose count is open.
    bool m_eagerCallPending = false;
    /// The next expression written is a cascade after `=` or `=>` that leaves the operator's
    /// line unsplit (tall style from 3.8).
    const Expression *m_headlineCascade = nullptr;
    /// The target of a chain or cascade, or the type arguments of a value, after `=` or `=>`:
    /// a split inside splits at the operator too; and the end of its chunks once written
    /// (tall style from 3.8).
    const Node *m_headlineTarget = nullptr;
    std::size_t m_headlineTargetEnd = 0;
    /// The next function literal written follows `=` or `:` whose rule it ends before its body
    /// (tall style from 3.8).
    const FunctionExpression *m_operatorRuleFunction = nullptr;
    /// The next collection written is a tall-style argument list.
    bool m_argumentsPending = false;
    /// The next collection written splits whether or not it fits.
    bool m_forceCollectionSplitPending = false;
    /// The next collection written is a named argument's value.
    bool m_namedCollectionPending = false;
    std::unordered_map<const Token *, Rule *> m_blockRules;
    std::unordered_map<const Token *, Chunk *> m_blockPreviousChunks;
    std::unordered_set<const Token *> m_suppressed;
    /// The `;` of the enum being written when it goes (no members follow it).
    const Token *m_droppedSemicolon = nullptr;
    /// Tokens left out of the output, or moved before their own comments, whose comments were
    /// written.
    std::unordered_set<const Token *> m_skipped;
    /// The token whose first comment goes on the line of what precedes it.
    const Token *m_commentsJoinPreviousLine = nullptr;
    /// The token whose block comments it follows on their line, whatever lines the input had.
    const Token *m_codeJoinsComments = nullptr;
    /// The token whose comments start after a blank line.
    const Token *m_blankBeforeComments = nullptr;
    /// The token after a declaration's metadata, whose comments follow it without a blank line.
    const Token *m_noBlankBeforeComments = nullptr;
    /// Offsets of the input's tokens left out of the output.
    std::vector<int> m_droppedTokens;
    /// Inside an if-case pattern that is no block, blocks indent with the pattern.
    bool m_blocksMarkNesting = false;
    /// The split chunks before the `?` and `:` of conditionals whose branches indent.
    std::unordered_set<const Chunk *> m_branchOperatorChunks;
    /// The blocks in the condition of an assigned conditional (see `m_headlineConditional`).
    std::vector<Chunk *> m_conditionBlocks;
    /// A type test with a block-like operand written as an assigned value, and the rule of the
    /// split after the `=`.
    std::pair<const Node *, Rule *> m_blockTypeTestValue{nullptr, nullptr};
    /// A conditional written as an assigned value, and the rule of the split after the `=`.
    std::pair<const Node *, Rule *> m_headlineConditional{nullptr, nullptr};
    /// Rules of the code before an `=` or `:` whose splits split after it too.
    std::vector<Rule *> m_rulesForcingAssignSplit;
    /// A token inside an expression that may follow a multi-line block comment on its line.
    const Token *m_codeAfterMultilineComment = nullptr;
    /// The closing bracket of an empty block that splits, whose comments start lines.
    const Token *m_commentsOnOwnLines = nullptr;
    /// The body's bracket of an extension type, which a line comment after the last clause
    /// puts on a line indented like the clause's types.
    const Token *m_bracketAfterClauses = nullptr;
    /// A token inside an expression, whose comments keep no blank lines around them.
    const Token *m_noBlankLinesAroundComments = nullptr;
    /// A list element's first token, whose comments keep one blank line of the input before
    /// or between them, or else one after them.
    const Token *m_noBlankLineAfterComments = nullptr;
    /// Offsets of the "\n" characters of the text.
    std::vector<int> m_newlines;
};

std::optional<LayoutResult> formatShortStyle(const SyntaxTree &tree, const Node &node,
                                             const ShortStyleRequest &request)
{
    // The walk recurses along the tree in many places (visits, binary runs, call chains, block
    // chunks laid out by child writers); one check of the whole tree first bounds them all.
    if (nestsDeeperThan(&node, kMaxNestingDepth)) {
        return std::nullopt;
    }
    ShortVisitor visitor(tree, request);
    return visitor.run(node);
}

std::optional<LayoutResult> formatTallStyle(const SyntaxTree &tree, const Node &node,
                                            ShortStyleRequest request)
{
    request.tall = true;
    return formatShortStyle(tree, node, request);
}

} // namespace pavlune::dart::fmt
