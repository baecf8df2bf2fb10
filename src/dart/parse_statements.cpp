// Function bodies and statements.

#include "dart/parser_impl.h"

using namespace Qt::StringLiterals;

namespace pavlune::dart {

// Reads an optional `async`, `async*`, `sync*` modifier, then a `=>` body, a block, or, when
// allowEmpty is set and no modifier was read, `native ...;` or `;`. Anything else reports an error
// and yields an empty body with a synthetic semicolon, consuming no token.
FunctionBody *Parser::parseFunctionBody(bool inExpression, bool allowEmpty)
{
    const Token *keyword = nullptr;
    const Token *star = nullptr;
    // `async`/`sync` count as modifiers only before `{`, `=>` or `*`, so `async` used as a name is
    // not taken.
    if ((is(K::KwAsync) || is(K::KwSync)) &&
        (peekKind(1) == K::OpenCurly || peekKind(1) == K::FunctionArrow ||
         peekKind(1) == K::Star)) {
        keyword = advance();
        star = optional(K::Star);
    }
    // m_inAsync holds for this body only and is restored before returning, so the enclosing body's
    // setting comes back; `sync*` and bodies without a modifier clear it.
    bool saveAsync = m_inAsync;
    m_inAsync = keyword && keyword->is(K::KwAsync);
    FunctionBody *result = nullptr;
    if (is(K::FunctionArrow)) {
        auto *b = make<ExpressionFunctionBody>();
        b->m_keyword = keyword;
        b->m_star = star;
        b->m_functionDefinition = advance();
        // An arrow body inside an expression has no semicolon of its own, and m_noCascadeInArrow
        // decides whether cascades are read; a declaration's arrow body reads a full expression
        // and its `;`.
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
    } else if (allowEmpty && !keyword && atNative()) {
        auto *b = make<NativeFunctionBody>();
        b->m_nativeKeyword = advance();
        if (is(K::String)) {
            b->m_stringLiteral = parseStringLiteral();
        }
        b->m_semicolon = expect(K::Semicolon);
        result = finish(b);
    } else if (allowEmpty && is(K::Semicolon) && !keyword) {
        auto *b = make<EmptyFunctionBody>();
        b->m_semicolon = advance();
        result = finish(b);
    } else {
        // Nothing is consumed here; the caller goes on from the same token.
        report(u"Expected a function body, but got '"_s % m_tree.lexeme(&cur()) % u"'."_s,
               cur().offset, cur().length);
        auto *b = make<EmptyFunctionBody>();
        b->m_semicolon = synthetic(K::Semicolon);
        result = finish(b);
    }
    m_inAsync = saveAsync;
    return result;
}

Expression *Parser::parseExpressionNoCascadeOrFull(bool noCascade)
{
    return noCascade ? parseExpressionNoCascade(false) : parseExpression();
}

// Reads statements up to `}`. It also stops at end of input or where startsUnitOnlyDeclaration is
// true, leaving expect to report the missing brace.
Block *Parser::parseBlock()
{
    auto *b = make<Block>();
    b->m_leftBracket = expect(K::OpenCurly);
    std::size_t mark = m_scratch.size();
    while (!is(K::CloseCurly) && !is(K::Eof) && !startsUnitOnlyDeclaration()) {
        int before = m_pos;
        const Token *beforeOverride = m_override;
        // A stray `)` or `]` cannot start a statement: it is reported and skipped.
        if (is(K::CloseParen) || is(K::CloseSquare)) {
            unexpected(cur());
            advance();
            continue;
        }
        // ensureProgress gets the position and m_override from before the statement, to compare
        // against the state after it.
        push(parseStatement());
        ensureProgress(before, beforeOverride);
    }
    b->m_statements = list<Statement>(mark);
    b->m_rightBracket = expect(K::CloseCurly);
    return finish(b);
}

// Dispatches on the leading keyword; labels and declaration-or-expression forms are handled after
// the switch.
Statement *Parser::parseStatement()
{
    DepthGuard guard(*this);
    // Past the depth limit, one token is consumed (unless at end of input) and a synthetic empty
    // statement is returned, so block loops still move forward.
    if (guard.tooDeep()) {
        auto *s = make<EmptyStatement>();
        s->m_semicolon = synthetic(K::Semicolon);
        if (!is(K::Eof)) {
            advance();
        }
        return finish(s);
    }
    switch (kind()) {
    case K::OpenCurly:
        // `{k: v} = e;` is a map pattern assignment; any other `{` opens a block.
        if (!(patternAssignmentEnd(m_pos) > 0)) {
            return parseBlock();
        }
        // `{k: v} = e;` falls through to parseDeclarationOrExpressionStatement, which reads it as
        // an expression.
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
        // `switch (x) { ... }` can be a statement or a switch expression used as a statement;
        // isSwitchStatement makes the choice.
        if (peekKind(1) == K::OpenParen && isSwitchStatement()) {
            return parseSwitchStatement();
        }
        break;
    case K::KwTry:
        return parseTryStatement();
    case K::KwReturn: {
        auto *s = make<ReturnStatement>();
        s->m_returnKeyword = advance();
        // `return;` and a `return` right before `}` or end of input carry no expression.
        if (!is(K::Semicolon) && !is(K::CloseCurly) && !is(K::Eof)) {
            s->m_expression = parseExpression();
        }
        s->m_semicolon = expect(K::Semicolon);
        return finish(s);
    }
    case K::KwBreak: {
        auto *s = make<BreakStatement>();
        s->m_breakKeyword = advance();
        if (isIdent(kind())) {
            s->m_label = parseSimpleIdentifier();
        }
        s->m_semicolon = expect(K::Semicolon);
        return finish(s);
    }
    case K::KwContinue: {
        auto *s = make<ContinueStatement>();
        s->m_continueKeyword = advance();
        if (isIdent(kind())) {
            s->m_label = parseSimpleIdentifier();
        }
        s->m_semicolon = expect(K::Semicolon);
        return finish(s);
    }
    case K::KwAssert: {
        auto *s = make<AssertStatement>();
        s->m_assertKeyword = advance();
        s->m_leftParenthesis = expect(K::OpenParen);
        s->m_condition = parseExpression();
        // Optional message and optional trailing comma: `assert(ok, 'msg',);` is accepted.
        if (is(K::Comma)) {
            s->m_comma = advance();
            if (!is(K::CloseParen)) {
                s->m_message = parseExpression();
            }
            if (is(K::Comma)) {
                advance();
            }
        }
        s->m_rightParenthesis = expect(K::CloseParen);
        s->m_semicolon = expect(K::Semicolon);
        return finish(s);
    }
    case K::KwYield:
        // `yield` counts as a statement only before `*` or a token that can start an expression
        // other than `.`; in `yield = 1;` or `yield.x;` it stays an identifier.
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
        // `await for (...)` passes the await token on to the for loop.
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
        // `a: b: stmt` collects every leading label, then reads the one statement they label.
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

// Whether a token can begin an expression; identifiers and any kind that isIdent accepts count
// too.
bool Parser::startsExpressionToken(TokenKind k)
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
    // `.` is listed, but the `yield` check in parseStatement excludes it itself.
    case K::Period:
        return true;
    default:
        return isIdent(k);
    }
}

// Called just after `switch` when `(` follows. An unmatched `(` or a missing `{` goes to the
// statement parser, which then reports the error; after `{`, only `case`, `default`, `}` or
// `label:` mean a statement. `switch (x) { 1 => a, _ => b };` has `1` after `{`, so false.
bool Parser::isSwitchStatement() const
{
    // matching returns the index of the `)` closing the `(` at m_pos + 1, or a negative value.
    int close = matching(m_pos + 1);
    if (close < 0) {
        return true;
    }
    if (at(close + 1).kind != K::OpenCurly) {
        return true;
    }
    TokenKind k = at(close + 2).kind;
    if (k == K::KwCase || k == K::KwDefault || k == K::CloseCurly) {
        return true;
    }
    // Labels before a case.
    if (isIdent(k) && at(close + 3).kind == K::Colon) {
        return true;
    }
    return false;
}

// Tries, in order: pattern declarations, annotated declarations, keyword-led variables, local
// functions, type-led variables, and last of all an expression statement.
Statement *Parser::parseDeclarationOrExpressionStatement()
{
    // Pattern declarations: `var (a, b) = ...;`, `final [x] = ...;`, `final Foo(:x) = ...;`
    if ((is(K::KwVar) || is(K::KwFinal)) && startsPatternAfterKeyword(m_pos + 1)) {
        // The statement owns the trailing `;`; parsePatternVariableDeclaration leaves it unread so
        // for-loops can reuse that reader.
        auto *s = make<PatternVariableDeclarationStatement>();
        s->m_declaration = parsePatternVariableDeclaration({});
        s->m_semicolon = expect(K::Semicolon);
        return finish(s);
    }
    // After metadata the same choices are made, and anything that is neither a pattern declaration
    // nor a local function is read as a variable declaration.
    if (is(K::At)) {
        NodeList<Annotation> metadata = parseMetadata();
        if ((is(K::KwVar) || is(K::KwFinal)) && startsPatternAfterKeyword(m_pos + 1)) {
            auto *s = make<PatternVariableDeclarationStatement>();
            s->m_declaration = parsePatternVariableDeclaration(metadata);
            s->m_semicolon = expect(K::Semicolon);
            return finish(s);
        }
        if (isLocalFunction()) {
            return parseLocalFunction(metadata);
        }
        auto *s = make<VariableDeclarationStatement>();
        s->m_variables = parseVariableDeclarationList(metadata, nullptr);
        s->m_semicolon = expect(K::Semicolon);
        return finish(s);
    }
    // `const` starts a declaration for `const x = 1`, `const int x` and `const (int, int) r`;
    // `const Foo()` fits none of these and becomes an expression statement.
    if (is(K::KwVar) || is(K::KwFinal) || is(K::KwLate) ||
        (is(K::KwConst) && isIdent(peekKind(1)) &&
         (typeThenName(m_pos + 1) || peekKind(2) == K::Eq)) ||
        (is(K::KwConst) && peekKind(1) == K::OpenParen && typeThenName(m_pos + 1))) {
        auto *s = make<VariableDeclarationStatement>();
        s->m_variables = parseVariableDeclarationList({}, nullptr);
        s->m_semicolon = expect(K::Semicolon);
        return finish(s);
    }
    // Local functions are checked before local variables: `int f() {}` has a type then a name, but
    // only the function check looks for `(`.
    if (isLocalFunction()) {
        return parseLocalFunction();
    }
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

// Lookahead from the token after `var`/`final`: true for `(`, `[`, `[]`, `{` and for `Name(`,
// `p.Name(` or `Name<T>(`, which begin object patterns.
bool Parser::startsPatternAfterKeyword(int i) const
{
    TokenKind k = at(i).kind;
    // `final (int, String) pair = ...` is a record-typed variable: the record type is skipped, and
    // a name after it means this is no pattern.
    if (k == K::OpenParen) {
        // `final (int, String) pair = ...` declares a variable of a record type.
        int j = skipType(i);
        if (j > i && isIdent(at(j).kind)) {
            return false;
        }
    }
    if (k == K::OpenParen || k == K::OpenSquare || k == K::OpenCurly || k == K::Index) {
        return true;
    }
    if (isIdent(k)) {
        int j = i + 1;
        if (at(j).kind == K::Period && isIdent(at(j + 1).kind)) {
            j += 2;
        }
        if (at(j).kind == K::Lt) {
            int m = skipTypeArguments(j);
            if (m < 0) {
                return false;
            }
            j = m;
        }
        // `final x = 1` ends here with false, since `=` follows the name instead of `(`.
        return at(j).kind == K::OpenParen;
    }
    return false;
}

// Index of a local function's name token, or -1. `void f() {}` gives m_pos + 1 through the
// type-then-name test; `f() {}` gives m_pos.
int Parser::localFunctionName() const
{
    int i = m_pos;
    int j = skipType(i);
    if (j > i && isIdent(at(j).kind) && isFunctionAfterName(j)) {
        return j;
    }
    if (isIdent(at(i).kind) && isFunctionAfterName(i)) {
        return i;
    }
    return -1;
}

bool Parser::isLocalFunction() const
{
    // Inside an async body, `await` begins an await expression, never a type or name.
    if (is(K::KwAwait) && m_inAsync) {
        return false;
    }
    return localFunctionName() >= 0;
}

// A name is a function when an optional type-argument list and a matched parameter list follow,
// then `{`, `=>`, or `async`/`sync` before `{`, `=>` or `*`. `f(x);` has `;` after `)` and so is a
// call.
bool Parser::isFunctionAfterName(int nameAt) const
{
    int k = nameAt + 1;
    if (at(k).kind == K::Lt) {
        k = skipTypeArguments(k);
        if (k < 0) {
            return false;
        }
    }
    if (at(k).kind != K::OpenParen) {
        return false;
    }
    // An unmatched `(` means no function, so incomplete input falls back to the other statement
    // forms.
    int close = matching(k);
    if (close < 0) {
        return false;
    }
    TokenKind after = at(close + 1).kind;
    if (after == K::OpenCurly || after == K::FunctionArrow) {
        return true;
    }
    if ((after == K::KwAsync || after == K::KwSync) &&
        (at(close + 2).kind == K::OpenCurly || at(close + 2).kind == K::FunctionArrow ||
         at(close + 2).kind == K::Star)) {
        return true;
    }
    return false;
}

// A local variable is a type, then a name, then `=`, `;`, `,`, `in` or `:`.
bool Parser::isLocalVariable() const
{
    if (is(K::KwAwait) && m_inAsync) {
        return false;
    }
    int j = skipType(m_pos);
    if (j <= m_pos || !isIdent(at(j).kind)) {
        return false;
    }
    TokenKind after = at(j + 1).kind;
    // `a ? b : c` is a conditional, not the nullable type `a?` and a name.
    if (after == K::Colon && at(j - 1).kind == K::Question) {
        // skipType may read `a?` in `a ? b : c;` as a nullable type named `a`; a `:` after a name
        // that follows `?` rejects that reading.
        return false;
    }
    return after == K::Eq || after == K::Semicolon || after == K::Comma || after == K::KwIn ||
           after == K::Colon;
}

// The return type is parsed only when the name is not the current token, matching what
// localFunctionName found.
Statement *Parser::parseLocalFunction(NodeList<Annotation> metadata)
{
    auto *s = make<FunctionDeclarationStatement>();
    TypeAnnotation *returnType = nullptr;
    if (localFunctionName() != m_pos) {
        returnType = parseType();
    }
    FunctionDeclaration *function = parseFunctionDeclaration(nullptr, returnType);
    // `@pragma('vm:prefer-inline') void f() {}`: finished again with its metadata.
    function->m_metadata = metadata;
    // finish runs again after metadata is attached.
    s->m_functionDeclaration = finish(function);
    return finish(s);
}

// Consumes the `var`/`final` keyword, a declaration-context pattern, `=` and the initializer; the
// caller reads whatever comes after.
PatternVariableDeclaration *Parser::parsePatternVariableDeclaration(NodeList<Annotation> metadata)
{
    auto *d = make<PatternVariableDeclaration>();
    d->m_metadata = metadata;
    d->m_keyword = advance();
    d->m_pattern = parsePattern(PatternContext::Declaration);
    d->m_equals = expect(K::Eq);
    d->m_expression = parseExpression();
    return finish(d);
}

Statement *Parser::parseIfStatement()
{
    auto *s = make<IfStatement>();
    s->m_ifKeyword = advance();
    s->m_leftParenthesis = expect(K::OpenParen);
    s->m_expression = parseExpression();
    // `if (x case [a, b] when a > b)`: the case clause sits inside the parentheses, after the
    // scrutinee.
    if (is(K::KwCase)) {
        s->m_caseClause = parseCaseClause();
    }
    s->m_rightParenthesis = expect(K::CloseParen);
    s->m_thenStatement = parseStatement();
    if (is(K::KwElse)) {
        s->m_elseKeyword = advance();
        s->m_elseStatement = parseStatement();
    }
    return finish(s);
}

CaseClause *Parser::parseCaseClause()
{
    auto *c = make<CaseClause>();
    c->m_caseKeyword = advance();
    c->m_guardedPattern = parseGuardedPattern();
    return finish(c);
}

// Case patterns are parsed in matching context, so a bare name in them is a constant; `when` adds
// an optional guard expression.
GuardedPattern *Parser::parseGuardedPattern()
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

Statement *Parser::parseForStatement(const Token *awaitKeyword)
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

// Order matters: pattern forms first, then declarations, then `name in`, and the plain expression
// form last, which is the fallback.
ForLoopParts *Parser::parseForLoopParts()
{
    NodeList<Annotation> metadata = parseMetadata();
    // Pattern forms.
    if ((is(K::KwVar) || is(K::KwFinal)) && startsPatternAfterKeyword(m_pos + 1)) {
        int save = m_pos;
        (void)save;
        const Token *keyword = advance();
        DartPattern *pattern = parsePattern(PatternContext::Declaration);
        // `in` after the pattern makes a for-each, as in `for (var (a, b) in pairs)`; otherwise `=
        // init` and the classic `; cond; updaters` tail must follow.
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
        parseForPartsRest(p->m_leftSeparator, p->m_condition, p->m_rightSeparator, p->m_updaters);
        return finish(p);
    }
    // A declaration is signalled by a keyword, by metadata, or by a type followed by a name, as in
    // `int i = 0`.
    bool declaration = is(K::KwVar) || is(K::KwFinal) || is(K::KwConst) || is(K::KwLate) ||
                       !metadata.empty() || typeThenName(m_pos);
    if (declaration) {
        // `for (final x in xs)` or `for (int i = 0; ...)`.
        int nameAt = -1;
        {
            // Finds the loop variable's name: keywords are skipped, then a type if a name follows
            // it. For `final int x in xs` nameAt lands on `x`; for `final x in xs` the name is the
            // token right after the keywords.
            int i = m_pos;
            while (at(i).kind == K::KwVar || at(i).kind == K::KwFinal || at(i).kind == K::KwConst ||
                   at(i).kind == K::KwLate) {
                ++i;
            }
            int j = skipType(i);
            nameAt = (j > i && isIdent(at(j).kind)) ? j : i;
        }
        // `in` right after that name makes a for-each with a declared variable; otherwise a
        // declaration list feeds a classic loop.
        if (at(nameAt + 1).kind == K::KwIn) {
            auto *id = make<DeclaredIdentifier>();
            id->m_metadata = metadata;
            if (is(K::KwVar) || is(K::KwFinal) || is(K::KwConst)) {
                id->m_keyword = advance();
            }
            // A type is parsed only when tokens remain before the name.
            if (m_pos < nameAt) {
                id->m_type = parseType();
            }
            id->m_name = expectName();
            auto *p = make<ForEachPartsWithDeclaration>();
            p->m_loopVariable = finish(id);
            p->m_inKeyword = advance();
            p->m_iterable = parseExpression();
            return finish(p);
        }
        auto *p = make<ForPartsWithDeclarations>();
        p->m_variables = parseVariableDeclarationList(metadata, nullptr);
        parseForPartsRest(p->m_leftSeparator, p->m_condition, p->m_rightSeparator, p->m_updaters);
        return finish(p);
    }
    // `for (x in xs)` reuses an existing variable.
    if (isIdent(kind()) && peekKind(1) == K::KwIn) {
        auto *p = make<ForEachPartsWithIdentifier>();
        p->m_identifier = parseSimpleIdentifier();
        p->m_inKeyword = advance();
        p->m_iterable = parseExpression();
        return finish(p);
    }
    // Classic loop with an optional initializer expression: `for (; ; )` leaves it unset.
    auto *p = make<ForPartsWithExpression>();
    if (!is(K::Semicolon)) {
        p->m_initialization = parseExpression();
    }
    parseForPartsRest(p->m_leftSeparator, p->m_condition, p->m_rightSeparator, p->m_updaters);
    return finish(p);
}

// Reads the `; condition ; updaters` tail shared by the three classic-for forms, writing into the
// caller's fields. The condition may be absent, and updaters are comma-separated up to `)`.
void Parser::parseForPartsRest(const Token *&leftSeparator, const Expression *&condition,
                               const Token *&rightSeparator, NodeList<Expression> &updaters)
{
    leftSeparator = expect(K::Semicolon);
    if (!is(K::Semicolon)) {
        condition = parseExpression();
    }
    rightSeparator = expect(K::Semicolon);
    std::size_t mark = m_scratch.size();
    while (!is(K::CloseParen) && !is(K::Eof)) {
        int before = m_pos;
        push(parseExpression());
        // Ends on a missing comma or on an updater that consumed no token.
        if (!is(K::Comma) || m_pos == before) {
            break;
        }
        advance();
    }
    updaters = list<Expression>(mark);
}

// Each member is `label: ... case pattern [when g]:` or `default:`, followed by its statements.
Statement *Parser::parseSwitchStatement()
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
        // Labels are pushed above the members already collected, and list() takes them back off
        // before the member itself is pushed.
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
            // m_inCaseGuard is set only while the guarded pattern is read, then the outer value
            // comes back.
            const bool outerGuard = m_inCaseGuard;
            m_inCaseGuard = true;
            c->m_guardedPattern = parseGuardedPattern();
            m_inCaseGuard = outerGuard;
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
            if (m_pos == before) {
                advanceBalanced();
            }
        }
    }
    s->m_members = list<SwitchMember>(mark);
    s->m_rightBracket = expect(K::CloseCurly);
    return finish(s);
}

// A member's statements run until the next `case` or `default`, or a label directly before one, so
// those labels belong to the next member.
NodeList<Statement> Parser::parseSwitchStatements()
{
    std::size_t mark = m_scratch.size();
    while (!is(K::CloseCurly) && !is(K::Eof) && !is(K::KwCase) && !is(K::KwDefault) &&
           !startsUnitOnlyDeclaration() &&
           !(isIdent(kind()) && peekKind(1) == K::Colon &&
             (peekKind(2) == K::KwCase || peekKind(2) == K::KwDefault))) {
        int before = m_pos;
        const Token *beforeOverride = m_override;
        // Stray `)` and `]` are reported and skipped, as in parseBlock.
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

Statement *Parser::parseTryStatement()
{
    auto *s = make<TryStatement>();
    s->m_tryKeyword = advance();
    s->m_body = parseBlock();
    std::size_t mark = m_scratch.size();
    // Any number of clauses: `on T {}`, `catch (e) {}`, `on T catch (e, s) {}`.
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
            // A second name after a comma is the stack-trace parameter.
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
    // With neither catch clauses nor finally, the error is placed on the `try` token, and the
    // statement is still returned.
    if (s->m_catchClauses.empty() && !s->m_finallyKeyword) {
        report(u"A try block must be followed by an 'on', 'catch', or 'finally' clause."_s,
               s->m_tryKeyword->offset, s->m_tryKeyword->length);
    }
    return finish(s);
}

} // namespace pavlune::dart
