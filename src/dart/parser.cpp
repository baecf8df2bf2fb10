#include "dart/parser.h"

#include <QStringBuilder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::dart {

namespace {

using K = TokenKind;

constexpr int kMaxDepth = 400;

bool isIdent(TokenKind k)
{
    return isIdentifierLike(k);
}

/// Operators of binary expressions with their precedence (higher binds tighter); 0 when the
/// token is not one.
int binaryPrecedence(TokenKind k)
{
    switch (k) {
    case K::QuestionQuestion:
        return 1;
    case K::BarBar:
        return 2;
    case K::AmpAmp:
        return 3;
    case K::EqEq:
    case K::BangEq:
        return 4;
    case K::Lt:
    case K::Gt:
    case K::LtEq:
    case K::GtEq:
    case K::KwAs:
    case K::KwIs:
        return 5;
    case K::Bar:
        return 6;
    case K::Caret:
        return 7;
    case K::Amp:
        return 8;
    case K::LtLt:
    case K::GtGt:
    case K::GtGtGt:
        return 9;
    case K::Plus:
    case K::Minus:
        return 10;
    case K::Star:
    case K::Slash:
    case K::Percent:
    case K::TildeSlash:
        return 11;
    default:
        return 0;
    }
}

bool isAssignmentOperator(TokenKind k)
{
    switch (k) {
    case K::Eq:
    case K::PlusEq:
    case K::MinusEq:
    case K::StarEq:
    case K::SlashEq:
    case K::PercentEq:
    case K::TildeSlashEq:
    case K::LtLtEq:
    case K::GtGtEq:
    case K::GtGtGtEq:
    case K::AmpEq:
    case K::BarEq:
    case K::CaretEq:
    case K::QuestionQuestionEq:
    case K::AmpAmpEq:
    case K::BarBarEq:
        return true;
    default:
        return false;
    }
}

bool isOpener(TokenKind k)
{
    return k == K::OpenParen || k == K::OpenSquare || k == K::OpenCurly ||
           k == K::InterpolationExpression;
}

bool closes(TokenKind opener, TokenKind closer)
{
    switch (opener) {
    case K::OpenParen:
        return closer == K::CloseParen;
    case K::OpenSquare:
        return closer == K::CloseSquare;
    case K::OpenCurly:
    case K::InterpolationExpression:
        return closer == K::CloseCurly;
    default:
        return false;
    }
}

/// Tokens after which `name<T>` reads as a generic instantiation rather than a comparison.
bool followsTypeArguments(TokenKind k)
{
    switch (k) {
    case K::OpenParen:
    case K::CloseParen:
    case K::CloseSquare:
    case K::CloseCurly:
    case K::Colon:
    case K::Semicolon:
    case K::Comma:
    case K::Period:
    case K::QuestionPeriod:
    case K::PeriodPeriod:
    case K::QuestionPeriodPeriod:
    case K::EqEq:
    case K::BangEq:
    case K::Eof:
        return true;
    default:
        return false;
    }
}

QString spellingOf(TokenKind k)
{
    return QString::fromLatin1(tokenSpelling(k).data(), qsizetype(tokenSpelling(k).size()));
}

} // namespace

/// The recursive-descent parser. One instance parses one text into one tree; it keeps one
/// token of lookahead plus raw lookahead over the token array for the few places where Dart
/// needs more (types before names, generic calls, function literals, patterns).
class Parser {
public:
    explicit Parser(SyntaxTree &tree) : m_tree(tree)
    {
        m_toks = tree.m_scan.tokens.data();
        m_count = static_cast<int>(tree.m_scan.tokens.size());
        buildBracketMatches();
        m_scratch.reserve(256);
    }

    static std::shared_ptr<SyntaxTree> newTree(const QString &text)
    {
        std::shared_ptr<SyntaxTree> tree(new SyntaxTree());
        tree->m_scan = scan(text);
        return tree;
    }

    void parseUnit()
    {
        m_tree.m_root = parseCompilationUnit();
        finishDiagnostics();
    }

    void parseStandaloneExpression()
    {
        const Expression *e = parseExpression();
        if (kind() != K::Eof)
            unexpected(cur());
        m_tree.m_root = e;
        finishDiagnostics();
    }

    void parseStandaloneStatements()
    {
        auto *block = make<Block>();
        std::size_t mark = m_scratch.size();
        while (kind() != K::Eof) {
            int before = m_pos;
            const Token *beforeOverride = m_override;
            if (kind() == K::CloseCurly || kind() == K::CloseParen || kind() == K::CloseSquare) {
                unexpected(cur());
                advance();
                continue;
            }
            push(parseStatement());
            ensureProgress(before, beforeOverride);
        }
        block->m_statements = list<Statement>(mark);
        m_tree.m_root = finish(block);
        finishDiagnostics();
    }

private:
    // ---- tokens ------------------------------------------------------------------------

    const Token &cur() const { return m_override ? *m_override : m_toks[m_pos]; }
    TokenKind kind() const { return cur().kind; }
    const Token &peek(int k) const { return m_toks[std::min(m_pos + k, m_count - 1)]; }
    TokenKind peekKind(int k) const { return peek(k).kind; }
    const Token &at(int i) const { return m_toks[std::clamp(i, 0, m_count - 1)]; }
    bool is(TokenKind k) const { return kind() == k; }

    const Token *advance()
    {
        const Token *t = m_override ? m_override : &m_toks[m_pos];
        m_override = nullptr;
        if (m_pos < m_count - 1)
            ++m_pos;
        m_prev = t;
        return t;
    }

    const Token *optional(TokenKind k) { return is(k) ? advance() : nullptr; }

    /// The current token when it has kind `k`; otherwise a diagnostic and a synthetic token.
    const Token *expect(TokenKind k)
    {
        if (is(k))
            return advance();
        if (k == K::Gt && isGtLike(kind()))
            return takeGt();
        reportExpected(k);
        return synthetic(k);
    }

    void reportExpected(TokenKind k)
    {
        QString message = u"Expected to find '"_s % spellingOf(k) % u"'."_s;
        // Like the analyzer, a missing token is reported on the token before the gap.
        if (m_prev && (k == K::Semicolon || k == K::CloseParen || k == K::CloseSquare ||
                       k == K::CloseCurly || k == K::Gt))
            report(message, m_prev->offset, m_prev->length);
        else
            report(message, cur().offset, cur().length);
    }

    const Token *synthetic(TokenKind k)
    {
        auto *t = m_tree.m_arena.make<Token>();
        t->kind = k;
        t->offset = m_prev ? m_prev->end() : cur().offset;
        t->length = 0;
        return t;
    }

    static bool isGtLike(TokenKind k)
    {
        return k == K::Gt || k == K::GtGt || k == K::GtGtGt || k == K::GtEq || k == K::GtGtEq ||
               k == K::GtGtGtEq;
    }

    /// Takes one `>` off the current token, splitting `>>`, `>>>`, `>=`, ... as a closing
    /// type argument bracket requires.
    const Token *takeGt()
    {
        const Token &t = cur();
        if (t.kind == K::Gt)
            return advance();
        TokenKind rest;
        switch (t.kind) {
        case K::GtGt:
            rest = K::Gt;
            break;
        case K::GtGtGt:
            rest = K::GtGt;
            break;
        case K::GtEq:
            rest = K::Eq;
            break;
        case K::GtGtEq:
            rest = K::GtEq;
            break;
        case K::GtGtGtEq:
            rest = K::GtGtEq;
            break;
        default:
            return expect(K::Gt);
        }
        auto *first = m_tree.m_arena.make<Token>(t);
        first->kind = K::Gt;
        first->length = 1;
        auto *remainder = m_tree.m_arena.make<Token>(t);
        remainder->kind = rest;
        remainder->offset = t.offset + 1;
        remainder->length = t.length - 1;
        remainder->commentCount = 0;
        remainder->flags = 0;
        m_override = remainder;
        m_prev = first;
        return first;
    }

    // ---- diagnostics ---------------------------------------------------------------------

    void report(const QString &message, std::int32_t offset, std::int32_t length)
    {
        // One diagnostic per position keeps cascades of recovery errors short.
        if (!m_diags.empty() && m_diags.back().offset == offset)
            return;
        if (m_diags.size() > 10000)
            return;
        m_diags.push_back(Diagnostic{Severity::Error, message, offset, length});
    }

    void unexpected(const Token &t)
    {
        if (t.kind == K::Eof)
            return;
        report(u"Unexpected text '"_s % m_tree.lexeme(&t) % u"'."_s, t.offset, t.length);
    }

    void finishDiagnostics()
    {
        std::vector<Diagnostic> all = m_tree.m_scan.diagnostics;
        all.insert(all.end(), m_diags.begin(), m_diags.end());
        std::stable_sort(all.begin(), all.end(), [](const Diagnostic &a, const Diagnostic &b) {
            return a.offset < b.offset;
        });
        m_tree.m_diagnostics = std::move(all);
    }

    /// Skips one token when a loop iteration consumed nothing, so every loop ends.
    bool ensureProgress(int before, const Token *beforeOverride)
    {
        if (m_pos != before || m_override != beforeOverride)
            return true;
        if (kind() == K::Eof)
            return false;
        unexpected(cur());
        advance();
        return false;
    }

    // ---- brackets ----------------------------------------------------------------------

    void buildBracketMatches()
    {
        m_match.assign(std::size_t(m_count), -1);
        std::vector<int> stack;
        for (int i = 0; i < m_count; ++i) {
            TokenKind k = m_toks[i].kind;
            if (isOpener(k)) {
                stack.push_back(i);
            } else if (k == K::CloseParen || k == K::CloseSquare || k == K::CloseCurly) {
                for (int depth = int(stack.size()) - 1; depth >= 0 && depth >= int(stack.size()) - 3;
                     --depth) {
                    if (closes(m_toks[stack[depth]].kind, k)) {
                        m_match[std::size_t(stack[depth])] = i;
                        m_match[std::size_t(i)] = stack[depth];
                        stack.resize(std::size_t(depth));
                        break;
                    }
                }
            }
        }
    }

    /// Index of the bracket matching the opener at `i`, or -1.
    int matching(int i) const { return i >= 0 && i < m_count ? m_match[std::size_t(i)] : -1; }

    // ---- raw lookahead -----------------------------------------------------------------

    /// Index after type arguments starting with `<` at `i`, or -1 when they cannot be type
    /// arguments. `>>` and `>>>` close two and three levels.
    int skipTypeArguments(int i) const
    {
        if (at(i).kind != K::Lt)
            return -1;
        int depth = 0;
        for (int j = i; j < m_count; ++j) {
            TokenKind k = m_toks[j].kind;
            switch (k) {
            case K::Lt:
                ++depth;
                break;
            case K::Gt:
                depth -= 1;
                break;
            case K::GtGt:
                depth -= 2;
                break;
            case K::GtGtGt:
                depth -= 3;
                break;
            case K::Comma:
            case K::Period:
            case K::Question:
            case K::KwVoid:
            case K::KwRequired:
            case K::KwExtends:
            case K::KwSuper:
            case K::At:
                break;
            case K::OpenParen:
            case K::OpenCurly:
            case K::OpenSquare: {
                int m = matching(j);
                if (m < 0)
                    return -1;
                j = m;
                break;
            }
            default:
                if (!isIdent(k))
                    return -1;
            }
            if (depth == 0)
                return j + 1;
            if (depth < 0)
                return -1;
        }
        return -1;
    }

    /// Index after type parameters starting at `i` whose closing `>` is glued to a following
    /// `=` (`<A, B>=`, `<A<B>>=`), or -1.
    int typeParametersEndingInGtEq(int i) const
    {
        if (at(i).kind != K::Lt)
            return -1;
        int depth = 0;
        for (int j = i; j < m_count; ++j) {
            switch (m_toks[j].kind) {
            case K::Lt:
                ++depth;
                break;
            case K::Gt:
                depth -= 1;
                break;
            case K::GtGt:
                depth -= 2;
                break;
            case K::GtGtGt:
                depth -= 3;
                break;
            case K::GtEq:
                return depth == 1 ? j + 1 : -1;
            case K::GtGtEq:
                return depth == 2 ? j + 1 : -1;
            case K::GtGtGtEq:
                return depth == 3 ? j + 1 : -1;
            case K::Comma:
            case K::Period:
            case K::Question:
            case K::KwVoid:
            case K::KwExtends:
            case K::At:
                break;
            case K::OpenParen:
            case K::OpenSquare: {
                int m = matching(j);
                if (m < 0)
                    return -1;
                j = m;
                break;
            }
            default:
                if (!isIdent(m_toks[j].kind))
                    return -1;
            }
            if (depth <= 0)
                return -1;
        }
        return -1;
    }

    /// Index after a type starting at `i`, or -1.
    int skipType(int i) const
    {
        TokenKind k = at(i).kind;
        if (k == K::KwVoid) {
            ++i;
        } else if (k == K::KwFunction && at(i + 1).kind != K::OpenParen &&
                   at(i + 1).kind != K::Lt) {
            // `Function` used as a plain type.
            ++i;
            if (at(i).kind == K::Question)
                ++i;
        } else if (k == K::KwFunction) {
            // handled by the loop below
        } else if (k == K::OpenParen) {
            int m = matching(i);
            if (m < 0)
                return -1;
            i = m + 1;
            if (at(i).kind == K::Question)
                ++i;
        } else if (isIdent(k)) {
            ++i;
            if (at(i).kind == K::Period && isIdent(at(i + 1).kind))
                i += 2;
            if (at(i).kind == K::Lt) {
                i = skipTypeArguments(i);
                if (i < 0)
                    return -1;
            }
            if (at(i).kind == K::Question)
                ++i;
        } else {
            return -1;
        }
        while (at(i).kind == K::KwFunction) {
            ++i;
            if (at(i).kind == K::Lt) {
                i = skipTypeArguments(i);
                if (i < 0)
                    return -1;
            }
            if (at(i).kind != K::OpenParen)
                return -1;
            int m = matching(i);
            if (m < 0)
                return -1;
            i = m + 1;
            if (at(i).kind == K::Question)
                ++i;
        }
        return i;
    }

    /// Like `typeThenName`, for a variable pattern: `when` and `as` after a type are not names.
    bool typeThenPatternName(int i) const
    {
        int j = skipType(i);
        return j > i && isIdent(at(j).kind) && at(j).kind != K::KwWhen && at(j).kind != K::KwAs;
    }

    /// Whether a type followed by a name starts at `i`: `int x`, `List<int>? y`, `void f`.
    bool typeThenName(int i) const
    {
        int j = skipType(i);
        return j > i && isIdent(at(j).kind);
    }

    // ---- node building -------------------------------------------------------------------

    template <typename T> T *make() { return m_tree.m_arena.make<T>(); }

    void push(const Node *n)
    {
        if (n)
            m_scratch.push_back(n);
    }

    template <typename T> NodeList<T> list(std::size_t mark)
    {
        std::size_t n = m_scratch.size() - mark;
        if (n == 0)
            return {};
        const T **items = m_tree.m_arena.makeArray<const T *>(n);
        for (std::size_t i = 0; i < n; ++i)
            items[i] = static_cast<const T *>(m_scratch[mark + i]);
        m_scratch.resize(mark);
        return NodeList<T>(items, std::int32_t(n));
    }

    TokenList tokenList(const std::vector<const Token *> &tokens)
    {
        if (tokens.empty())
            return {};
        const Token **items = m_tree.m_arena.makeArray<const Token *>(tokens.size());
        std::copy(tokens.begin(), tokens.end(), items);
        return TokenList(items, std::int32_t(tokens.size()));
    }

    /// Sets the node's range and its children's parent; call once all fields are set. One
    /// function serves every kind: it walks the children through the out-of-line dispatch.
    void finishNode(Node *n)
    {
        n->m_tree = &m_tree;
        // Children come in source order: the first gives the start, the last the end.
        SyntacticEntity first;
        SyntacticEntity last;
        n->forEachChildEntity([&](const SyntacticEntity &e) {
            if (e.node)
                const_cast<Node *>(e.node)->m_parent = n;
            if (!first.node && !first.token)
                first = e;
            last = e;
        });
        if (first.node) {
            n->m_beginToken = first.node->m_beginToken;
            n->m_offset = first.node->m_offset;
        } else if (first.token) {
            n->m_beginToken = first.token;
            n->m_offset = first.token->offset;
        } else {
            n->m_offset = n->m_end = m_prev ? m_prev->end() : cur().offset;
        }
        if (last.node) {
            n->m_endToken = last.node->m_endToken;
            n->m_end = last.node->m_end;
        } else if (last.token) {
            n->m_endToken = last.token;
            n->m_end = last.token->end();
        }
        if (AnnotatedNode::classof(n->kind())) {
            const auto *annotated = static_cast<const AnnotatedNode *>(n);
            if (annotated->m_docCount > 0) {
                const Comment &c = m_tree.m_scan.comments[std::size_t(annotated->m_docFirst)];
                n->m_offset = std::min(n->m_offset, c.offset);
            }
        }
    }

    template <typename T> T *finish(T *node)
    {
        finishNode(node);
        return node;
    }

    SimpleIdentifier *identifierFrom(const Token *t)
    {
        auto *id = make<SimpleIdentifier>();
        id->m_token = t;
        return finish(id);
    }

    /// An identifier, or a synthetic one with a diagnostic.
    SimpleIdentifier *parseSimpleIdentifier()
    {
        if (isIdent(kind()))
            return identifierFrom(advance());
        report(u"Expected an identifier."_s, cur().offset, cur().length);
        return identifierFrom(synthetic(K::Identifier));
    }

    const Token *expectName()
    {
        if (isIdent(kind()))
            return advance();
        report(u"Expected an identifier."_s, cur().offset, cur().length);
        return synthetic(K::Identifier);
    }

    // ---- compilation unit --------------------------------------------------------------

    CompilationUnit *parseCompilationUnit()
    {
        auto *unit = make<CompilationUnit>();
        if (is(K::ScriptTag)) {
            auto *tag = make<ScriptTag>();
            tag->m_scriptTag = advance();
            unit->m_scriptTag = finish(tag);
        }
        std::vector<const Node *> directives;
        std::vector<const Node *> declarations;
        while (!is(K::Eof)) {
            int before = m_pos;
            const Token *beforeOverride = m_override;
            const Node *member = parseTopLevel();
            if (member) {
                if (isa<Directive>(member) && declarations.empty())
                    directives.push_back(member);
                else if (isa<Directive>(member))
                    directives.push_back(member);
                else
                    declarations.push_back(member);
            }
            if (m_pos == before && m_override == beforeOverride) {
                report(u"Expected a declaration, but got '"_s % m_tree.lexeme(&cur()) % u"'."_s,
                       cur().offset, cur().length);
                skipToNextTopLevel();
            }
        }
        std::size_t mark = m_scratch.size();
        for (const Node *d : directives)
            push(d);
        unit->m_directives = list<Directive>(mark);
        mark = m_scratch.size();
        for (const Node *d : declarations)
            push(d);
        unit->m_declarations = list<CompilationUnitMember>(mark);
        auto *result = finish(unit);
        // The unit spans the whole text, comments included.
        static_cast<Node *>(result)->m_offset = 0;
        static_cast<Node *>(result)->m_end = std::int32_t(m_tree.m_scan.text.size());
        return result;
    }

    /// Skips tokens up to something that can start a declaration, balancing brackets.
    void skipToNextTopLevel()
    {
        advanceBalanced();
        while (!is(K::Eof)) {
            if (cur().has(Token::NewlineBefore) && startsTopLevel())
                return;
            advanceBalanced();
        }
    }

    bool startsTopLevel() const
    {
        switch (kind()) {
        case K::At:
        case K::KwClass:
        case K::KwAbstract:
        case K::KwEnum:
        case K::KwMixin:
        case K::KwExtension:
        case K::KwTypedef:
        case K::KwImport:
        case K::KwExport:
        case K::KwPart:
        case K::KwLibrary:
        case K::KwVoid:
        case K::KwFinal:
        case K::KwConst:
        case K::KwVar:
        case K::KwLate:
        case K::KwSealed:
        case K::KwBase:
        case K::KwInterface:
        case K::KwExternal:
            return true;
        case K::Identifier:
            return typeThenName(m_pos) || peekKind(1) == K::OpenParen;
        default:
            return false;
        }
    }

    /// Advances over one token, or over a whole bracketed group when it is an opener.
    void advanceBalanced()
    {
        if (!m_override && isOpener(kind())) {
            int m = matching(m_pos);
            if (m > m_pos) {
                m_pos = m;
            }
        }
        advance();
    }

    /// Reads the documentation comment before `t`: the last run of `///` lines or the last
    /// `/** */` among its leading comments.
    void takeDocComment(AnnotatedNode *node, const Token &t)
    {
        if (t.commentCount == 0)
            return;
        const auto &comments = m_tree.m_scan.comments;
        int last = t.firstComment + t.commentCount - 1;
        int first = last;
        const Comment &c = comments[std::size_t(last)];
        if (c.kind == CommentKind::DocBlock) {
            node->m_docFirst = last;
            node->m_docCount = 1;
            return;
        }
        if (c.kind != CommentKind::DocLine)
            return;
        while (first > t.firstComment && comments[std::size_t(first - 1)].kind == CommentKind::DocLine)
            --first;
        node->m_docFirst = first;
        node->m_docCount = last - first + 1;
    }

    NodeList<Annotation> parseMetadata()
    {
        std::size_t mark = m_scratch.size();
        while (is(K::At))
            push(parseAnnotation());
        return list<Annotation>(mark);
    }

    Annotation *parseAnnotation()
    {
        auto *a = make<Annotation>();
        a->m_atSign = advance();
        SimpleIdentifier *first = parseSimpleIdentifier();
        if (is(K::Period) && isIdent(peekKind(1)) && !(peekKind(2) == K::OpenParen && false)) {
            // `@a.b`: a prefixed name; a second period names a constructor.
            auto *p = make<PrefixedIdentifier>();
            p->m_prefix = first;
            p->m_period = advance();
            p->m_identifier = parseSimpleIdentifier();
            a->m_name = finish(p);
        } else {
            a->m_name = first;
        }
        if (is(K::Lt) && skipTypeArguments(m_pos) > 0)
            a->m_typeArguments = parseTypeArguments();
        if (is(K::Period) && isIdent(peekKind(1))) {
            a->m_period = advance();
            a->m_constructorName = parseSimpleIdentifier();
        }
        if (is(K::OpenParen) && !cur().has(Token::NewlineBefore))
            a->m_arguments = parseArgumentList();
        else if (is(K::OpenParen))
            a->m_arguments = parseArgumentList();
        return finish(a);
    }

    /// A directive or declaration of the unit; null when nothing could be read.
    const Node *parseTopLevel()
    {
        const Token &first = cur();
        NodeList<Annotation> metadata = parseMetadata();
        AnnotatedNode *node = parseTopLevelAfterMetadata();
        if (!node) {
            if (!metadata.empty()) {
                report(u"Expected a declaration, but got '"_s % m_tree.lexeme(&cur()) % u"'."_s,
                       cur().offset, cur().length);
            }
            return nullptr;
        }
        node->m_metadata = metadata;
        takeDocComment(node, first);
        // Finished again now that its metadata and comment are known.
        return finish(node);
    }

    AnnotatedNode *parseTopLevelAfterMetadata()
    {
        switch (kind()) {
        case K::KwImport:
            if (peekKind(1) == K::String)
                return parseImport();
            break;
        case K::KwExport:
            if (peekKind(1) == K::String)
                return parseExport();
            break;
        case K::KwLibrary:
            if (peekKind(1) != K::OpenParen && peekKind(1) != K::Eq)
                return parseLibrary();
            break;
        case K::KwPart:
            if (peekKind(1) == K::String)
                return parsePart();
            if (peekKind(1) == K::KwOf)
                return parsePartOf();
            break;
        case K::KwTypedef:
            if (isIdent(peekKind(1)) || peekKind(1) == K::KwVoid || peekKind(1) == K::OpenParen)
                return parseTypedef();
            break;
        case K::KwEnum:
            return parseEnum();
        case K::KwExtension:
            if (peekKind(1) == K::KwType && (isIdent(peekKind(2)) || peekKind(2) == K::KwConst))
                return parseExtensionType();
            if (peekKind(1) != K::OpenParen && peekKind(1) != K::Period)
                return parseExtension();
            break;
        default:
            break;
        }
        if (AnnotatedNode *c = tryParseClassLike())
            return c;
        return parseTopLevelFunctionOrVariable();
    }

    // ---- directives ----------------------------------------------------------------------

    StringLiteral *parseUri()
    {
        if (is(K::String))
            return parseStringLiteral();
        report(u"Expected a string literal."_s, cur().offset, cur().length);
        auto *s = make<SimpleStringLiteral>();
        s->m_literal = synthetic(K::String);
        return finish(s);
    }

    void parseConfigurations(NodeList<Configuration> &out)
    {
        std::size_t mark = m_scratch.size();
        while (is(K::KwIf)) {
            auto *c = make<Configuration>();
            c->m_ifKeyword = advance();
            c->m_leftParenthesis = expect(K::OpenParen);
            auto *name = make<DottedName>();
            std::size_t m2 = m_scratch.size();
            push(parseSimpleIdentifier());
            while (is(K::Period)) {
                advance();
                push(parseSimpleIdentifier());
            }
            name->m_components = list<SimpleIdentifier>(m2);
            c->m_name = finish(name);
            if (is(K::EqEq)) {
                c->m_equalToken = advance();
                c->m_value = parseUri();
            }
            c->m_rightParenthesis = expect(K::CloseParen);
            c->m_uri = parseUri();
            push(finish(c));
        }
        out = list<Configuration>(mark);
    }

    void parseCombinators(NodeList<Combinator> &out)
    {
        std::size_t mark = m_scratch.size();
        while (is(K::KwShow) || is(K::KwHide)) {
            bool show = is(K::KwShow);
            const Token *keyword = advance();
            std::size_t m2 = m_scratch.size();
            push(parseSimpleIdentifier());
            while (is(K::Comma)) {
                advance();
                push(parseSimpleIdentifier());
            }
            if (show) {
                auto *c = make<ShowCombinator>();
                c->m_keyword = keyword;
                c->m_shownNames = list<SimpleIdentifier>(m2);
                push(finish(c));
            } else {
                auto *c = make<HideCombinator>();
                c->m_keyword = keyword;
                c->m_hiddenNames = list<SimpleIdentifier>(m2);
                push(finish(c));
            }
        }
        out = list<Combinator>(mark);
    }

    ImportDirective *parseImport()
    {
        auto *d = make<ImportDirective>();
        d->m_importKeyword = advance();
        d->m_uri = parseUri();
        parseConfigurations(d->m_configurations);
        d->m_deferredKeyword = optional(K::KwDeferred);
        if (is(K::KwAs)) {
            d->m_asKeyword = advance();
            d->m_prefix = parseSimpleIdentifier();
        }
        parseCombinators(d->m_combinators);
        d->m_semicolon = expect(K::Semicolon);
        return finish(d);
    }

    ExportDirective *parseExport()
    {
        auto *d = make<ExportDirective>();
        d->m_exportKeyword = advance();
        d->m_uri = parseUri();
        parseConfigurations(d->m_configurations);
        parseCombinators(d->m_combinators);
        d->m_semicolon = expect(K::Semicolon);
        return finish(d);
    }

    LibraryIdentifier *parseLibraryIdentifier()
    {
        auto *name = make<LibraryIdentifier>();
        std::size_t mark = m_scratch.size();
        push(parseSimpleIdentifier());
        while (is(K::Period)) {
            advance();
            push(parseSimpleIdentifier());
        }
        name->m_components = list<SimpleIdentifier>(mark);
        return finish(name);
    }

    LibraryDirective *parseLibrary()
    {
        auto *d = make<LibraryDirective>();
        d->m_libraryKeyword = advance();
        if (isIdent(kind()))
            d->m_name = parseLibraryIdentifier();
        d->m_semicolon = expect(K::Semicolon);
        return finish(d);
    }

    PartDirective *parsePart()
    {
        auto *d = make<PartDirective>();
        d->m_partKeyword = advance();
        d->m_uri = parseUri();
        parseConfigurations(d->m_configurations);
        d->m_semicolon = expect(K::Semicolon);
        return finish(d);
    }

    PartOfDirective *parsePartOf()
    {
        auto *d = make<PartOfDirective>();
        d->m_partKeyword = advance();
        d->m_ofKeyword = advance();
        if (is(K::String))
            d->m_uri = parseStringLiteral();
        else
            d->m_libraryName = parseLibraryIdentifier();
        d->m_semicolon = expect(K::Semicolon);
        return finish(d);
    }

    // ---- classes and the like ------------------------------------------------------------

    /// Class, mixin or class type alias, with their modifiers; null when the tokens do not
    /// start one.
    AnnotatedNode *tryParseClassLike()
    {
        int i = m_pos;
        bool sawMixin = false;
        while (true) {
            TokenKind k = at(i).kind;
            if (k == K::KwAbstract || k == K::KwSealed || k == K::KwBase ||
                k == K::KwInterface || k == K::KwFinal || k == K::KwMixin) {
                if (k == K::KwMixin)
                    sawMixin = true;
                ++i;
                if (k == K::KwMixin && at(i).kind != K::KwClass)
                    break;
                continue;
            }
            break;
        }
        TokenKind k = at(i).kind;
        if (k == K::KwClass && isIdent(at(i + 1).kind))
            return parseClass();
        if (sawMixin && at(i - 1).kind == K::KwMixin && isIdent(k))
            return parseMixin();
        return nullptr;
    }

    struct ClassModifiers {
        const Token *abstractKeyword = nullptr;
        const Token *sealedKeyword = nullptr;
        const Token *baseKeyword = nullptr;
        const Token *interfaceKeyword = nullptr;
        const Token *finalKeyword = nullptr;
        const Token *mixinKeyword = nullptr;
    };

    // Modifiers come in a fixed order: abstract, then one of sealed/base/interface/final, then
    // mixin. One out of order (or a second of the same group) is reported and skipped, so every
    // token the declaration keeps lies inside it.
    ClassModifiers parseClassModifiers()
    {
        ClassModifiers m;
        int lastRank = -1;
        const Token *lastToken = nullptr;
        while (true) {
            const Token **slot = nullptr;
            int rank = 0;
            switch (kind()) {
            case K::KwAbstract:
                slot = &m.abstractKeyword;
                rank = 0;
                break;
            case K::KwSealed:
                slot = &m.sealedKeyword;
                rank = 1;
                break;
            case K::KwBase:
                slot = &m.baseKeyword;
                rank = 1;
                break;
            case K::KwInterface:
                slot = &m.interfaceKeyword;
                rank = 1;
                break;
            case K::KwFinal:
                slot = &m.finalKeyword;
                rank = 1;
                break;
            case K::KwMixin:
                if (peekKind(1) != K::KwClass)
                    return m;
                slot = &m.mixinKeyword;
                rank = 2;
                break;
            default:
                return m;
            }
            const Token *t = advance();
            if (rank > lastRank) {
                *slot = t;
                lastRank = rank;
                lastToken = t;
                continue;
            }
            const QString word = m_tree.lexeme(t).toString();
            const QString before = m_tree.lexeme(lastToken).toString();
            if (rank == lastRank && word == before)
                report(u"The modifier '"_s % word % u"' was already specified."_s, t->offset,
                       t->length);
            else if (rank == lastRank)
                report(u"Members can't be declared to be both '"_s % before % u"' and '"_s % word %
                           u"'."_s,
                       t->offset, t->length);
            else
                report(u"The modifier '"_s % word % u"' should be before the modifier '"_s %
                           before % u"'."_s,
                       t->offset, t->length);
        }
    }

    AnnotatedNode *parseClass()
    {
        ClassModifiers mods = parseClassModifiers();
        const Token *classKeyword = expect(K::KwClass);
        const Token *name = expectName();
        TypeParameterList *typeParameters = is(K::Lt) ? parseTypeParameters() : nullptr;
        if (is(K::Eq)) {
            auto *a = make<ClassTypeAlias>();
            a->m_abstractKeyword = mods.abstractKeyword;
            a->m_sealedKeyword = mods.sealedKeyword;
            a->m_baseKeyword = mods.baseKeyword;
            a->m_interfaceKeyword = mods.interfaceKeyword;
            a->m_finalKeyword = mods.finalKeyword;
            a->m_mixinKeyword = mods.mixinKeyword;
            a->m_typedefKeyword = classKeyword;
            a->m_name = name;
            a->m_typeParameters = typeParameters;
            a->m_equals = advance();
            a->m_superclass = parseNamedType();
            if (is(K::KwWith))
                a->m_withClause = parseWithClause();
            if (is(K::KwImplements))
                a->m_implementsClause = parseImplementsClause();
            a->m_semicolon = expect(K::Semicolon);
            return finish(a);
        }
        auto *c = make<ClassDeclaration>();
        c->m_abstractKeyword = mods.abstractKeyword;
        c->m_sealedKeyword = mods.sealedKeyword;
        c->m_baseKeyword = mods.baseKeyword;
        c->m_interfaceKeyword = mods.interfaceKeyword;
        c->m_finalKeyword = mods.finalKeyword;
        c->m_mixinKeyword = mods.mixinKeyword;
        c->m_classKeyword = classKeyword;
        c->m_name = name;
        c->m_typeParameters = typeParameters;
        if (is(K::KwExtends)) {
            auto *e = make<ExtendsClause>();
            e->m_extendsKeyword = advance();
            e->m_superclass = parseNamedType();
            c->m_extendsClause = finish(e);
        }
        if (is(K::KwWith))
            c->m_withClause = parseWithClause();
        if (is(K::KwImplements))
            c->m_implementsClause = parseImplementsClause();
        parseClassBody(c->m_leftBracket, c->m_members, c->m_rightBracket, lexemeOf(name));
        return finish(c);
    }

    QStringView lexemeOf(const Token *t) const { return m_tree.lexeme(t); }

    WithClause *parseWithClause()
    {
        auto *w = make<WithClause>();
        w->m_withKeyword = advance();
        std::size_t mark = m_scratch.size();
        push(parseNamedType());
        while (is(K::Comma)) {
            advance();
            push(parseNamedType());
        }
        w->m_mixinTypes = list<NamedType>(mark);
        return finish(w);
    }

    ImplementsClause *parseImplementsClause()
    {
        auto *w = make<ImplementsClause>();
        w->m_implementsKeyword = advance();
        std::size_t mark = m_scratch.size();
        push(parseNamedType());
        while (is(K::Comma)) {
            advance();
            push(parseNamedType());
        }
        w->m_interfaces = list<NamedType>(mark);
        return finish(w);
    }

    MixinDeclaration *parseMixin()
    {
        auto *m = make<MixinDeclaration>();
        m->m_baseKeyword = optional(K::KwBase);
        m->m_mixinKeyword = expect(K::KwMixin);
        m->m_name = expectName();
        if (is(K::Lt))
            m->m_typeParameters = parseTypeParameters();
        if (is(K::KwOn)) {
            auto *on = make<MixinOnClause>();
            on->m_onKeyword = advance();
            std::size_t mark = m_scratch.size();
            push(parseNamedType());
            while (is(K::Comma)) {
                advance();
                push(parseNamedType());
            }
            on->m_superclassConstraints = list<NamedType>(mark);
            m->m_onClause = finish(on);
        }
        if (is(K::KwImplements))
            m->m_implementsClause = parseImplementsClause();
        parseClassBody(m->m_leftBracket, m->m_members, m->m_rightBracket, lexemeOf(m->m_name));
        return finish(m);
    }

    ExtensionDeclaration *parseExtension()
    {
        auto *e = make<ExtensionDeclaration>();
        e->m_extensionKeyword = advance();
        if (isIdent(kind()) && !is(K::KwOn))
            e->m_name = advance();
        if (is(K::Lt))
            e->m_typeParameters = parseTypeParameters();
        auto *on = make<ExtensionOnClause>();
        on->m_onKeyword = expect(K::KwOn);
        on->m_extendedType = parseType();
        e->m_onClause = finish(on);
        parseClassBody(e->m_leftBracket, e->m_members, e->m_rightBracket, QStringView());
        return finish(e);
    }

    ExtensionTypeDeclaration *parseExtensionType()
    {
        auto *e = make<ExtensionTypeDeclaration>();
        e->m_extensionKeyword = advance();
        e->m_typeKeyword = advance();
        e->m_constKeyword = optional(K::KwConst);
        e->m_name = expectName();
        if (is(K::Lt))
            e->m_typeParameters = parseTypeParameters();
        auto *r = make<RepresentationDeclaration>();
        if (is(K::Period)) {
            auto *cn = make<RepresentationConstructorName>();
            cn->m_period = advance();
            cn->m_name = expectName();
            r->m_constructorName = finish(cn);
        }
        r->m_leftParenthesis = expect(K::OpenParen);
        r->m_fieldMetadata = parseMetadata();
        r->m_fieldType = parseType();
        r->m_fieldName = expectName();
        if (is(K::Comma))
            advance();
        r->m_rightParenthesis = expect(K::CloseParen);
        e->m_representation = finish(r);
        if (is(K::KwImplements))
            e->m_implementsClause = parseImplementsClause();
        parseClassBody(e->m_leftBracket, e->m_members, e->m_rightBracket, lexemeOf(e->m_name));
        return finish(e);
    }

    EnumDeclaration *parseEnum()
    {
        auto *e = make<EnumDeclaration>();
        e->m_enumKeyword = advance();
        e->m_name = expectName();
        if (is(K::Lt))
            e->m_typeParameters = parseTypeParameters();
        if (is(K::KwWith))
            e->m_withClause = parseWithClause();
        if (is(K::KwImplements))
            e->m_implementsClause = parseImplementsClause();
        e->m_leftBracket = expect(K::OpenCurly);
        std::size_t mark = m_scratch.size();
        while (!is(K::Eof) && !is(K::CloseCurly) && !is(K::Semicolon)) {
            int before = m_pos;
            const Token &first = cur();
            auto *c = make<EnumConstantDeclaration>();
            c->m_metadata = parseMetadata();
            c->m_name = expectName();
            if (is(K::Lt) || is(K::Period) || is(K::OpenParen)) {
                auto *args = make<EnumConstantArguments>();
                if (is(K::Lt))
                    args->m_typeArguments = parseTypeArguments();
                if (is(K::Period)) {
                    auto *sel = make<ConstructorSelector>();
                    sel->m_period = advance();
                    sel->m_name = parseSimpleIdentifier();
                    args->m_constructorSelector = finish(sel);
                }
                args->m_argumentList = parseArgumentList();
                c->m_arguments = finish(args);
            }
            takeDocComment(c, first);
            push(finish(c));
            if (is(K::Comma)) {
                advance();
                continue;
            }
            if (m_pos == before)
                advance();
            if (!is(K::Semicolon) && !is(K::CloseCurly)) {
                reportExpected(K::CloseCurly);
                break;
            }
        }
        e->m_constants = list<EnumConstantDeclaration>(mark);
        if (is(K::Semicolon)) {
            e->m_semicolon = advance();
            e->m_members = parseClassMembers(lexemeOf(e->m_name));
        }
        e->m_rightBracket = expect(K::CloseCurly);
        return finish(e);
    }

    void parseClassBody(const Token *&left, NodeList<ClassMember> &members, const Token *&right,
                        QStringView className)
    {
        if (!is(K::OpenCurly)) {
            // `class A;` or a missing body: keep the declaration without members.
            left = expect(K::OpenCurly);
            right = synthetic(K::CloseCurly);
            return;
        }
        left = advance();
        members = parseClassMembers(className);
        right = expect(K::CloseCurly);
    }

    /// A token that can only start a declaration of the unit: a body that reaches it lacks
    /// its closing brace.
    bool startsUnitOnlyDeclaration() const
    {
        return is(K::KwClass) || is(K::KwEnum) ||
               ((is(K::KwImport) || is(K::KwExport)) && peekKind(1) == K::String);
    }

    NodeList<ClassMember> parseClassMembers(QStringView className)
    {
        std::size_t mark = m_scratch.size();
        while (!is(K::Eof) && !is(K::CloseCurly) && !startsUnitOnlyDeclaration()) {
            int before = m_pos;
            const Token *beforeOverride = m_override;
            if (is(K::Semicolon)) {
                advance();
                continue;
            }
            ClassMember *member = parseClassMember(className);
            if (member)
                push(member);
            if (m_pos == before && m_override == beforeOverride) {
                report(u"Expected a class member."_s, cur().offset, cur().length);
                skipToNextMember();
            }
        }
        return list<ClassMember>(mark);
    }

    void skipToNextMember()
    {
        advanceBalanced();
        while (!is(K::Eof) && !is(K::CloseCurly) && !startsUnitOnlyDeclaration()) {
            if (is(K::Semicolon)) {
                advance();
                return;
            }
            if (startsMember())
                return;
            advanceBalanced();
        }
    }

    bool startsMember() const
    {
        switch (kind()) {
        case K::At:
        case K::KwStatic:
        case K::KwFinal:
        case K::KwConst:
        case K::KwVar:
        case K::KwLate:
        case K::KwFactory:
        case K::KwVoid:
        case K::KwExternal:
        case K::KwAbstract:
        case K::KwCovariant:
            return true;
        case K::Identifier:
            return typeThenName(m_pos) || peekKind(1) == K::OpenParen ||
                   peekKind(1) == K::Period;
        default:
            return false;
        }
    }

    ClassMember *parseClassMember(QStringView className)
    {
        const Token &first = cur();
        NodeList<Annotation> metadata = parseMetadata();
        ClassMember *member = parseClassMemberAfterMetadata(className);
        if (!member)
            return nullptr;
        member->m_metadata = metadata;
        takeDocComment(member, first);
        return finish(member);
    }

    ClassMember *parseClassMemberAfterMetadata(QStringView className)
    {
        const Token *externalKeyword = nullptr;
        const Token *staticKeyword = nullptr;
        const Token *abstractKeyword = nullptr;
        const Token *covariantKeyword = nullptr;
        // Modifiers, each only when something follows that makes it one.
        while (true) {
            TokenKind next = peekKind(1);
            bool followed = next != K::OpenParen && next != K::Eq && next != K::Semicolon &&
                            next != K::Period && next != K::Comma && next != K::Lt;
            if (next == K::OpenParen) {
                // A record type after the modifier: `static (int, int) f()`.
                int close = matching(m_pos + 1);
                followed = close > 0 && (isIdent(at(close + 1).kind) ||
                                         at(close + 1).kind == K::Question);
            }
            if (is(K::KwExternal) && followed)
                externalKeyword = advance();
            else if (is(K::KwStatic) && followed)
                staticKeyword = advance();
            else if (is(K::KwAbstract) && followed)
                abstractKeyword = advance();
            else if (is(K::KwCovariant) && followed)
                covariantKeyword = advance();
            else
                break;
        }
        // Constructors.
        if (is(K::KwFactory) && isIdent(peekKind(1)))
            return parseConstructor(externalKeyword, nullptr, advance());
        if (is(K::KwConst) && (peekKind(1) == K::KwFactory)) {
            const Token *c = advance();
            return parseConstructor(externalKeyword, c, advance());
        }
        if (is(K::KwConst) && isConstructorName(m_pos + 1, className)) {
            const Token *c = advance();
            return parseConstructor(externalKeyword, c, nullptr);
        }
        if (isIdent(kind()) && !className.isEmpty() && m_tree.lexeme(&cur()) == className &&
            (peekKind(1) == K::OpenParen ||
             (peekKind(1) == K::Period && isIdent(peekKind(2)) && peekKind(3) == K::OpenParen)))
            return parseConstructor(externalKeyword, nullptr, nullptr);
        // Fields.
        if (is(K::KwVar) || is(K::KwFinal) || is(K::KwConst) || is(K::KwLate)) {
            auto *f = make<FieldDeclaration>();
            f->m_abstractKeyword = abstractKeyword;
            f->m_externalKeyword = externalKeyword;
            f->m_staticKeyword = staticKeyword;
            f->m_covariantKeyword = covariantKeyword;
            f->m_fields = parseVariableDeclarationList({}, nullptr);
            f->m_semicolon = expect(K::Semicolon);
            return finish(f);
        }
        // Methods, getters, setters, operators and typed fields.
        TypeAnnotation *type = nullptr;
        if (startsMethodWithType())
            type = parseType();
        if (is(K::KwOperator) && peekKind(1) != K::OpenParen && !isIdent(peekKind(1)))
            return parseMethod(externalKeyword, staticKeyword ? staticKeyword : abstractKeyword,
                               type);
        if ((is(K::KwGet) || is(K::KwSet)) && isIdent(peekKind(1)))
            return parseMethod(externalKeyword, staticKeyword ? staticKeyword : abstractKeyword,
                               type);
        if (!isIdent(kind())) {
            if (type) {
                report(u"Expected an identifier."_s, cur().offset, cur().length);
                // A lone type: read it as a field without a name.
                auto *f = make<FieldDeclaration>();
                auto *vl = make<VariableDeclarationList>();
                vl->m_type = type;
                f->m_fields = finish(vl);
                f->m_semicolon = expect(K::Semicolon);
                return finish(f);
            }
            return nullptr;
        }
        if (peekKind(1) == K::OpenParen || peekKind(1) == K::Lt)
            return parseMethod(externalKeyword, staticKeyword ? staticKeyword : abstractKeyword,
                               type);
        auto *f = make<FieldDeclaration>();
        f->m_abstractKeyword = abstractKeyword;
        f->m_externalKeyword = externalKeyword;
        f->m_staticKeyword = staticKeyword;
        f->m_covariantKeyword = covariantKeyword;
        f->m_fields = parseVariableDeclarationList({}, type);
        f->m_semicolon = expect(K::Semicolon);
        return finish(f);
    }

    /// Whether the class's name followed by `(` or `.name(` stands at `i`.
    bool isConstructorName(int i, QStringView className) const
    {
        if (!isIdent(at(i).kind) || className.isEmpty() || m_tree.lexeme(&at(i)) != className)
            return false;
        return at(i + 1).kind == K::OpenParen ||
               (at(i + 1).kind == K::Period && isIdent(at(i + 2).kind) &&
                at(i + 3).kind == K::OpenParen);
    }

    /// Whether a return or field type starts here (a type followed by a name, `get`, `set`
    /// or `operator`).
    bool startsMethodWithType() const
    {
        if ((is(K::KwGet) || is(K::KwSet) || is(K::KwOperator)) && isIdent(peekKind(1)) &&
            peekKind(2) != K::Semicolon && peekKind(2) != K::Eq && peekKind(2) != K::Comma)
            return false;
        int j = skipType(m_pos);
        if (j <= m_pos)
            return false;
        TokenKind k = at(j).kind;
        return isIdent(k);
    }

    MethodDeclaration *parseMethod(const Token *externalKeyword, const Token *modifier,
                                   TypeAnnotation *returnType)
    {
        auto *m = make<MethodDeclaration>();
        m->m_externalKeyword = externalKeyword;
        m->m_modifierKeyword = modifier;
        m->m_returnType = returnType;
        if ((is(K::KwGet) || is(K::KwSet)) && isIdent(peekKind(1)))
            m->m_propertyKeyword = advance();
        if (is(K::KwOperator) && peekKind(1) != K::OpenParen && !isIdent(peekKind(1))) {
            m->m_operatorKeyword = advance();
            // `[]`, `[]=`, `==`, `-`, `~`, ... : the operator token is the name.
            if (is(K::OpenSquare) && peekKind(1) == K::CloseSquare) {
                // Some scanners leave `[]` in two tokens; keep the first as the name.
                m->m_name = advance();
                advance();
                if (is(K::Eq))
                    advance();
            } else if (is(K::Eof)) {
                m->m_name = expectName();
            } else {
                m->m_name = advance();
            }
        } else {
            m->m_name = expectName();
        }
        if (is(K::Lt))
            m->m_typeParameters = parseTypeParameters();
        if (!m->m_propertyKeyword || !m->m_propertyKeyword->is(K::KwGet) || is(K::OpenParen))
            m->m_parameters = parseFormalParameterList();
        m->m_body = parseFunctionBody(false, true);
        return finish(m);
    }

    ConstructorDeclaration *parseConstructor(const Token *externalKeyword,
                                             const Token *constKeyword,
                                             const Token *factoryKeyword)
    {
        auto *c = make<ConstructorDeclaration>();
        c->m_externalKeyword = externalKeyword;
        c->m_constKeyword = constKeyword;
        c->m_factoryKeyword = factoryKeyword;
        c->m_returnType = parseSimpleIdentifier();
        if (is(K::Period)) {
            c->m_period = advance();
            c->m_name = expectName();
        }
        c->m_parameters = parseFormalParameterList();
        if (is(K::Colon)) {
            c->m_separator = advance();
            std::size_t mark = m_scratch.size();
            do {
                int before = m_pos;
                push(parseConstructorInitializer());
                if (m_pos == before)
                    break;
            } while (is(K::Comma) && advance());
            c->m_initializers = list<ConstructorInitializer>(mark);
        } else if (is(K::Eq)) {
            c->m_separator = advance();
            c->m_redirectedConstructor = parseConstructorNameForRedirect();
        }
        c->m_body = parseFunctionBody(false, true);
        return finish(c);
    }

    ConstructorName *parseConstructorNameForRedirect()
    {
        auto *cn = make<ConstructorName>();
        cn->m_type = parseNamedType();
        if (is(K::Period)) {
            cn->m_period = advance();
            cn->m_name = parseSimpleIdentifier();
        }
        return finish(cn);
    }

    ConstructorInitializer *parseConstructorInitializer()
    {
        if (is(K::KwSuper)) {
            auto *s = make<SuperConstructorInvocation>();
            s->m_superKeyword = advance();
            if (is(K::Period)) {
                s->m_period = advance();
                s->m_constructorName = parseSimpleIdentifier();
            }
            s->m_argumentList = parseArgumentList();
            return finish(s);
        }
        if (is(K::KwThis) && (peekKind(1) == K::OpenParen ||
                              (peekKind(1) == K::Period && peekKind(3) == K::OpenParen))) {
            auto *r = make<RedirectingConstructorInvocation>();
            r->m_thisKeyword = advance();
            if (is(K::Period)) {
                r->m_period = advance();
                r->m_constructorName = parseSimpleIdentifier();
            }
            r->m_argumentList = parseArgumentList();
            return finish(r);
        }
        if (is(K::KwAssert)) {
            auto *a = make<AssertInitializer>();
            a->m_assertKeyword = advance();
            a->m_leftParenthesis = expect(K::OpenParen);
            a->m_condition = parseExpression();
            if (is(K::Comma)) {
                a->m_comma = advance();
                if (!is(K::CloseParen))
                    a->m_message = parseExpression();
                if (is(K::Comma))
                    advance();
            }
            a->m_rightParenthesis = expect(K::CloseParen);
            return finish(a);
        }
        auto *f = make<ConstructorFieldInitializer>();
        if (is(K::KwThis)) {
            f->m_thisKeyword = advance();
            f->m_period = expect(K::Period);
        }
        f->m_fieldName = parseSimpleIdentifier();
        f->m_equals = expect(K::Eq);
        f->m_expression = parseExpressionNoCascade(true);
        if (is(K::PeriodPeriod) || is(K::QuestionPeriodPeriod))
            f->m_expression = parseCascade(const_cast<Expression *>(f->m_expression));
        return finish(f);
    }

    AnnotatedNode *parseTypedef()
    {
        const Token *typedefKeyword = advance();
        // New form: `typedef Name<T> = type;`
        int i = m_pos;
        if (isIdent(at(i).kind)) {
            int j = i + 1;
            bool splitEquals = false;
            if (at(j).kind == K::Lt) {
                int m = skipTypeArguments(j);
                if (m < 0) {
                    // `typedef F<T>=...`: the scanner reads `>=` as one token.
                    m = typeParametersEndingInGtEq(j);
                    splitEquals = m > 0;
                }
                j = m < 0 ? j : m;
            }
            if (splitEquals || at(j).kind == K::Eq) {
                auto *g = make<GenericTypeAlias>();
                g->m_typedefKeyword = typedefKeyword;
                g->m_name = advance();
                if (is(K::Lt))
                    g->m_typeParameters = parseTypeParameters();
                g->m_equals = advance();
                g->m_type = parseType();
                g->m_semicolon = expect(K::Semicolon);
                return finish(g);
            }
        }
        auto *f = make<FunctionTypeAlias>();
        f->m_typedefKeyword = typedefKeyword;
        if (typeThenName(m_pos))
            f->m_returnType = parseType();
        f->m_name = expectName();
        if (is(K::Lt))
            f->m_typeParameters = parseTypeParameters();
        f->m_parameters = parseFormalParameterList();
        f->m_semicolon = expect(K::Semicolon);
        return finish(f);
    }

    // ---- top-level functions and variables ----------------------------------------------

    AnnotatedNode *parseTopLevelFunctionOrVariable()
    {
        const Token *externalKeyword = nullptr;
        if (is(K::KwExternal) && peekKind(1) != K::OpenParen && peekKind(1) != K::Eq)
            externalKeyword = advance();
        if (is(K::KwVar) || is(K::KwFinal) || is(K::KwConst) || is(K::KwLate)) {
            auto *v = make<TopLevelVariableDeclaration>();
            v->m_externalKeyword = externalKeyword;
            v->m_variables = parseVariableDeclarationList({}, nullptr);
            v->m_semicolon = expect(K::Semicolon);
            return finish(v);
        }
        TypeAnnotation *type = nullptr;
        if (startsMethodWithType())
            type = parseType();
        if ((is(K::KwGet) || is(K::KwSet)) && isIdent(peekKind(1))) {
            return parseFunctionDeclaration(externalKeyword, type);
        }
        if (!isIdent(kind())) {
            if (type) {
                report(u"Expected an identifier."_s, cur().offset, cur().length);
                auto *v = make<TopLevelVariableDeclaration>();
                auto *vl = make<VariableDeclarationList>();
                vl->m_type = type;
                v->m_variables = finish(vl);
                v->m_semicolon = expect(K::Semicolon);
                return finish(v);
            }
            return nullptr;
        }
        if (peekKind(1) == K::OpenParen || peekKind(1) == K::Lt)
            return parseFunctionDeclaration(externalKeyword, type);
        if (!type && !(peekKind(1) == K::Eq || peekKind(1) == K::Semicolon ||
                       peekKind(1) == K::Comma)) {
            return nullptr;
        }
        auto *v = make<TopLevelVariableDeclaration>();
        v->m_externalKeyword = externalKeyword;
        v->m_variables = parseVariableDeclarationList({}, type);
        v->m_semicolon = expect(K::Semicolon);
        return finish(v);
    }

    FunctionDeclaration *parseFunctionDeclaration(const Token *externalKeyword,
                                                  TypeAnnotation *returnType)
    {
        auto *f = make<FunctionDeclaration>();
        f->m_externalKeyword = externalKeyword;
        f->m_returnType = returnType;
        if ((is(K::KwGet) || is(K::KwSet)) && isIdent(peekKind(1)))
            f->m_propertyKeyword = advance();
        f->m_name = expectName();
        auto *fe = make<FunctionExpression>();
        if (is(K::Lt))
            fe->m_typeParameters = parseTypeParameters();
        if (!f->m_propertyKeyword || !f->m_propertyKeyword->is(K::KwGet) || is(K::OpenParen))
            fe->m_parameters = parseFormalParameterList();
        fe->m_body = parseFunctionBody(false, true);
        f->m_functionExpression = finish(fe);
        return finish(f);
    }

    /// `[late] (var|final|const|type) name [= init], ...` without the semicolon.
    VariableDeclarationList *parseVariableDeclarationList(NodeList<Annotation> metadata,
                                                          TypeAnnotation *type)
    {
        auto *vl = make<VariableDeclarationList>();
        vl->m_metadata = metadata;
        if (!type) {
            vl->m_lateKeyword = optional(K::KwLate);
            if (is(K::KwVar) || is(K::KwFinal) || is(K::KwConst))
                vl->m_keyword = advance();
            if (typeThenName(m_pos))
                type = parseType();
            else if (!vl->m_keyword && !isIdent(kind()))
                type = parseType();
        }
        vl->m_type = type;
        std::size_t mark = m_scratch.size();
        do {
            auto *v = make<VariableDeclaration>();
            v->m_name = expectName();
            if (is(K::Eq)) {
                v->m_equals = advance();
                v->m_initializer = parseExpression();
            }
            push(finish(v));
        } while (is(K::Comma) && advance());
        vl->m_variables = list<VariableDeclaration>(mark);
        return finish(vl);
    }

    // ---- types ---------------------------------------------------------------------------

    TypeArgumentList *parseTypeArguments()
    {
        bool saveTypeInExpression = m_typeInExpression;
        m_typeInExpression = false;
        auto *t = make<TypeArgumentList>();
        t->m_leftBracket = advance();
        std::size_t mark = m_scratch.size();
        if (!isGtLike(kind())) {
            do {
                push(parseType());
            } while (is(K::Comma) && advance() && !isGtLike(kind()));
        }
        t->m_arguments = list<TypeAnnotation>(mark);
        t->m_rightBracket = isGtLike(kind()) ? takeGt() : expect(K::Gt);
        m_typeInExpression = saveTypeInExpression;
        return finish(t);
    }

    TypeParameterList *parseTypeParameters()
    {
        auto *t = make<TypeParameterList>();
        t->m_leftBracket = advance();
        std::size_t mark = m_scratch.size();
        do {
            auto *p = make<TypeParameter>();
            p->m_metadata = parseMetadata();
            p->m_name = expectName();
            if (is(K::KwExtends)) {
                p->m_extendsKeyword = advance();
                p->m_bound = parseType();
            }
            push(finish(p));
        } while (is(K::Comma) && advance());
        t->m_typeParameters = list<TypeParameter>(mark);
        t->m_rightBracket = isGtLike(kind()) ? takeGt() : expect(K::Gt);
        return finish(t);
    }

    NamedType *parseNamedType()
    {
        auto *t = make<NamedType>();
        if (is(K::KwVoid)) {
            t->m_name = advance();
            return finish(t);
        }
        if (isIdent(kind()) && peekKind(1) == K::Period && isIdent(peekKind(2))) {
            auto *prefix = make<ImportPrefixReference>();
            prefix->m_name = advance();
            prefix->m_period = advance();
            t->m_importPrefix = finish(prefix);
        }
        t->m_name = expectName();
        if (is(K::Lt) && (!m_typeInExpression || skipTypeArguments(m_pos) > 0))
            t->m_typeArguments = parseTypeArguments();
        t->m_question = takeNullableQuestion();
        return finish(t);
    }

    /// The `?` of a nullable type. After `is` or `as` a `?` that an expression follows is the
    /// conditional operator instead: `x is T ? a : b`.
    const Token *takeNullableQuestion()
    {
        if (!is(K::Question))
            return nullptr;
        if (m_typeInExpression && startsExpressionToken(peekKind(1)))
            return nullptr;
        return advance();
    }

    TypeAnnotation *parseType()
    {
        DepthGuard guard(*this);
        TypeAnnotation *type = nullptr;
        if (guard.tooDeep()) {
            auto *t = make<NamedType>();
            t->m_name = synthetic(K::Identifier);
            return finish(t);
        }
        if (is(K::OpenParen))
            type = parseRecordType();
        else if (!is(K::KwFunction) || (peekKind(1) != K::OpenParen && peekKind(1) != K::Lt))
            type = parseNamedType();
        while (is(K::KwFunction)) {
            auto *g = make<GenericFunctionType>();
            g->m_returnType = type;
            g->m_functionKeyword = advance();
            if (is(K::Lt))
                g->m_typeParameters = parseTypeParameters();
            g->m_parameters = parseFormalParameterList(true);
            g->m_question = takeNullableQuestion();
            type = finish(g);
        }
        return type;
    }

    TypeAnnotation *parseTypeInExpression()
    {
        bool save = m_typeInExpression;
        m_typeInExpression = true;
        TypeAnnotation *t = parseType();
        m_typeInExpression = save;
        return t;
    }

    RecordTypeAnnotation *parseRecordType()
    {
        auto *r = make<RecordTypeAnnotation>();
        r->m_leftParenthesis = advance();
        std::size_t mark = m_scratch.size();
        while (!is(K::CloseParen) && !is(K::Eof) && !is(K::OpenCurly)) {
            int before = m_pos;
            auto *f = make<RecordTypeAnnotationPositionalField>();
            f->m_metadata = parseMetadata();
            f->m_type = parseType();
            if (isIdent(kind()))
                f->m_name = advance();
            push(finish(f));
            if (!is(K::Comma) || m_pos == before)
                break;
            advance();
        }
        r->m_positionalFields = list<RecordTypeAnnotationPositionalField>(mark);
        if (is(K::OpenCurly)) {
            auto *named = make<RecordTypeAnnotationNamedFields>();
            named->m_leftBracket = advance();
            std::size_t m2 = m_scratch.size();
            while (!is(K::CloseCurly) && !is(K::Eof)) {
                int before = m_pos;
                auto *f = make<RecordTypeAnnotationNamedField>();
                f->m_metadata = parseMetadata();
                f->m_type = parseType();
                f->m_name = expectName();
                push(finish(f));
                if (!is(K::Comma) || m_pos == before)
                    break;
                advance();
            }
            named->m_fields = list<RecordTypeAnnotationNamedField>(m2);
            named->m_rightBracket = expect(K::CloseCurly);
            r->m_namedFields = finish(named);
        }
        r->m_rightParenthesis = expect(K::CloseParen);
        r->m_question = takeNullableQuestion();
        return finish(r);
    }

    // ---- formal parameters -----------------------------------------------------------------

    FormalParameterList *parseFormalParameterList(bool inFunctionType = false)
    {
        auto *l = make<FormalParameterList>();
        l->m_leftParenthesis = expect(K::OpenParen);
        if (m_prev && m_tree.isSynthetic(l->m_leftParenthesis)) {
            l->m_rightParenthesis = synthetic(K::CloseParen);
            return finish(l);
        }
        std::size_t mark = m_scratch.size();
        int group = 0; // 0 normal, 1 optional positional, 2 named
        while (!is(K::CloseParen) && !is(K::Eof)) {
            int before = m_pos;
            if (group == 0 && (is(K::OpenSquare) || is(K::OpenCurly))) {
                group = is(K::OpenSquare) ? 1 : 2;
                l->m_leftDelimiter = advance();
                continue;
            }
            if (group != 0 && (is(K::CloseSquare) || is(K::CloseCurly))) {
                l->m_rightDelimiter = advance();
                continue;
            }
            NormalFormalParameter *p = parseNormalFormalParameter(inFunctionType);
            if (group != 0) {
                auto *d = make<DefaultFormalParameter>();
                d->m_parameter = p;
                d->m_named = group == 2;
                if (is(K::Eq) || is(K::Colon)) {
                    d->m_separator = advance();
                    d->m_defaultValue = parseExpression();
                }
                push(finish(d));
            } else {
                push(p);
            }
            if (is(K::Comma)) {
                advance();
                continue;
            }
            if (group != 0 && (is(K::CloseSquare) || is(K::CloseCurly)))
                continue;
            if (!is(K::CloseParen)) {
                if (m_pos == before)
                    advance();
                reportExpected(K::CloseParen);
                break;
            }
        }
        if (group != 0 && !l->m_rightDelimiter)
            l->m_rightDelimiter = expect(group == 1 ? K::CloseSquare : K::CloseCurly);
        l->m_parameters = list<FormalParameter>(mark);
        l->m_rightParenthesis = expect(K::CloseParen);
        return finish(l);
    }

    NormalFormalParameter *parseNormalFormalParameter(bool inFunctionType)
    {
        NodeList<Annotation> metadata = parseMetadata();
        const Token *requiredKeyword = nullptr;
        const Token *covariantKeyword = nullptr;
        const Token *keyword = nullptr;
        if (is(K::KwRequired) && (isIdent(peekKind(1)) || peekKind(1) == K::KwVoid ||
                                  peekKind(1) == K::KwFinal || peekKind(1) == K::KwThis ||
                                  peekKind(1) == K::KwSuper || peekKind(1) == K::OpenParen ||
                                  peekKind(1) == K::At))
            requiredKeyword = advance();
        if (is(K::At)) {
            // Annotations belong before `required`; ones after it are read and reported but not
            // kept, since the parameter starts at its first token.
            const std::int32_t start = cur().offset;
            NodeList<Annotation> more = parseMetadata();
            if (metadata.empty() && !requiredKeyword)
                metadata = more;
            else if (requiredKeyword)
                report(u"Annotations must come before 'required'."_s, start,
                       m_prev->offset + m_prev->length - start);
        }
        if (is(K::KwCovariant) && (isIdent(peekKind(1)) || peekKind(1) == K::KwVoid ||
                                   peekKind(1) == K::KwFinal || peekKind(1) == K::OpenParen))
            covariantKeyword = advance();
        if (is(K::KwFinal) || is(K::KwVar) || is(K::KwConst))
            keyword = advance();
        TypeAnnotation *type = nullptr;
        // A type comes first when a name (or this./super.) follows it.
        int j = skipType(m_pos);
        if (j > m_pos && (isIdent(at(j).kind) || at(j).kind == K::KwThis ||
                          at(j).kind == K::KwSuper)) {
            // `Function(int) f` vs. function-typed `f(int)`: a name then `(` is the latter.
            if (!(isIdent(kind()) && !is(K::KwFunction) && peekKind(1) == K::OpenParen))
                type = parseType();
        }
        if (!type && j > m_pos &&
            (at(j).kind == K::Comma || at(j).kind == K::CloseParen ||
             at(j).kind == K::CloseSquare || at(j).kind == K::CloseCurly) &&
            (inFunctionType || j > m_pos + 1 || is(K::KwVoid) || is(K::KwFunction)) &&
            !is(K::KwThis)) {
            // A parameter of a function type written without a name: `void Function(int)`.
            type = parseType();
        }
        if (is(K::KwThis) || is(K::KwSuper)) {
            bool isThis = is(K::KwThis);
            const Token *kw = advance();
            const Token *period = expect(K::Period);
            const Token *name = expectName();
            TypeParameterList *typeParameters = is(K::Lt) ? parseTypeParameters() : nullptr;
            FormalParameterList *params = is(K::OpenParen) ? parseFormalParameterList() : nullptr;
            const Token *question = params ? optional(K::Question) : nullptr;
            if (isThis) {
                auto *p = make<FieldFormalParameter>();
                p->m_metadata = metadata;
                p->m_requiredKeyword = requiredKeyword;
                p->m_covariantKeyword = covariantKeyword;
                p->m_keyword = keyword;
                p->m_type = type;
                p->m_thisKeyword = kw;
                p->m_period = period;
                p->m_name = name;
                p->m_typeParameters = typeParameters;
                p->m_parameters = params;
                p->m_question = question;
                return finish(p);
            }
            auto *p = make<SuperFormalParameter>();
            p->m_metadata = metadata;
            p->m_requiredKeyword = requiredKeyword;
            p->m_covariantKeyword = covariantKeyword;
            p->m_keyword = keyword;
            p->m_type = type;
            p->m_superKeyword = kw;
            p->m_period = period;
            p->m_name = name;
            p->m_typeParameters = typeParameters;
            p->m_parameters = params;
            p->m_question = question;
            return finish(p);
        }
        if (!type && !keyword && !isIdent(kind()) &&
            (is(K::KwVoid) || is(K::OpenParen) || is(K::KwFunction)))
            type = parseType();
        const Token *name = nullptr;
        if (isIdent(kind()))
            name = advance();
        else if (!type || !(is(K::Comma) || is(K::CloseParen) || is(K::CloseCurly) || is(K::CloseSquare)))
            name = expectName();
        if (name && (is(K::OpenParen) || is(K::Lt))) {
            auto *p = make<FunctionTypedFormalParameter>();
            p->m_metadata = metadata;
            p->m_requiredKeyword = requiredKeyword;
            p->m_covariantKeyword = covariantKeyword;
            p->m_returnType = type;
            p->m_name = name;
            if (is(K::Lt))
                p->m_typeParameters = parseTypeParameters();
            p->m_parameters = parseFormalParameterList();
            p->m_question = optional(K::Question);
            return finish(p);
        }
        auto *p = make<SimpleFormalParameter>();
        p->m_metadata = metadata;
        p->m_requiredKeyword = requiredKeyword;
        p->m_covariantKeyword = covariantKeyword;
        p->m_keyword = keyword;
        p->m_type = type;
        p->m_name = name;
        return finish(p);
    }

    // ---- function bodies -----------------------------------------------------------------

    /// `=> e;`, `{...}`, `;`, each after `async`, `async*` or `sync*`. In an expression
    /// (a function literal) the arrow body has no semicolon.
    FunctionBody *parseFunctionBody(bool inExpression, bool allowEmpty)
    {
        const Token *keyword = nullptr;
        const Token *star = nullptr;
        if ((is(K::KwAsync) || is(K::KwSync)) &&
            (peekKind(1) == K::OpenCurly || peekKind(1) == K::FunctionArrow ||
             peekKind(1) == K::Star)) {
            keyword = advance();
            star = optional(K::Star);
        }
        bool saveAsync = m_inAsync;
        m_inAsync = keyword && keyword->is(K::KwAsync);
        FunctionBody *result = nullptr;
        if (is(K::FunctionArrow)) {
            auto *b = make<ExpressionFunctionBody>();
            b->m_keyword = keyword;
            b->m_star = star;
            b->m_functionDefinition = advance();
            if (inExpression) {
                b->m_expression = parseExpressionNoCascadeOrFull(m_noCascadeInArrow);
            } else {
                b->m_expression = parseExpression();
                b->m_semicolon = expect(K::Semicolon);
            }
            result = finish(b);
        } else if (is(K::OpenCurly)) {
            auto *b = make<BlockFunctionBody>();
            b->m_keyword = keyword;
            b->m_star = star;
            b->m_block = parseBlock();
            result = finish(b);
        } else if (allowEmpty && is(K::Semicolon) && !keyword) {
            auto *b = make<EmptyFunctionBody>();
            b->m_semicolon = advance();
            result = finish(b);
        } else {
            report(u"Expected a function body, but got '"_s % m_tree.lexeme(&cur()) % u"'."_s,
                   cur().offset, cur().length);
            auto *b = make<EmptyFunctionBody>();
            b->m_semicolon = synthetic(K::Semicolon);
            result = finish(b);
        }
        m_inAsync = saveAsync;
        return result;
    }

    Expression *parseExpressionNoCascadeOrFull(bool noCascade)
    {
        return noCascade ? parseExpressionNoCascade(false) : parseExpression();
    }

    // ---- statements ----------------------------------------------------------------------

    Block *parseBlock()
    {
        auto *b = make<Block>();
        b->m_leftBracket = expect(K::OpenCurly);
        std::size_t mark = m_scratch.size();
        while (!is(K::CloseCurly) && !is(K::Eof) && !startsUnitOnlyDeclaration()) {
            int before = m_pos;
            const Token *beforeOverride = m_override;
            if (is(K::CloseParen) || is(K::CloseSquare)) {
                unexpected(cur());
                advance();
                continue;
            }
            push(parseStatement());
            ensureProgress(before, beforeOverride);
        }
        b->m_statements = list<Statement>(mark);
        b->m_rightBracket = expect(K::CloseCurly);
        return finish(b);
    }

    /// Inside brackets a constant pattern's restrictions end.
    struct ConstantPatternReset {
        Parser &p;
        bool saved;
        explicit ConstantPatternReset(Parser &parser) : p(parser), saved(parser.m_inConstantPattern)
        {
            p.m_inConstantPattern = false;
        }
        ~ConstantPatternReset() { p.m_inConstantPattern = saved; }
    };

    struct DepthGuard {
        Parser &p;
        explicit DepthGuard(Parser &parser) : p(parser) { ++p.m_depth; }
        ~DepthGuard() { --p.m_depth; }
        bool tooDeep()
        {
            if (p.m_depth <= kMaxDepth)
                return false;
            if (!p.m_reportedDepth) {
                p.report(u"The code is nested too deeply."_s, p.cur().offset, p.cur().length);
                p.m_reportedDepth = true;
            }
            return true;
        }
    };

    Statement *parseStatement()
    {
        DepthGuard guard(*this);
        if (guard.tooDeep()) {
            auto *s = make<EmptyStatement>();
            s->m_semicolon = synthetic(K::Semicolon);
            if (!is(K::Eof))
                advance();
            return finish(s);
        }
        switch (kind()) {
        case K::OpenCurly:
            // `{k: v} = e;` is a map pattern assignment; any other `{` opens a block.
            if (!(patternAssignmentEnd(m_pos) > 0))
                return parseBlock();
            break;
        case K::Semicolon: {
            auto *s = make<EmptyStatement>();
            s->m_semicolon = advance();
            return finish(s);
        }
        case K::KwIf:
            return parseIfStatement();
        case K::KwFor:
            return parseForStatement(nullptr);
        case K::KwWhile: {
            auto *s = make<WhileStatement>();
            s->m_whileKeyword = advance();
            s->m_leftParenthesis = expect(K::OpenParen);
            s->m_condition = parseExpression();
            s->m_rightParenthesis = expect(K::CloseParen);
            s->m_body = parseStatement();
            return finish(s);
        }
        case K::KwDo: {
            auto *s = make<DoStatement>();
            s->m_doKeyword = advance();
            s->m_body = parseStatement();
            s->m_whileKeyword = expect(K::KwWhile);
            s->m_leftParenthesis = expect(K::OpenParen);
            s->m_condition = parseExpression();
            s->m_rightParenthesis = expect(K::CloseParen);
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        case K::KwSwitch:
            if (peekKind(1) == K::OpenParen && isSwitchStatement())
                return parseSwitchStatement();
            break;
        case K::KwTry:
            return parseTryStatement();
        case K::KwReturn: {
            auto *s = make<ReturnStatement>();
            s->m_returnKeyword = advance();
            if (!is(K::Semicolon) && !is(K::CloseCurly) && !is(K::Eof))
                s->m_expression = parseExpression();
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        case K::KwBreak: {
            auto *s = make<BreakStatement>();
            s->m_breakKeyword = advance();
            if (isIdent(kind()))
                s->m_label = parseSimpleIdentifier();
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        case K::KwContinue: {
            auto *s = make<ContinueStatement>();
            s->m_continueKeyword = advance();
            if (isIdent(kind()))
                s->m_label = parseSimpleIdentifier();
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        case K::KwAssert: {
            auto *s = make<AssertStatement>();
            s->m_assertKeyword = advance();
            s->m_leftParenthesis = expect(K::OpenParen);
            s->m_condition = parseExpression();
            if (is(K::Comma)) {
                s->m_comma = advance();
                if (!is(K::CloseParen))
                    s->m_message = parseExpression();
                if (is(K::Comma))
                    advance();
            }
            s->m_rightParenthesis = expect(K::CloseParen);
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        case K::KwYield:
            if (peekKind(1) == K::Star ||
                (startsExpressionToken(peekKind(1)) && peekKind(1) != K::Period)) {
                auto *s = make<YieldStatement>();
                s->m_yieldKeyword = advance();
                s->m_star = optional(K::Star);
                s->m_expression = parseExpression();
                s->m_semicolon = expect(K::Semicolon);
                return finish(s);
            }
            break;
        case K::KwAwait:
            if (peekKind(1) == K::KwFor) {
                const Token *awaitKeyword = advance();
                return parseForStatement(awaitKeyword);
            }
            break;
        default:
            break;
        }
        // Labels.
        if (isIdent(kind()) && peekKind(1) == K::Colon) {
            auto *s = make<LabeledStatement>();
            std::size_t mark = m_scratch.size();
            while (isIdent(kind()) && peekKind(1) == K::Colon) {
                auto *l = make<Label>();
                l->m_label = parseSimpleIdentifier();
                l->m_colon = advance();
                push(finish(l));
            }
            s->m_labels = list<Label>(mark);
            s->m_statement = parseStatement();
            return finish(s);
        }
        return parseDeclarationOrExpressionStatement();
    }

    static bool startsExpressionToken(TokenKind k)
    {
        switch (k) {
        case K::Identifier:
        case K::Integer:
        case K::HexInteger:
        case K::Double:
        case K::String:
        case K::OpenParen:
        case K::OpenSquare:
        case K::Index:
        case K::OpenCurly:
        case K::Lt:
        case K::Minus:
        case K::Bang:
        case K::Tilde:
        case K::PlusPlus:
        case K::MinusMinus:
        case K::KwThis:
        case K::KwSuper:
        case K::KwNull:
        case K::KwTrue:
        case K::KwFalse:
        case K::KwNew:
        case K::KwConst:
        case K::KwThrow:
        case K::KwSwitch:
        case K::Hash:
        case K::Period:
            return true;
        default:
            return isIdent(k);
        }
    }

    /// Whether `switch (` at the current token is followed by `{ case`/`{ default`/`{ }`
    /// with statements (a switch statement) rather than cases with `=>`.
    bool isSwitchStatement() const
    {
        int close = matching(m_pos + 1);
        if (close < 0)
            return true;
        if (at(close + 1).kind != K::OpenCurly)
            return true;
        TokenKind k = at(close + 2).kind;
        if (k == K::KwCase || k == K::KwDefault || k == K::CloseCurly)
            return true;
        // Labels before a case.
        if (isIdent(k) && at(close + 3).kind == K::Colon)
            return true;
        return false;
    }

    Statement *parseDeclarationOrExpressionStatement()
    {
        // Pattern declarations: `var (a, b) = ...;`, `final [x] = ...;`, `final Foo(:x) = ...;`
        if ((is(K::KwVar) || is(K::KwFinal)) && startsPatternAfterKeyword(m_pos + 1)) {
            auto *s = make<PatternVariableDeclarationStatement>();
            s->m_declaration = parsePatternVariableDeclaration({});
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        if (is(K::At)) {
            NodeList<Annotation> metadata = parseMetadata();
            if ((is(K::KwVar) || is(K::KwFinal)) && startsPatternAfterKeyword(m_pos + 1)) {
                auto *s = make<PatternVariableDeclarationStatement>();
                s->m_declaration = parsePatternVariableDeclaration(metadata);
                s->m_semicolon = expect(K::Semicolon);
                return finish(s);
            }
            if (isLocalFunction()) {
                return parseLocalFunction();
            }
            auto *s = make<VariableDeclarationStatement>();
            s->m_variables = parseVariableDeclarationList(metadata, nullptr);
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        if (is(K::KwVar) || is(K::KwFinal) || is(K::KwLate) ||
            (is(K::KwConst) && isIdent(peekKind(1)) &&
             (typeThenName(m_pos + 1) || peekKind(2) == K::Eq))) {
            auto *s = make<VariableDeclarationStatement>();
            s->m_variables = parseVariableDeclarationList({}, nullptr);
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        if (isLocalFunction())
            return parseLocalFunction();
        if (isLocalVariable()) {
            auto *s = make<VariableDeclarationStatement>();
            s->m_variables = parseVariableDeclarationList({}, nullptr);
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        auto *s = make<ExpressionStatement>();
        s->m_expression = parseExpression();
        s->m_semicolon = expect(K::Semicolon);
        return finish(s);
    }

    bool startsPatternAfterKeyword(int i) const
    {
        TokenKind k = at(i).kind;
        if (k == K::OpenParen) {
            // `final (int, String) pair = ...` declares a variable of a record type.
            int j = skipType(i);
            if (j > i && isIdent(at(j).kind))
                return false;
        }
        if (k == K::OpenParen || k == K::OpenSquare || k == K::OpenCurly || k == K::Index)
            return true;
        if (isIdent(k)) {
            int j = i + 1;
            if (at(j).kind == K::Period && isIdent(at(j + 1).kind))
                j += 2;
            if (at(j).kind == K::Lt) {
                int m = skipTypeArguments(j);
                if (m < 0)
                    return false;
                j = m;
            }
            return at(j).kind == K::OpenParen;
        }
        return false;
    }

    /// Index of the name of a local function declared at the current token, or -1.
    int localFunctionName() const
    {
        int i = m_pos;
        int j = skipType(i);
        if (j > i && isIdent(at(j).kind) && isFunctionAfterName(j))
            return j;
        if (isIdent(at(i).kind) && isFunctionAfterName(i))
            return i;
        return -1;
    }

    bool isLocalFunction() const
    {
        if (is(K::KwAwait) && m_inAsync)
            return false;
        return localFunctionName() >= 0;
    }

    bool isFunctionAfterName(int nameAt) const
    {
        int k = nameAt + 1;
        if (at(k).kind == K::Lt) {
            k = skipTypeArguments(k);
            if (k < 0)
                return false;
        }
        if (at(k).kind != K::OpenParen)
            return false;
        int close = matching(k);
        if (close < 0)
            return false;
        TokenKind after = at(close + 1).kind;
        if (after == K::OpenCurly || after == K::FunctionArrow)
            return true;
        if ((after == K::KwAsync || after == K::KwSync) &&
            (at(close + 2).kind == K::OpenCurly || at(close + 2).kind == K::FunctionArrow ||
             at(close + 2).kind == K::Star))
            return true;
        return false;
    }

    bool isLocalVariable() const
    {
        if (is(K::KwAwait) && m_inAsync)
            return false;
        int j = skipType(m_pos);
        if (j <= m_pos || !isIdent(at(j).kind))
            return false;
        TokenKind after = at(j + 1).kind;
        // `a ? b : c` is a conditional, not the nullable type `a?` and a name.
        if (after == K::Colon && at(j - 1).kind == K::Question)
            return false;
        return after == K::Eq || after == K::Semicolon || after == K::Comma ||
               after == K::KwIn || after == K::Colon;
    }

    Statement *parseLocalFunction()
    {
        auto *s = make<FunctionDeclarationStatement>();
        TypeAnnotation *returnType = nullptr;
        if (localFunctionName() != m_pos)
            returnType = parseType();
        s->m_functionDeclaration = parseFunctionDeclaration(nullptr, returnType);
        return finish(s);
    }

    PatternVariableDeclaration *parsePatternVariableDeclaration(NodeList<Annotation> metadata)
    {
        auto *d = make<PatternVariableDeclaration>();
        d->m_metadata = metadata;
        d->m_keyword = advance();
        d->m_pattern = parsePattern(PatternContext::Declaration);
        d->m_equals = expect(K::Eq);
        d->m_expression = parseExpression();
        return finish(d);
    }

    Statement *parseIfStatement()
    {
        auto *s = make<IfStatement>();
        s->m_ifKeyword = advance();
        s->m_leftParenthesis = expect(K::OpenParen);
        s->m_expression = parseExpression();
        if (is(K::KwCase))
            s->m_caseClause = parseCaseClause();
        s->m_rightParenthesis = expect(K::CloseParen);
        s->m_thenStatement = parseStatement();
        if (is(K::KwElse)) {
            s->m_elseKeyword = advance();
            s->m_elseStatement = parseStatement();
        }
        return finish(s);
    }

    CaseClause *parseCaseClause()
    {
        auto *c = make<CaseClause>();
        c->m_caseKeyword = advance();
        c->m_guardedPattern = parseGuardedPattern();
        return finish(c);
    }

    GuardedPattern *parseGuardedPattern()
    {
        auto *g = make<GuardedPattern>();
        g->m_pattern = parsePattern(PatternContext::Matching);
        if (is(K::KwWhen)) {
            auto *w = make<WhenClause>();
            w->m_whenKeyword = advance();
            w->m_expression = parseExpression();
            g->m_whenClause = finish(w);
        }
        return finish(g);
    }

    Statement *parseForStatement(const Token *awaitKeyword)
    {
        auto *s = make<ForStatement>();
        s->m_awaitKeyword = awaitKeyword;
        s->m_forKeyword = advance();
        s->m_leftParenthesis = expect(K::OpenParen);
        s->m_forLoopParts = parseForLoopParts();
        s->m_rightParenthesis = expect(K::CloseParen);
        s->m_body = parseStatement();
        return finish(s);
    }

    ForLoopParts *parseForLoopParts()
    {
        NodeList<Annotation> metadata = parseMetadata();
        // Pattern forms.
        if ((is(K::KwVar) || is(K::KwFinal)) && startsPatternAfterKeyword(m_pos + 1)) {
            int save = m_pos;
            (void)save;
            const Token *keyword = advance();
            DartPattern *pattern = parsePattern(PatternContext::Declaration);
            if (is(K::KwIn)) {
                auto *p = make<ForEachPartsWithPattern>();
                p->m_metadata = metadata;
                p->m_keyword = keyword;
                p->m_pattern = pattern;
                p->m_inKeyword = advance();
                p->m_iterable = parseExpression();
                return finish(p);
            }
            auto *decl = make<PatternVariableDeclaration>();
            decl->m_metadata = metadata;
            decl->m_keyword = keyword;
            decl->m_pattern = pattern;
            decl->m_equals = expect(K::Eq);
            decl->m_expression = parseExpression();
            auto *p = make<ForPartsWithPattern>();
            p->m_variables = finish(decl);
            parseForPartsRest(p->m_leftSeparator, p->m_condition, p->m_rightSeparator,
                              p->m_updaters);
            return finish(p);
        }
        bool declaration = is(K::KwVar) || is(K::KwFinal) || is(K::KwConst) || is(K::KwLate) ||
                           !metadata.empty() || typeThenName(m_pos);
        if (declaration) {
            // `for (final x in xs)` or `for (int i = 0; ...)`.
            int nameAt = -1;
            {
                int i = m_pos;
                while (at(i).kind == K::KwVar || at(i).kind == K::KwFinal ||
                       at(i).kind == K::KwConst || at(i).kind == K::KwLate)
                    ++i;
                int j = skipType(i);
                nameAt = (j > i && isIdent(at(j).kind)) ? j : i;
            }
            if (at(nameAt + 1).kind == K::KwIn) {
                auto *id = make<DeclaredIdentifier>();
                id->m_metadata = metadata;
                if (is(K::KwVar) || is(K::KwFinal) || is(K::KwConst))
                    id->m_keyword = advance();
                if (m_pos < nameAt)
                    id->m_type = parseType();
                id->m_name = expectName();
                auto *p = make<ForEachPartsWithDeclaration>();
                p->m_loopVariable = finish(id);
                p->m_inKeyword = advance();
                p->m_iterable = parseExpression();
                return finish(p);
            }
            auto *p = make<ForPartsWithDeclarations>();
            p->m_variables = parseVariableDeclarationList(metadata, nullptr);
            parseForPartsRest(p->m_leftSeparator, p->m_condition, p->m_rightSeparator,
                              p->m_updaters);
            return finish(p);
        }
        if (isIdent(kind()) && peekKind(1) == K::KwIn) {
            auto *p = make<ForEachPartsWithIdentifier>();
            p->m_identifier = parseSimpleIdentifier();
            p->m_inKeyword = advance();
            p->m_iterable = parseExpression();
            return finish(p);
        }
        auto *p = make<ForPartsWithExpression>();
        if (!is(K::Semicolon))
            p->m_initialization = parseExpression();
        parseForPartsRest(p->m_leftSeparator, p->m_condition, p->m_rightSeparator,
                          p->m_updaters);
        return finish(p);
    }

    void parseForPartsRest(const Token *&leftSeparator, const Expression *&condition,
                           const Token *&rightSeparator, NodeList<Expression> &updaters)
    {
        leftSeparator = expect(K::Semicolon);
        if (!is(K::Semicolon))
            condition = parseExpression();
        rightSeparator = expect(K::Semicolon);
        std::size_t mark = m_scratch.size();
        while (!is(K::CloseParen) && !is(K::Eof)) {
            int before = m_pos;
            push(parseExpression());
            if (!is(K::Comma) || m_pos == before)
                break;
            advance();
        }
        updaters = list<Expression>(mark);
    }

    Statement *parseSwitchStatement()
    {
        auto *s = make<SwitchStatement>();
        s->m_switchKeyword = advance();
        s->m_leftParenthesis = expect(K::OpenParen);
        s->m_expression = parseExpression();
        s->m_rightParenthesis = expect(K::CloseParen);
        s->m_leftBracket = expect(K::OpenCurly);
        std::size_t mark = m_scratch.size();
        while (!is(K::CloseCurly) && !is(K::Eof)) {
            int before = m_pos;
            std::size_t labelMark = m_scratch.size();
            while (isIdent(kind()) && peekKind(1) == K::Colon) {
                auto *l = make<Label>();
                l->m_label = parseSimpleIdentifier();
                l->m_colon = advance();
                push(finish(l));
            }
            NodeList<Label> labels = list<Label>(labelMark);
            if (is(K::KwCase)) {
                auto *c = make<SwitchPatternCase>();
                c->m_labels = labels;
                c->m_keyword = advance();
                c->m_guardedPattern = parseGuardedPattern();
                c->m_colon = expect(K::Colon);
                c->m_statements = parseSwitchStatements();
                push(finish(c));
            } else if (is(K::KwDefault)) {
                auto *c = make<SwitchDefault>();
                c->m_labels = labels;
                c->m_keyword = advance();
                c->m_colon = expect(K::Colon);
                c->m_statements = parseSwitchStatements();
                push(finish(c));
            } else {
                report(u"Expected to find 'case'."_s, cur().offset, cur().length);
                if (m_pos == before)
                    advanceBalanced();
            }
        }
        s->m_members = list<SwitchMember>(mark);
        s->m_rightBracket = expect(K::CloseCurly);
        return finish(s);
    }

    NodeList<Statement> parseSwitchStatements()
    {
        std::size_t mark = m_scratch.size();
        while (!is(K::CloseCurly) && !is(K::Eof) && !is(K::KwCase) && !is(K::KwDefault) &&
               !startsUnitOnlyDeclaration() &&
               !(isIdent(kind()) && peekKind(1) == K::Colon &&
                 (peekKind(2) == K::KwCase || peekKind(2) == K::KwDefault))) {
            int before = m_pos;
            const Token *beforeOverride = m_override;
            if (is(K::CloseParen) || is(K::CloseSquare)) {
                unexpected(cur());
                advance();
                continue;
            }
            push(parseStatement());
            ensureProgress(before, beforeOverride);
        }
        return list<Statement>(mark);
    }

    Statement *parseTryStatement()
    {
        auto *s = make<TryStatement>();
        s->m_tryKeyword = advance();
        s->m_body = parseBlock();
        std::size_t mark = m_scratch.size();
        while (is(K::KwOn) || is(K::KwCatch)) {
            auto *c = make<CatchClause>();
            if (is(K::KwOn)) {
                c->m_onKeyword = advance();
                c->m_exceptionType = parseType();
            }
            if (is(K::KwCatch)) {
                c->m_catchKeyword = advance();
                c->m_leftParenthesis = expect(K::OpenParen);
                auto *p = make<CatchClauseParameter>();
                p->m_name = expectName();
                c->m_exceptionParameter = finish(p);
                if (is(K::Comma)) {
                    c->m_comma = advance();
                    auto *p2 = make<CatchClauseParameter>();
                    p2->m_name = expectName();
                    c->m_stackTraceParameter = finish(p2);
                }
                c->m_rightParenthesis = expect(K::CloseParen);
            }
            c->m_body = parseBlock();
            push(finish(c));
        }
        s->m_catchClauses = list<CatchClause>(mark);
        if (is(K::KwFinally)) {
            s->m_finallyKeyword = advance();
            s->m_finallyBlock = parseBlock();
        }
        if (s->m_catchClauses.empty() && !s->m_finallyKeyword)
            report(u"A try block must be followed by an 'on', 'catch', or 'finally' clause."_s,
                   s->m_tryKeyword->offset, s->m_tryKeyword->length);
        return finish(s);
    }

    // ---- expressions ---------------------------------------------------------------------

    Expression *syntheticIdentifier()
    {
        report(u"Expected an identifier."_s, cur().offset, cur().length);
        return identifierFrom(synthetic(K::Identifier));
    }

    /// expression: assignment, conditional with cascades, throw, pattern assignment.
    Expression *parseExpression()
    {
        DepthGuard guard(*this);
        if (guard.tooDeep()) {
            if (!is(K::Eof))
                advanceBalanced();
            return identifierFrom(synthetic(K::Identifier));
        }
        if (is(K::KwThrow)) {
            auto *t = make<ThrowExpression>();
            t->m_throwKeyword = advance();
            t->m_expression = parseExpression();
            return finish(t);
        }
        if (Expression *pa = tryParsePatternAssignment())
            return pa;
        Expression *e = parseConditional();
        if (is(K::PeriodPeriod) || is(K::QuestionPeriodPeriod))
            e = parseCascade(e);
        if (isAssignmentOperator(kind())) {
            auto *a = make<AssignmentExpression>();
            a->m_leftHandSide = e;
            a->m_operator_ = advance();
            a->m_rightHandSide = parseExpression();
            return finish(a);
        }
        return e;
    }

    /// expressionWithoutCascade; `allowAssign` lets an assignment follow (initializers).
    Expression *parseExpressionNoCascade(bool allowAssign)
    {
        DepthGuard guard(*this);
        if (guard.tooDeep()) {
            if (!is(K::Eof))
                advanceBalanced();
            return identifierFrom(synthetic(K::Identifier));
        }
        if (is(K::KwThrow)) {
            auto *t = make<ThrowExpression>();
            t->m_throwKeyword = advance();
            t->m_expression = parseExpressionNoCascade(allowAssign);
            return finish(t);
        }
        Expression *e = parseConditional();
        if (isAssignmentOperator(kind()) && (allowAssign || true)) {
            auto *a = make<AssignmentExpression>();
            a->m_leftHandSide = e;
            a->m_operator_ = advance();
            a->m_rightHandSide = parseExpressionNoCascade(allowAssign);
            return finish(a);
        }
        return e;
    }

    /// Index of the `=` when an outer pattern (parenthesized, record, list, map or object
    /// pattern) starts at `i` and is directly followed by `=`; otherwise -1.
    int patternAssignmentEnd(int i) const
    {
        TokenKind k = at(i).kind;
        if (k == K::Lt) {
            i = skipTypeArguments(i);
            if (i < 0)
                return -1;
            k = at(i).kind;
            if (k != K::OpenSquare && k != K::OpenCurly && k != K::Index)
                return -1;
        } else if (isIdent(k)) {
            // Object pattern: `Type(...)`, `prefix.Type(...)`, with optional type arguments.
            ++i;
            if (at(i).kind == K::Period && isIdent(at(i + 1).kind))
                i += 2;
            if (at(i).kind == K::Lt) {
                i = skipTypeArguments(i);
                if (i < 0)
                    return -1;
            }
            if (at(i).kind != K::OpenParen)
                return -1;
        } else if (k != K::OpenParen && k != K::OpenSquare && k != K::OpenCurly &&
                   k != K::Index) {
            return -1;
        }
        int close = at(i).kind == K::Index ? i : matching(i);
        if (close < 0 || at(close + 1).kind != K::Eq)
            return -1;
        return close + 1;
    }

    Expression *tryParsePatternAssignment()
    {
        if (m_override || patternAssignmentEnd(m_pos) < 0)
            return nullptr;
        auto *p = make<PatternAssignment>();
        p->m_pattern = parsePattern(PatternContext::Assignment);
        p->m_equals = expect(K::Eq);
        p->m_expression = parseExpression();
        return finish(p);
    }

    Expression *parseCascade(Expression *target)
    {
        auto *c = make<CascadeExpression>();
        c->m_target = target;
        std::size_t mark = m_scratch.size();
        while (is(K::PeriodPeriod) || is(K::QuestionPeriodPeriod)) {
            const Token *op = advance();
            Expression *section = nullptr;
            if (is(K::OpenSquare) || is(K::Index)) {
                section = parseIndexSuffix(nullptr, op);
            } else {
                SimpleIdentifier *name = parseSimpleIdentifier();
                section = parseMemberSuffix(nullptr, op, name);
            }
            section = parseSelectors(section, true);
            if (isAssignmentOperator(kind())) {
                auto *a = make<AssignmentExpression>();
                a->m_leftHandSide = section;
                a->m_operator_ = advance();
                a->m_rightHandSide = parseExpressionNoCascade(false);
                section = finish(a);
            }
            push(section);
        }
        c->m_cascadeSections = list<Expression>(mark);
        return finish(c);
    }

    Expression *parseConditional()
    {
        Expression *condition = parseBinary(1);
        if (!is(K::Question))
            return condition;
        auto *c = make<ConditionalExpression>();
        c->m_condition = condition;
        c->m_question = advance();
        c->m_thenExpression = parseExpressionNoCascade(false);
        c->m_colon = expect(K::Colon);
        c->m_elseExpression = parseExpressionNoCascade(false);
        return finish(c);
    }

    Expression *parseBinary(int minPrecedence)
    {
        Expression *left = parseUnary();
        while (true) {
            TokenKind k = kind();
            int prec = binaryPrecedence(k);
            if (prec == 0 || prec < minPrecedence)
                return left;
            if (k == K::KwIs) {
                auto *e = make<IsExpression>();
                e->m_expression = left;
                e->m_isOperator = advance();
                e->m_notOperator = optional(K::Bang);
                e->m_type = parseTypeInExpression();
                left = finish(e);
                continue;
            }
            if (k == K::KwAs) {
                auto *e = make<AsExpression>();
                e->m_expression = left;
                e->m_asOperator = advance();
                e->m_type = parseTypeInExpression();
                left = finish(e);
                continue;
            }
            auto *b = make<BinaryExpression>();
            b->m_leftOperand = left;
            b->m_operator_ = advance();
            // Equality and relational operators do not chain; the rest are left-associative.
            b->m_rightOperand = parseBinary(prec + 1);
            left = finish(b);
        }
    }

    Expression *parseUnary()
    {
        DepthGuard guard(*this);
        if (guard.tooDeep()) {
            if (!is(K::Eof))
                advanceBalanced();
            return identifierFrom(synthetic(K::Identifier));
        }
        switch (kind()) {
        case K::Minus:
        case K::Bang:
        case K::Tilde:
        case K::PlusPlus:
        case K::MinusMinus: {
            auto *p = make<PrefixExpression>();
            p->m_operator_ = advance();
            p->m_operand = parseUnary();
            return finish(p);
        }
        case K::KwAwait:
            if (m_inAsync || startsAwaitOperand(peekKind(1))) {
                auto *a = make<AwaitExpression>();
                a->m_awaitKeyword = advance();
                a->m_expression = parseUnary();
                return finish(a);
            }
            break;
        default:
            break;
        }
        Expression *e = parsePrimary();
        return parseSelectors(e, false);
    }

    static bool startsAwaitOperand(TokenKind k)
    {
        switch (k) {
        case K::Identifier:
        case K::KwThis:
        case K::KwSuper:
        case K::KwNew:
        case K::KwConst:
        case K::String:
        case K::Integer:
        case K::Double:
        case K::OpenSquare:
        case K::KwNull:
        case K::KwTrue:
        case K::KwFalse:
            return true;
        default:
            return isIdent(k);
        }
    }

    /// `.name`, `?.name`, `[i]`, `(args)`, `<T>(args)`, `!`, `++`, `--` after a primary.
    Expression *parseSelectors(Expression *e, bool inCascade)
    {
        (void)inCascade;
        while (true) {
            switch (kind()) {
            case K::Period:
            case K::QuestionPeriod: {
                const Token *op = advance();
                if (is(K::KwNew) && op->is(K::Period)) {
                    // Constructor tear-off `A.new` / `A<T>.new`.
                    e = constructorReference(e, op, identifierFrom(advance()));
                    continue;
                }
                SimpleIdentifier *name = parseSimpleIdentifier();
                e = parseMemberSuffix(e, op, name);
                continue;
            }
            case K::OpenSquare:
            case K::Index:
                e = parseIndexSuffix(e, nullptr);
                continue;
            case K::Question:
                // `a?[i]` null-aware index.
                if (peekKind(1) == K::OpenSquare && isNullAwareIndex()) {
                    e = parseIndexSuffix(e, nullptr);
                    continue;
                }
                return e;
            case K::OpenParen: {
                if (auto *id = dyn_cast<SimpleIdentifier>(e);
                    id && !m_tree.isSynthetic(id->token())) {
                    auto *m = make<MethodInvocation>();
                    m->m_methodName = id;
                    m->m_argumentList = parseArgumentList();
                    e = finish(m);
                } else {
                    auto *f = make<FunctionExpressionInvocation>();
                    f->m_function = e;
                    f->m_argumentList = parseArgumentList();
                    e = finish(f);
                }
                continue;
            }
            case K::Lt: {
                int after = skipTypeArguments(m_pos);
                if (after < 0 || !followsTypeArguments(at(after).kind))
                    return e;
                TypeArgumentList *args = parseTypeArguments();
                e = afterTypeArguments(e, args);
                continue;
            }
            case K::Bang: {
                if (m_inConstantPattern)
                    return e;
                auto *p = make<PostfixExpression>();
                p->m_operand = e;
                p->m_operator_ = advance();
                e = finish(p);
                continue;
            }
            case K::PlusPlus:
            case K::MinusMinus: {
                auto *p = make<PostfixExpression>();
                p->m_operand = e;
                p->m_operator_ = advance();
                e = finish(p);
                continue;
            }
            default:
                return e;
            }
        }
    }

    bool isNullAwareIndex() const
    {
        // `c ? [a] : b` is a conditional; `a?[i]` an index. An index closes before `:` is
        // reached at the same level.
        int close = matching(m_pos + 1);
        if (close < 0)
            return false;
        TokenKind after = at(close + 1).kind;
        return after != K::Colon;
    }

    /// After `name<args>`: a call, a constructor reference or call with `.name`, or a
    /// generic function instantiation.
    Expression *afterTypeArguments(Expression *e, TypeArgumentList *args)
    {
        if (is(K::OpenParen)) {
            if (auto *id = dyn_cast<SimpleIdentifier>(e)) {
                auto *m = make<MethodInvocation>();
                m->m_methodName = id;
                m->m_typeArguments = args;
                m->m_argumentList = parseArgumentList();
                return finish(m);
            }
            if (auto *pi = dyn_cast<PrefixedIdentifier>(e)) {
                auto *m = make<MethodInvocation>();
                m->m_target = pi->m_prefix;
                m->m_operator_ = pi->m_period;
                m->m_methodName = pi->m_identifier;
                m->m_typeArguments = args;
                m->m_argumentList = parseArgumentList();
                return finish(m);
            }
            if (auto *pa = dyn_cast<PropertyAccess>(e)) {
                auto *m = make<MethodInvocation>();
                m->m_target = pa->m_target;
                m->m_operator_ = pa->m_operator_;
                m->m_methodName = pa->m_propertyName;
                m->m_typeArguments = args;
                m->m_argumentList = parseArgumentList();
                return finish(m);
            }
            auto *f = make<FunctionExpressionInvocation>();
            f->m_function = e;
            f->m_typeArguments = args;
            f->m_argumentList = parseArgumentList();
            return finish(f);
        }
        if (is(K::Period) && isIdentOrNew(peekKind(1)) &&
            (isa<SimpleIdentifier>(e) || isa<PrefixedIdentifier>(e))) {
            // `A<T>.name(...)` is an instance creation; `A<T>.name` a constructor reference.
            auto *type = namedTypeFrom(e, args);
            auto *cn = make<ConstructorName>();
            cn->m_type = type;
            cn->m_period = advance();
            cn->m_name = identifierFrom(advance());
            finish(cn);
            if (is(K::OpenParen)) {
                auto *ic = make<InstanceCreationExpression>();
                ic->m_constructorName = cn;
                ic->m_argumentList = parseArgumentList();
                return finish(ic);
            }
            auto *r = make<ConstructorReference>();
            r->m_constructorName = cn;
            return finish(r);
        }
        auto *f = make<FunctionReference>();
        f->m_function = e;
        f->m_typeArguments = args;
        return finish(f);
    }

    static bool isIdentOrNew(TokenKind k) { return isIdent(k) || k == K::KwNew; }

    NamedType *namedTypeFrom(Expression *e, TypeArgumentList *args)
    {
        auto *t = make<NamedType>();
        if (auto *id = dyn_cast<SimpleIdentifier>(e)) {
            t->m_name = id->token();
        } else if (auto *pi = dyn_cast<PrefixedIdentifier>(e)) {
            auto *prefix = make<ImportPrefixReference>();
            prefix->m_name = pi->prefix()->token();
            prefix->m_period = pi->period();
            t->m_importPrefix = finish(prefix);
            t->m_name = pi->identifier()->token();
        }
        t->m_typeArguments = args;
        return finish(t);
    }

    Expression *constructorReference(Expression *e, const Token *period, SimpleIdentifier *name)
    {
        NamedType *type = nullptr;
        if (auto *fr = dyn_cast<FunctionReference>(e))
            type = namedTypeFrom(const_cast<Expression *>(fr->function()),
                                 const_cast<TypeArgumentList *>(fr->typeArguments()));
        else
            type = namedTypeFrom(e, nullptr);
        auto *cn = make<ConstructorName>();
        cn->m_type = type;
        cn->m_period = period;
        cn->m_name = name;
        finish(cn);
        if (is(K::OpenParen)) {
            auto *ic = make<InstanceCreationExpression>();
            ic->m_constructorName = cn;
            ic->m_argumentList = parseArgumentList();
            return finish(ic);
        }
        auto *r = make<ConstructorReference>();
        r->m_constructorName = cn;
        return finish(r);
    }

    /// `target op name` followed by an optional call.
    Expression *parseMemberSuffix(Expression *target, const Token *op, SimpleIdentifier *name)
    {
        TypeArgumentList *typeArgs = nullptr;
        if (is(K::Lt)) {
            int after = skipTypeArguments(m_pos);
            if (after > 0 && at(after).kind == K::OpenParen)
                typeArgs = parseTypeArguments();
            else if (after > 0 && followsTypeArguments(at(after).kind)) {
                // `a.b<T>` generic instantiation of a member.
                Expression *member = memberAccess(target, op, name);
                auto *f = make<FunctionReference>();
                f->m_function = member;
                f->m_typeArguments = parseTypeArguments();
                return finish(f);
            }
        }
        if (is(K::OpenParen)) {
            auto *m = make<MethodInvocation>();
            m->m_target = target;
            m->m_operator_ = op;
            m->m_methodName = name;
            m->m_typeArguments = typeArgs;
            m->m_argumentList = parseArgumentList();
            return finish(m);
        }
        return memberAccess(target, op, name);
    }

    Expression *memberAccess(Expression *target, const Token *op, SimpleIdentifier *name)
    {
        if (target && op->is(K::Period) && isa<SimpleIdentifier>(target)) {
            auto *p = make<PrefixedIdentifier>();
            p->m_prefix = cast<SimpleIdentifier>(target);
            p->m_period = op;
            p->m_identifier = name;
            return finish(p);
        }
        auto *p = make<PropertyAccess>();
        p->m_target = target;
        p->m_operator_ = op;
        p->m_propertyName = name;
        return finish(p);
    }

    /// `[index]` after a target, `?[index]`, or `..[index]` in a cascade (target null).
    Expression *parseIndexSuffix(Expression *target, const Token *cascadeOp)
    {
        auto *ix = make<IndexExpression>();
        ix->m_target = target;
        ix->m_period = cascadeOp;
        if (is(K::Question))
            ix->m_question = advance();
        if (is(K::Index)) {
            // `a[]` is not valid Dart; keep the token as both brackets.
            const Token *t = advance();
            ix->m_leftBracket = t;
            report(u"Expected an identifier."_s, t->offset + 1, 0);
            ix->m_index = identifierFrom(synthetic(K::Identifier));
            ix->m_rightBracket = synthetic(K::CloseSquare);
            return finish(ix);
        }
        ix->m_leftBracket = expect(K::OpenSquare);
        ix->m_index = parseExpression();
        ix->m_rightBracket = expect(K::CloseSquare);
        return finish(ix);
    }

    ArgumentList *parseArgumentList()
    {
        ConstantPatternReset resetPattern(*this);
        auto *a = make<ArgumentList>();
        a->m_leftParenthesis = expect(K::OpenParen);
        std::size_t mark = m_scratch.size();
        bool saveCurly = m_statementStartCurlyIsBlock;
        m_statementStartCurlyIsBlock = false;
        while (!is(K::CloseParen) && !is(K::Eof)) {
            int before = m_pos;
            if (isIdent(kind()) && peekKind(1) == K::Colon) {
                auto *n = make<NamedExpression>();
                auto *l = make<Label>();
                l->m_label = parseSimpleIdentifier();
                l->m_colon = advance();
                n->m_name = finish(l);
                if (is(K::Comma) || is(K::CloseParen))
                    n->m_expression = syntheticIdentifier();
                else
                    n->m_expression = parseExpression();
                push(finish(n));
            } else {
                push(parseExpression());
            }
            if (is(K::Comma)) {
                advance();
                continue;
            }
            if (!is(K::CloseParen)) {
                if (m_pos == before && !is(K::Eof) && !isCloser(kind()))
                    advance();
                // A missing comma between arguments on separate lines: keep going.
                if (!isCloser(kind()) && !is(K::Eof) && !is(K::Semicolon) &&
                    startsExpressionToken(kind())) {
                    reportExpected(K::Comma);
                    continue;
                }
                break;
            }
        }
        m_statementStartCurlyIsBlock = saveCurly;
        a->m_arguments = list<Expression>(mark);
        a->m_rightParenthesis = expect(K::CloseParen);
        return finish(a);
    }

    static bool isCloser(TokenKind k)
    {
        return k == K::CloseParen || k == K::CloseSquare || k == K::CloseCurly;
    }

    Expression *parsePrimary()
    {
        switch (kind()) {
        case K::Integer:
        case K::HexInteger: {
            auto *l = make<IntegerLiteral>();
            l->m_literal = advance();
            return finish(l);
        }
        case K::Double: {
            auto *l = make<DoubleLiteral>();
            l->m_literal = advance();
            return finish(l);
        }
        case K::KwTrue:
        case K::KwFalse: {
            auto *l = make<BooleanLiteral>();
            l->m_literal = advance();
            return finish(l);
        }
        case K::KwNull: {
            auto *l = make<NullLiteral>();
            l->m_literal = advance();
            return finish(l);
        }
        case K::String:
            return parseStringLiteral();
        case K::Hash:
            return parseSymbol();
        case K::KwThis: {
            auto *t = make<ThisExpression>();
            t->m_thisKeyword = advance();
            return finish(t);
        }
        case K::KwSuper: {
            auto *t = make<SuperExpression>();
            t->m_superKeyword = advance();
            return finish(t);
        }
        case K::KwRethrow: {
            auto *t = make<RethrowExpression>();
            t->m_rethrowKeyword = advance();
            return finish(t);
        }
        case K::KwNew:
        case K::KwConst:
            return parseNewOrConst();
        case K::OpenParen:
            return parseParenthesized();
        case K::OpenSquare:
        case K::Index:
            return parseListLiteral(nullptr, nullptr);
        case K::OpenCurly:
            return parseSetOrMapLiteral(nullptr, nullptr);
        case K::Lt:
            return parseGenericLiteralOrFunction(nullptr);
        case K::KwSwitch:
            return parseSwitchExpression();
        case K::Period:
            if (isIdentOrNew(peekKind(1)))
                return parseDotShorthand(nullptr);
            break;
        case K::KwThrow: {
            auto *t = make<ThrowExpression>();
            t->m_throwKeyword = advance();
            t->m_expression = parseExpressionNoCascade(false);
            return finish(t);
        }
        default:
            if (isIdent(kind()))
                return identifierFrom(advance());
            break;
        }
        return syntheticIdentifier();
    }

    Expression *parseSymbol()
    {
        auto *s = make<SymbolLiteral>();
        s->m_poundSign = advance();
        std::vector<const Token *> parts;
        if (isIdent(kind()) || isKeyword(kind()))
            parts.push_back(advance());
        else if (binaryPrecedence(kind()) > 0 || is(K::Tilde) || is(K::Index) ||
                 is(K::IndexEq) || is(K::Minus))
            parts.push_back(advance());
        else
            parts.push_back(expectName());
        while (is(K::Period) && (isIdent(peekKind(1)) || isKeyword(peekKind(1)))) {
            advance();
            parts.push_back(advance());
        }
        s->m_components = tokenList(parts);
        return finish(s);
    }

    /// A string literal and any adjacent ones.
    StringLiteral *parseStringLiteral()
    {
        StringLiteral *first = parseSingleString();
        if (!is(K::String))
            return first;
        auto *a = make<AdjacentStrings>();
        std::size_t mark = m_scratch.size();
        push(first);
        while (is(K::String))
            push(parseSingleString());
        a->m_strings = list<StringLiteral>(mark);
        return finish(a);
    }

    StringLiteral *parseSingleString()
    {
        const Token *head = advance();
        if (!is(K::InterpolationExpression) && !is(K::InterpolationIdentifier)) {
            auto *s = make<SimpleStringLiteral>();
            s->m_literal = head;
            return finish(s);
        }
        auto *si = make<StringInterpolation>();
        std::size_t mark = m_scratch.size();
        auto addString = [&](const Token *t) {
            auto *part = make<InterpolationString>();
            part->m_contents = t;
            push(finish(part));
        };
        addString(head);
        while (is(K::InterpolationExpression) || is(K::InterpolationIdentifier)) {
            auto *ie = make<InterpolationExpression>();
            if (is(K::InterpolationExpression)) {
                ie->m_leftBracket = advance();
                bool saveCurly = m_statementStartCurlyIsBlock;
                m_statementStartCurlyIsBlock = false;
                ie->m_expression = parseExpression();
                m_statementStartCurlyIsBlock = saveCurly;
                ie->m_rightBracket = expect(K::CloseCurly);
                if (!is(K::CloseCurly) && !is(K::String)) {
                    // Recover inside a broken interpolation: skip to its closing brace.
                    int open = m_tree.tokenIndex(ie->m_leftBracket);
                    int close = matching(open);
                    if (close > m_pos && !m_override) {
                        m_pos = close;
                        ie->m_rightBracket = advance();
                    }
                }
            } else {
                ie->m_leftBracket = advance();
                if (is(K::KwThis)) {
                    auto *t = make<ThisExpression>();
                    t->m_thisKeyword = advance();
                    ie->m_expression = finish(t);
                } else {
                    ie->m_expression = parseSimpleIdentifier();
                }
            }
            push(finish(ie));
            if (is(K::String)) {
                addString(advance());
            } else {
                // The scanner always closes an interpolation with a string part; without one
                // the text was cut off.
                addString(synthetic(K::String));
                break;
            }
        }
        si->m_elements = list<InterpolationElement>(mark);
        return finish(si);
    }

    Expression *parseNewOrConst()
    {
        const Token *keyword = advance();
        switch (kind()) {
        case K::OpenSquare:
        case K::Index:
            return parseListLiteral(keyword, nullptr);
        case K::OpenCurly:
            return parseSetOrMapLiteral(keyword, nullptr);
        case K::Lt:
            return parseGenericLiteralOrFunction(keyword);
        case K::OpenParen:
            return parseRecordLiteral(keyword);
        case K::Period:
            if (keyword->is(K::KwConst))
                return parseDotShorthand(keyword);
            break;
        default:
            break;
        }
        auto *ic = make<InstanceCreationExpression>();
        ic->m_keyword = keyword;
        auto *cn = make<ConstructorName>();
        auto *type = make<NamedType>();
        // `A`, `A.b` (read as prefix A, type b), `p.A.b`, `A<T>.b`.
        if (isIdent(kind()) && peekKind(1) == K::Period && isIdent(peekKind(2))) {
            auto *prefix = make<ImportPrefixReference>();
            prefix->m_name = advance();
            prefix->m_period = advance();
            type->m_importPrefix = finish(prefix);
        }
        type->m_name = expectName();
        if (is(K::Lt))
            type->m_typeArguments = parseTypeArguments();
        cn->m_type = finish(type);
        if (is(K::Period)) {
            cn->m_period = advance();
            if (is(K::KwNew))
                cn->m_name = identifierFrom(advance());
            else
                cn->m_name = parseSimpleIdentifier();
        }
        ic->m_constructorName = finish(cn);
        ic->m_argumentList = parseArgumentList();
        return finish(ic);
    }

    Expression *parseDotShorthand(const Token *constKeyword)
    {
        const Token *period = advance();
        bool isNew = is(K::KwNew);
        SimpleIdentifier *name = isNew ? identifierFrom(advance()) : parseSimpleIdentifier();
        TypeArgumentList *typeArgs = nullptr;
        if (is(K::Lt)) {
            int after = skipTypeArguments(m_pos);
            if (after > 0 && at(after).kind == K::OpenParen)
                typeArgs = parseTypeArguments();
        }
        if (is(K::OpenParen) || constKeyword || isNew) {
            if (constKeyword || isNew) {
                auto *d = make<DotShorthandConstructorInvocation>();
                d->m_constKeyword = constKeyword;
                d->m_period = period;
                d->m_constructorName = name;
                d->m_typeArguments = typeArgs;
                d->m_argumentList = parseArgumentList();
                return finish(d);
            }
            auto *d = make<DotShorthandInvocation>();
            d->m_period = period;
            d->m_memberName = name;
            d->m_typeArguments = typeArgs;
            d->m_argumentList = parseArgumentList();
            return finish(d);
        }
        auto *d = make<DotShorthandPropertyAccess>();
        d->m_period = period;
        d->m_propertyName = name;
        return finish(d);
    }

    Expression *parseGenericLiteralOrFunction(const Token *constKeyword)
    {
        // `<T>[...]`, `<K, V>{...}`, or a generic function literal `<T>(T x) => x`.
        int after = skipTypeArguments(m_pos);
        if (!constKeyword && after > 0 && at(after).kind == K::OpenParen)
            return parseFunctionExpression();
        TypeArgumentList *args = parseTypeArguments();
        if (is(K::OpenSquare) || is(K::Index))
            return parseListLiteral(constKeyword, args);
        if (is(K::OpenCurly))
            return parseSetOrMapLiteral(constKeyword, args);
        reportExpected(K::OpenSquare);
        auto *l = make<ListLiteral>();
        l->m_constKeyword = constKeyword;
        l->m_typeArguments = args;
        l->m_leftBracket = synthetic(K::OpenSquare);
        l->m_rightBracket = synthetic(K::CloseSquare);
        return finish(l);
    }

    Expression *parseListLiteral(const Token *constKeyword, TypeArgumentList *typeArgs)
    {
        auto *l = make<ListLiteral>();
        l->m_constKeyword = constKeyword;
        l->m_typeArguments = typeArgs;
        if (is(K::Index)) {
            // `[]` scanned as one token: an empty list whose two brackets are that token.
            const Token *t = advance();
            l->m_leftBracket = t;
            l->m_rightBracket = t;
            return finishEmptyList(l);
        }
        l->m_leftBracket = advance();
        l->m_elements = parseElements(K::CloseSquare);
        l->m_rightBracket = expect(K::CloseSquare);
        return finish(l);
    }

    ListLiteral *finishEmptyList(ListLiteral *l)
    {
        // Both bracket fields hold the same `[]` token; walk it once.
        const Token *t = l->m_leftBracket;
        l->m_rightBracket = nullptr;
        finish(l);
        l->m_rightBracket = t;
        return l;
    }

    Expression *parseSetOrMapLiteral(const Token *constKeyword, TypeArgumentList *typeArgs)
    {
        auto *s = make<SetOrMapLiteral>();
        s->m_constKeyword = constKeyword;
        s->m_typeArguments = typeArgs;
        s->m_leftBracket = advance();
        s->m_elements = parseElements(K::CloseCurly);
        s->m_rightBracket = expect(K::CloseCurly);
        return finish(s);
    }

    NodeList<CollectionElement> parseElements(TokenKind closer)
    {
        ConstantPatternReset resetPattern(*this);
        std::size_t mark = m_scratch.size();
        bool saveCurly = m_statementStartCurlyIsBlock;
        m_statementStartCurlyIsBlock = false;
        while (!is(closer) && !is(K::Eof)) {
            int before = m_pos;
            push(parseElement());
            if (is(K::Comma)) {
                advance();
                continue;
            }
            if (!is(closer)) {
                if (m_pos == before && !isCloser(kind()))
                    advance();
                if (!isCloser(kind()) && !is(K::Eof) && !is(K::Semicolon) &&
                    startsExpressionToken(kind())) {
                    reportExpected(K::Comma);
                    continue;
                }
                break;
            }
        }
        m_statementStartCurlyIsBlock = saveCurly;
        return list<CollectionElement>(mark);
    }

    CollectionElement *parseElement()
    {
        DepthGuard guard(*this);
        if (guard.tooDeep()) {
            if (!is(K::Eof))
                advanceBalanced();
            return identifierFrom(synthetic(K::Identifier));
        }
        switch (kind()) {
        case K::PeriodPeriodPeriod:
        case K::PeriodPeriodPeriodQuestion: {
            auto *s = make<SpreadElement>();
            s->m_spreadOperator = advance();
            s->m_expression = parseExpression();
            return finish(s);
        }
        case K::KwIf: {
            auto *e = make<IfElement>();
            e->m_ifKeyword = advance();
            e->m_leftParenthesis = expect(K::OpenParen);
            e->m_expression = parseExpression();
            if (is(K::KwCase))
                e->m_caseClause = parseCaseClause();
            e->m_rightParenthesis = expect(K::CloseParen);
            e->m_thenElement = parseElement();
            if (is(K::KwElse)) {
                e->m_elseKeyword = advance();
                e->m_elseElement = parseElement();
            }
            return finish(e);
        }
        case K::KwFor: {
            auto *e = make<ForElement>();
            e->m_forKeyword = advance();
            e->m_leftParenthesis = expect(K::OpenParen);
            e->m_forLoopParts = parseForLoopParts();
            e->m_rightParenthesis = expect(K::CloseParen);
            e->m_body = parseElement();
            return finish(e);
        }
        case K::KwAwait:
            if (peekKind(1) == K::KwFor) {
                auto *e = make<ForElement>();
                e->m_awaitKeyword = advance();
                e->m_forKeyword = advance();
                e->m_leftParenthesis = expect(K::OpenParen);
                e->m_forLoopParts = parseForLoopParts();
                e->m_rightParenthesis = expect(K::CloseParen);
                e->m_body = parseElement();
                return finish(e);
            }
            break;
        case K::Question: {
            // Null-aware element `?x` or map entry `?k: v`.
            const Token *q = advance();
            Expression *value = parseExpression();
            if (is(K::Colon))
                return parseMapEntryRest(q, value);
            auto *n = make<NullAwareElement>();
            n->m_question = q;
            n->m_value = value;
            return finish(n);
        }
        default:
            break;
        }
        Expression *e = parseExpression();
        if (is(K::Colon))
            return parseMapEntryRest(nullptr, e);
        return e;
    }

    CollectionElement *parseMapEntryRest(const Token *keyQuestion, Expression *key)
    {
        auto *m = make<MapLiteralEntry>();
        m->m_keyQuestion = keyQuestion;
        m->m_key = key;
        m->m_separator = advance();
        if (is(K::Question) && !startsConditionalAfterQuestion())
            m->m_valueQuestion = advance();
        m->m_value = parseExpression();
        return finish(m);
    }

    bool startsConditionalAfterQuestion() const { return false; }

    Expression *parseRecordLiteral(const Token *constKeyword)
    {
        auto *r = make<RecordLiteral>();
        r->m_constKeyword = constKeyword;
        r->m_leftParenthesis = advance();
        std::size_t mark = m_scratch.size();
        while (!is(K::CloseParen) && !is(K::Eof)) {
            int before = m_pos;
            push(parseRecordField());
            if (!is(K::Comma) || m_pos == before)
                break;
            advance();
        }
        r->m_fields = list<Expression>(mark);
        r->m_rightParenthesis = expect(K::CloseParen);
        return finish(r);
    }

    Expression *parseRecordField()
    {
        if (isIdent(kind()) && peekKind(1) == K::Colon) {
            auto *n = make<NamedExpression>();
            auto *l = make<Label>();
            l->m_label = parseSimpleIdentifier();
            l->m_colon = advance();
            n->m_name = finish(l);
            n->m_expression = parseExpression();
            return finish(n);
        }
        return parseExpression();
    }

    /// `(expr)`, a record literal, or a function literal.
    Expression *parseParenthesized()
    {
        int close = matching(m_pos);
        if (close > 0) {
            TokenKind after = at(close + 1).kind;
            bool function = after == K::OpenCurly || after == K::FunctionArrow;
            if ((after == K::KwAsync || after == K::KwSync) &&
                (at(close + 2).kind == K::OpenCurly || at(close + 2).kind == K::FunctionArrow ||
                 at(close + 2).kind == K::Star))
                function = true;
            if (function && looksLikeParameters(m_pos, close))
                return parseFunctionExpression();
        }
        return parseParenthesizedOrRecord();
    }

    /// `(expr)` or a record literal (also after `const` in a constant pattern, where the
    /// keyword belongs to the pattern as for list and map constants).
    Expression *parseParenthesizedOrRecord()
    {
        // Record literal: empty, a named field first, or a comma at the top level.
        if (peekKind(1) == K::CloseParen || (isIdent(peekKind(1)) && peekKind(2) == K::Colon))
            return parseRecordLiteral(nullptr);
        const Token *open = advance();
        bool saveCurly = m_statementStartCurlyIsBlock;
        m_statementStartCurlyIsBlock = false;
        Expression *inner = parseExpression();
        if (is(K::Comma)) {
            auto *r = make<RecordLiteral>();
            r->m_leftParenthesis = open;
            std::size_t mark = m_scratch.size();
            push(inner);
            while (is(K::Comma)) {
                advance();
                if (is(K::CloseParen))
                    break;
                int before = m_pos;
                push(parseRecordField());
                if (m_pos == before)
                    break;
            }
            r->m_fields = list<Expression>(mark);
            m_statementStartCurlyIsBlock = saveCurly;
            r->m_rightParenthesis = expect(K::CloseParen);
            return finish(r);
        }
        m_statementStartCurlyIsBlock = saveCurly;
        auto *p = make<ParenthesizedExpression>();
        p->m_leftParenthesis = open;
        p->m_expression = inner;
        p->m_rightParenthesis = expect(K::CloseParen);
        return finish(p);
    }

    /// Whether the tokens between the parentheses at `open` and `close` can be a formal
    /// parameter list (so `(a / b) {` after an initializer is not taken for a function).
    bool looksLikeParameters(int open, int close) const
    {
        int i = open + 1;
        while (i < close) {
            TokenKind k = at(i).kind;
            if (k == K::OpenSquare || k == K::OpenCurly) {
                ++i;
                continue;
            }
            if (k == K::CloseSquare || k == K::CloseCurly || k == K::Comma) {
                ++i;
                continue;
            }
            while (at(i).kind == K::At) {
                ++i;
                while (isIdent(at(i).kind) || at(i).kind == K::Period)
                    ++i;
                if (at(i).kind == K::OpenParen) {
                    int m = matching(i);
                    if (m < 0)
                        return false;
                    i = m + 1;
                }
            }
            while (at(i).kind == K::KwFinal || at(i).kind == K::KwVar ||
                   at(i).kind == K::KwConst || at(i).kind == K::KwRequired ||
                   at(i).kind == K::KwCovariant)
                ++i;
            int j = skipType(i);
            if (j > i && (isIdent(at(j).kind) || at(j).kind == K::KwThis || at(j).kind == K::KwSuper))
                i = j;
            if (at(i).kind == K::KwThis || at(i).kind == K::KwSuper) {
                if (at(i + 1).kind != K::Period)
                    return false;
                i += 2;
            }
            if (!isIdent(at(i).kind))
                return false;
            ++i;
            if (at(i).kind == K::OpenParen) {
                int m = matching(i);
                if (m < 0)
                    return false;
                i = m + 1;
                if (at(i).kind == K::Question)
                    ++i;
            }
            TokenKind after = at(i).kind;
            if (after == K::Eq || after == K::Colon) {
                // Skip the default value up to the next comma at this level.
                ++i;
                while (i < close && at(i).kind != K::Comma && at(i).kind != K::CloseSquare &&
                       at(i).kind != K::CloseCurly) {
                    if (isOpener(at(i).kind)) {
                        int m = matching(i);
                        if (m < 0)
                            return false;
                        i = m;
                    }
                    ++i;
                }
                continue;
            }
            if (i < close && after != K::Comma && after != K::CloseSquare && after != K::CloseCurly)
                return false;
        }
        return true;
    }

    FunctionExpression *parseFunctionExpression()
    {
        auto *f = make<FunctionExpression>();
        if (is(K::Lt))
            f->m_typeParameters = parseTypeParameters();
        f->m_parameters = parseFormalParameterList();
        bool saveCurly = m_statementStartCurlyIsBlock;
        m_statementStartCurlyIsBlock = true;
        f->m_body = parseFunctionBody(true, false);
        m_statementStartCurlyIsBlock = saveCurly;
        return finish(f);
    }

    Expression *parseSwitchExpression()
    {
        auto *s = make<SwitchExpression>();
        s->m_switchKeyword = advance();
        s->m_leftParenthesis = expect(K::OpenParen);
        s->m_expression = parseExpression();
        s->m_rightParenthesis = expect(K::CloseParen);
        s->m_leftBracket = expect(K::OpenCurly);
        std::size_t mark = m_scratch.size();
        bool saveCurly = m_statementStartCurlyIsBlock;
        m_statementStartCurlyIsBlock = false;
        while (!is(K::CloseCurly) && !is(K::Eof)) {
            int before = m_pos;
            auto *c = make<SwitchExpressionCase>();
            c->m_guardedPattern = parseGuardedPattern();
            c->m_arrow = expect(K::FunctionArrow);
            c->m_expression = parseExpression();
            push(finish(c));
            if (is(K::Comma)) {
                advance();
                continue;
            }
            if (m_pos == before)
                advanceBalanced();
            if (!is(K::CloseCurly))
                break;
        }
        m_statementStartCurlyIsBlock = saveCurly;
        s->m_cases = list<SwitchExpressionCase>(mark);
        s->m_rightBracket = expect(K::CloseCurly);
        return finish(s);
    }

    // ---- patterns ------------------------------------------------------------------------

    enum class PatternContext { Matching, Declaration, Assignment };

    DartPattern *parsePattern(PatternContext ctx)
    {
        DepthGuard guard(*this);
        if (guard.tooDeep()) {
            if (!is(K::Eof))
                advanceBalanced();
            auto *w = make<WildcardPattern>();
            w->m_name = synthetic(K::Identifier);
            return finish(w);
        }
        DartPattern *left = parseLogicalAndPattern(ctx);
        while (is(K::BarBar)) {
            auto *o = make<LogicalOrPattern>();
            o->m_leftOperand = left;
            o->m_operator_ = advance();
            o->m_rightOperand = parseLogicalAndPattern(ctx);
            left = finish(o);
        }
        return left;
    }

    DartPattern *parseLogicalAndPattern(PatternContext ctx)
    {
        DartPattern *left = parseRelationalPattern(ctx);
        while (is(K::AmpAmp)) {
            auto *o = make<LogicalAndPattern>();
            o->m_leftOperand = left;
            o->m_operator_ = advance();
            o->m_rightOperand = parseRelationalPattern(ctx);
            left = finish(o);
        }
        return left;
    }

    /// `<T>[...]` or `<K, V>{...}` at the current token: a typed list or map pattern rather
    /// than a relational `<` pattern.
    bool atTypedCollectionPattern() const
    {
        if (m_override || !is(K::Lt))
            return false;
        int m = skipTypeArguments(m_pos);
        if (m < 0)
            return false;
        TokenKind after = at(m).kind;
        return after == K::OpenSquare || after == K::Index || after == K::OpenCurly;
    }

    DartPattern *parseRelationalPattern(PatternContext ctx)
    {
        if (atTypedCollectionPattern())
            return parseUnaryPattern(ctx);
        switch (kind()) {
        case K::EqEq:
        case K::BangEq:
        case K::Lt:
        case K::Gt:
        case K::LtEq:
        case K::GtEq: {
            auto *r = make<RelationalPattern>();
            r->m_operator_ = advance();
            r->m_operand = parseBinary(6);
            return finish(r);
        }
        default:
            return parseUnaryPattern(ctx);
        }
    }

    DartPattern *parseUnaryPattern(PatternContext ctx)
    {
        DartPattern *p = parsePrimaryPattern(ctx);
        while (true) {
            if (is(K::KwAs)) {
                auto *c = make<CastPattern>();
                c->m_pattern = p;
                c->m_asToken = advance();
                c->m_type = parseType();
                p = finish(c);
            } else if (is(K::Question)) {
                auto *c = make<NullCheckPattern>();
                c->m_pattern = p;
                c->m_operator_ = advance();
                p = finish(c);
            } else if (is(K::Bang)) {
                auto *c = make<NullAssertPattern>();
                c->m_pattern = p;
                c->m_operator_ = advance();
                p = finish(c);
            } else {
                return p;
            }
        }
    }

    DartPattern *parsePrimaryPattern(PatternContext ctx)
    {
        switch (kind()) {
        case K::OpenParen:
            return parseParenOrRecordPattern(ctx);
        case K::OpenSquare:
        case K::Index:
            return parseListPattern(ctx, nullptr);
        case K::OpenCurly:
            return parseMapPattern(ctx, nullptr);
        case K::Lt: {
            TypeArgumentList *args = parseTypeArguments();
            if (is(K::OpenCurly))
                return parseMapPattern(ctx, args);
            return parseListPattern(ctx, args);
        }
        case K::KwVar:
        case K::KwFinal: {
            const Token *keyword = advance();
            TypeAnnotation *type = nullptr;
            if (typeThenPatternName(m_pos))
                type = parseType();
            const Token *name = expectName();
            return variablePattern(keyword, type, name);
        }
        case K::KwConst: {
            auto *c = make<ConstantPattern>();
            c->m_constKeyword = advance();
            if (is(K::OpenParen)) {
                c->m_expression = parseParenthesizedOrRecord();
            } else if (is(K::OpenSquare) || is(K::Index)) {
                c->m_expression = parseListLiteral(nullptr, nullptr);
            } else if (is(K::OpenCurly)) {
                c->m_expression = parseSetOrMapLiteral(nullptr, nullptr);
            } else if (is(K::Lt)) {
                c->m_expression = parseGenericLiteralOrFunction(nullptr);
            } else {
                c->m_expression = parseConstPatternCreation();
            }
            return finish(c);
        }
        default:
            break;
        }
        if (isIdent(kind())) {
            // `_`, `Type name`, `Type(...)`, `prefix.Type(...)`, `name`, `a.b` constant.
            if (ctx != PatternContext::Assignment && typeThenPatternName(m_pos)) {
                TypeAnnotation *type = parseType();
                const Token *name = advance();
                return variablePattern(nullptr, type, name);
            }
            // Object pattern.
            int k = m_pos + 1;
            if (at(k).kind == K::Period && isIdent(at(k + 1).kind))
                k += 2;
            if (at(k).kind == K::Lt) {
                int m = skipTypeArguments(k);
                if (m > 0)
                    k = m;
            }
            if (at(k).kind == K::OpenParen)
                return parseObjectPattern(ctx);
            if (m_tree.lexeme(&cur()) == u"_" && !(peekKind(1) == K::Period)) {
                auto *w = make<WildcardPattern>();
                w->m_name = advance();
                return finish(w);
            }
            if (ctx != PatternContext::Matching && !(peekKind(1) == K::Period)) {
                if (ctx == PatternContext::Assignment) {
                    auto *a = make<AssignedVariablePattern>();
                    a->m_name = advance();
                    return finish(a);
                }
                return variablePattern(nullptr, nullptr, advance());
            }
        }
        // Constant pattern: literals, identifiers, qualified names, `-1`. A `!` after it is
        // the null-assert pattern, not a postfix operator.
        auto *c = make<ConstantPattern>();
        bool save = m_inConstantPattern;
        m_inConstantPattern = true;
        c->m_expression = parseBinary(6);
        m_inConstantPattern = save;
        return finish(c);
    }

    /// `const A(...)`, `const A.b(...)` in a constant pattern.
    Expression *parseConstPatternCreation()
    {
        // Re-use the `new`/`const` reading without a keyword token: build it by hand.
        auto *ic = make<InstanceCreationExpression>();
        auto *cn = make<ConstructorName>();
        auto *type = make<NamedType>();
        if (isIdent(kind()) && peekKind(1) == K::Period && isIdent(peekKind(2))) {
            auto *prefix = make<ImportPrefixReference>();
            prefix->m_name = advance();
            prefix->m_period = advance();
            type->m_importPrefix = finish(prefix);
        }
        type->m_name = expectName();
        if (is(K::Lt))
            type->m_typeArguments = parseTypeArguments();
        cn->m_type = finish(type);
        if (is(K::Period)) {
            cn->m_period = advance();
            cn->m_name = parseSimpleIdentifier();
        }
        ic->m_constructorName = finish(cn);
        if (!is(K::OpenParen)) {
            // `const a.b` reads as a constant identifier.
            const NamedType *t = cn->m_type;
            if (!t->m_typeArguments && !cn->m_period) {
                if (t->m_importPrefix) {
                    auto *p = make<PrefixedIdentifier>();
                    p->m_prefix = identifierFrom(t->m_importPrefix->m_name);
                    p->m_period = t->m_importPrefix->m_period;
                    p->m_identifier = identifierFrom(t->m_name);
                    return finish(p);
                }
                return identifierFrom(t->m_name);
            }
        }
        ic->m_argumentList = parseArgumentList();
        return finish(ic);
    }

    DartPattern *variablePattern(const Token *keyword, TypeAnnotation *type, const Token *name)
    {
        if (name && m_tree.lexeme(name) == u"_") {
            auto *w = make<WildcardPattern>();
            w->m_keyword = keyword;
            w->m_type = type;
            w->m_name = name;
            return finish(w);
        }
        auto *v = make<DeclaredVariablePattern>();
        v->m_keyword = keyword;
        v->m_type = type;
        v->m_name = name;
        return finish(v);
    }

    DartPattern *parseParenOrRecordPattern(PatternContext ctx)
    {
        const Token *open = advance();
        // `()` empty record, `(name: p)`, `(:p)`, `(p,)` record; `(p)` parenthesized.
        bool record = is(K::CloseParen) || is(K::Colon) ||
                      (isIdent(kind()) && peekKind(1) == K::Colon);
        if (!record) {
            DartPattern *inner = parsePattern(ctx);
            if (!is(K::Comma)) {
                auto *p = make<ParenthesizedPattern>();
                p->m_leftParenthesis = open;
                p->m_pattern = inner;
                p->m_rightParenthesis = expect(K::CloseParen);
                return finish(p);
            }
            auto *r = make<RecordPattern>();
            r->m_leftParenthesis = open;
            std::size_t mark = m_scratch.size();
            auto *f = make<PatternField>();
            f->m_pattern = inner;
            push(finish(f));
            advance();
            parsePatternFields(ctx, mark);
            r->m_fields = list<PatternField>(mark);
            r->m_rightParenthesis = expect(K::CloseParen);
            return finish(r);
        }
        auto *r = make<RecordPattern>();
        r->m_leftParenthesis = open;
        std::size_t mark = m_scratch.size();
        parsePatternFields(ctx, mark);
        r->m_fields = list<PatternField>(mark);
        r->m_rightParenthesis = expect(K::CloseParen);
        return finish(r);
    }

    void parsePatternFields(PatternContext ctx, std::size_t)
    {
        while (!is(K::CloseParen) && !is(K::Eof)) {
            int before = m_pos;
            auto *f = make<PatternField>();
            if (is(K::Colon) || (isIdent(kind()) && peekKind(1) == K::Colon)) {
                auto *n = make<PatternFieldName>();
                if (isIdent(kind()))
                    n->m_name = advance();
                n->m_colon = advance();
                f->m_name = finish(n);
            }
            f->m_pattern = parsePattern(ctx);
            push(finish(f));
            if (!is(K::Comma) || m_pos == before)
                break;
            advance();
        }
    }

    DartPattern *parseObjectPattern(PatternContext ctx)
    {
        auto *o = make<ObjectPattern>();
        o->m_type = parseNamedType();
        o->m_leftParenthesis = expect(K::OpenParen);
        std::size_t mark = m_scratch.size();
        parsePatternFields(ctx, mark);
        o->m_fields = list<PatternField>(mark);
        o->m_rightParenthesis = expect(K::CloseParen);
        return finish(o);
    }

    DartPattern *parseListPattern(PatternContext ctx, TypeArgumentList *args)
    {
        auto *l = make<ListPattern>();
        l->m_typeArguments = args;
        if (is(K::Index)) {
            const Token *t = advance();
            l->m_leftBracket = t;
            finish(l);
            l->m_rightBracket = t;
            return l;
        }
        l->m_leftBracket = expect(K::OpenSquare);
        std::size_t mark = m_scratch.size();
        while (!is(K::CloseSquare) && !is(K::Eof)) {
            int before = m_pos;
            if (is(K::PeriodPeriodPeriod)) {
                auto *r = make<RestPatternElement>();
                r->m_operator_ = advance();
                if (!is(K::Comma) && !is(K::CloseSquare))
                    r->m_pattern = parsePattern(ctx);
                push(finish(r));
            } else {
                push(parsePattern(ctx));
            }
            if (!is(K::Comma) || m_pos == before)
                break;
            advance();
        }
        l->m_elements = list<Node>(mark);
        l->m_rightBracket = expect(K::CloseSquare);
        return finish(l);
    }

    DartPattern *parseMapPattern(PatternContext ctx, TypeArgumentList *args)
    {
        auto *m = make<MapPattern>();
        m->m_typeArguments = args;
        m->m_leftBracket = expect(K::OpenCurly);
        std::size_t mark = m_scratch.size();
        while (!is(K::CloseCurly) && !is(K::Eof)) {
            int before = m_pos;
            if (is(K::PeriodPeriodPeriod)) {
                auto *r = make<RestPatternElement>();
                r->m_operator_ = advance();
                push(finish(r));
            } else {
                auto *e = make<MapPatternEntry>();
                e->m_key = parseExpressionNoCascade(false);
                e->m_separator = expect(K::Colon);
                e->m_value = parsePattern(ctx);
                push(finish(e));
            }
            if (!is(K::Comma) || m_pos == before)
                break;
            advance();
        }
        m->m_elements = list<Node>(mark);
        m->m_rightBracket = expect(K::CloseCurly);
        return finish(m);
    }

    // ---- state ---------------------------------------------------------------------------

    SyntaxTree &m_tree;
    const Token *m_toks = nullptr;
    int m_count = 0;
    int m_pos = 0;
    /// The rest of the current token after a `>` was split off it.
    const Token *m_override = nullptr;
    const Token *m_prev = nullptr;
    std::vector<int> m_match;
    std::vector<const Node *> m_scratch;
    std::vector<Diagnostic> m_diags;
    int m_depth = 0;
    bool m_reportedDepth = false;
    bool m_inAsync = false;
    bool m_noCascadeInArrow = false;
    bool m_statementStartCurlyIsBlock = false;
    bool m_typeInExpression = false;
    bool m_inConstantPattern = false;
};

std::shared_ptr<const SyntaxTree> parseCompilationUnit(const QString &text)
{
    auto tree = Parser::newTree(text);
    Parser(*tree).parseUnit();
    return tree;
}

std::shared_ptr<const SyntaxTree> parseExpression(const QString &text)
{
    auto tree = Parser::newTree(text);
    Parser(*tree).parseStandaloneExpression();
    return tree;
}

std::shared_ptr<const SyntaxTree> parseStatements(const QString &text)
{
    auto tree = Parser::newTree(text);
    Parser(*tree).parseStandaloneStatements();
    return tree;
}

} // namespace pavlune::dart
