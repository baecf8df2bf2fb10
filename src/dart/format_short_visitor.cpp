#include "dart/format_short_visitor.h"

#include "dart/ast_visitor.h"
#include "dart/char_class.h"
#include "dart/format_chunk_builder.h"
#include "dart/syntax_tree.h"

#include <algorithm>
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
    if (const auto *named = dyn_cast<NamedExpression>(argument))
        return named->expression();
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
    while (start < end && isTrimmableWhitespace(text[start].unicode()))
        ++start;
    while (end > start && isTrimmableWhitespace(text[end - 1].unicode()))
        --end;
    return text.mid(start, end - start).toString();
}

/// A parameter inside the `[...]` or `{...}` section.
bool isInOptionalSection(const FormalParameter *parameter)
{
    return parameter->isNamed() || parameter->isOptional();
}

bool looksLikeClassName(QStringView name)
{
    if (name == u"bool" || name == u"double" || name == u"int" || name == u"num")
        return true;
    if (name.isEmpty())
        return false;
    qsizetype start = 0;
    QChar first = name[start++];
    if (first == u'_') {
        if (name.size() == 1)
            return false;
        first = name[start++];
    }
    if (first < u'A' || first > u'Z')
        return false;
    for (qsizetype i = start; i < name.size(); ++i) {
        if (name[i] >= u'a' && name[i] <= u'z')
            return true;
    }
    return false;
}

bool looksLikeStaticCall(const Node *node)
{
    const auto *invocation = dyn_cast<MethodInvocation>(node);
    if (!invocation || !invocation->target())
        return false;
    const Expression *target = invocation->target();
    if (isa<SimpleIdentifier>(target) && looksLikeClassName(invocation->methodName()->name()))
        return true;
    if (const auto *prefixed = dyn_cast<PrefixedIdentifier>(target))
        target = prefixed->identifier();
    if (const auto *simple = dyn_cast<SimpleIdentifier>(target))
        return looksLikeClassName(simple->name());
    return false;
}

bool isMultilineString(const Node *node)
{
    if (const auto *simple = dyn_cast<SimpleStringLiteral>(node))
        return simple->isMultiline();
    if (const auto *interpolation = dyn_cast<StringInterpolation>(node)) {
        const Token *first = interpolation->beginToken();
        return first && first->has(Token::Triple);
    }
    return false;
}

const ArgumentList *argumentListOf(const Node *node)
{
    if (const auto *m = dyn_cast<MethodInvocation>(node))
        return m->argumentList();
    if (const auto *i = dyn_cast<InstanceCreationExpression>(node))
        return i->argumentList();
    if (const auto *f = dyn_cast<FunctionExpressionInvocation>(node))
        return f->argumentList();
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
            if (text[i] == u'\n')
                m_newlines.push_back(int(i));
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
        if (m_request.selectionStart >= 0) {
            if (result.selectionStart < 0)
                result.selectionStart = int(result.text.size());
            if (result.selectionEnd < 0)
                result.selectionEnd = int(result.text.size());
        }
        return result;
    }

    // ---- Tokens, comments and whitespace ------------------------------------------------

    const Token *nextToken(const Token *token) const
    {
        if (!token)
            return nullptr;
        const auto &tokens = m_scan.tokens;
        const int index = m_tree.tokenIndex(token);
        if (index >= 0)
            return index + 1 < int(tokens.size()) ? &tokens[index + 1] : nullptr;
        // A token made by the parser: the first scanned token at or after its end.
        auto it = std::lower_bound(tokens.begin(), tokens.end(), token->end(),
                                   [](const Token &t, int offset) { return t.offset < offset; });
        return it == tokens.end() ? nullptr : &*it;
    }

    const Token *previousToken(const Token *token) const
    {
        if (!token)
            return nullptr;
        const auto &tokens = m_scan.tokens;
        const int index = m_tree.tokenIndex(token);
        if (index >= 0)
            return index > 0 ? &tokens[index - 1] : nullptr;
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
    /// comments.
    void tallTrailingComma(const Node *last, bool keep = false)
    {
        const Token *comma = commaAfter(last);
        const auto writeComma = [&] {
            if (keep)
                builder->write(u",", true, true);
            else
                builder->writeDroppableComma();
        };
        // Line comments after the last element keep the comma before them, out of the comment.
        if (comma && comma->commentCount > 0) {
            if (hasLineCommentBefore(comma)) {
                writeComma();
                writePrecedingCommentsAndNewlines(comma);
                m_lastToken = comma;
                return;
            }
        }
        if (comma) {
            writePrecedingCommentsAndNewlines(comma);
            m_lastToken = comma;
        }
        // Block comments on the last element's line before the closing bracket go before the
        // comma too.
        const Token *closer = nextToken(comma ? comma : last->endToken());
        if (closer && closer->commentCount > 0 && !m_suppressed.count(closer)) {
            const int line = endLine(last->endToken());
            bool allInline = true;
            for (int i = 0; i < closer->commentCount && allInline; ++i) {
                const Comment &c = m_scan.comments[closer->firstComment + i];
                allInline = c.kind == CommentKind::Block && startLine(c.offset) == line &&
                          startLine(c.end()) == line;
            }
            if (allInline) {
                writePrecedingCommentsAndNewlines(closer);
                m_suppressed.insert(closer);
            }
        }
        writeComma();
    }
    bool hasComments(const Token *token) const { return token && token->commentCount > 0; }

    bool hasLineCommentBefore(const Token *token) const
    {
        if (!token)
            return false;
        for (int i = 0; i < token->commentCount; ++i) {
            const Comment &c = m_scan.comments[token->firstComment + i];
            if (c.kind == CommentKind::Line || c.kind == CommentKind::DocLine)
                return true;
        }
        return false;
    }

    const Token *commaAfter(const Node *node) const
    {
        const Token *next = nextToken(node->endToken());
        if (!next)
            return nullptr;
        if (next->is(TokenKind::Comma))
            return next;
        if (next->is(TokenKind::Question)) {
            const Token *after = nextToken(next);
            if (after && after->is(TokenKind::Comma))
                return after;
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
            if (hasLineCommentBefore(element->beginToken()))
                return true;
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
        if (!token)
            return;
        // `[]` is one token that stands for both brackets of an empty list.
        if (token == m_lastToken && token->is(TokenKind::Index))
            return;
        writePrecedingCommentsAndNewlines(token);
        writeText(lexeme(token), token);
    }
    /// A token that may hang past the page width with the string or comment before it (see
    /// `Chunk::softLength`).
    void softToken(const Token *token)
    {
        if (!token)
            return;
        writePrecedingCommentsAndNewlines(token);
        writeText(lexeme(token), token, -1, true, true);
    }
    void tokenThenSpace(const Token *t)
    {
        if (!t)
            return;
        token(t);
        space();
    }
    void spaceThenToken(const Token *t)
    {
        if (!t)
            return;
        space();
        token(t);
    }
    void modifier(const Token *t) { tokenThenSpace(t); }

    void space() { builder->writeSpace(); }
    void newline() { builder->writeNewline(); }
    void twoNewlines() { builder->writeNewline(true); }
    void splitOrNewline()
    {
        if (linesBeforeNextToken() > 0)
            builder->writeNewline(false, false, true);
        else
            split();
    }
    void splitOrTwoNewlines()
    {
        if (linesBeforeNextToken() > 1)
            twoNewlines();
        else
            split();
    }
    void oneOrTwoNewlines() { builder->writeNewline(linesBeforeNextToken() > 1); }

    int linesBeforeNextToken() const
    {
        const Token *previous = m_lastToken;
        const Token *next = nextToken(previous);
        if (!previous || !next)
            return 0;
        int start = next->offset;
        if (next->commentCount > 0)
            start = m_scan.comments[next->firstComment].offset;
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

    bool writePrecedingCommentsAndNewlines(const Token *token)
    {
        if (!token || token->commentCount == 0)
            return false;
        if (m_suppressed.count(token))
            return false;
        const Token *previous = previousToken(token);
        int previousLine = previous ? endLine(previous) : 1;
        const int tokenLine = startLine(token);
        if (previous && previous->is(TokenKind::ScriptTag))
            previousLine = tokenLine;

        std::vector<SourceComment> comments;
        for (int i = 0; i < token->commentCount; ++i) {
            const Comment &c = m_scan.comments[token->firstComment + i];
            const int commentLine = startLine(c.offset);
            if (i == 0 && !previous)
                previousLine = commentLine;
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
                if (i == 0)
                    comment.linesBefore = 2;
            }
            comment.type = CommentType::Block;
            if (lineDoc || (text.startsWith(u"/**") && text != u"/**/"))
                comment.type = CommentType::Doc;
            else if (c.kind == CommentKind::Line || c.kind == CommentKind::DocLine)
                comment.type = CommentType::Line;
            else if (commentLine == previousLine || commentLine == tokenLine)
                comment.type = CommentType::InlineBlock;

            const int length = int(comment.text.size());
            const int start = selectionStartWithin(c.offset, length);
            if (start >= 0)
                comment.selectionStart = start;
            const int end = selectionEndWithin(c.offset, length);
            if (end >= 0)
                comment.selectionEnd = end;
            comments.push_back(std::move(comment));
            previousLine = startLine(c.offset + c.length);
        }
        int linesAfter = tokenLine - previousLine;
        if (token == m_commentsOnOwnLines) {
            for (SourceComment &comment : comments)
                comment.linesBefore = std::max(comment.linesBefore, 1);
        }
        if (token == m_noBlankLinesAroundComments) {
            for (SourceComment &comment : comments)
                comment.linesBefore = std::min(comment.linesBefore, 1);
            linesAfter = std::min(linesAfter, 1);
        }
        const bool firstHasLines = comments.front().linesBefore > 0;
        if (token == m_noBlankLineAfterComments &&
            std::any_of(comments.begin(), comments.end(),
                        [](const SourceComment &c) { return c.linesBefore > 1; }))
            linesAfter = std::min(linesAfter, 1);
        builder->writeComments(comments, linesAfter, lexeme(token),
                               token == m_codeAfterMultilineComment);
        return firstHasLines;
    }

    void writeText(QStringView text, const Token *token, int offset = -1,
                   bool mergeEmptySplits = true, bool soft = false)
    {
        if (offset < 0)
            offset = token->offset;
        builder->write(text, mergeEmptySplits, soft);
        const int length = int(text.size());
        const int start = selectionStartWithin(offset, length);
        if (start >= 0)
            builder->startSelectionFromEnd(length - start);
        const int end = selectionEndWithin(offset, length);
        if (end >= 0)
            builder->endSelectionFromEnd(length - end);
        m_lastToken = token;
    }

    int selectionStartWithin(int offset, int length)
    {
        if (m_request.selectionStart < 0 || m_passedSelectionStart)
            return -1;
        int start = std::max(0, m_request.selectionStart - offset);
        if (start >= length)
            return -1;
        m_passedSelectionStart = true;
        return start;
    }

    int selectionEndWithin(int offset, int length)
    {
        if (m_request.selectionLength < 0 || m_passedSelectionEnd)
            return -1;
        int end = std::max(0, findSelectionEnd() - offset);
        if (end > length)
            return -1;
        if (end == length && findSelectionEnd() == m_request.selectionStart)
            return -1;
        m_passedSelectionEnd = true;
        return end;
    }

    int findSelectionEnd()
    {
        if (m_selectionEnd >= 0)
            return m_selectionEnd;
        const QString &text = m_scan.text;
        int end = m_request.selectionStart + m_request.selectionLength;
        if (end == int(text.size())) {
            m_selectionEnd = end;
            return end;
        }
        while (end > m_request.selectionStart) {
            const QChar c = text[end - 1];
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            --end;
        }
        m_selectionEnd = end;
        return end;
    }

    // ---- Generic walking ----------------------------------------------------------------

    void visit(const Node *node)
    {
        if (node)
            node->accept(*this);
    }
    void visit(const Node *node, const Callback &before, const Callback &after)
    {
        if (!node)
            return;
        if (before)
            before();
        node->accept(*this);
        if (after)
            after();
    }

    template <typename T>
    void visitNodes(const NodeList<T> &nodes, const Callback &between = {},
                    const Callback &after = {}, const Callback &before = {})
    {
        if (nodes.empty())
            return;
        if (before)
            before();
        bool first = true;
        for (const T *node : nodes) {
            if (!first && between)
                between();
            first = false;
            visit(node);
        }
        if (after)
            after();
    }

    template <typename T>
    void visitCommaSeparatedNodes(const NodeList<T> &nodes, const Callback &between = {})
    {
        bool first = true;
        for (const T *node : nodes) {
            if (!first) {
                if (between)
                    between();
                else
                    space();
            }
            first = false;
            visit(node);
            const Token *next = nextToken(node->endToken());
            if (next && next->is(TokenKind::Comma))
                token(next);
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
        if (!comma)
            return;
        writePrecedingCommentsAndNewlines(comma);
        builder->write(lexeme(comma), true, true);
        m_lastToken = comma;
    }

    void visitMetadata(const NodeList<Annotation> &metadata)
    {
        visitNodes(
            metadata, [this] { newline(); }, [this] { newline(); });
    }

    void visitDirectiveMetadata(const Directive &directive)
    {
        const auto *unit = dyn_cast<CompilationUnit>(directive.parent());
        const bool isFirst = unit && unit->directives().first() == &directive;
        visitNodes(
            directive.metadata(), [this] { newline(); },
            [this, isFirst] {
                if (isFirst)
                    oneOrTwoNewlines();
                else
                    newline();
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
            if (condition != &node && isa<StringLiteral>(condition))
                shouldNest = true;
            if (message && message != &node && isa<StringLiteral>(message))
                shouldNest = true;
        } else if (isa<VariableDeclaration>(parent)) {
            shouldNest = false;
        } else if (const auto *assignment = dyn_cast<AssignmentExpression>(parent)) {
            // The tall style does not indent them after any assignment's `=`.
            if (assignment->rightHandSide() == &node &&
                (tall() || isa<ExpressionStatement>(assignment->parent())))
                shouldNest = false;
        } else if (isa<NamedExpression>(parent) || isa<ExpressionFunctionBody>(parent)) {
            shouldNest = false;
        } else if (const auto *entry = dyn_cast<MapLiteralEntry>(parent);
                   tall() && entry && entry->value() == &node) {
            shouldNest = false;
        }
        builder->startSpan();
        builder->startRule();
        if (shouldNest)
            builder->nestExpression();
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
        if (shouldNest)
            builder->unnest();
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
        if (node.arguments())
            visitArgumentList(*node.arguments(), false);
        builder->unnest();
    }

    void visitArgumentList(const ArgumentList &node) override { visitArgumentList(node, true); }

    void visitArgumentList(const ArgumentList &node, bool nestExpression)
    {
        if (node.arguments().empty()) {
            // The tall style writes comments in empty parentheses like an empty block's.
            if (tall() && hasComments(node.rightParenthesis())) {
                visitBody(node.leftParenthesis(), {}, node.rightParenthesis());
                return;
            }
            token(node.leftParenthesis());
            if (hasComments(node.rightParenthesis()))
                soloZeroSplit();
            token(node.rightParenthesis());
            return;
        }
        // Inside a string interpolation nothing splits: the arguments stay inline.
        if (tall() && !builder->splitsPrevented()) {
            const bool counting = versionAtLeast(3, 8);
            if (counting)
                beginNamedArgumentCount(node);
            const int blockIndex = blockArgumentIndex(node.arguments());
            if (blockIndex >= 0 && !commaKeepsSplit(node.arguments().last())) {
                visitTallBlockArgumentList(node, blockIndex);
                // A list that may split around a block argument is never split eagerly.
                if (counting)
                    endNamedArgumentCount();
                return;
            }
            m_eagerCallPending = counting;
            visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.arguments()),
                                   node.rightParenthesis());
            return;
        }
        if (listHasCommaAfter(node.arguments())) {
            visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.arguments()),
                                   node.rightParenthesis());
            return;
        }
        if (nestExpression)
            builder->nestExpression();
        visitArguments(node.leftParenthesis(), node.rightParenthesis(),
                       nodeVector(node.arguments()));
        if (nestExpression)
            builder->unnest();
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
            isa<IntegerLiteral>(expression) || isa<DoubleLiteral>(expression))
            return true;
        if (const auto *prefix = dyn_cast<PrefixExpression>(expression))
            return prefix->operator_()->is(TokenKind::Minus) && isTrivialArgument(prefix->operand());
        return false;
    }

    void beginNamedArgumentCount(const ArgumentList &node)
    {
        NamedArgumentCount count;
        for (const Expression *argument : node.arguments()) {
            if (const auto *named = dyn_cast<NamedExpression>(argument);
                named && !isTrivialArgument(named->expression()))
                ++count.own;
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
        if (!m_namedArgumentCounts.empty())
            m_namedArgumentCounts.back().nested += count.own + count.nested;
        return count.own + count.nested > 2 && count.own > 0 && count.nested > 0;
    }

    /// How an argument may be block formatted in the tall style: a function literal with a
    /// non-empty block body, or a non-empty collection literal.
    enum class BlockFormat { None, Function, Collection };

    BlockFormat blockFormatOf(const Expression *expression) const
    {
        if (const auto *named = dyn_cast<NamedExpression>(expression))
            expression = named->expression();
        while (true) {
            if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression))
                expression = parenthesized->expression();
            else if (const auto *await = dyn_cast<AwaitExpression>(expression))
                expression = await->expression();
            else
                break;
        }
        if (const auto *invocation = dyn_cast<FunctionExpressionInvocation>(expression)) {
            const auto *function = dyn_cast<FunctionExpression>(invocation->function());
            if (function && blockFormatOf(function) == BlockFormat::Function)
                return BlockFormat::Function;
            return BlockFormat::None;
        }
        if (const auto *function = dyn_cast<FunctionExpression>(expression)) {
            const auto *body = dyn_cast<BlockFunctionBody>(function->body());
            if (body && canSplit(body->block()->statements(), body->block()->rightBracket()))
                return BlockFormat::Function;
            return BlockFormat::None;
        }
        if (const auto *list = dyn_cast<ListLiteral>(expression))
            return canSplit(list->elements(), list->rightBracket()) ? BlockFormat::Collection
                                                                   : BlockFormat::None;
        if (const auto *set = dyn_cast<SetOrMapLiteral>(expression))
            return canSplit(set->elements(), set->rightBracket()) ? BlockFormat::Collection
                                                                 : BlockFormat::None;
        if (const auto *record = dyn_cast<RecordLiteral>(expression))
            return canSplit(record->fields(), record->rightParenthesis())
                       ? BlockFormat::Collection
                       : BlockFormat::None;
        if (const auto *switchExpression = dyn_cast<SwitchExpression>(expression))
            return canSplit(switchExpression->cases(), switchExpression->rightBracket())
                       ? BlockFormat::Collection
                       : BlockFormat::None;
        if (isMultilineString(expression))
            return BlockFormat::Collection;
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
            candidate < int(arguments.size()) - 2)
            return -1;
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
        for (int i = 0; i < int(arguments.size()); ++i) {
            const Expression *argument = arguments[i];
            Chunk *before = builder->split(true, i != 0);
            const bool isBlock = i == blockIndex || (leadingStrings && i == 0);
            const std::size_t firstChunk = builder->chunks().size();
            if (isBlock)
                rule->disableSplitOnInnerRules();
            builder->startBlockArgumentNesting();
            visit(argument);
            builder->endBlockArgumentNesting();
            // The function's body indents from the list's first line, not the strings' last.
            if (leadingStrings && i == 1) {
                const auto &chunks = builder->chunks();
                for (std::size_t c = firstChunk - 1; c < chunks.size(); ++c) {
                    if (!chunks[c]->isBlock)
                        continue;
                    chunks[c]->indentUnlessSplit = before;
                    chunks[c]->extraIndent = -indent::Block;
                }
            }
            // The strings' lines already carry the argument list's indentation.
            if (leadingStrings && i == 0) {
                const auto &chunks = builder->chunks();
                for (std::size_t c = firstChunk; c < chunks.size(); ++c) {
                    chunks[c]->indentUnlessSplit = before;
                    chunks[c]->extraIndent = indent::Expression - indent::Block;
                }
            }
            if (isBlock)
                rule->enableSplitOnInnerRules();
            if (i + 1 < int(arguments.size())) {
                writeCommaAfter(argument);
            } else {
                tallTrailingComma(argument);
                commaChunk = builder->lastChunk();
            }
        }
        builder->unnest(true);
        Chunk *closing = builder->split(false, false);
        if (commaChunk && commaChunk->droppableCommaAt >= 0 && !closing->isDummy)
            commaChunk->commaSplit = closing;
        builder->endRule();
        token(node.rightParenthesis());
    }

    template <typename T> static std::vector<const Node *> nodeVector(const NodeList<T> &list)
    {
        return std::vector<const Node *>(list.begin(), list.end());
    }

    /// Up to 3.12 the tall style splits before `as`, `is` or `is!` whenever either operand
    /// splits, and blocks in the left operand indent with the expression.
    bool tallTypeTest(const Expression *expression, const Token *keyword, const Token *bang,
                      const TypeAnnotation *type)
    {
        if (!tall())
            return false;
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
    void typeTestWithBlockOperand(const Expression *expression, const Token *keyword,
                                  const Token *bang, const TypeAnnotation *type)
    {
        Rule *assignRule = nullptr;
        if (m_blockTypeTestValue.first == expression->parent())
            assignRule = std::exchange(m_blockTypeTestValue, {}).second;
        builder->startSpan();
        builder->nestExpression();
        visit(expression);
        Rule *operatorRule = soloSplit();
        if (assignRule)
            operatorRule->constrainWhenSplit(assignRule);
        token(keyword);
        token(bang);
        space();
        if (assignRule)
            builder->startRule(assignRule);
        visit(type);
        if (assignRule)
            builder->endRule();
        builder->unnest();
        builder->endSpan();
    }

    const Expression *typeTestOperand(const Expression *value) const
    {
        if (const auto *as = dyn_cast<AsExpression>(value))
            return as->expression();
        if (const auto *is = dyn_cast<IsExpression>(value))
            return is->expression();
        return nullptr;
    }

    void visitAsExpression(const AsExpression &node) override
    {
        if (tallTypeTest(node.expression(), node.asOperator(), nullptr, node.type()))
            return;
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
        if (!tall())
            return false;
        return std::none_of(arguments.begin(), arguments.end(), [this](const Node *argument) {
            return blockFormatOf(cast<Expression>(argument)) != BlockFormat::None;
        });
    }

    void visitAssertInitializer(const AssertInitializer &node) override
    {
        token(node.assertKeyword());
        std::vector<const Node *> arguments{node.condition()};
        if (node.message())
            arguments.push_back(node.message());
        // The tall style splits an assert's arguments as it splits any argument list (an
        // argument that splits like a block keeps the other one beside it).
        if (tallAssertArguments(arguments) || hasCommaAfter(arguments.back())) {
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
            if (node.message())
                arguments.push_back(node.message());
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
            tallAssignmentAfterTarget(targetStart, node.operator_(), node.rightHandSide());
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
        if (nest)
            builder->nestExpression();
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
            if (tall())
                m_noBlankLinesAroundComments = right->beginToken();
            traverse(right);
        };
        traverse(node);
        builder->endBlockArgumentNesting();
        if (nest)
            builder->unnest();
        builder->endSpan();
        builder->endRule();
    }

    void visitBlock(const Block &node) override
    {
        if (!canSplit(node.statements(), node.rightBracket())) {
            token(node.leftBracket());
            if (splitEmptyBlock(node))
                newline();
            token(node.rightBracket());
            return;
        }
        visitBody(node.leftBracket(), nodeVector(node.statements()), node.rightBracket());
    }

    bool splitEmptyBlock(const Block &node) const
    {
        if (const auto *ifStatement = dyn_cast<IfStatement>(node.parent()))
            return ifStatement->elseStatement() && ifStatement->thenStatement() == &node;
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
        if (node.keyword())
            space();
        visit(node.block());
    }

    void visitBooleanLiteral(const BooleanLiteral &node) override { token(node.literal()); }

    void visitBreakStatement(const BreakStatement &node) override
    {
        simpleStatement(node.semicolon(), [&] {
            token(node.breakKeyword());
            visit(node.label(), [this] { space(); }, {});
        });
    }

    bool cascadeAllowsInline(const CascadeExpression &node) const
    {
        if (node.cascadeSections().size() > 1)
            return false;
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
        if (splitIfTargetSplits)
            builder->startLazyRule(makeRule());
        visit(node.target());
        builder->nestExpression(indent::Cascade, true);
        builder->startBlockArgumentNesting();
        if (!splitIfTargetSplits)
            builder->startRule(makeRule());
        zeroSplit();
        if (!splitIfTargetSplits)
            builder->endRule();
        visitNodes(node.cascadeSections(), [this] { zeroSplit(); });
        if (splitIfTargetSplits)
            builder->endRule();
        builder->endBlockArgumentNesting();
        builder->unnest();
    }

    void visitSplitCascade(const CascadeExpression &node)
    {
        builder->startLazyRule(m_arena.hardRule());
        visit(node.target());
        builder->nestExpression(indent::Cascade, true);
        builder->startBlockArgumentNesting();
        const Token *firstCommentToken = node.cascadeSections().first()->beginToken();
        writePrecedingCommentsAndNewlines(firstCommentToken);
        m_suppressed.insert(firstCommentToken);
        builder = builder->startBlock(nullptr, false);
        const auto sections = node.cascadeSections();
        for (int i = 0; i < sections.size() - 1; ++i) {
            newline();
            visit(sections[i]);
        }
        const Token *lastCommentToken = sections.last()->beginToken();
        writePrecedingCommentsAndNewlines(lastCommentToken);
        m_suppressed.insert(lastCommentToken);
        builder = builder->endBlock();
        visit(sections.last());
        builder->endRule();
        builder->endBlockArgumentNesting();
        builder->unnest();
    }

    void visitCastPattern(const CastPattern &node) override
    {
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
            if (node.exceptionType())
                space();
            token(node.catchKeyword());
            space();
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
        if (isa<ConditionalExpression>(node.parent()))
            builder->forceRules();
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
        if (!branchIndent)
            builder->startBlockArgumentNesting();
        // An assigned conditional stays after the `=` only while its condition fits there.
        Rule *assignRule = nullptr;
        if (m_headlineConditional.first == &node)
            assignRule = std::exchange(m_headlineConditional, {}).second;
        const std::size_t conditionStart = builder->chunks().size();
        visit(node.condition());
        if (assignRule) {
            const auto &chunks = builder->chunks();
            for (std::size_t i = conditionStart; i < chunks.size(); ++i) {
                // The condition's blocks keep their indentation after a split at the `=`.
                if (chunks[i]->isBlock)
                    m_conditionBlocks.push_back(chunks[i]);
                if (chunks[i]->rule->isHardened())
                    assignRule->harden();
                else
                    chunks[i]->rule->constrainWhenSplit(assignRule);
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
            if (branchIndent)
                m_branchOperatorChunks.insert(operatorChunk);
            token(operator_);
            space();
            const std::size_t first = builder->chunks().size();
            visit(operand);
            if (branchIndent) {
                // Blocks indent from the branch's line already, and their closing brackets
                // line up with it.
                const auto &chunks = builder->chunks();
                for (std::size_t i = first; i < chunks.size(); ++i) {
                    if (chunks[i]->isBlock || (i > 0 && chunks[i - 1]->isBlock))
                        continue;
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
            if (isa<ConditionalExpression>(conditional->thenExpression()))
                nested = true;
        }
        if (nested)
            builder->forceRules();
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
        simpleStatement(node.semicolon(), [&] {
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
        soloZeroSplit();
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
            if (!first)
                token(previousToken(component->beginToken()));
            first = false;
            visit(component);
        }
    }

    void visitDoubleLiteral(const DoubleLiteral &node) override { token(node.literal()); }
    void visitEmptyFunctionBody(const EmptyFunctionBody &node) override { token(node.semicolon()); }
    void visitEmptyStatement(const EmptyStatement &node) override { token(node.semicolon()); }

    void visitExpressionFunctionBody(const ExpressionFunctionBody &node) override
    {
        space();
        token(node.keyword());
        token(node.star());
        if (node.keyword() || node.star())
            space();
        if (tall()) {
            token(node.functionDefinition());
            tallAssignedValue(node.expression(), false);
            token(node.semicolon());
            return;
        }
        const bool functionExpressionBody = isFunctionExpressionBody(&node);
        if (functionExpressionBody)
            builder->startSpan();
        token(node.functionDefinition());
        split();
        if (!isa<BinaryExpression>(node.expression()))
            builder->endRule();
        if (functionExpressionBody)
            builder->endSpan();
        bool isArgWithTrailingComma = false;
        if (isa<FunctionExpression>(node.parent()))
            isArgWithTrailingComma = isTrailingCommaArgument(node.parent());
        if (!isArgWithTrailingComma)
            builder->startBlockArgumentNesting();
        builder->startSpan();
        visit(node.expression());
        builder->endSpan();
        if (!isArgWithTrailingComma)
            builder->endBlockArgumentNesting();
        if (isa<BinaryExpression>(node.expression()))
            builder->endRule();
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
        if (isa<NamedExpression>(parent))
            parent = parent->parent();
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
                if (m_branchOperatorChunks.count(before))
                    split->extraIndent = before->extraIndent + indent::Block;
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
            // The parts split like a block; the element then goes on its own line.
            builder->startRule();
            m_blockRules[node.leftParenthesis()] = m_arena.rule<Rule>();
            beginBody(node.leftParenthesis());
            builder->split(false, false);
            visitTallForParts(node.forLoopParts());
            endBody(node.rightParenthesis());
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
        if (!isSpreadBody)
            builder->endBlockArgumentNesting();
        builder->unnest();
        if (isControlFlowElement(node.body()))
            builder->forceRules();
        builder->endRule();
    }

    const Token *spreadCollectionBracket(const Node *node) const
    {
        const auto *spread = dyn_cast<SpreadElement>(node);
        if (!spread)
            return nullptr;
        if (const auto *list = dyn_cast<ListLiteral>(spread->expression())) {
            if (canSplit(list->elements(), list->rightBracket()))
                return list->leftBracket();
        } else if (const auto *set = dyn_cast<SetOrMapLiteral>(spread->expression())) {
            if (canSplit(set->elements(), set->rightBracket()))
                return set->leftBracket();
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
        if (tall())
            builder->startRule();
        visitNodes(
            node.loopVariable()->metadata(), [this] { split(); }, [this] { split(); });
        visit(node.loopVariable());
        forEachIn(node.inKeyword(), node.iterable());
    }

    void visitForEachPartsWithIdentifier(const ForEachPartsWithIdentifier &node) override
    {
        if (tall())
            builder->startRule();
        visit(node.identifier());
        forEachIn(node.inKeyword(), node.iterable());
    }

    void visitForEachPartsWithPattern(const ForEachPartsWithPattern &node) override
    {
        if (tall())
            builder->startRule();
        builder->startBlockArgumentNesting();
        visitNodes(
            node.metadata(), [this] { split(); }, [this] { split(); });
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
            if (block)
                builder->endRule();
            visit(iterable);
            if (!block)
                builder->endRule();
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
        if (const auto *declarations = dyn_cast<ForPartsWithDeclarations>(parts)) {
            visit(declarations->variables());
            leftSeparator = declarations->leftSeparator();
            condition = declarations->condition();
            rightSeparator = declarations->rightSeparator();
            updaters = nodeVector(declarations->updaters());
        } else if (const auto *expression = dyn_cast<ForPartsWithExpression>(parts)) {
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
            visit(declaration->pattern());
            visitAssignment(declaration->equals(), declaration->expression());
            leftSeparator = pattern->leftSeparator();
            condition = pattern->condition();
            rightSeparator = pattern->rightSeparator();
            updaters = nodeVector(pattern->updaters());
        }
        token(leftSeparator);
        if (condition)
            builder->split(false, true);
        visit(condition);
        token(rightSeparator);
        if (!updaters.empty()) {
            builder->split(false, true);
            for (const Node *updater : updaters) {
                visit(updater);
                if (updater != updaters.back()) {
                    writeCommaAfter(updater);
                    split();
                }
            }
        }
    }

    void forPartsFromLeftSeparator(const Token *leftSeparator, const Expression *condition,
                                   const Token *rightSeparator,
                                   const NodeList<Expression> &updaters)
    {
        token(leftSeparator);
        if (condition)
            split();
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
        visitFunctionBody(node.typeParameters(), node.parameters(), node.body());
    }

    void visitFunctionExpressionInvocation(const FunctionExpressionInvocation &node) override
    {
        builder->startSpan();
        builder->nestExpression();
        visit(node.function());
        visit(node.typeArguments());
        visitArgumentList(*node.argumentList(), false);
        builder->unnest();
        builder->endSpan();
    }

    void visitFunctionReference(const FunctionReference &node) override
    {
        visit(node.function());
        visit(node.typeArguments());
    }

    void visitGenericFunctionType(const GenericFunctionType &node) override
    {
        builder->startLazyRule();
        builder->nestExpression();
        visit(node.returnType(), {}, [this] { split(); });
        token(node.functionKeyword());
        builder->unnest();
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

        auto visitChild = [&](const Node *element, const Node *child) {
            builder->nestExpression(2, true);
            const bool isSpread = spreads.count(element) > 0;
            if (isSpread) {
                space();
            } else {
                split();
                builder->startBlockArgumentNesting();
            }
            visit(child);
            if (!isSpread)
                builder->endBlockArgumentNesting();
            builder->unnest();
        };

        builder->startLazyRule();
        bool hasInnerControlFlow = false;
        for (const IfElement *element : ifElements) {
            visitIfCondition(element->ifKeyword(), element->leftParenthesis(),
                             element->expression(), element->caseClause(),
                             element->rightParenthesis());
            visitChild(element, element->thenElement());
            if (isControlFlowElement(element->thenElement()))
                hasInnerControlFlow = true;
            if (element->elseElement()) {
                if (spreads.count(element))
                    space();
                else
                    split();
                token(element->elseKeyword());
                if (element != ifElements.back())
                    space();
            }
        }
        if (lastElse) {
            visitChild(lastElse, lastElse);
            if (isControlFlowElement(lastElse))
                hasInnerControlFlow = true;
        }
        if (hasInnerControlFlow)
            builder->forceRules();
        builder->endRule();
    }

    void visitIfStatement(const IfStatement &node) override
    {
        visitIfCondition(node.ifKeyword(), node.leftParenthesis(), node.expression(),
                         node.caseClause(), node.rightParenthesis());
        auto visitClause = [&](const Statement *clause) {
            if (isa<Block>(clause) || isa<IfStatement>(clause)) {
                space();
                visit(clause);
            } else {
                builder->indent();
                builder->startRule();
                if (node.elseStatement())
                    builder->writeNewline();
                else
                    builder->split(false, true);
                visit(clause);
                builder->endRule();
                builder->unindent();
            }
        };
        visitClause(node.thenStatement());
        if (node.elseStatement()) {
            if (isa<Block>(node.thenStatement()))
                space();
            else
                newline();
            token(node.elseKeyword());
            visitClause(node.elseStatement());
        }
    }

    void visitIfCondition(const Token *ifKeyword, const Token *leftParenthesis,
                          const Expression *condition, const CaseClause *caseClause,
                          const Token *rightParenthesis)
    {
        builder->nestExpression();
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
            if (caseRule || !tall()) {
                builder->startBlockArgumentNesting();
                builder->nestExpression(indent::Expression, true);
            } else {
                builder->nestExpression(indent::Expression, true);
                builder->startBlockArgumentNesting();
            }
            const bool blocksMarkedNesting =
                std::exchange(m_blocksMarkNesting, tall() && !caseRule);
            visit(pattern);
            m_blocksMarkNesting = blocksMarkedNesting;
            // From 3.13 a delimited pattern whose type arguments split is no block.
            if (caseRule && versionAtLeast(3, 13)) {
                const TypeArgumentList *typeArguments = nullptr;
                if (const auto *list = dyn_cast<ListPattern>(pattern))
                    typeArguments = list->typeArguments();
                else if (const auto *map = dyn_cast<MapPattern>(pattern))
                    typeArguments = map->typeArguments();
                if (typeArguments) {
                    auto typeRule = m_blockRules.find(typeArguments->leftBracket());
                    if (typeRule != m_blockRules.end())
                        typeRule->second->constrainWhenSplit(caseRule);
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
            if (!caseRule)
                builder->endRule();
            if (whenClause) {
                Rule *whenRule = builder->startRule();
                if (caseRule)
                    whenRule->constrainWhenSplit(caseRule);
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
        builder->unnest();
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
        if (node.isCascaded())
            token(node.period());
        else
            visit(node.target());
        finishIndexExpression(node);
        builder->unnest();
    }

    void finishIndexExpression(const IndexExpression &node)
    {
        // The tall style never splits before or right inside the brackets of an index.
        if (isa<IndexExpression>(node.target()) && !tall())
            soloZeroSplit();
        builder->startSpan(cost::Index);
        token(node.question());
        token(node.leftBracket());
        if (!tall())
            soloZeroSplit();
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
            writePrecedingCommentsAndNewlines(first);
            m_suppressed.insert(first);
            if (builder->hasPendingNewline()) {
                builder->writeNewline();
                builder->write(QStringView());
            }
        }
        builder->startSpan();
        visit(node.expression());
        builder->endSpan();
        token(node.rightBracket());
        builder->endPreventSplit();
    }

    void visitInterpolationString(const InterpolationString &node) override
    {
        writeStringLiteral(node.contents());
    }

    void visitIsExpression(const IsExpression &node) override
    {
        if (tallTypeTest(node.expression(), node.isOperator(), node.notOperator(), node.type()))
            return;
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
            if (builder->hasPendingNewline())
                builder->write(QStringView());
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
                if (std::find(keyRules.begin(), keyRules.end(), rule) == keyRules.end())
                    keyRules.push_back(rule);
            }
            m_rulesForcingAssignSplit = std::move(keyRules);
            tallAssignedValue(node.value(), true, node.valueQuestion());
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
                soloZeroSplit();
            }
            token(node.operator_());
            visit(node.methodName());
            if (node.target())
                builder->endSpan();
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
            if (rule)
                splitRule->constrainWhenSplit(rule);
        }
        visit(node);
        builder->endSpan();
        builder->unnest();
    }

    void visitNamedType(const NamedType &node) override
    {
        if (const ImportPrefixReference *prefix = node.importPrefix()) {
            builder->startSpan();
            token(prefix->name());
            soloZeroSplit();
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
        visit(node.value());
    }

    void visitObjectPattern(const ObjectPattern &node) override
    {
        visit(node.type());
        // In the tall style, fields split when the type arguments do.
        const auto *named = dyn_cast<NamedType>(node.type());
        if (tall() && named && named->typeArguments() && !node.fields().empty()) {
            auto typeRule = m_blockRules.find(named->typeArguments()->leftBracket());
            if (typeRule != m_blockRules.end()) {
                Rule *fieldsRule = m_arena.rule<Rule>();
                m_blockRules[node.leftParenthesis()] = fieldsRule;
                typeRule->second->constrainWhenSplit(fieldsRule);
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
                                   const Expression *value)
    {
        const auto &chunks = builder->chunks();
        std::vector<Rule *> targetRules;
        for (std::size_t i = targetStart; i < chunks.size(); ++i) {
            Rule *rule = chunks[i]->rule;
            if (chunks[i]->isBlock || rule->isHardened())
                continue;
            if (std::find(targetRules.begin(), targetRules.end(), rule) == targetRules.end())
                targetRules.push_back(rule);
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
        visit(node.pattern());
        visitAssignment(node.equals(), node.expression());
        builder->unnest();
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
            if (op == u"-" || op == u"--")
                space();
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
        simpleStatement(node.semicolon(), [&] {
            token(node.returnKeyword());
            visit(node.expression(), [this] { space(); }, {});
        });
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
        for (const InterpolationElement *element : node.elements())
            visit(element);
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
                if (i > 0)
                    space();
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
        if (right->commentCount == 0)
            return false;
        for (int i = 0; i < right->commentCount; ++i) {
            const Comment &c = m_scan.comments[right->firstComment + i];
            if (c.kind != CommentKind::Block || startLine(c.offset) != startLine(c.end()))
                return false;
        }
        const Comment &first = m_scan.comments[right->firstComment];
        const Comment &last = m_scan.comments[right->firstComment + right->commentCount - 1];
        return startLine(first.offset) == endLine(left) || startLine(last.end()) == startLine(right);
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
        if (whenClause || !tall())
            builder->nestExpression(indent::Block);
        if (whenClause) {
            builder->startLazyRule();
            builder->nestExpression(indent::Block);
        }
        visit(orBranches.back());
        if (!whenClause && tall())
            builder->nestExpression(indent::Block);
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
            if (block)
                builder->endRule();
            builder->startBlockArgumentNesting();
            visit(node.expression());
            builder->endBlockArgumentNesting();
            if (!block)
                builder->endRule();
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
                    if (!tall())
                        builder->indent();
                    visit(c->guardedPattern()->pattern());
                    if (!tall())
                        builder->unindent();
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
        if (!node.members().empty())
            newline();
        endBody(node.rightBracket(), !node.members().empty());
    }

    void visitSwitchValue(const Token *switchKeyword, const Token *leftParenthesis,
                          const Expression *value, const Token *rightParenthesis)
    {
        builder->nestExpression();
        token(switchKeyword);
        space();
        token(leftParenthesis);
        // The tall style never splits inside a switch's parentheses.
        if (!tall())
            soloZeroSplit();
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
            if (previous && lexeme(previous) == u".")
                token(previous);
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
        if (!node.initializer())
            return;
        const auto *list = dyn_cast<VariableDeclarationList>(node.parent());
        const bool hasMultipleVariables = list && list->variables().size() > 1;
        visitAssignment(node.equals(), node.initializer(), hasMultipleVariables);
    }

    void visitVariableDeclarationList(const VariableDeclarationList &node) override
    {
        visitMetadata(node.metadata());
        builder->startSpan();
        modifier(node.lateKeyword());
        modifier(node.keyword());
        visit(node.type());
        separatorBetweenTypeAndVariable(node.type(), true);
        builder->endSpan();
        builder->startRule();
        const bool multiple = node.variables().size() > 1;
        if (multiple)
            builder->startBlockArgumentNesting();
        visitCommaSeparatedNodes(node.variables(), [this] { split(); });
        if (multiple)
            builder->endBlockArgumentNesting();
        builder->endRule();
    }

    void visitVariableDeclarationStatement(const VariableDeclarationStatement &node) override
    {
        simpleStatement(node.semicolon(), [&] { visit(node.variables()); });
    }

    void visitWhileStatement(const WhileStatement &node) override
    {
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

    void visitCompilationUnit(const CompilationUnit &node) override
    {
        visit(node.scriptTag());
        const auto directives = node.directives();
        int first = 0;
        if (!directives.empty() && isa<LibraryDirective>(directives[0])) {
            visit(directives[0]);
            twoNewlines();
            first = 1;
        }
        for (int i = first; i < directives.size(); ++i) {
            if (i > first)
                oneOrTwoNewlines();
            visit(directives[i]);
        }
        bool needsDouble = true;
        for (const CompilationUnitMember *declaration : node.declarations()) {
            const bool hasBody = isa<ClassDeclaration>(declaration) ||
                                 isa<EnumDeclaration>(declaration) ||
                                 isa<ExtensionDeclaration>(declaration);
            if (hasBody)
                needsDouble = true;
            if (needsDouble)
                twoNewlines();
            else
                oneOrTwoNewlines();
            visit(declaration);
            needsDouble = false;
            if (hasBody) {
                needsDouble = true;
            } else if (const auto *function = dyn_cast<FunctionDeclaration>(declaration)) {
                if (const auto *body =
                        dyn_cast<BlockFunctionBody>(function->functionExpression()->body()))
                    needsDouble = !body->block()->statements().empty();
            }
        }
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
        token(node.name());
        visit(node.typeParameters());
        if (tall()) {
            visitTallClauses(tallClauses(node.extendsClause(), nullptr, node.withClause(),
                                         node.implementsClause()),
                             node.extendsClause() != nullptr);
        } else {
            visit(node.extendsClause());
            visitClauses(node.withClause(), node.implementsClause());
        }
        if (node.leftBracket())
            space();
        builder->unnest();
        visitBody(node.leftBracket(), nodeVector(node.members()), node.rightBracket());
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
            visitClauses(node.withClause(), node.implementsClause());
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
        if (extendsClause)
            clauses.push_back({extendsClause->extendsKeyword(), {extendsClause->superclass()}});
        if (onClause)
            clauses.push_back(
                {onClause->onKeyword(), nodeVector(onClause->superclassConstraints())});
        if (withClause)
            clauses.push_back({withClause->withKeyword(), nodeVector(withClause->mixinTypes())});
        if (implementsClause)
            clauses.push_back(
                {implementsClause->implementsKeyword(), nodeVector(implementsClause->interfaces())});
        return clauses;
    }

    /// The tall style's clauses after a type's header, each on the header's line or its own
    /// line; a clause that splits inside puts every type of it on its own line. A leading
    /// `extends` or `on` may stay on the header's line while the later clauses split.
    void visitTallClauses(const std::vector<TallClause> &clauses, bool hasLeadingClause)
    {
        if (clauses.empty())
            return;
        hasLeadingClause = hasLeadingClause && clauses.size() > 1;
        auto *clauseRule = m_arena.rule<ClauseListRule>(hasLeadingClause);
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

    void visitTallClause(const TallClause &clause)
    {
        builder->startRule(m_arena.rule<Rule>());
        builder->nestExpression();
        token(clause.keyword);
        for (const Node *type : clause.types) {
            split();
            // Type arguments that split indent from the type's line.
            builder->startBlockArgumentNesting();
            visit(type);
            builder->endBlockArgumentNesting();
            const Token *next = nextToken(type->endToken());
            if (next && next->is(TokenKind::Comma))
                token(next);
        }
        builder->unnest();
        builder->endRule();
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
            if (!first)
                rule->addName(split());
            first = false;
            visit(node);
            const Token *next = nextToken(node->endToken());
            if (next && next->is(TokenKind::Comma))
                token(next);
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
                             onClause != nullptr);
            space();
            builder->unnest();
            visitBody(node.leftBracket(), nodeVector(node.members()), node.rightBracket());
            return;
        }
        if (onClause && onClause->superclassConstraints().size() == 1) {
            soloSplit();
            token(onClause->onKeyword());
            space();
            visit(onClause->superclassConstraints()[0]);
        }
        builder->startRule(m_arena.rule<CombinatorRule>());
        if (onClause && onClause->superclassConstraints().size() > 1)
            visit(onClause);
        visit(node.implementsClause());
        builder->endRule();
        space();
        builder->unnest();
        visitBody(node.leftBracket(), nodeVector(node.members()), node.rightBracket());
    }

    void visitEnumDeclaration(const EnumDeclaration &node) override
    {
        visitMetadata(node.metadata());
        builder->nestExpression();
        token(node.enumKeyword());
        space();
        token(node.name());
        visit(node.typeParameters());
        if (tall())
            visitTallClauses(
                tallClauses(nullptr, nullptr, node.withClause(), node.implementsClause()), false);
        else
            visitClauses(node.withClause(), node.implementsClause());
        space();
        builder->unnest();

        const auto constants = node.constants();
        // The tall style writes the values of an enum without members like a collection: on
        // one line, or one a line with a trailing comma.
        if (tall() && node.members().empty() && !node.semicolon() && !constants.empty()) {
            visitCollectionLiteral(node.leftBracket(), nodeVector(constants), node.rightBracket(),
                                   nullptr, nullptr, -1, false, false, true);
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
                if (constant != constants[0])
                    splitOrTwoNewlines();
                visit(constant);
                if (constant != constants.last() || keepsComma) {
                    writeCommaAfter(constant);
                } else if (const Token *comma = commaAfter(constant)) {
                    writePrecedingCommentsAndNewlines(comma);
                    m_lastToken = comma;
                }
            }
            builder->forceRules();
            if (keepsComma)
                newline();
            token(node.semicolon());
            if (!node.members().empty())
                twoNewlines();
            visitBodyContents(nodeVector(node.members()));
            endBody(node.rightBracket(), true);
            return;
        }
        beginBody(node.leftBracket(), true);
        visitCommaSeparatedNodes(constants, [this] { splitOrTwoNewlines(); });
        const Token *trailingComma = constants.empty() ? nullptr : commaAfter(constants.last());
        if (trailingComma)
            builder->forceRules();
        const Token *semicolon = node.semicolon();
        if (semicolon) {
            if (trailingComma)
                newline();
            token(semicolon);
            if (!node.members().empty())
                twoNewlines();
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
        if (const ExtensionOnClause *onClause = node.onClause()) {
            soloSplit();
            token(onClause->onKeyword());
            space();
            visit(onClause->extendedType());
        }
        space();
        builder->unnest();
        visitBody(node.leftBracket(), nodeVector(node.members()), node.rightBracket());
    }

    void visitExtensionTypeDeclaration(const ExtensionTypeDeclaration &node) override
    {
        visitMetadata(node.metadata());
        builder->nestExpression();
        token(node.extensionKeyword());
        space();
        token(node.typeKeyword());
        space();
        modifier(node.constKeyword());
        token(node.name());
        visit(node.typeParameters());
        visit(node.representation());
        builder->startRule(m_arena.rule<CombinatorRule>());
        visit(node.implementsClause());
        builder->endRule();
        space();
        builder->unnest();
        visitBody(node.leftBracket(), nodeVector(node.members()), node.rightBracket());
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
        visitParameterMetadata(node.fieldMetadata(), [&] {
            builder->startLazyRule(m_arena.rule<Rule>(cost::ParameterType));
            builder->nestExpression();
            visit(node.fieldType());
            separatorBetweenTypeAndVariable(node.fieldType());
            token(node.fieldName());
            builder->unnest();
            builder->endRule();
        });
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
        simpleStatement(node.semicolon(), [&] {
            token(node.typedefKeyword());
            space();
            if (tall()) {
                // Up to 3.12 a function type moves below the `=` when it splits; from 3.13,
                // and for other types, it splits like a block after it.
                token(node.name());
                visit(node.typeParameters());
                space();
                token(node.equals());
                if (versionAtLeast(3, 13) || !isa<GenericFunctionType>(node.type())) {
                    space();
                    visit(node.type());
                    return;
                }
                builder->nestExpression(indent::Expression, true);
                builder->startRule();
                split();
                builder->startBlockArgumentNesting();
                visit(node.type());
                builder->endBlockArgumentNesting();
                builder->endRule();
                builder->unnest();
                return;
            }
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
        visit(returnType, {}, [this] {
            if (tall())
                soloUnnestedSplit(cost::Normal);
            else
                soloSplit();
        });
        modifier(propertyKeyword);
        modifier(operatorKeyword);
        token(name);
        builder->endSpan();
        const bool expressionBody = isa<ExpressionFunctionBody>(body);
        visitFunctionBody(typeParameters, parameters, body, [&] {
            if (!expressionBody)
                builder->unnest();
        });
        if (expressionBody)
            builder->unnest();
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
            if (!tall())
                builder->startLazyRule(m_arena.rule<Rule>(cost::Arrow));
        }
        visitParameterSignature(typeParameters, parameters);
        if (beforeBody)
            beforeBody();
        visit(body);
        if (expressionBody)
            builder->unnest();
    }

    void visitParameterSignature(const TypeParameterList *typeParameters,
                                 const FormalParameterList *parameters)
    {
        builder->nestExpression();
        visit(typeParameters);
        if (parameters)
            visitFormalParameterList(*parameters, false);
        builder->unnest();
    }

    void visitConstructorDeclaration(const ConstructorDeclaration &node) override
    {
        visitMetadata(node.metadata());
        modifier(node.externalKeyword());
        modifier(node.constKeyword());
        modifier(node.factoryKeyword());
        visit(node.returnType());
        token(node.period());
        token(node.name());
        m_parameterListRule = nullptr;
        const bool hasInitializers = !node.initializers().empty();
        if (hasInitializers && !node.redirectedConstructor())
            builder->startRule();
        else if (hasInitializers)
            builder->startRule();
        if (node.redirectedConstructor())
            builder->nestExpression();
        visitFunctionBody(nullptr, node.parameters(), node.body(), [&] {
            if (node.redirectedConstructor()) {
                spaceThenToken(node.separator());
                soloSplit();
                visitCommaSeparatedNodes(node.initializers());
                visit(node.redirectedConstructor());
                builder->unnest();
            } else if (hasInitializers) {
                visitConstructorInitializers(node);
                builder->endRule();
            }
        });
        if (hasInitializers && node.redirectedConstructor())
            builder->endRule();
    }

    void visitConstructorInitializers(const ConstructorDeclaration &node)
    {
        const auto parameters = node.parameters()->parameters();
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
            token(node.separator());
            space();
            builder->indent(indent::Block);
            const bool named = node.parameters()->rightDelimiter() != nullptr;
            const auto initializers = node.initializers();
            const std::size_t firstChunk = builder->chunks().size();
            for (int i = 0; i < initializers.size(); ++i) {
                if (i > 0) {
                    token(previousToken(initializers[i]->beginToken()));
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
                        chunks[i]->extraIndent != 0)
                        continue;
                    chunks[i]->indentUnlessSplit = colon;
                    chunks[i]->extraIndent = 1;
                }
            }
            builder->unindent();
            builder->unindent();
            builder->endRule();
            if (listRule && !listRule->isHardened()) {
                listRule->addConstraint(1, rule, 1);
                rule->addConstraint(1, listRule, 1);
                rule->addConstraint(2, listRule, 0);
            }
            return;
        }
        const bool hasTrailingComma = listHasCommaAfter(parameters);
        if (hasTrailingComma) {
            space();
            if (node.initializers().size() > 1) {
                QString padding = QStringLiteral("  ");
                if (isInOptionalSection(parameters.last()))
                    padding = QStringLiteral(" ");
                writeText(padding, node.separator());
            }
            token(node.separator());
            space();
            builder->indent(6);
        } else {
            builder->indent(indent::ConstructorInitializer);
            split();
            token(node.separator());
            space();
            builder->indent(2);
        }
        const auto initializers = node.initializers();
        for (int i = 0; i < initializers.size(); ++i) {
            if (i > 0) {
                token(previousToken(initializers[i]->beginToken()));
                newline();
            }
            visit(initializers[i]);
        }
        builder->unindent();
        if (!hasTrailingComma)
            builder->unindent();
    }

    void visitConstructorFieldInitializer(const ConstructorFieldInitializer &node) override
    {
        builder->nestExpression();
        token(node.thisKeyword());
        token(node.period());
        visit(node.fieldName());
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
        simpleStatement(node.semicolon(), [&] {
            token(node.libraryKeyword());
            visit(node.name(), [this] { space(); }, {});
        });
    }

    void visitLibraryIdentifier(const LibraryIdentifier &node) override
    {
        bool first = true;
        for (const SimpleIdentifier *component : node.components()) {
            if (!first)
                token(previousToken(component->beginToken()));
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
        if (configurations.empty())
            return;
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
        if (parameters.empty()) {
            softToken(node.leftParenthesis());
            if (hasComments(node.rightParenthesis()))
                soloZeroSplit();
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
            if (isInOptionalSection(parameter))
                optional.push_back(parameter);
            else
                required.push_back(parameter);
        }
        if (nestExpression)
            builder->nestExpression();
        token(node.leftParenthesis());
        PositionalRule *rule = nullptr;
        if (!required.empty()) {
            rule = m_arena.rule<PositionalRule>(nullptr, int(required.size()), 0, 0);
            builder->startRule(rule);
            if (isFunctionExpressionBody(&node))
                rule->beforeArgument(nullptr);
            else
                rule->beforeArgument(zeroSplit());
            builder->startBlockArgumentNesting();
            builder->startSpan();
            for (const FormalParameter *parameter : required) {
                visit(parameter);
                writeCommaAfter(parameter);
                if (parameter != required.back())
                    rule->beforeArgument(split());
            }
            builder->endBlockArgumentNesting();
            builder->endSpan();
            builder->endRule();
        }
        if (!optional.empty()) {
            auto *namedRule = m_arena.rule<NamedRule>(nullptr, 0, 0);
            if (rule)
                rule->addNamedArgsConstraints(namedRule);
            builder->startRule(namedRule);
            builder->startBlockArgumentNesting();
            namedRule->beforeArgument(builder->split(true, !required.empty()));
            token(node.leftDelimiter());
            for (const FormalParameter *parameter : optional) {
                visit(parameter);
                writeCommaAfter(parameter);
                if (parameter != optional.back())
                    namedRule->beforeArgument(split());
            }
            builder->endBlockArgumentNesting();
            builder->endRule();
            token(node.rightDelimiter());
        }
        token(node.rightParenthesis());
        if (nestExpression)
            builder->unnest();
    }

    void visitTrailingCommaParameterList(const FormalParameterList &node)
    {
        const auto parameters = node.parameters();
        const bool force = !tall() || commaKeepsSplit(parameters.last());
        Rule *listRule = force ? m_arena.hardRule() : m_arena.rule<Rule>();
        m_parameterListRule = listRule;
        // A comment before the `(` goes before the list's rule: its line break must not split
        // the list.
        token(node.leftParenthesis());
        builder->startRule(listRule);
        const FormalParameter *lastRequired = nullptr;
        for (int i = 0; i < parameters.size(); ++i) {
            if (isInOptionalSection(parameters[i])) {
                if (i > 0)
                    lastRequired = parameters[i - 1];
                break;
            }
        }
        if (isInOptionalSection(parameters[0]))
            token(node.leftDelimiter());
        builder = startTallBlock();
        bool afterDelimiter = true;
        for (const FormalParameter *parameter : parameters) {
            if (tall())
                builder->split(false, !afterDelimiter);
            else
                builder->writeNewline();
            afterDelimiter = false;
            visit(parameter);
            if (tall() && parameter == parameters.last())
                tallTrailingComma(parameter);
            else
                writeCommaAfter(parameter);
            if (parameter == lastRequired) {
                space();
                token(node.leftDelimiter());
                lastRequired = nullptr;
                afterDelimiter = true;
            }
        }
        const Token *firstDelimiter =
            node.rightDelimiter() ? node.rightDelimiter() : node.rightParenthesis();
        bool commentsBeforeDelimiter = false;
        if (hasComments(firstDelimiter)) {
            builder->writeNewline();
            commentsBeforeDelimiter = writePrecedingCommentsAndNewlines(firstDelimiter);
        }
        builder = builder->endBlock(force || commentsBeforeDelimiter);
        builder->endRule();
        writeText(lexeme(firstDelimiter), firstDelimiter);
        if (firstDelimiter != node.rightParenthesis())
            token(node.rightParenthesis());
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
            if (node.name())
                separatorBetweenTypeAndVariable(node.type());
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
            visit(node.type(), {}, [this] { split(); });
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
        visit(node.parameter());
        if (!node.separator())
            return;
        builder->startSpan();
        builder->nestExpression();
        if (node.separator()->is(TokenKind::Eq))
            space();
        token(node.separator());
        soloSplit(assignmentCost(node.defaultValue()));
        visit(node.defaultValue());
        builder->unnest();
        builder->endSpan();
    }

    void separatorBetweenTypeAndVariable(const TypeAnnotation *type, bool isSolo = false)
    {
        if (!type)
            return;
        bool isBlockType = false;
        if (const auto *function = dyn_cast<GenericFunctionType>(type)) {
            const auto parameters = function->parameters()->parameters();
            isBlockType = !parameters.empty() && hasCommaAfter(parameters.last());
        } else if (isa<RecordTypeAnnotation>(type)) {
            isBlockType = true;
        }
        if (isBlockType)
            space();
        else if (isSolo && tall())
            soloUnnestedSplit();
        else if (isSolo)
            soloSplit();
        else if (tall())
            builder->split(false, true);
        else
            split();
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
            if (hasComments(node.rightParenthesis()))
                soloZeroSplit();
            token(node.rightParenthesis());
            token(node.question());
            return;
        }
        token(node.leftParenthesis());
        builder->startRule();
        if (positional.empty())
            token(namedFields->leftBracket());
        builder = startTallBlock();
        for (const auto *field : positional) {
            builder->split(false, field != positional.first());
            visit(field);
            writeCommaAfter(field);
        }
        const Token *firstClosingDelimiter = node.rightParenthesis();
        if (namedFields) {
            if (!positional.empty()) {
                space();
                token(namedFields->leftBracket());
            }
            for (const auto *field : namedFields->fields()) {
                builder->split(false, field != namedFields->fields().first());
                visit(field);
                writeCommaAfter(field);
            }
            firstClosingDelimiter = namedFields->rightBracket();
        }
        if (hasComments(firstClosingDelimiter)) {
            newline();
            writePrecedingCommentsAndNewlines(firstClosingDelimiter);
        }
        bool force;
        if (!namedFields)
            force = positional.size() > 1 && hasCommaAfter(positional.last());
        else
            force = !namedFields->fields().empty() && hasCommaAfter(namedFields->fields().last());
        builder = builder->endBlock(force);
        builder->endRule();
        writeText(lexeme(firstClosingDelimiter), firstClosingDelimiter);
        if (namedFields)
            token(node.rightParenthesis());
        token(node.question());
    }

    void visitRecordTypeAnnotationNamedField(const RecordTypeAnnotationNamedField &node) override
    {
        visitParameterMetadata(node.metadata(), [&] {
            visit(node.type());
            spaceThenToken(node.name());
        });
    }

    void visitRecordTypeAnnotationPositionalField(
        const RecordTypeAnnotationPositionalField &node) override
    {
        visitParameterMetadata(node.metadata(), [&] {
            visit(node.type());
            spaceThenToken(node.name());
        });
    }

    // ---- Bodies and collections -----------------------------------------------------------

    void visitLoopBody(const Statement *body)
    {
        if (isa<EmptyStatement>(body)) {
            visit(body);
        } else if (isa<Block>(body)) {
            space();
            visit(body);
        } else {
            builder->indent();
            builder->startRule();
            builder->split(false, true);
            visit(body);
            builder->endRule();
            builder->unindent();
        }
    }

    static bool hasNonEmptyBody(const Node *node)
    {
        const FunctionBody *body = nullptr;
        if (const auto *method = dyn_cast<MethodDeclaration>(node))
            body = method->body();
        else if (const auto *statement = dyn_cast<FunctionDeclarationStatement>(node))
            body = statement->functionDeclaration()->functionExpression()->body();
        else if (const auto *function = dyn_cast<FunctionDeclaration>(node))
            body = function->functionExpression()->body();
        const auto *block = dyn_cast<BlockFunctionBody>(body);
        return block && !block->block()->statements().empty();
    }

    void visitBodyContents(const std::vector<const Node *> &nodes)
    {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            visit(nodes[i]);
            if (i + 1 < nodes.size()) {
                if (hasNonEmptyBody(nodes[i]))
                    twoNewlines();
                else
                    oneOrTwoNewlines();
            }
        }
    }

    void beforeBlock(const Token *bracket, Rule *rule, Chunk *previousChunk)
    {
        m_blockRules[bracket] = rule;
        if (previousChunk)
            m_blockPreviousChunks[bracket] = previousChunk;
    }

    /// Starts a bracketed block; in the tall style its closing line follows the indentation of
    /// the expression around it (`Chunk::marksNesting`).
    ChunkBuilder *startTallBlock(Chunk *argumentChunk = nullptr, bool indentContents = true,
                                 bool space = false)
    {
        ChunkBuilder *child = builder->startBlock(argumentChunk, indentContents, space);
        if (tall() && !m_blocksMarkNesting &&
            (m_branchBuilders.empty() || m_branchBuilders.back() != builder))
            builder->chunks().back()->marksNesting = false;
        return child;
    }

    void beginBody(const Token *leftBracket, bool spaceInside = false, bool softBracket = false)
    {
        if (softBracket)
            softToken(leftBracket);
        else
            token(leftBracket);
        auto rule = m_blockRules.find(leftBracket);
        builder->startRule(rule != m_blockRules.end() ? rule->second : nullptr);
        auto previous = m_blockPreviousChunks.find(leftBracket);
        builder = startTallBlock(previous != m_blockPreviousChunks.end() ? previous->second
                                                                         : nullptr,
                                 true, spaceInside);
    }

    void endBody(const Token *rightBracket, bool forceSplit = false)
    {
        const bool hasLeadingNewline = writePrecedingCommentsAndNewlines(rightBracket);
        builder = builder->endBlock(hasLeadingNewline || forceSplit);
        builder->endRule();
        writeText(lexeme(rightBracket), rightBracket);
    }

    void visitBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                   const Token *rightBracket)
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
        if (tall() && nodes.empty() && hasLineCommentBefore(rightBracket))
            m_commentsOnOwnLines = rightBracket;
        endBody(rightBracket, !nodes.empty());
    }

    bool elementsContainLineComments(const std::vector<const Node *> &elements,
                                     const Token *rightBracket) const
    {
        for (const Node *element : elements) {
            if (hasLineCommentBefore(element->beginToken()))
                return true;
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
        const bool namedCollection =
            std::exchange(m_namedCollectionPending, false) && !elements.empty();
        if (namedCollection)
            m_namedArgumentCounts.push_back({});
        modifier(constKeyword);
        if (typeArguments && tall()) {
            // Split like a block of their own, apart from the elements.
            visit(typeArguments);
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
                    if (comma && lexeme(comma) == u"?")
                        comma = nextToken(comma);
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
                if (tall() && element != elements.front())
                    m_noBlankLineAfterComments = begin;
                visit(element);
                elementComma(element, elements.back(), keepsRecordComma);
            }
            builder->endRule();
        } else {
            for (const Node *element : elements) {
                Chunk *chunk = builder->split(false, element != elements.front());
                keepBlankLineBefore(chunk, element, elements.front());
                visit(element);
                elementComma(element, elements.back(), keepsRecordComma);
            }
        }
        bool force = false;
        if (splitOuterCollection) {
            force = m_collectionSplits.back();
            m_collectionSplits.pop_back();
        }
        const bool isSingleElementRecord = isRecord && elements.size() == 1;
        if (tall() ? commaKeepsSplit(elements.back()) && !keepsRecordComma
                   : hasCommaAfter(elements.back()) && !isSingleElementRecord)
            force = true;
        if (eagerCall && endNamedArgumentCount())
            force = true;
        if (namedCollection) {
            const NamedArgumentCount count = m_namedArgumentCounts.back();
            m_namedArgumentCounts.pop_back();
            if (!m_namedArgumentCounts.empty())
                m_namedArgumentCounts.back().nested += count.nested;
            if (elements.size() > 1 && count.nested > 0)
                force = true;
        }
        endBody(rightBracket, force);
    }

    /// The tall style keeps one blank line of the input between two elements of a block list
    /// that splits.
    void keepBlankLineBefore(Chunk *chunk, const Node *element, const Node *first)
    {
        if (!tall() || element == first || chunk->isDummy)
            return;
        const Token *begin = element->beginToken();
        if (begin->commentCount == 0 && startLine(begin) - endLine(previousToken(begin)) > 1)
            chunk->isDouble = true;
    }

    static bool isNamedRecordField(const Node *field)
    {
        if (const auto *patternField = dyn_cast<PatternField>(field))
            return patternField->name() != nullptr;
        return isa<NamedExpression>(field);
    }

    /// The comma after an element of a collection or argument list: the tall style's own
    /// trailing comma after the last one (a one-element record keeps its comma).
    void elementComma(const Node *element, const Node *last, bool isSingleElementRecord)
    {
        if (tall() && element == last) {
            // A record of one positional field keeps its comma.
            tallTrailingComma(element, isSingleElementRecord);
        } else if (const Token *comma = commaAfter(element);
                   tall() && hasLineCommentBefore(comma)) {
            // The comma goes before line comments that precede it.
            builder->write(lexeme(comma), true, true);
            m_lastToken = comma;
            writePrecedingCommentsAndNewlines(comma);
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
                    if (comma && lexeme(comma) == u"?")
                        comma = nextToken(comma);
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
                if (comma && lexeme(comma) == u"?")
                    comma = nextToken(comma);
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
            isa<CascadeExpression>(rightHandSide))
            return cost::AssignBlock;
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
        if (nest)
            builder->nestExpression(indent::Expression, true);
        soloSplit(assignmentCost(rightHandSide));
        builder->startSpan();
        visit(rightHandSide);
        builder->endSpan();
        if (nest)
            builder->unnest();
    }

    /// The value after `=` or `=>` in the tall style. A block-like value splits inside before
    /// the line splits after the operator; any other value that splits inside splits there too.
    /// After a split at the operator, the blocks inside indent with the value.
    /// `marker`: a token written before the value after the split (a null-aware entry's `?`).
    void tallAssignedValue(const Expression *value, bool callsAreBlocks,
                           const Token *marker = nullptr)
    {
        const Expression *operand = versionAtLeast(3, 13) ? typeTestOperand(value) : nullptr;
        const bool blockTypeTest = operand && canBlockSplit(operand, callsAreBlocks);
        const bool block = blockTypeTest || canBlockSplit(value, callsAreBlocks);
        // A call after `=>`, and from 3.8 a function literal or a conditional whose condition
        // fits on the first line, may split inside without a split at the operator, which is
        // only as dear.
        const bool headline =
            !block && (canBlockSplit(value, true) ||
                       (versionAtLeast(3, 8) && (isa<FunctionExpression>(value) ||
                                                 isa<ConditionalExpression>(value) ||
                                                 isCallChain(value))));
        tallAssignedValue(value, block, headline, callsAreBlocks, marker, blockTypeTest);
    }
    /// A map pattern's value after its `:`: a delimited pattern splits like a block.
    void tallAssignedValue(const DartPattern *value)
    {
        tallAssignedValue(value, canBlockSplit(value), false, true, nullptr);
    }
    void tallAssignedValue(const Node *value, bool block, bool headline, bool callsAreBlocks,
                           const Token *marker, bool blockTypeTest = false)
    {
        // From 3.8 the line splits after `=>` at no cost, unless a collection follows.
        int splitCost = block ? cost::AssignBlockTall : cost::Assign;
        if (!callsAreBlocks && versionAtLeast(3, 8))
            splitCost = isa<ListLiteral>(value) || isa<SetOrMapLiteral>(value)
                            ? cost::Assign + 1
                            : cost::Arrow;
        builder->startRule(m_arena.rule<Rule>(splitCost));
        if (headline && versionAtLeast(3, 8) && isa<ConditionalExpression>(value))
            m_headlineConditional = {value, builder->rule()};
        // A value that splits like a block may follow a target that split.
        for (Rule *rule : std::exchange(m_rulesForcingAssignSplit, {})) {
            if (block)
                continue;
            if (rule->isHardened())
                builder->rule()->harden();
            else
                rule->constrainWhenSplit(builder->rule());
        }
        Chunk *operatorSplit = split();
        if (blockTypeTest)
            m_blockTypeTestValue = {value, builder->rule()};
        if (block || headline)
            builder->endRule();
        builder->startBlockArgumentNesting();
        const std::size_t firstChunk = builder->chunks().size();
        token(marker);
        visit(value);
        builder->endBlockArgumentNesting();
        // The operands of a binary value on its own line after `=` or `:` line up with its
        // first one (after `=>` they do already).
        // So do a conditional's from 3.8.
        if (callsAreBlocks && versionAtLeast(3, 8) && isa<ConditionalExpression>(value)) {
            const auto &chunks = builder->chunks();
            const std::vector<Chunk *> conditionBlocks = std::exchange(m_conditionBlocks, {});
            for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
                if (chunks[i]->rule->isHardened() || chunks[i]->outdentWhenSplit ||
                    std::find(conditionBlocks.begin(), conditionBlocks.end(), chunks[i]) !=
                        conditionBlocks.end())
                    continue;
                chunks[i]->outdentWhenSplit = operatorSplit;
                chunks[i]->outdent = indent::Expression;
            }
        }
        if (callsAreBlocks && (isa<BinaryExpression>(value) || isa<LogicalOrPattern>(value) ||
                               isa<LogicalAndPattern>(value))) {
            const auto &chunks = builder->chunks();
            for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
                if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0 ||
                    chunks[i]->rule->isHardened())
                    continue;
                chunks[i]->indentUnlessSplit = operatorSplit;
                chunks[i]->extraIndent = -indent::Expression;
                chunks[i]->extraIndentWhenSplit = true;
            }
        }
        if (!block && !headline)
            builder->endRule();
    }

    /// A method call or property access on a target that is not a class name: written by
    /// `visitCallChain`, which may split before its dots.
    static bool isCallChain(const Expression *expression)
    {
        if (looksLikeStaticCall(expression))
            return false;
        if (const auto *invocation = dyn_cast<MethodInvocation>(expression))
            return invocation->target() != nullptr;
        if (const auto *access = dyn_cast<PropertyAccess>(expression))
            return access->target() != nullptr;
        return isa<PrefixedIdentifier>(expression);
    }

    /// Whether the tall style can split `pattern` like a block: a non-empty delimited pattern,
    /// or a constant that can.
    bool canBlockSplit(const DartPattern *pattern) const
    {
        if (const auto *constant = dyn_cast<ConstantPattern>(pattern))
            return canBlockSplit(constant->expression());
        if (const auto *list = dyn_cast<ListPattern>(pattern))
            return canSplit(list->elements(), list->rightBracket());
        if (const auto *map = dyn_cast<MapPattern>(pattern))
            return canSplit(map->elements(), map->rightBracket());
        if (const auto *record = dyn_cast<RecordPattern>(pattern))
            return canSplit(record->fields(), record->rightParenthesis());
        if (const auto *object = dyn_cast<ObjectPattern>(pattern))
            return canSplit(object->fields(), object->rightParenthesis());
        return false;
    }

    /// Whether the tall style can split `expression` like a block: a collection, a function
    /// literal, a switch expression, or (with `calls`) a call with arguments.
    bool canBlockSplit(const Expression *expression, bool calls = true) const
    {
        if (blockFormatOf(expression) != BlockFormat::None)
            return true;
        // A nested assignment, and (from 3.13) a type test or cast, split like their value.
        if (const auto *assignment = dyn_cast<AssignmentExpression>(expression))
            return versionAtLeast(3, 8) && canBlockSplit(assignment->rightHandSide(), calls);
        if (versionAtLeast(3, 13)) {
            if (const auto *as = dyn_cast<AsExpression>(expression))
                return canBlockSplit(as->expression(), calls);
            if (const auto *is = dyn_cast<IsExpression>(expression))
                return canBlockSplit(is->expression(), calls);
        }
        if (!calls)
            return false;
        // A cascade of one section splits like a call when its target does.
        if (const auto *cascade = dyn_cast<CascadeExpression>(expression);
            cascade && cascade->cascadeSections().size() == 1)
            return canBlockSplit(cascade->target(), calls);
        while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression))
            expression = parenthesized->expression();
        if (const auto *await = dyn_cast<AwaitExpression>(expression))
            expression = await->expression();
        const ArgumentList *arguments = nullptr;
        if (const auto *m = dyn_cast<MethodInvocation>(expression))
            arguments = m->argumentList();
        else if (const auto *c = dyn_cast<InstanceCreationExpression>(expression))
            arguments = c->argumentList();
        else if (const auto *f = dyn_cast<FunctionExpressionInvocation>(expression))
            arguments = f->argumentList();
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
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            }
        }
        lines.push_back(text.mid(start));
        int offset = string->offset;
        if (lines.size() > 1)
            writeStringFirstLine(lines.front(), string, offset, soft);
        else
            writeText(lines.front(), string, offset, true, soft);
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
                    if (cursor >= line.size())
                        break;
                    c = line[cursor];
                }
                if (c != u' ' && c != u'\t')
                    break;
                ++cursor;
            } while (cursor < line.size());
            if (cursor == line.size()) {
                QString firstLine = line.left(quoteEnd).toString();
                if (backslashCount > 0) {
                    firstLine += u'\\';
                    while (--backslashCount > 0)
                        firstLine += QStringLiteral(" \\");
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
        if (const auto *list = dyn_cast<ListLiteral>(expression))
            return list->leftBracket();
        if (const auto *record = dyn_cast<RecordLiteral>(expression))
            return record->leftParenthesis();
        if (const auto *set = dyn_cast<SetOrMapLiteral>(expression))
            return set->leftBracket();
        if ((isa<SimpleStringLiteral>(expression) || isa<StringInterpolation>(expression)) &&
            isMultilineString(expression))
            return expression->beginToken();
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
            if (isa<NamedExpression>(argument))
                inNamed = true;
            else if (inNamed)
                mixed = true;
        }
        if (mixed) {
            sub.named = arguments;
        } else {
            for (const Expression *argument : arguments) {
                if (isa<NamedExpression>(argument))
                    sub.named.push_back(argument);
                else
                    sub.positional.push_back(argument);
            }
        }
        for (const Expression *argument : arguments) {
            if (const Token *bracket = argumentBlockToken(argument))
                sub.blocks[argument] = bracket;
        }
        for (const Expression *argument : arguments) {
            if (!sub.blocks.count(argument))
                break;
            ++sub.leadingBlocks;
        }
        if (sub.leadingBlocks != int(arguments.size())) {
            for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
                if (!sub.blocks.count(*it))
                    break;
                ++sub.trailingBlocks;
            }
        }
        if (sub.leadingBlocks != int(sub.blocks.size()))
            sub.leadingBlocks = 0;
        if (sub.trailingBlocks != int(sub.blocks.size()))
            sub.trailingBlocks = 0;
        if (sub.leadingBlocks == 0 && sub.trailingBlocks == 0)
            sub.blocks.clear();
        return sub;
    }

    static bool isValidWrappingTarget(const Expression *expression)
    {
        if (!expression)
            return true;
        while (const auto *access = dyn_cast<PropertyAccess>(expression))
            expression = access->target();
        return isa<PrefixedIdentifier>(expression) || isa<SimpleIdentifier>(expression);
    }

    bool isBlockFunction(const Expression *argument) const
    {
        const Expression *expression = argumentExpression(argument);
        if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
            if (!isValidWrappingTarget(invocation->target()))
                return false;
            const auto arguments = invocation->argumentList()->arguments();
            return arguments.size() == 1 && isBlockFunction(arguments[0]);
        }
        if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
            const auto arguments = creation->argumentList()->arguments();
            return arguments.size() == 1 && isBlockFunction(arguments[0]);
        }
        if (const auto *call = dyn_cast<FunctionExpressionInvocation>(expression)) {
            if (!call->argumentList()->arguments().empty())
                return false;
            expression = call->function();
        }
        while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression))
            expression = parenthesized->expression();
        const auto *function = dyn_cast<FunctionExpression>(expression);
        if (!function)
            return false;
        const auto *body = dyn_cast<BlockFunctionBody>(function->body());
        if (!body)
            return false;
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
            if (!isBlockFunction(arguments[i]))
                continue;
            if (functionsStart < 0)
                functionsStart = i;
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
                (functionsStart > 0 || functionsEnd < int(arguments.size())))
                valid = false;
        }
        if (valid && functionsStart >= 0 &&
            allNamed(arguments.begin() + functionsStart, arguments.begin() + functionsEnd)) {
            auto isNamedArrow = [](const Expression *a) {
                const auto *named = dyn_cast<NamedExpression>(a);
                if (!named)
                    return false;
                const auto *function = dyn_cast<FunctionExpression>(named->expression());
                return function && isa<ExpressionFunctionBody>(function->body());
            };
            for (int i = 0; i < functionsStart; ++i) {
                if (isNamedArrow(arguments[i]))
                    valid = false;
            }
            for (int i = functionsEnd; i < int(arguments.size()); ++i) {
                if (isNamedArrow(arguments[i]))
                    valid = false;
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
        for (const Node *node : nodes)
            arguments.push_back(cast<Expression>(node));
        ArgumentLayout layout = layoutArguments(arguments);
        const bool isSingle = arguments.size() == 1 && !isa<NamedExpression>(arguments[0]);
        if (isSingle)
            builder->startSpan();
        builder->startSpan();
        token(leftParenthesis);
        visitSublist(layout.before);
        builder->endSpan();
        if (layout.hasFunctions) {
            if (layout.functions.front() == arguments.front())
                soloZeroSplit();
            else
                soloSplit();
            for (const Expression *argument : layout.functions) {
                if (argument != layout.functions.front())
                    space();
                visit(argument);
                if (hasCommaAfter(argument))
                    token(nextToken(argument->endToken()));
            }
            builder->startSpan();
            visitSublist(layout.after);
            builder->endSpan();
        }
        token(rightParenthesis);
        if (isSingle)
            builder->endSpan();
    }

    void visitSublist(ArgumentSublist &sub)
    {
        if (!sub.blocks.empty())
            sub.blockRule = m_arena.rule<Rule>(cost::SplitBlocks);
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
            if (positionalRule)
                positionalRule->addNamedArgsConstraints(namedRule);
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
        if (positional)
            builder->startSpan(cost::PositionalArguments);
        for (const Expression *argument : arguments) {
            visitSublistArgument(sub, rule, argument);
            if (argument != arguments.back()) {
                sub.previousSplit = split();
                rule->beforeArgument(sub.previousSplit);
            }
        }
        if (positional)
            builder->endSpan();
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
        if (isBlock)
            rule->enableSplitOnInnerRules();
        else if (nestBlockArguments)
            builder->endBlockArgumentNesting();
        else if (!isa<NamedExpression>(argument))
            rule->enableSplitOnInnerRules();
        if (hasCommaAfter(argument))
            token(nextToken(argument->endToken()));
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
        PositionalRule *propertyRule = nullptr;
        /// The tall style's properties after the target: all on the target's line or each on
        /// its own; when they split, so do the calls after them.
        Rule *tallPropertyRule = nullptr;
    };

    const Expression *unwrapTarget(const Expression *node, std::vector<Selector> &calls) const
    {
        if (looksLikeStaticCall(node))
            return node;
        if (const auto *m = dyn_cast<MethodInvocation>(node); m && m->target())
            return unwrapSelector(m->target(), m, calls);
        if (const auto *p = dyn_cast<PropertyAccess>(node); p && p->target())
            return unwrapSelector(p->target(), p, calls);
        if (const auto *p = dyn_cast<PrefixedIdentifier>(node))
            return unwrapSelector(p->prefix(), p, calls);
        if (const auto *i = dyn_cast<IndexExpression>(node); i && i->target())
            return unwrapPostfix(node, i->target(), calls);
        if (const auto *f = dyn_cast<FunctionExpressionInvocation>(node))
            return unwrapPostfix(node, f->function(), calls);
        if (const auto *p = dyn_cast<PostfixExpression>(node);
            p && p->operator_()->is(TokenKind::Bang))
            return unwrapPostfix(node, p->operand(), calls);
        return node;
    }

    const Expression *unwrapPostfix(const Expression *node, const Expression *target,
                                    std::vector<Selector> &calls) const
    {
        target = unwrapTarget(target, calls);
        if (calls.empty())
            return node;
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
        if (!invocation)
            return false;
        const auto arguments = invocation->argumentList()->arguments();
        return layoutArguments(std::vector<const Expression *>(arguments.begin(), arguments.end()))
            .hasBlockArguments();
    }

    void visitCallChain(const Expression *node)
    {
        CallChain chain;
        std::vector<Selector> calls;
        chain.target = unwrapTarget(node, calls);
        const Expression *unwrapped = chain.target;
        if (const auto *postfix = dyn_cast<PostfixExpression>(unwrapped);
            postfix && postfix->operator_()->is(TokenKind::Bang))
            unwrapped = postfix->operand();
        std::size_t propertyCount = 0;
        // The tall style keeps the properties right after any target together.
        if (tall() || isa<SimpleIdentifier>(unwrapped)) {
            while (propertyCount < calls.size() && calls[propertyCount].isProperty())
                ++propertyCount;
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
            if (isBlock)
                chain.blockCalls.push_back(calls[i]);
            else if (blockCallsValid && hangingIndex && *hangingIndex == i)
                chain.hangingCall = calls[i];
            else
                remaining.push_back(calls[i]);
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
        if (chain.calls.empty())
            return;
        std::size_t last = chain.calls.size() - 1;
        std::size_t leadingUnsplittable = 0;
        while (leadingUnsplittable < chain.calls.size() &&
               !callCanSplit(chain.calls[leadingUnsplittable]))
            ++leadingUnsplittable;
        if (!callCanSplit(chain.calls[last]) && last > 0 && isTallBlockCall(chain.calls[last - 1]))
            --last;
        const bool block =
            (leadingUnsplittable == last && callCanSplit(chain.calls[last])) ||
            isTallBlockCall(chain.calls[last]);
        // A lone call is written as a plain last call, whose arguments split the same way.
        if (!block || (last == 0 && chain.calls.size() == 1))
            return;
        chain.hasBlockCalls = true;
        chain.blockCalls.push_back(chain.calls[last]);
        if (last + 1 < chain.calls.size())
            chain.hangingCall = chain.calls[last + 1];
        chain.calls.resize(last);
    }

    bool forcesSplit(const Expression *expression) const
    {
        while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression))
            expression = parenthesized->expression();
        if (isCollectionLiteral(expression))
            return false;
        if (const auto *function = dyn_cast<FunctionExpression>(expression)) {
            const auto *body = dyn_cast<BlockFunctionBody>(function->body());
            if (!body)
                return false;
            return body->block()->statements().empty();
        }
        const ArgumentList *arguments = argumentListOf(expression);
        if (!arguments)
            return true;
        if (arguments->arguments().empty())
            return true;
        const Expression *last = arguments->arguments().last();
        if (hasCommaAfter(last))
            return false;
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
        if (!tall())
            return false;
        // Up to 3.7 the target's kind is judged before a call, index or `!` after it.
        if (!versionAtLeast(3, 8)) {
            while (true) {
                if (const auto *call = dyn_cast<FunctionExpressionInvocation>(target))
                    target = call->function();
                else if (const auto *index = dyn_cast<IndexExpression>(target);
                         index && index->target())
                    target = index->target();
                else if (const auto *bang = dyn_cast<PostfixExpression>(target);
                         bang && bang->operator_()->is(TokenKind::Bang))
                    target = bang->operand();
                else
                    break;
            }
        }
        if (!canBlockSplit(target, true))
            return false;
        return !(versionAtLeast(3, 13) && hasSingleElement(target));
    }

    /// A call with one argument, or a collection or record with one element, looking through
    /// parentheses, `await` and postfix operators.
    static bool hasSingleElement(const Expression *expression)
    {
        while (true) {
            if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression))
                expression = parenthesized->expression();
            else if (const auto *await = dyn_cast<AwaitExpression>(expression))
                expression = await->expression();
            else if (const auto *postfix = dyn_cast<PostfixExpression>(expression))
                expression = postfix->operand();
            else
                break;
        }
        if (const ArgumentList *arguments = argumentListOf(expression))
            return arguments->arguments().size() == 1;
        if (const auto *list = dyn_cast<ListLiteral>(expression))
            return list->elements().size() == 1;
        if (const auto *set = dyn_cast<SetOrMapLiteral>(expression))
            return set->elements().size() == 1;
        if (const auto *record = dyn_cast<RecordLiteral>(expression))
            return record->fields().size() == 1;
        return false;
    }

    /// The cost of splitting a chain before its dots: a target that splits alone is split
    /// first, so the chain costs one more than the target's own split (a call's span included).
    int chainSplitCost(const CallChain &chain) const
    {
        if (!chain.targetSplitsAlone)
            return cost::Normal;
        return cost::Normal + (argumentListOf(chain.target) ? 2 : 1);
    }

    void chainEnableRule(CallChain &chain, bool lazy = false)
    {
        if (chain.ruleEnabled)
            return;
        // A target that splits alone is split before the chain is: the chain's rule costs one
        // more than the target's split (a call's own span included).
        Rule *rule = m_arena.rule<Rule>(chainSplitCost(chain));
        if (chain.propertyRule)
            chain.propertyRule->addNamedArgsConstraints(rule);
        if (chain.tallPropertyRule)
            chain.tallPropertyRule->constrainWhenSplit(rule);
        if (lazy)
            builder->startLazyRule(rule);
        else
            builder->startRule(rule);
        chain.ruleEnabled = true;
    }

    void chainDisableRule(CallChain &chain)
    {
        if (!chain.ruleEnabled)
            return;
        builder->endRule();
        chain.ruleEnabled = false;
    }

    void chainEndSpan(CallChain &chain)
    {
        if (chain.spanEnded)
            return;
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
        visit(chain.target);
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
        if (chain.calls.size() > 1)
            builder->startBlockArgumentNesting();
        for (const Selector &call : chain.calls) {
            chainEnableRule(chain);
            zeroSplit();
            writeSelector(chain, call);
        }
        if (chain.calls.size() > 1)
            builder->endBlockArgumentNesting();
        if (chain.hasBlockCalls) {
            chainEnableRule(chain);
            zeroSplit();
            chainDisableRule(chain);
            for (const Selector &blockCall : chain.blockCalls)
                writeSelector(chain, blockCall);
            if (chain.hangingCall)
                writeSelector(chain, *chain.hangingCall);
        }
        chainDisableRule(chain);
        chainEndSpan(chain);
        builder->unnest();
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
        if (splitOnTarget)
            builder->startLazyRule(chain.tallPropertyRule);
        visit(chain.target);
        if (!splitOnTarget)
            builder->startRule(chain.tallPropertyRule);
        for (const Selector &property : chain.properties) {
            zeroSplit();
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
                chain.calls.back().node == selector.node && (!tall() || chain.calls.size() == 1))
                chainDisableRule(chain);
            if (chain.properties.empty() && chain.calls.size() == 1 && !chain.hasBlockCalls &&
                isa<SimpleIdentifier>(chain.target))
                chainEndSpan(chain);
            // A lone call after a target that may split alone rather leaves its arguments
            // whole, the chain staying unsplit: `Tween(\n  begin: 0,\n).animate(c)`.
            const bool dearArguments = tall() && chain.targetSplitsAlone &&
                                       chain.properties.empty() && chain.calls.size() == 1 &&
                                       !chain.hasBlockCalls;
            if (dearArguments)
                builder->startSpan(cost::Normal + 1);
            builder->nestExpression();
            visit(invocation->typeArguments());
            visitArgumentList(*invocation->argumentList(), false);
            builder->unnest();
            if (dearArguments)
                builder->endSpan();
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
                soloZeroSplit();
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
    /// The named arguments of the argument lists being written (tall style from 3.8).
    std::vector<NamedArgumentCount> m_namedArgumentCounts;
    /// The next collection written is an argument list whose count is open.
    bool m_eagerCallPending = false;
    /// The next collection written is a named argument's value.
    bool m_namedCollectionPending = false;
    std::unordered_map<const Token *, Rule *> m_blockRules;
    std::unordered_map<const Token *, Chunk *> m_blockPreviousChunks;
    std::unordered_set<const Token *> m_suppressed;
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
    if (nestsDeeperThan(&node, kMaxNestingDepth))
        return std::nullopt;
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
