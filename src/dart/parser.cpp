// The parser's entry points and its common machinery: tokens and lookahead,
// diagnostics, bracket matching and node building.

#include "dart/parser.h"

#include "dart/parser_impl.h"

using namespace Qt::StringLiterals;

namespace pavlune::dart {

bool Parser::isOpener(TokenKind k)
{
    // An interpolation's opening token counts as an opener; `}` closes it, as it closes `{`.
    return k == K::OpenParen || k == K::OpenSquare || k == K::OpenCurly ||
           k == K::InterpolationExpression;
}

bool Parser::closes(TokenKind opener, TokenKind closer)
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

QString Parser::spellingOf(TokenKind k)
{
    return QString::fromLatin1(tokenSpelling(k).data(), qsizetype(tokenSpelling(k).size()));
}

Parser::Parser(SyntaxTree &tree) : m_tree(tree)
{
    // The parser points into the tree's token vector, so that vector must not change while
    // parsing. Bracket pairs are computed once, up front, so raw lookahead can jump over groups
    // through matching().
    m_toks = tree.m_scan.tokens.data();
    m_count = static_cast<int>(tree.m_scan.tokens.size());
    buildBracketMatches();
    m_scratch.reserve(256);
}

std::shared_ptr<SyntaxTree> Parser::newTree(const QString &text)
{
    // The tree holds only the scan result here; the root and the merged diagnostics are set later
    // by one of the parse entry points.
    std::shared_ptr<SyntaxTree> tree(new SyntaxTree());
    tree->m_scan = scan(text);
    return tree;
}

std::shared_ptr<SyntaxTree> Parser::newTree(const QString &text, int begin, int end)
{
    std::shared_ptr<SyntaxTree> tree(new SyntaxTree());
    tree->m_scan = scan(text, begin, end);
    return tree;
}

void Parser::parseUnit()
{
    m_tree.m_root = parseCompilationUnit();
    finishDiagnostics();
}

void Parser::parseStandaloneExpression()
{
    const Expression *e = parseExpression();
    // Leftover tokens are reported once, at the first of them, and are not consumed.
    if (kind() != K::Eof) {
        unexpected(cur());
    }
    m_tree.m_root = e;
    finishDiagnostics();
}

void Parser::parseStandaloneStatements()
{
    auto *block = make<Block>();
    std::size_t mark = m_scratch.size();
    while (kind() != K::Eof) {
        int before = m_pos;
        const Token *beforeOverride = m_override;
        // A stray closer has no block to end here, so it is reported and skipped.
        if (kind() == K::CloseCurly || kind() == K::CloseParen || kind() == K::CloseSquare) {
            unexpected(cur());
            advance();
            continue;
        }
        push(parseStatement());
        // Progress counts a split token too: when the rest of a token is pending in m_override,
        // m_pos does not move.
        ensureProgress(before, beforeOverride);
    }
    block->m_statements = list<Statement>(mark);
    m_tree.m_root = finish(block);
    finishDiagnostics();
}

void Parser::reportExpected(TokenKind k)
{
    QString message = u"Expected to find '"_s % spellingOf(k) % u"'."_s;
    // Like the analyzer, a missing token is reported on the token before the gap.
    if (m_prev && (k == K::Semicolon || k == K::CloseParen || k == K::CloseSquare ||
                   k == K::CloseCurly || k == K::Gt)) {
        report(message, m_prev->offset, m_prev->length);
    } else {
        // Any other missing token is reported on the token where it was expected.
        report(message, cur().offset, cur().length);
    }
}

const Token *Parser::synthetic(TokenKind k)
{
    // Synthetic tokens live in the arena, not in the token array, so at(), peek() and matching()
    // never see them. Each is zero-length at the end of the previous token, or at the current
    // token when nothing has been read.
    auto *t = m_tree.m_arena.make<Token>();
    t->kind = k;
    t->offset = m_prev ? m_prev->end() : cur().offset;
    t->length = 0;
    return t;
}

const Token *Parser::takeGt()
{
    const Token &t = cur();
    if (t.kind == K::Gt) {
        return advance();
    }
    TokenKind rest;
    // `>>` leaves `>`, `>=` leaves `=`, and `>>>=` leaves `>>=`. A token that does not begin with
    // `>` goes to expect(Gt), which reports it.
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
    return takeFirstCharacter(K::Gt, rest);
}

const Token *Parser::takeQuestionOfQuestionPeriod()
{
    // `?.` becomes `?` now and `.` next.
    return takeFirstCharacter(K::Question, K::Period);
}

// The current token is copied twice into the arena. The first copy keeps the offset, the leading
// comments and the flags, with length 1. The second starts one character later and has no comments
// or flags.
const Token *Parser::takeFirstCharacter(TokenKind firstKind, TokenKind restKind)
{
    const Token &t = cur();
    auto *first = m_tree.m_arena.make<Token>(t);
    first->kind = firstKind;
    first->length = 1;
    auto *remainder = m_tree.m_arena.make<Token>(t);
    remainder->kind = restKind;
    remainder->offset = t.offset + 1;
    remainder->length = t.length - 1;
    remainder->commentCount = 0;
    remainder->flags = 0;
    // m_pos does not move: cur() returns the remainder until the next advance() consumes it and
    // steps past the original token. For example, `>>` at offset 10 becomes `>` at 10 and `>` at
    // 11, each of length 1.
    m_override = remainder;
    m_prev = first;
    return first;
}

void Parser::report(const QString &message, std::int32_t offset, std::int32_t length)
{
    // One diagnostic per position keeps cascades of recovery errors short.
    if (!m_diags.empty() && m_diags.back().offset == offset) {
        return;
    }
    // Only the last diagnostic is compared, so the same offset can appear again after another one.
    // Once more than 10000 are kept, further ones are dropped.
    if (m_diags.size() > 10000) {
        return;
    }
    m_diags.push_back(Diagnostic{Severity::Error, message, offset, length});
}

void Parser::unexpected(const Token &t)
{
    // Nothing is reported for the end of input.
    if (t.kind == K::Eof) {
        return;
    }
    report(u"Unexpected text '"_s % m_tree.lexeme(&t) % u"'."_s, t.offset, t.length);
}

void Parser::finishDiagnostics()
{
    // The scanner's diagnostics stay in the tree's scan result and are copied. The stable sort by
    // offset keeps each list's own order and puts scanner diagnostics before parser ones at equal
    // offsets.
    std::vector<Diagnostic> all = m_tree.m_scan.diagnostics;
    all.insert(all.end(), m_diags.begin(), m_diags.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const Diagnostic &a, const Diagnostic &b) { return a.offset < b.offset; });
    m_tree.m_diagnostics = std::move(all);
}

bool Parser::ensureProgress(int before, const Token *beforeOverride)
{
    if (m_pos != before || m_override != beforeOverride) {
        return true;
    }
    // At the end of input there is no token to skip, so the caller's loop must end on Eof itself.
    if (kind() == K::Eof) {
        return false;
    }
    unexpected(cur());
    advance();
    return false;
}

void Parser::buildBracketMatches()
{
    // Every entry starts at -1, meaning unmatched; each matched pair stores the index of the other
    // bracket.
    m_match.assign(std::size_t(m_count), -1);
    std::vector<int> stack;
    for (int i = 0; i < m_count; ++i) {
        TokenKind k = m_toks[i].kind;
        if (isOpener(k)) {
            stack.push_back(i);
        } else if (k == K::CloseParen || k == K::CloseSquare || k == K::CloseCurly) {
            // A closer is tried against at most the three innermost open brackets. In `( [ )` the
            // `)` skips `[`, pairs with `(`, and the `[` is dropped from the stack unmatched. A
            // closer that matches none of the three changes nothing.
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

int Parser::skipTypeArguments(int i) const
{
    if (at(i).kind != K::Lt) {
        return -1;
    }
    // `<` raises the depth and the first token is always `<`, so the check after the switch cannot
    // return on it. For `<List<int>>` the depth goes 1, 2 and then back to 0 at `>>`, giving the
    // index after `>>`.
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
        // Parentheses, braces and square brackets inside, as in record or function types, are
        // jumped over whole; an unmatched one fails the check.
        case K::OpenParen:
        case K::OpenCurly:
        case K::OpenSquare: {
            int m = matching(j);
            if (m < 0) {
                return -1;
            }
            j = m;
            break;
        }
        // Any other token that is not identifier-like, including `>=` and operators, means the `<`
        // is not type arguments. So `a < b + c` returns -1.
        default:
            if (!isIdent(k)) {
                return -1;
            }
        }
        if (depth == 0) {
            return j + 1;
        }
        // `>>` or `>>>` that closes more levels than are open fails too: `a < b >> c` reaches
        // depth -1.
        if (depth < 0) {
            return -1;
        }
    }
    return -1;
}

int Parser::typeParametersEndingInGtEq(int i) const
{
    if (at(i).kind != K::Lt) {
        return -1;
    }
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
            // The glued closer must close exactly the open levels. `<A, B>=` is at depth 1 at
            // `>=`, and `<A<B>>=` is at depth 2 at `>>=`.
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
            if (m < 0) {
                return -1;
            }
            j = m;
            break;
        }
        default:
            if (!isIdent(m_toks[j].kind)) {
                return -1;
            }
        }
        // A plain `>`, `>>` or `>>>` that closes every level means the closer is not glued to an
        // `=`, so -1.
        if (depth <= 0) {
            return -1;
        }
    }
    return -1;
}

int Parser::skipType(int i) const
{
    // This mirrors the forms parseType reads, working only on the token array, without nodes or
    // diagnostics. For `Map<String, int>? Function(int) f` it returns the index of `f`.
    TokenKind k = at(i).kind;
    // A plain `void` takes no `?`.
    if (k == K::KwVoid) {
        ++i;
    } else if (k == K::KwFunction && at(i + 1).kind != K::OpenParen && at(i + 1).kind != K::Lt) {
        // `Function` used as a plain type.
        ++i;
        if (at(i).kind == K::Question) {
            ++i;
        }
    } else if (k == K::KwFunction) {
        // handled by the loop below
    } else if (k == K::OpenParen) {
        // A record type is skipped through its matching `)`, so an unbalanced `(` fails.
        int m = matching(i);
        if (m < 0) {
            return -1;
        }
        i = m + 1;
        if (at(i).kind == K::Question) {
            ++i;
        }
    } else if (isIdent(k)) {
        ++i;
        // At most one prefix, as in `p.Type`.
        if (at(i).kind == K::Period && isIdent(at(i + 1).kind)) {
            i += 2;
        }
        if (at(i).kind == K::Lt) {
            i = skipTypeArguments(i);
            if (i < 0) {
                return -1;
            }
        }
        if (at(i).kind == K::Question) {
            ++i;
        }
    } else {
        return -1;
    }
    // Each `Function` suffix needs a parameter list after its optional type parameters, and may be
    // followed by a `?`.
    while (at(i).kind == K::KwFunction) {
        ++i;
        if (at(i).kind == K::Lt) {
            i = skipTypeArguments(i);
            if (i < 0) {
                return -1;
            }
        }
        if (at(i).kind != K::OpenParen) {
            return -1;
        }
        int m = matching(i);
        if (m < 0) {
            return -1;
        }
        i = m + 1;
        if (at(i).kind == K::Question) {
            ++i;
        }
    }
    return i;
}

bool Parser::typeThenPatternName(int i) const
{
    int j = skipType(i);
    return j > i && isIdent(at(j).kind) && at(j).kind != K::KwWhen && at(j).kind != K::KwAs;
}

bool Parser::typeThenName(int i) const
{
    int j = skipType(i);
    return j > i && isIdent(at(j).kind);
}

TokenList Parser::tokenList(const std::vector<const Token *> &tokens)
{
    // An empty vector gives an empty list without allocating.
    if (tokens.empty()) {
        return {};
    }
    const Token **items = m_tree.m_arena.makeArray<const Token *>(tokens.size());
    std::copy(tokens.begin(), tokens.end(), items);
    return TokenList(items, std::int32_t(tokens.size()));
}

void Parser::finishNode(Node *n)
{
    n->m_tree = &m_tree;
    // Children come in source order: the first gives the start, the last the end.
    SyntacticEntity first;
    SyntacticEntity last;
    n->forEachChildEntity([&](const SyntacticEntity &e) {
        if (e.node) {
            const_cast<Node *>(e.node)->m_parent = n;
        }
        if (!first.node && !first.token) {
            first = e;
        }
        last = e;
    });
    // A node's start and end come from its first and last child, whether node or token, so those
    // children must be set before finish() is called.
    if (first.node) {
        n->m_beginToken = first.node->m_beginToken;
        n->m_offset = first.node->m_offset;
    } else if (first.token) {
        n->m_beginToken = first.token;
        n->m_offset = first.token->offset;
    } else {
        // A node without children gets a zero-length range at the end of the previous token, and
        // its begin and end tokens stay unset.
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
        // A documentation comment moves only the start offset back to the first doc comment; the
        // begin token stays the first child's.
        if (annotated->m_docCount > 0) {
            const Comment &c = m_tree.m_scan.comments[std::size_t(annotated->m_docFirst)];
            n->m_offset = std::min(n->m_offset, c.offset);
        }
    }
}

SimpleIdentifier *Parser::parseSimpleIdentifier()
{
    if (isIdent(kind())) {
        return identifierFrom(advance());
    }
    // The current token is reported but not consumed, so the caller goes on at the same token with
    // a synthetic identifier.
    report(u"Expected an identifier."_s, cur().offset, cur().length);
    return identifierFrom(synthetic(K::Identifier));
}

const Token *Parser::expectName()
{
    if (isIdent(kind())) {
        return advance();
    }
    report(u"Expected an identifier."_s, cur().offset, cur().length);
    return synthetic(K::Identifier);
}

std::shared_ptr<const SyntaxTree> parseCompilationUnit(const QString &text)
{
    // The Parser is a temporary that only holds a reference to the tree; everything it builds
    // lives in the tree, which is returned as const.
    auto tree = Parser::newTree(text);
    Parser(*tree).parseUnit();
    return tree;
}

std::shared_ptr<const SyntaxTree> parseCompilationUnit(const QString &text, int begin, int end)
{
    auto tree = Parser::newTree(text, begin, end);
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
