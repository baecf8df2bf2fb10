// Patterns.

#include "dart/parser_impl.h"

using namespace Qt::StringLiterals;

namespace pavlune::dart {

// Top of the pattern grammar, loosest first: `||`, then `&&` in parseLogicalAndPattern, then
// relational, then postfix operators in parseUnaryPattern, then primary patterns. Each level loops
// left to right, so `a || b || c` becomes LogicalOr(LogicalOr(a, b), c).
DartPattern *Parser::parsePattern(PatternContext ctx)
{
    // Patterns recurse through records, lists, maps and objects, so nesting depth is bounded here
    // as well as in parseStatement.
    DepthGuard guard(*this);
    if (guard.tooDeep()) {
        // At the nesting limit, one balanced group is skipped so the caller's loop moves forward;
        // at end of input there is nothing left to skip.
        if (!is(K::Eof)) {
            advanceBalanced();
        }
        // Callers always receive a pattern node; a wildcard named by a synthetic identifier stands
        // where the deep input was.
        auto *w = make<WildcardPattern>();
        w->m_name = synthetic(K::Identifier);
        return finish(w);
    }
    DartPattern *left = parseLogicalAndPattern(ctx);
    // Each further `||` wraps the tree built so far as its left operand.
    while (is(K::BarBar)) {
        auto *o = make<LogicalOrPattern>();
        o->m_leftOperand = left;
        o->m_operator_ = advance();
        o->m_rightOperand = parseLogicalAndPattern(ctx);
        left = finish(o);
    }
    return left;
}

// `&&` binds tighter than `||`, so `a || b && c` parses as LogicalOr(a, LogicalAnd(b, c)).
DartPattern *Parser::parseLogicalAndPattern(PatternContext ctx)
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

// Tells a typed collection pattern such as `<int>[a, b]` or `<String, int>{...}` apart from a
// relational `<` pattern by looking ahead without consuming tokens.
bool Parser::atTypedCollectionPattern() const
{
    // When m_override is set, the answer is false and `<` goes the relational way.
    if (m_override || !is(K::Lt)) {
        return false;
    }
    // A negative result means no type-argument list could be skipped from here.
    int m = skipTypeArguments(m_pos);
    if (m < 0) {
        return false;
    }
    // `[]` arrives as one Index token, so `<int>[]` is also accepted here.
    TokenKind after = at(m).kind;
    return after == K::OpenSquare || after == K::Index || after == K::OpenCurly;
}

// Reads `== e`, `!= e`, `< e`, `> e`, `<= e` and `>= e`; anything else goes down to
// parseUnaryPattern.
DartPattern *Parser::parseRelationalPattern(PatternContext ctx)
{
    // This check must come before the switch, because `<int>[x]` also starts with `<` and would
    // otherwise become a less-than pattern.
    if (atTypedCollectionPattern()) {
        return parseUnaryPattern(ctx);
    }
    switch (kind()) {
    case K::EqEq:
    case K::BangEq:
    case K::Lt:
    case K::Gt:
    case K::LtEq:
    case K::GtEq: {
        auto *r = make<RelationalPattern>();
        r->m_operator_ = advance();
        // The operand starts at BitwiseOr precedence, so in `>= 0 && <= 9` the operand `0` stops
        // before `&&`, which parseLogicalAndPattern then takes.
        r->m_operand = parseBinary(Precedence::BitwiseOr);
        return finish(r);
    }
    default:
        return parseUnaryPattern(ctx);
    }
}

// Postfix `as Type`, `?` and `!` may follow a primary pattern in any number and order, each
// wrapping the result so far: `x? as int` becomes Cast(NullCheck(x)).
DartPattern *Parser::parseUnaryPattern(PatternContext ctx)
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

// Chooses the pattern form from the current token and, for identifiers, from a lookahead scan. The
// PatternContext decides whether a bare name declares a variable, assigns one, or is matched as a
// constant.
DartPattern *Parser::parsePrimaryPattern(PatternContext ctx)
{
    switch (kind()) {
    case K::OpenParen:
        // `(int, String) pair`: a variable pattern whose type is a record type.
        if (ctx != PatternContext::Assignment && typeThenPatternName(m_pos)) {
            // Reached when a parenthesised record type is followed by a name, as in `(int, String)
            // pair`; assignment context skips this branch, since it declares nothing.
            TypeAnnotation *type = parseType();
            const Token *name = advance();
            return variablePattern(nullptr, type, name);
        }
        return parseParenOrRecordPattern(ctx);
    case K::OpenSquare:
    case K::Index:
        // The lexer gives `[]` as a single Index token, which parseListPattern turns into an empty
        // list pattern.
        return parseListPattern(ctx, nullptr);
    case K::OpenCurly:
        return parseMapPattern(ctx, nullptr);
    // After type arguments, `{` selects a map pattern; any other token goes to parseListPattern,
    // which expects `[` or `[]`.
    case K::Lt: {
        TypeArgumentList *args = parseTypeArguments();
        if (is(K::OpenCurly)) {
            return parseMapPattern(ctx, args);
        }
        return parseListPattern(ctx, args);
    }
    case K::KwVar:
    case K::KwFinal: {
        const Token *keyword = advance();
        TypeAnnotation *type = nullptr;
        // Type is optional: `final int x` carries a type and `final x` does not;
        // typeThenPatternName decides which.
        if (typeThenPatternName(m_pos)) {
            type = parseType();
        }
        const Token *name = expectName();
        return variablePattern(keyword, type, name);
    }
    // A const pattern holds a literal or a constant creation; the token after `const` picks which
    // expression parser reads it.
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
            // Any other token is read as a constructor call or a named constant, such as `const
            // Point(1, 2)` or `const a.b`.
            c->m_expression = parseConstPatternCreation();
        }
        return finish(c);
    }
    default:
        break;
    }
    // Identifier-led forms are tried in order: typed variable, object pattern, wildcard, bare
    // variable; any left over become a constant pattern.
    if (isIdent(kind())) {
        // `_`, `Type name`, `Type(...)`, `prefix.Type(...)`, `name`, `a.b` constant.
        if (ctx != PatternContext::Assignment && typeThenPatternName(m_pos)) {
            TypeAnnotation *type = parseType();
            const Token *name = advance();
            return variablePattern(nullptr, type, name);
        }
        // Object pattern.
        int k = m_pos + 1;
        // Scans `Name`, `prefix.Name` and optional type arguments without consuming them; for
        // `p.Point<int>(x: 0)` the index moves past `.Point`, then past `<int>`, and lands on `(`,
        // so an object pattern follows.
        if (at(k).kind == K::Period && isIdent(at(k + 1).kind)) {
            k += 2;
        }
        if (at(k).kind == K::Lt) {
            int m = skipTypeArguments(k);
            if (m > 0) {
                k = m;
            }
        }
        if (at(k).kind == K::OpenParen) {
            return parseObjectPattern(ctx);
        }
        // A lone `_` is a wildcard; `_.x` is read further on as a qualified constant.
        if (m_tree.lexeme(&cur()) == u"_" && !(peekKind(1) == K::Period)) {
            auto *w = make<WildcardPattern>();
            w->m_name = advance();
            return finish(w);
        }
        // In declaration context a bare `x` declares a variable and in assignment context it
        // assigns an existing one; in matching context, or for `a.b` in any context, the name
        // falls through to a constant pattern, so `case x:` compares with `x`.
        if (ctx != PatternContext::Matching && !(peekKind(1) == K::Period)) {
            if (ctx == PatternContext::Assignment) {
                auto *a = make<AssignedVariablePattern>();
                a->m_name = advance();
                return finish(a);
            }
            // An underscore name never reaches this point, because the wildcard check above runs
            // first.
            return variablePattern(nullptr, nullptr, advance());
        }
    }
    // Constant pattern: literals, identifiers, qualified names, `-1`. A `!` after it is
    // the null-assert pattern, not a postfix operator.
    auto *c = make<ConstantPattern>();
    // The flag is saved and restored rather than simply cleared, so a constant pattern nested
    // inside another constant's parse leaves the outer setting intact.
    bool save = m_inConstantPattern;
    m_inConstantPattern = true;
    c->m_expression = parseBinary(Precedence::BitwiseOr);
    m_inConstantPattern = save;
    return finish(c);
}

// Reads `[prefix.]Name[<T>][.ctor](args)` after a `const` already consumed by parsePrimaryPattern.
Expression *Parser::parseConstPatternCreation()
{
    // Re-use the `new`/`const` reading without a keyword token: build it by hand.
    auto *ic = make<InstanceCreationExpression>();
    auto *cn = make<ConstructorName>();
    auto *type = make<NamedType>();
    // Three tokens are checked so that only `ident . ident` is taken as a prefix; for `const a.b`
    // the prefix is `a` and the name is `b`.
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
    if (is(K::Period)) {
        cn->m_period = advance();
        cn->m_name = parseSimpleIdentifier();
    }
    ic->m_constructorName = finish(cn);
    // Without `(`, and with no type arguments or `.ctor`, the result is a plain constant
    // reference: `const a.b` becomes PrefixedIdentifier(a, b) and `const a` becomes a
    // SimpleIdentifier; the creation nodes built above are then left out of the tree.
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
    // Type arguments or a `.ctor` part still lead to an argument list, even when `(` is missing.
    ic->m_argumentList = parseArgumentList();
    return finish(ic);
}

// Shared builder for `var`, `final`, typed and bare variable patterns; the name `_` gives a
// wildcard that keeps the keyword and type, so `final int _` is a wildcard with both attached.
DartPattern *Parser::variablePattern(const Token *keyword, TypeAnnotation *type, const Token *name)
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

// Tells `(p)` apart from a record pattern. `()`, `(:p)` and `(name: p)` are known to be records at
// once; otherwise the first pattern is parsed, and a comma after it makes a record.
DartPattern *Parser::parseParenOrRecordPattern(PatternContext ctx)
{
    const Token *open = advance();
    // `()` empty record, `(name: p)`, `(:p)`, `(p,)` record; `(p)` parenthesized.
    bool record = is(K::CloseParen) || is(K::Colon) || (isIdent(kind()) && peekKind(1) == K::Colon);
    // For `(p)` and `(p, q)` alike the first pattern has to be parsed before the comma can decide
    // the form.
    if (!record) {
        DartPattern *inner = parsePattern(ctx);
        if (!is(K::Comma)) {
            auto *p = make<ParenthesizedPattern>();
            p->m_leftParenthesis = open;
            p->m_pattern = inner;
            p->m_rightParenthesis = expect(K::CloseParen);
            return finish(p);
        }
        // A record whose first field is unnamed: `(a, b)` gives fields a and b, while `(a,)` gives
        // one field because parsePatternFields stops at `)`.
        auto *r = make<RecordPattern>();
        r->m_leftParenthesis = open;
        // Fields pushed after this mark, the first one included, become this record's field list.
        std::size_t mark = m_scratch.size();
        auto *f = make<PatternField>();
        f->m_pattern = inner;
        push(finish(f));
        // Consumes the comma that proved this is a record.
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

// Reads comma-separated fields up to `)`. Each field may be `name: p`, or `: p`, where the name
// token is left out, or a bare pattern. A trailing comma is allowed because the loop checks for
// `)` again after each comma.
void Parser::parsePatternFields(PatternContext ctx, std::size_t)
{
    while (!is(K::CloseParen) && !is(K::Eof)) {
        int before = m_pos;
        auto *f = make<PatternField>();
        if (is(K::Colon) || (isIdent(kind()) && peekKind(1) == K::Colon)) {
            auto *n = make<PatternFieldName>();
            if (isIdent(kind())) {
                n->m_name = advance();
            }
            n->m_colon = advance();
            f->m_name = finish(n);
        }
        f->m_pattern = parsePattern(ctx);
        push(finish(f));
        // The loop also ends if a field consumed no token, so a token the pattern parsers cannot
        // use cannot make it spin forever.
        if (!is(K::Comma) || m_pos == before) {
            break;
        }
        advance();
    }
}

// Object pattern such as `Point(x: 0, :y)`; parsePrimaryPattern calls this only after its
// lookahead found `(` after the type.
DartPattern *Parser::parseObjectPattern(PatternContext ctx)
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

// List pattern with optional type arguments already parsed by the caller.
DartPattern *Parser::parseListPattern(PatternContext ctx, TypeArgumentList *args)
{
    auto *l = make<ListPattern>();
    l->m_typeArguments = args;
    // `[]` as one Index token: the same token serves as both brackets and no elements are read.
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
        // Rest element: `...` alone, as in `[a, ...]`, or `...rest`, with the subpattern read only
        // when a comma or `]` does not follow at once.
        if (is(K::PeriodPeriodPeriod)) {
            auto *r = make<RestPatternElement>();
            r->m_operator_ = advance();
            if (!is(K::Comma) && !is(K::CloseSquare)) {
                r->m_pattern = parsePattern(ctx);
            }
            push(finish(r));
        } else {
            push(parsePattern(ctx));
        }
        // The no-progress check ends the loop when an element consumed no token.
        if (!is(K::Comma) || m_pos == before) {
            break;
        }
        advance();
    }
    l->m_elements = list<Node>(mark);
    l->m_rightBracket = expect(K::CloseSquare);
    return finish(l);
}

// Map pattern: entries are `key: pattern` or a bare `...`, which takes no subpattern here.
DartPattern *Parser::parseMapPattern(PatternContext ctx, TypeArgumentList *args)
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
            // Keys are expressions read without cascades, so the `:` that follows ends the key.
            e->m_key = parseExpressionNoCascade(false);
            e->m_separator = expect(K::Colon);
            e->m_value = parsePattern(ctx);
            push(finish(e));
        }
        if (!is(K::Comma) || m_pos == before) {
            break;
        }
        advance();
    }
    m->m_elements = list<Node>(mark);
    m->m_rightBracket = expect(K::CloseCurly);
    return finish(m);
}

} // namespace pavlune::dart
