// Expressions, literals and collection elements.

#include "dart/parser_impl.h"

using namespace Qt::StringLiterals;

namespace pavlune::dart {

bool Parser::isAssignmentOperator(TokenKind k)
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

// Lists the tokens that may follow a balanced `<...>` for it to count as type arguments rather
// than a less-than. For `f<int>(x)` the next token is `(`, so the `<` opens type arguments. For `a
// < b > c` it is an identifier, so the caller leaves `<` to parseBinary as a comparison.
bool Parser::followsTypeArguments(TokenKind k)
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

// Reports at the current token's offset and length, then returns a synthetic identifier without
// consuming anything. Callers that loop must skip a token themselves to make progress.
Expression *Parser::syntheticIdentifier()
{
    report(u"Expected an identifier."_s, cur().offset, cur().length);
    return identifierFrom(synthetic(K::Identifier));
}

// Tries each form in a fixed order: the depth guard, `throw`, a pattern assignment, a conditional,
// an optional cascade, and finally an assignment. Cascades and pattern assignments are accepted
// only through this entry point.
Expression *Parser::parseExpression()
{
    // Past the nesting limit, one balanced token group is skipped (unless at end of input) so the
    // caller still advances. A synthetic identifier then stands in for the whole expression.
    DepthGuard guard(*this);
    if (guard.tooDeep()) {
        if (!is(K::Eof)) {
            advanceBalanced();
        }
        return identifierFrom(synthetic(K::Identifier));
    }
    // The thrown operand goes through the full parseExpression, so it may itself contain cascades
    // and assignments.
    if (is(K::KwThrow)) {
        auto *t = make<ThrowExpression>();
        t->m_throwKeyword = advance();
        t->m_expression = parseExpression();
        return finish(t);
    }
    // This must run before parseConditional. Otherwise `(a, b) = x` would be read as a record
    // literal followed by a stray `=`.
    if (Expression *pa = tryParsePatternAssignment()) {
        return pa;
    }
    Expression *e = parseConditional();
    // The cascade wraps the whole conditional result, and each section consumes its own trailing
    // assignment. The assignment check below therefore only sees operators that follow a plain
    // conditional.
    if (is(K::PeriodPeriod) || is(K::QuestionPeriodPeriod)) {
        e = parseCascade(e);
    }
    // The right side is parsed by recursion into parseExpression, which makes assignment
    // right-associative: `a = b = c` nests as `a = (b = c)`.
    if (isAssignmentOperator(kind())) {
        auto *a = make<AssignmentExpression>();
        a->m_leftHandSide = e;
        a->m_operator_ = advance();
        a->m_rightHandSide = parseExpression();
        return finish(a);
    }
    return e;
}

// Same as parseExpression, but it never builds a cascade or a pattern assignment. It is used where
// a `..` must end the current operand: conditional branches, cascade-section right-hand sides, and
// `throw` in primary position.
Expression *Parser::parseExpressionNoCascade(bool allowAssign)
{
    DepthGuard guard(*this);
    if (guard.tooDeep()) {
        if (!is(K::Eof)) {
            advanceBalanced();
        }
        return identifierFrom(synthetic(K::Identifier));
    }
    if (is(K::KwThrow)) {
        auto *t = make<ThrowExpression>();
        t->m_throwKeyword = advance();
        // The thrown operand inherits the no-cascade restriction of the enclosing context.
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

// Looks ahead from token index i without consuming anything, to decide whether the tokens form a
// pattern followed by `=`. It returns the index of that `=`, or -1. For `(a, b) = x` with i at
// `(`, matching(i) finds `)`, the next token is `=`, and that index is returned. For `(a) == b`
// the next token is `==`, so the result is -1.
int Parser::patternAssignmentEnd(int i) const
{
    TokenKind k = at(i).kind;
    // A typed list or map pattern: `<T>[...]` or `<K, V>{...}`. After the type arguments, only
    // `[`, `{` or the single `[]` token may follow.
    if (k == K::Lt) {
        i = skipTypeArguments(i);
        if (i < 0) {
            return -1;
        }
        k = at(i).kind;
        if (k != K::OpenSquare && k != K::OpenCurly && k != K::Index) {
            return -1;
        }
    } else if (isIdent(k)) {
        // Object pattern: `Type(...)`, `prefix.Type(...)`, with optional type arguments.
        ++i;
        // The optional `prefix.` before the type name of an object pattern.
        if (at(i).kind == K::Period && isIdent(at(i + 1).kind)) {
            i += 2;
        }
        if (at(i).kind == K::Lt) {
            i = skipTypeArguments(i);
            if (i < 0) {
                return -1;
            }
        }
        if (at(i).kind != K::OpenParen) {
            return -1;
        }
    } else if (k != K::OpenParen && k != K::OpenSquare && k != K::OpenCurly && k != K::Index) {
        return -1;
    }
    // `[]` is scanned as one token, so it is its own closing bracket. Every other opener is paired
    // through matching(), which yields a negative index when the group is unbalanced.
    int close = at(i).kind == K::Index ? i : matching(i);
    if (close < 0 || at(close + 1).kind != K::Eq) {
        return -1;
    }
    return close + 1;
}

// Returns nullptr without consuming anything when the lookahead rejects the tokens or m_override
// is set. parseExpression then continues with an ordinary expression.
Expression *Parser::tryParsePatternAssignment()
{
    // The lookahead runs first so that parsePattern is only entered when an `=` is certain to
    // follow the pattern.
    if (m_override || patternAssignmentEnd(m_pos) < 0) {
        return nullptr;
    }
    auto *p = make<PatternAssignment>();
    p->m_pattern = parsePattern(PatternContext::Assignment);
    p->m_equals = expect(K::Eq);
    p->m_expression = parseExpression();
    return finish(p);
}

// Each `..` or `?..` section starts from a null target, because the cascade target is implicit.
// The first step is an index or member suffix, followed by any further selectors and an optional
// assignment.
Expression *Parser::parseCascade(Expression *target)
{
    auto *c = make<CascadeExpression>();
    c->m_target = target;
    // Sections are pushed onto m_scratch, then collected from this mark into the node list by
    // list<Expression>(mark).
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
        // This lets one section carry a chain such as `..a.b[0]()` before the next `..`.
        section = parseSelectors(section, true);
        if (isAssignmentOperator(kind())) {
            auto *a = make<AssignmentExpression>();
            a->m_leftHandSide = section;
            a->m_operator_ = advance();
            // The right side is parsed without a cascade. In `x..a = y..b`, the `..b` is therefore
            // left for this loop and becomes a second section of the outer cascade, not a cascade
            // on `y`.
            a->m_rightHandSide = parseExpressionNoCascade(false);
            section = finish(a);
        }
        push(section);
    }
    c->m_cascadeSections = list<Expression>(mark);
    return finish(c);
}

Expression *Parser::parseConditional()
{
    Expression *condition = parseBinary(Precedence::IfNull);
    if (!is(K::Question)) {
        return condition;
    }
    auto *c = make<ConditionalExpression>();
    c->m_condition = condition;
    c->m_question = advance();
    c->m_thenExpression = parseExpressionNoCascade(false);
    c->m_colon = expect(K::Colon);
    c->m_elseExpression = parseExpressionNoCascade(false);
    return finish(c);
}

// Uses precedence climbing. The loop keeps consuming operators whose precedence is at least
// minPrecedence, and stops at the first token that is not a binary operator or binds more loosely.
Expression *Parser::parseBinary(Precedence minPrecedence)
{
    Expression *left = parseUnary();
    while (true) {
        TokenKind k = kind();
        const Precedence prec = binaryPrecedence(k);
        // When a lower-precedence operator ends this loop, it is left for an outer call that was
        // entered with a lower minimum.
        if (prec == Precedence::None || prec < minPrecedence) {
            return left;
        }
        // `is` and `as` take a type, not an operand. The optional `!` gives `is!`, and the loop
        // continues at the same level, so `x is A as B` builds left to right.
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
        // In `a - b - c`, the first `-` parses its right operand one level higher. That call stops
        // at the second `-`, and this loop then builds `(a - b) - c`.
        auto *b = make<BinaryExpression>();
        b->m_leftOperand = left;
        b->m_operator_ = advance();
        // Equality and relational operators do not chain; the rest are left-associative.
        b->m_rightOperand = parseBinary(Precedence(int(prec) + 1));
        left = finish(b);
    }
}

// Prefix operators recurse into parseUnary, so `!!x` and `- -x` nest. A prefix operator applies to
// the whole selector chain of its operand: `-a.b` is `-(a.b)`.
Expression *Parser::parseUnary()
{
    // The same depth guard as parseExpression, needed here because prefix operators recurse
    // without passing through parseExpression.
    DepthGuard guard(*this);
    if (guard.tooDeep()) {
        if (!is(K::Eof)) {
            advanceBalanced();
        }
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
        // `await` is treated as an operator inside async code. Elsewhere it is an operator only
        // when the next token can start an operand, per startsAwaitOperand. Otherwise it falls
        // through to parsePrimary with the keyword token still current.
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

// True for the listed literal, keyword and bracket tokens, and for every kind isIdent accepts.
bool Parser::startsAwaitOperand(TokenKind k)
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

// Applies postfix selectors in a loop until a token that continues no selector chain: member
// access, index, calls, type arguments, `!`, `++` and `--`.
Expression *Parser::parseSelectors(Expression *e, bool inCascade)
{
    (void)inCascade;
    while (true) {
        switch (kind()) {
        case K::Period:
        case K::QuestionPeriod: {
            const Token *op = advance();
            // `.new` is only recognised after a plain `.`, not after `?.`. A FunctionReference is
            // unwrapped so that `A<T>.new` is checked against the named `A`.
            if (is(K::KwNew) && op->is(K::Period)) {
                const auto *generic = dyn_cast<FunctionReference>(e);
                const Expression *named = generic ? generic->function() : e;
                if (isa<SimpleIdentifier>(named) || isa<PrefixedIdentifier>(named)) {
                    // Constructor tear-off `A.new` / `A<T>.new`.
                    e = constructorReference(e, op, identifierFrom(advance()));
                    continue;
                }
                // `new` after something that names no type: a misplaced keyword.
                report(u"Expected an identifier."_s, cur().offset, cur().length);
                // The `new` token is consumed as the member name after the report, so the loop
                // still advances.
                e = parseMemberSuffix(e, op, identifierFrom(advance()));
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
        // A `?` can begin either a conditional whose then-branch is a list literal, or a
        // null-aware index. Any `?` that isNullAwareIndex rejects is returned to parseConditional.
        case K::Question:
            // `a?[i]` null-aware index.
            if (peekKind(1) == K::OpenSquare && isNullAwareIndex()) {
                e = parseIndexSuffix(e, nullptr);
                continue;
            }
            return e;
        case K::OpenParen: {
            // A real simple identifier followed by `(` becomes a MethodInvocation with no target.
            // A synthetic identifier from error recovery, or any other callee such as `(f)(x)` or
            // `a[0](x)`, becomes a FunctionExpressionInvocation. `a.b(...)` never reaches here,
            // because parseMemberSuffix builds that call.
            if (auto *id = dyn_cast<SimpleIdentifier>(e); id && !m_tree.isSynthetic(id->token())) {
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
            // `<` is taken as type arguments only when the group is balanced and followed by a
            // token from followsTypeArguments. Otherwise `e` is returned and parseBinary reads `<`
            // as less-than.
            int after = skipTypeArguments(m_pos);
            if (after < 0 || !followsTypeArguments(at(after).kind)) {
                return e;
            }
            TypeArgumentList *args = parseTypeArguments();
            e = afterTypeArguments(e, args);
            continue;
        }
        case K::Bang: {
            // Inside a constant pattern, `!` is not a null assertion on the expression. It is
            // returned to the caller unconsumed.
            if (m_inConstantPattern) {
                return e;
            }
            auto *p = make<PostfixExpression>();
            p->m_operand = e;
            p->m_operator_ = advance();
            e = finish(p);
            continue;
        }
        // Postfix increment and decrement attach to the expression built so far, so `a.b++`
        // increments `a.b`.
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

// Returns true for a null-aware index and false for a conditional. For a case guard such as `case
// x when a?[i]: f();`, the `:` after `[i]` is followed by `f`, which can start an expression.
// colonFollows then scans `f();` and finds no second `:`, so the `?` is an index. In `case x when
// c ? [a] : b:` a second colon follows, so it is a conditional.
bool Parser::isNullAwareIndex() const
{
    // `?` before `[` starts a conditional whenever the tokens after it read as one, spaced or
    // not: `c ? [a].b : d` and `c?[a]:d` are conditionals, `a?[i] ?? b` an index. Every lone
    // `?` met on the way waits for its own `:` before ours can come.
    int pending = 1;
    // Each bracketed group, including the `[` right after `?`, is jumped over whole. An unbalanced
    // group counts as a conditional.
    for (int i = m_pos + 1; i < m_count; ++i) {
        const TokenKind k = at(i).kind;
        if (isOpener(k)) {
            const int close = matching(i);
            if (close < 0) {
                return false;
            }
            i = close;
            continue;
        }
        switch (k) {
        case K::Question:
            ++pending;
            break;
        case K::Colon:
            // This is the `:` that answers the starting `?`. If the next token cannot start an
            // else-expression, no conditional is possible, so the `?` is an index.
            if (--pending == 0) {
                return !startsExpressionToken(at(i + 1).kind) ||
                       (m_inCaseGuard && !colonFollows(i + 1));
            }
            break;
        case K::Comma:
        case K::Semicolon:
        case K::CloseParen:
        case K::CloseSquare:
        case K::CloseCurly:
        case K::PeriodPeriod:
        case K::QuestionPeriodPeriod:
        // A separator or closer before the matching `:` means no conditional can be completed, so
        // the `?` belongs to an index.
        case K::Eof:
            return true;
        default:
            break;
        }
    }
    return true;
}

// Scans from index i for a top-level `:`, skipping balanced groups. It returns false at a
// separator, a closer, `case`, `default`, end of input, or an unbalanced group.
bool Parser::colonFollows(int i) const
{
    // In a switch case guard the case's own `:` ends the guard: a conditional there needs a
    // second `:` before the statements begin.
    for (; i < m_count; ++i) {
        const TokenKind k = at(i).kind;
        if (isOpener(k)) {
            const int close = matching(i);
            if (close < 0) {
                return false;
            }
            i = close;
            continue;
        }
        switch (k) {
        case K::Colon:
            return true;
        case K::Comma:
        case K::Semicolon:
        case K::CloseParen:
        case K::CloseSquare:
        case K::CloseCurly:
        case K::KwCase:
        case K::KwDefault:
        case K::Eof:
            return false;
        default:
            break;
        }
    }
    return false;
}

// Builds the node for an expression directly followed by type arguments. A `(` makes a call, and
// the callee's shape decides the call node. `.name` or `.new` makes a constructor, and anything
// else gives a generic instantiation such as `f<int>`.
Expression *Parser::afterTypeArguments(Expression *e, TypeArgumentList *args)
{
    if (is(K::OpenParen)) {
        // For a simple identifier, the call has no target.
        if (auto *id = dyn_cast<SimpleIdentifier>(e)) {
            auto *m = make<MethodInvocation>();
            m->m_methodName = id;
            m->m_typeArguments = args;
            m->m_argumentList = parseArgumentList();
            return finish(m);
        }
        // A prefixed identifier `p.f<T>(...)` is split: its prefix becomes the target and its
        // period the operator.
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
    // Only a simple or prefixed identifier can name the type in `A<T>.name`. Any other base falls
    // through to a FunctionReference.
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
    // No call and no constructor name follow, so this is a generic instantiation such as
    // `list.map<int>` used as a value.
    auto *f = make<FunctionReference>();
    f->m_function = e;
    f->m_typeArguments = args;
    return finish(f);
}

// Turns an identifier expression into a NamedType. In a PrefixedIdentifier `p.A`, `p` becomes the
// import prefix and `A` the type name. Callers in this file only pass simple or prefixed
// identifiers; any other expression would leave the name unset.
NamedType *Parser::namedTypeFrom(Expression *e, TypeArgumentList *args)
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

// Handles `A.new` and `A<T>.new`. A FunctionReference carries the type arguments, so they are
// moved onto the NamedType.
Expression *Parser::constructorReference(Expression *e, const Token *period, SimpleIdentifier *name)
{
    NamedType *type = nullptr;
    if (auto *fr = dyn_cast<FunctionReference>(e)) {
        type = namedTypeFrom(const_cast<Expression *>(fr->function()),
                             const_cast<TypeArgumentList *>(fr->typeArguments()));
    } else {
        type = namedTypeFrom(e, nullptr);
    }
    auto *cn = make<ConstructorName>();
    cn->m_type = type;
    cn->m_period = period;
    cn->m_name = name;
    finish(cn);
    // A following `(` makes this an instance creation, such as `A.new(1)`. Otherwise it is a
    // constructor tear-off.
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

// Follows a member name with an optional call. `a.b<T>(...)` becomes a generic method call,
// `a.b<T>` a FunctionReference, and `a.b(...)` a MethodInvocation. A plain `a.b` goes to
// memberAccess.
Expression *Parser::parseMemberSuffix(Expression *target, const Token *op, SimpleIdentifier *name)
{
    TypeArgumentList *typeArgs = nullptr;
    // skipTypeArguments returns a negative index for an unbalanced or non-type group. Then neither
    // branch applies, and the `<` stays for parseBinary as a comparison.
    if (is(K::Lt)) {
        int after = skipTypeArguments(m_pos);
        if (after > 0 && at(after).kind == K::OpenParen) {
            typeArgs = parseTypeArguments();
        } else if (after > 0 && followsTypeArguments(at(after).kind)) {
            // `a.b<T>` generic instantiation of a member.
            Expression *member = memberAccess(target, op, name);
            auto *f = make<FunctionReference>();
            f->m_function = member;
            f->m_typeArguments = parseTypeArguments();
            return finish(f);
        }
    }
    // In cascades the target is null, so `..m()` becomes a MethodInvocation whose operator is the
    // `..` token.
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

// A plain `.` after a simple identifier gives a PrefixedIdentifier. A `?.` operator, a cascade
// (null target), or any longer target gives a PropertyAccess. So `a.b.c` is a PropertyAccess on
// the PrefixedIdentifier `a.b`.
Expression *Parser::memberAccess(Expression *target, const Token *op, SimpleIdentifier *name)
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

// For cascade sections the target is null, and the `..` or `?..` token is kept in m_period.
Expression *Parser::parseIndexSuffix(Expression *target, const Token *cascadeOp)
{
    auto *ix = make<IndexExpression>();
    ix->m_target = target;
    ix->m_period = cascadeOp;
    // The `?` of `a?[i]` is consumed here. parseSelectors only lets a `?` through after
    // isNullAwareIndex accepts it.
    if (is(K::Question)) {
        ix->m_question = advance();
    }
    // The error is placed at zero width just after the `[` of the `[]` token. A synthetic index
    // and a synthetic closing bracket complete the node.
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

// Parses `(` arguments `)`. An argument is named when an identifier is directly followed by `:`.
// The loop tolerates missing commas and stalled parses, so a malformed list still ends at `)` or
// end of input.
ArgumentList *Parser::parseArgumentList()
{
    ConstantPatternReset resetPattern(*this);
    auto *a = make<ArgumentList>();
    a->m_leftParenthesis = expect(K::OpenParen);
    std::size_t mark = m_scratch.size();
    // The flag is cleared inside the parentheses and restored before the closing `)` is expected.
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
            // For `f(a: )` or `f(a:, b)`, the value is missing and a reported synthetic identifier
            // fills it.
            if (is(K::Comma) || is(K::CloseParen)) {
                n->m_expression = syntheticIdentifier();
            } else {
                n->m_expression = parseExpression();
            }
            push(finish(n));
        } else {
            push(parseExpression());
        }
        if (is(K::Comma)) {
            advance();
            continue;
        }
        if (!is(K::CloseParen)) {
            // If the argument consumed nothing and the current token is neither a closer nor end
            // of input, one token is skipped. Without this the loop could spin forever.
            if (m_pos == before && !is(K::Eof) && !isCloser(kind())) {
                advance();
            }
            // A missing comma between arguments on separate lines: keep going.
            if (!isCloser(kind()) && !is(K::Eof) && !is(K::Semicolon) &&
                startsExpressionToken(kind())) {
                // In `f(a b)`, after `a` the token `b` can start an expression, so a missing comma
                // is reported and `b` is parsed as the next argument. Any other token ends the
                // loop, and the expect below reports the missing `)`.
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

// Dispatches on the current token to a literal, keyword expression, collection, parenthesized
// form, or identifier.
Expression *Parser::parsePrimary()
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
        // The single `[]` token starts an empty list literal, just as `[` starts a non-empty one.
        return parseListLiteral(nullptr, nullptr);
    case K::OpenCurly:
        return parseSetOrMapLiteral(nullptr, nullptr);
    case K::Lt:
        return parseGenericLiteralOrFunction(nullptr);
    case K::KwSwitch:
        return parseSwitchExpression();
    // A leading `.` starts a dot shorthand only when a name or `new` follows. A bare `.` falls to
    // the error path.
    case K::Period:
        if (isIdentOrNew(peekKind(1))) {
            return parseDotShorthand(nullptr);
        }
        break;
    case K::KwThrow: {
        auto *t = make<ThrowExpression>();
        t->m_throwKeyword = advance();
        t->m_expression = parseExpressionNoCascade(false);
        return finish(t);
    }
    default:
        if (isIdent(kind())) {
            return identifierFrom(advance());
        }
        break;
    }
    // The error path reports and consumes nothing. Enclosing list loops skip the token when no
    // progress was made.
    return syntheticIdentifier();
}

// Parses `#` followed by an identifier or keyword, or by an operator token such as `#+`, `#[]`,
// `#[]=`, `#~` or `#-`. For a dotted name like `#a.b.c`, only the name tokens are kept as
// components; the periods are consumed and dropped.
Expression *Parser::parseSymbol()
{
    auto *s = make<SymbolLiteral>();
    s->m_poundSign = advance();
    std::vector<const Token *> parts;
    // The operator alternatives allow one token only, so no dotted continuation is taken after an
    // operator unless a name follows a period.
    if (isIdent(kind()) || isKeyword(kind())) {
        parts.push_back(advance());
    } else if (binaryPrecedence(kind()) != Precedence::None || is(K::Tilde) || is(K::Index) ||
               is(K::IndexEq) || is(K::Minus)) {
        parts.push_back(advance());
    } else {
        parts.push_back(expectName());
    }
    while (is(K::Period) && (isIdent(peekKind(1)) || isKeyword(peekKind(1)))) {
        advance();
        parts.push_back(advance());
    }
    // If neither form matched, expectName has already reported, and its token is kept as the only
    // component.
    s->m_components = tokenList(parts);
    return finish(s);
}

// A lone string is returned as is. Two or more directly adjacent strings, as in `'a' 'b'`, are
// wrapped in AdjacentStrings, and each may carry its own interpolations.
StringLiteral *Parser::parseStringLiteral()
{
    StringLiteral *first = parseSingleString();
    if (!is(K::String)) {
        return first;
    }
    auto *a = make<AdjacentStrings>();
    std::size_t mark = m_scratch.size();
    push(first);
    while (is(K::String)) {
        push(parseSingleString());
    }
    a->m_strings = list<StringLiteral>(mark);
    return finish(a);
}

// An interpolated string arrives as alternating tokens. There is a String head, then `${` with an
// expression and `}`, or `$` with a name, each followed by another String part. So `'a${b}c'`
// yields the elements string `a`, expression `b`, string `c`.
StringLiteral *Parser::parseSingleString()
{
    const Token *head = advance();
    // With no interpolation token after the head, the string is a plain literal.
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
            // The flag is cleared inside `${...}` and restored before the `}` is expected.
            bool saveCurly = m_statementStartCurlyIsBlock;
            m_statementStartCurlyIsBlock = false;
            ie->m_expression = parseExpression();
            m_statementStartCurlyIsBlock = saveCurly;
            ie->m_rightBracket = expect(K::CloseCurly);
            // If the expected `}` was not found, parsing jumps to the `}` that matches the `${`
            // token, provided it lies ahead and m_override is unset. Tokens in between are
            // skipped.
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
            // The short form `$name` or `$this` holds a single identifier or `this`, with no
            // closing bracket.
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
        // A missing string part ends the interpolation with a synthetic String, so the element
        // list still ends with a string.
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

// Parses the form that follows `new` or `const`. A list, set or map literal, a generic literal, a
// record such as `const (1, 2)`, or a `const .name` shorthand each keeps the keyword. Anything
// else is an instance creation that requires a type name and an argument list.
Expression *Parser::parseNewOrConst()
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
        // `new .x` is not a shorthand here. It falls through to an instance creation, where
        // expectName reports the missing type name.
        if (keyword->is(K::KwConst)) {
            return parseDotShorthand(keyword);
        }
        break;
    default:
        break;
    }
    // Example: `new p.A<int>.named(1)` gives prefix `p`, type `A<int>`, constructor name `named`,
    // then the arguments.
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
    if (is(K::Lt)) {
        type->m_typeArguments = parseTypeArguments();
    }
    cn->m_type = finish(type);
    // Both `.name` and `.new` are accepted as the constructor name.
    if (is(K::Period)) {
        cn->m_period = advance();
        if (is(K::KwNew)) {
            cn->m_name = identifierFrom(advance());
        } else {
            cn->m_name = parseSimpleIdentifier();
        }
    }
    ic->m_constructorName = finish(cn);
    // The arguments are required. parseArgumentList expects `(` and reports when it is absent.
    ic->m_argumentList = parseArgumentList();
    return finish(ic);
}

// Builds the node for a leading-dot shorthand. `.foo` is a property access and `.foo(...)` an
// invocation. `.new(...)` and `const .foo(...)` are constructor invocations, whose argument list
// is always required.
Expression *Parser::parseDotShorthand(const Token *constKeyword)
{
    const Token *period = advance();
    bool isNew = is(K::KwNew);
    SimpleIdentifier *name = isNew ? identifierFrom(advance()) : parseSimpleIdentifier();
    TypeArgumentList *typeArgs = nullptr;
    // Type arguments are taken only when `(` follows them. Otherwise `<` is left to the expression
    // parser.
    if (is(K::Lt)) {
        int after = skipTypeArguments(m_pos);
        if (after > 0 && at(after).kind == K::OpenParen) {
            typeArgs = parseTypeArguments();
        }
    }
    // `const` or `new` forces a constructor invocation even without `(`; parseArgumentList then
    // reports the missing parenthesis.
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

// Without `const`, `<...>(` starts a generic function literal. Otherwise the type arguments must
// be followed by a list, set or map literal.
Expression *Parser::parseGenericLiteralOrFunction(const Token *constKeyword)
{
    // `<T>[...]`, `<K, V>{...}`, or a generic function literal `<T>(T x) => x`.
    int after = skipTypeArguments(m_pos);
    if (!constKeyword && after > 0 && at(after).kind == K::OpenParen) {
        return parseFunctionExpression();
    }
    TypeArgumentList *args = parseTypeArguments();
    if (is(K::OpenSquare) || is(K::Index)) {
        return parseListLiteral(constKeyword, args);
    }
    if (is(K::OpenCurly)) {
        return parseSetOrMapLiteral(constKeyword, args);
    }
    // If no bracket follows, the error is reported and an empty typed list with synthetic brackets
    // stands in, so the type arguments stay in the tree.
    reportExpected(K::OpenSquare);
    auto *l = make<ListLiteral>();
    l->m_constKeyword = constKeyword;
    l->m_typeArguments = args;
    l->m_leftBracket = synthetic(K::OpenSquare);
    l->m_rightBracket = synthetic(K::CloseSquare);
    return finish(l);
}

// Parses a list literal from `[` elements `]`, or from the single `[]` token as an empty list.
Expression *Parser::parseListLiteral(const Token *constKeyword, TypeArgumentList *typeArgs)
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

// Because both bracket fields share one token, finish runs with the right bracket cleared. It is
// restored afterwards so callers still see both brackets set.
ListLiteral *Parser::finishEmptyList(ListLiteral *l)
{
    // Both bracket fields hold the same `[]` token; walk it once.
    const Token *t = l->m_leftBracket;
    l->m_rightBracket = nullptr;
    finish(l);
    l->m_rightBracket = t;
    return l;
}

// The set-versus-map choice is not made here. The elements may mix expressions and key-value
// entries.
Expression *Parser::parseSetOrMapLiteral(const Token *constKeyword, TypeArgumentList *typeArgs)
{
    auto *s = make<SetOrMapLiteral>();
    s->m_constKeyword = constKeyword;
    s->m_typeArguments = typeArgs;
    s->m_leftBracket = advance();
    s->m_elements = parseElements(K::CloseCurly);
    s->m_rightBracket = expect(K::CloseCurly);
    return finish(s);
}

// Parses elements up to `closer` with the same missing-comma and no-progress recovery as
// parseArgumentList. The closer itself is left for the caller.
NodeList<CollectionElement> Parser::parseElements(TokenKind closer)
{
    ConstantPatternReset resetPattern(*this);
    std::size_t mark = m_scratch.size();
    // The flag is cleared for the elements and restored before returning.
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
            // A stalled element skips one token so the loop cannot repeat on the same position.
            if (m_pos == before && !isCloser(kind())) {
                advance();
            }
            if (!isCloser(kind()) && !is(K::Eof) && !is(K::Semicolon) &&
                startsExpressionToken(kind())) {
                // Example: `[a b]` reports a missing comma before `b`, then parses `b` as the next
                // element.
                reportExpected(K::Comma);
                continue;
            }
            break;
        }
    }
    m_statementStartCurlyIsBlock = saveCurly;
    return list<CollectionElement>(mark);
}

// Parses one element, which is either a control form or an expression. A spread, `if`, `for` or
// `await for` element recurses for its body, so `[for (x in xs) if (x > 0) x]` nests. Anything
// else is an expression, which becomes a map entry if a `:` follows.
CollectionElement *Parser::parseElement()
{
    // The same depth guard as parseExpression, because nested control elements recurse here
    // directly.
    DepthGuard guard(*this);
    if (guard.tooDeep()) {
        if (!is(K::Eof)) {
            advanceBalanced();
        }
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
        // `if (x case P when g)` puts the case clause between the expression and `)`.
        if (is(K::KwCase)) {
            e->m_caseClause = parseCaseClause();
        }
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
    // `await` starts an element form only when `for` follows directly. Otherwise it is parsed as
    // an expression below.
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
    case K::Question:
    case K::QuestionPeriod: {
        // Null-aware element `?x` or map entry `?k: v`; `?.name` is one whose value is a dot
        // shorthand.
        const Token *q = is(K::QuestionPeriod) ? takeQuestionOfQuestionPeriod() : advance();
        // For `?.name`, only the `?` is taken, so the value parse starts at the `.` and reads a
        // dot shorthand.
        Expression *value = parseExpression();
        // `?k: v` is a map entry with a null-aware key, and `?x` a null-aware element.
        if (is(K::Colon)) {
            return parseMapEntryRest(q, value);
        }
        auto *n = make<NullAwareElement>();
        n->m_question = q;
        n->m_value = value;
        return finish(n);
    }
    default:
        break;
    }
    Expression *e = parseExpression();
    if (is(K::Colon)) {
        return parseMapEntryRest(nullptr, e);
    }
    return e;
}

// The caller leaves the current token on the `:`. It is taken as the separator, and a `?` before
// the value marks it null-aware unless it starts a conditional.
CollectionElement *Parser::parseMapEntryRest(const Token *keyQuestion, Expression *key)
{
    auto *m = make<MapLiteralEntry>();
    m->m_keyQuestion = keyQuestion;
    m->m_key = key;
    m->m_separator = advance();
    if (is(K::Question) && !startsConditionalAfterQuestion()) {
        m->m_valueQuestion = advance();
    }
    m->m_value = parseExpression();
    return finish(m);
}

// Parses a record literal. `()` has no fields, and a trailing comma as in `(1, )` is accepted
// because the loop rechecks for `)` after each comma. It stops at a missing comma or when a field
// consumed nothing.
Expression *Parser::parseRecordLiteral(const Token *constKeyword)
{
    auto *r = make<RecordLiteral>();
    r->m_constKeyword = constKeyword;
    r->m_leftParenthesis = advance();
    std::size_t mark = m_scratch.size();
    while (!is(K::CloseParen) && !is(K::Eof)) {
        int before = m_pos;
        push(parseRecordField());
        if (!is(K::Comma) || m_pos == before) {
            break;
        }
        advance();
    }
    r->m_fields = list<Expression>(mark);
    r->m_rightParenthesis = expect(K::CloseParen);
    return finish(r);
}

// A field is named when an identifier is directly followed by `:`, as in `(x: 1)`. Otherwise it is
// a positional expression.
Expression *Parser::parseRecordField()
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

// Decides between a function literal and a parenthesized expression or record by looking past the
// matching `)`. The parser does not backtrack, so this lookahead is made before anything is
// consumed.
Expression *Parser::parseParenthesized()
{
    // An unbalanced `(` always goes to the parenthesized or record path.
    int close = matching(m_pos);
    if (close > 0) {
        TokenKind after = at(close + 1).kind;
        // A function body follows if the token after `)` is `{` or `=>`, or if it is `async` or
        // `sync` followed by `{`, `=>` or `*`.
        bool function = after == K::OpenCurly || after == K::FunctionArrow;
        if ((after == K::KwAsync || after == K::KwSync) &&
            (at(close + 2).kind == K::OpenCurly || at(close + 2).kind == K::FunctionArrow ||
             at(close + 2).kind == K::Star)) {
            function = true;
        }
        // The contents must also scan as parameters. For `(a + b) {`, the `+` rejects the scan,
        // and the group is parsed as an expression.
        if (function && looksLikeParameters(m_pos, close)) {
            return parseFunctionExpression();
        }
    }
    return parseParenthesizedOrRecord();
}

// Builds a record or a parenthesized expression. `()` and `(name: ...)` go straight to the record
// parser. Otherwise one expression is parsed first, and a following comma turns the group into a
// record.
Expression *Parser::parseParenthesizedOrRecord()
{
    // Record literal: empty, a named field first, or a comma at the top level.
    if (peekKind(1) == K::CloseParen || (isIdent(peekKind(1)) && peekKind(2) == K::Colon)) {
        return parseRecordLiteral(nullptr);
    }
    const Token *open = advance();
    bool saveCurly = m_statementStartCurlyIsBlock;
    m_statementStartCurlyIsBlock = false;
    Expression *inner = parseExpression();
    // `(1,)` is a one-element record, since `)` right after the comma stops the loop; `(1)` stays
    // parenthesized.
    if (is(K::Comma)) {
        auto *r = make<RecordLiteral>();
        r->m_leftParenthesis = open;
        std::size_t mark = m_scratch.size();
        push(inner);
        while (is(K::Comma)) {
            advance();
            if (is(K::CloseParen)) {
                break;
            }
            int before = m_pos;
            push(parseRecordField());
            // A field that consumed nothing ends the loop, leaving the expect below to report.
            if (m_pos == before) {
                break;
            }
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

// Scans the tokens between `open` and `close` without consuming them, checking each
// comma-separated piece against one parameter shape. That shape is optional `@` metadata, then
// modifiers, an optional type, optional `this.` or `super.`, a name, an optional function-typed
// parameter list with `?`, and an optional `=` or `:` default. `(int x, [y = 1])` passes; `(a +
// b)` fails at `+`.
bool Parser::looksLikeParameters(int open, int close) const
{
    int i = open + 1;
    while (i < close) {
        TokenKind k = at(i).kind;
        // `[`, `{`, their closers and commas are stepped over singly. This lets optional and named
        // sections pass without tracking nesting.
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
            while (isIdent(at(i).kind) || at(i).kind == K::Period) {
                ++i;
            }
            if (at(i).kind == K::OpenParen) {
                int m = matching(i);
                if (m < 0) {
                    return false;
                }
                i = m + 1;
            }
        }
        while (at(i).kind == K::KwFinal || at(i).kind == K::KwVar || at(i).kind == K::KwConst ||
               at(i).kind == K::KwRequired || at(i).kind == K::KwCovariant) {
            ++i;
        }
        // A type is accepted only if a name, `this` or `super` follows it. In `(x)` the `x` is
        // therefore kept as the name, not consumed as a type.
        int j = skipType(i);
        if (j > i && (isIdent(at(j).kind) || at(j).kind == K::KwThis || at(j).kind == K::KwSuper)) {
            i = j;
        }
        // `this.x` and `super.x` need the period; `this` alone is not a parameter.
        if (at(i).kind == K::KwThis || at(i).kind == K::KwSuper) {
            if (at(i + 1).kind != K::Period) {
                return false;
            }
            i += 2;
        }
        if (!isIdent(at(i).kind)) {
            return false;
        }
        ++i;
        if (at(i).kind == K::OpenParen) {
            int m = matching(i);
            if (m < 0) {
                return false;
            }
            i = m + 1;
            if (at(i).kind == K::Question) {
                ++i;
            }
        }
        TokenKind after = at(i).kind;
        // The default value is skipped up to the next comma or bracket closer, jumping over
        // balanced groups, so `(a = f(1, 2))` is not split at the inner comma.
        if (after == K::Eq || after == K::Colon) {
            // Skip the default value up to the next comma at this level.
            ++i;
            while (i < close && at(i).kind != K::Comma && at(i).kind != K::CloseSquare &&
                   at(i).kind != K::CloseCurly) {
                if (isOpener(at(i).kind)) {
                    int m = matching(i);
                    if (m < 0) {
                        return false;
                    }
                    i = m;
                }
                ++i;
            }
            continue;
        }
        // Any other token after a parameter name inside the parentheses means the group is not a
        // parameter list.
        if (i < close && after != K::Comma && after != K::CloseSquare && after != K::CloseCurly) {
            return false;
        }
    }
    // Reached when the scan arrives at `close`, including for empty `()`, so `() => 1` is a
    // function literal.
    return true;
}

// Parses optional type parameters, the parameter list and the body. The flag is set to true while
// the body is parsed and restored afterwards.
FunctionExpression *Parser::parseFunctionExpression()
{
    auto *f = make<FunctionExpression>();
    if (is(K::Lt)) {
        f->m_typeParameters = parseTypeParameters();
    }
    f->m_parameters = parseFormalParameterList();
    bool saveCurly = m_statementStartCurlyIsBlock;
    m_statementStartCurlyIsBlock = true;
    f->m_body = parseFunctionBody(true, false);
    m_statementStartCurlyIsBlock = saveCurly;
    return finish(f);
}

// Parses `switch (e) { pattern when guard => value, ... }` into one case node per arm, with a
// trailing comma allowed.
Expression *Parser::parseSwitchExpression()
{
    auto *s = make<SwitchExpression>();
    s->m_switchKeyword = advance();
    s->m_leftParenthesis = expect(K::OpenParen);
    s->m_expression = parseExpression();
    s->m_rightParenthesis = expect(K::CloseParen);
    s->m_leftBracket = expect(K::OpenCurly);
    // Cases are pushed onto m_scratch from this mark and collected into s->m_cases after the loop.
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
        // A comma means another case may follow; a `}` after it ends the loop at the while
        // condition.
        if (is(K::Comma)) {
            advance();
            continue;
        }
        // An arm that consumed nothing skips one balanced group, so recovery always advances.
        if (m_pos == before) {
            advanceBalanced();
        }
        // Without a comma, the next token must be `}`. Any other token ends the case list, and the
        // expect below reports the missing brace.
        if (!is(K::CloseCurly)) {
            break;
        }
    }
    m_statementStartCurlyIsBlock = saveCurly;
    s->m_cases = list<SwitchExpressionCase>(mark);
    s->m_rightBracket = expect(K::CloseCurly);
    return finish(s);
}

} // namespace pavlune::dart
