// Types (named, record and function types, type arguments and parameters) and formal
// parameter lists.

#include "dart/parser_impl.h"

using namespace Qt::StringLiterals;

namespace pavlune::dart {

// Inside `<...>` a `?` always marks a nullable type, even when the list belongs to a type after
// `is` or `as`; the saved flag is restored before returning. The current token is taken as the `<`
// without checking its kind, so callers must have seen one.
TypeArgumentList *Parser::parseTypeArguments()
{
    bool saveTypeInExpression = m_typeInExpression;
    m_typeInExpression = false;
    auto *t = make<TypeArgumentList>();
    t->m_leftBracket = advance();
    // Arguments are pushed on the shared scratch stack above this mark; list(mark) moves them into
    // the arena and pops the stack back to the mark.
    std::size_t mark = m_scratch.size();
    // An empty `<>` yields an empty argument list and goes straight to the closing bracket.
    if (!isGtLike(kind())) {
        do {
            // advance() returns a token pointer, so the condition only stops on a missing comma or
            // when a `>` follows the comma: `<int, String,>` reads two arguments and ends at the
            // `>`.
            push(parseType());
        } while (is(K::Comma) && advance() && !isGtLike(kind()));
    }
    t->m_arguments = list<TypeAnnotation>(mark);
    // In `List<List<int>>` the inner list meets `>>`; takeGt splits off one `>` and leaves the
    // other as the current token for the outer list.
    t->m_rightBracket = isGtLike(kind()) ? takeGt() : expect(K::Gt);
    m_typeInExpression = saveTypeInExpression;
    return finish(t);
}

TypeParameterList *Parser::parseTypeParameters()
{
    auto *t = make<TypeParameterList>();
    t->m_leftBracket = advance();
    std::size_t mark = m_scratch.size();
    // The do-while reads at least one parameter, so `<>` reports a missing identifier. A bound is
    // read only after `extends`.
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

NamedType *Parser::parseNamedType()
{
    auto *t = make<NamedType>();
    // `void` takes neither an import prefix, type arguments nor a `?`.
    if (is(K::KwVoid)) {
        t->m_name = advance();
        return finish(t);
    }
    // `math.Random` is ident, period, ident: the first two tokens become the import prefix and the
    // third is read as the name.
    if (isIdent(kind()) && peekKind(1) == K::Period && isIdent(peekKind(2))) {
        auto *prefix = make<ImportPrefixReference>();
        prefix->m_name = advance();
        prefix->m_period = advance();
        t->m_importPrefix = finish(prefix);
    }
    t->m_name = expectName();
    // Outside `is`/`as` a `<` after the name always opens type arguments. Inside,
    // skipTypeArguments must find a well-formed `<...>`, since it returns -1 otherwise; a failed
    // check leaves the `<` to the expression parser as a comparison.
    if (is(K::Lt) && (!m_typeInExpression || skipTypeArguments(m_pos) > 0)) {
        t->m_typeArguments = parseTypeArguments();
    }
    t->m_question = takeNullableQuestion();
    return finish(t);
}

const Token *Parser::takeNullableQuestion()
{
    if (!is(K::Question)) {
        return nullptr;
    }
    // `x as Object? Function()`: a function type after the `?` makes it the return type's.
    const bool functionTypeFollows =
        peekKind(1) == K::KwFunction && (peekKind(2) == K::OpenParen || peekKind(2) == K::Lt);
    // In `x is int ? a : b` the token after `?` is the identifier `a`, which can start an
    // expression, so no `?` is taken and the conditional operator keeps it.
    if (m_typeInExpression && startsExpressionToken(peekKind(1)) && !functionTypeFollows) {
        return nullptr;
    }
    return advance();
}

TypeAnnotation *Parser::parseType()
{
    // DepthGuard counts nesting for the whole call. Past kMaxDepth (400) a NamedType with a
    // synthetic identifier stands in for the type, and the depth diagnostic is reported only once
    // per parse.
    DepthGuard guard(*this);
    TypeAnnotation *type = nullptr;
    if (guard.tooDeep()) {
        auto *t = make<NamedType>();
        t->m_name = synthetic(K::Identifier);
        return finish(t);
    }
    if (is(K::OpenParen)) {
        type = parseRecordType();
    } else if (!is(K::KwFunction) || (peekKind(1) != K::OpenParen && peekKind(1) != K::Lt)) {
        type = parseNamedType();
    }
    // Each `Function` suffix wraps the type read so far as its return type, so `int Function()
    // Function()` is a function type whose return type is `int Function()`.
    while (is(K::KwFunction)) {
        auto *g = make<GenericFunctionType>();
        g->m_returnType = type;
        g->m_functionKeyword = advance();
        // Inside the brackets a `?` makes a type nullable, also after `is` and `as`.
        const bool typeInExpression = m_typeInExpression;
        m_typeInExpression = false;
        if (is(K::Lt)) {
            g->m_typeParameters = parseTypeParameters();
        }
        // `true` lets the parameters of the function type go without names, as in `void
        // Function(int)`.
        g->m_parameters = parseFormalParameterList(true);
        m_typeInExpression = typeInExpression;
        g->m_question = takeNullableQuestion();
        type = finish(g);
    }
    return type;
}

TypeAnnotation *Parser::parseTypeInExpression()
{
    // The flag marks a type after `is` or `as`, where a `?` or `<` may belong to the surrounding
    // expression. The previous value comes back afterwards, so nested calls keep it.
    bool save = m_typeInExpression;
    m_typeInExpression = true;
    TypeAnnotation *t = parseType();
    m_typeInExpression = save;
    return t;
}

RecordTypeAnnotation *Parser::parseRecordType()
{
    auto *r = make<RecordTypeAnnotation>();
    r->m_leftParenthesis = advance();
    // Inside the parentheses a `?` makes a field's type nullable, also after `is` and `as`:
    // `x as (int, {String? name})`.
    const bool typeInExpression = m_typeInExpression;
    m_typeInExpression = false;
    std::size_t mark = m_scratch.size();
    // Positional fields stop at `)`, at the end of input or at the `{` of the named fields. A
    // field's name is optional, as in `(int, String s)`.
    while (!is(K::CloseParen) && !is(K::Eof) && !is(K::OpenCurly)) {
        int before = m_pos;
        auto *f = make<RecordTypeAnnotationPositionalField>();
        f->m_metadata = parseMetadata();
        f->m_type = parseType();
        if (isIdent(kind())) {
            f->m_name = advance();
        }
        push(finish(f));
        // Stopping when nothing was consumed keeps a field that cannot be read from looping
        // forever. After a trailing comma, as in `(int,)`, the loop ends at `)` on its next check.
        if (!is(K::Comma) || m_pos == before) {
            break;
        }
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
            // Unlike positional fields, named fields need a name, so a missing one is reported and
            // replaced by a synthetic identifier.
            f->m_name = expectName();
            push(finish(f));
            if (!is(K::Comma) || m_pos == before) {
                break;
            }
            advance();
        }
        named->m_fields = list<RecordTypeAnnotationNamedField>(m2);
        named->m_rightBracket = expect(K::CloseCurly);
        r->m_namedFields = finish(named);
    }
    r->m_rightParenthesis = expect(K::CloseParen);
    m_typeInExpression = typeInExpression;
    // The `?` is read with the flag restored, so `x is (int, int) ? a : b` still leaves the `?` to
    // the conditional operator.
    r->m_question = takeNullableQuestion();
    return finish(r);
}

FormalParameterList *Parser::parseFormalParameterList(bool inFunctionType)
{
    auto *l = make<FormalParameterList>();
    l->m_leftParenthesis = expect(K::OpenParen);
    // Once any token has been read, a missing `(` closes the list at once with a synthetic `)`, so
    // the tokens after it are not taken for parameters.
    if (m_prev && m_tree.isSynthetic(l->m_leftParenthesis)) {
        l->m_rightParenthesis = synthetic(K::CloseParen);
        return finish(l);
    }
    std::size_t mark = m_scratch.size();
    int group = 0; // 0 normal, 1 optional positional, 2 named
    while (!is(K::CloseParen) && !is(K::Eof)) {
        int before = m_pos;
        // Only one `[` or `{` group can open: after `group` leaves 0 it never returns there. The
        // delimiter is consumed and the loop starts again.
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
        // Parameters in a group are wrapped with their optional default, marked named for `{`;
        // either `=` or `:` is accepted before the default. For example `(int a, [int b = 1])`
        // gives one plain parameter and one wrapped optional one.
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
        // The closing `]` or `}` is taken on the next pass of the loop.
        if (group != 0 && (is(K::CloseSquare) || is(K::CloseCurly))) {
            continue;
        }
        // A parameter followed by neither a comma, a group closer nor `)` ends the list with a
        // diagnostic. When nothing was consumed, one token is skipped first.
        if (!is(K::CloseParen)) {
            if (m_pos == before) {
                advance();
            }
            reportExpected(K::CloseParen);
            break;
        }
    }
    // A group that was opened but never closed gets its closer reported here, before the `)`.
    if (group != 0 && !l->m_rightDelimiter) {
        l->m_rightDelimiter = expect(group == 1 ? K::CloseSquare : K::CloseCurly);
    }
    l->m_parameters = list<FormalParameter>(mark);
    l->m_rightParenthesis = expect(K::CloseParen);
    return finish(l);
}

NormalFormalParameter *Parser::parseNormalFormalParameter(bool inFunctionType)
{
    NodeList<Annotation> metadata = parseMetadata();
    const Token *requiredKeyword = nullptr;
    const Token *covariantKeyword = nullptr;
    const Token *keyword = nullptr;
    // `required` is a modifier only when something that can continue a parameter follows it.
    // Otherwise it stays the current token and is read as a name or type.
    if (is(K::KwRequired) &&
        (isIdent(peekKind(1)) || peekKind(1) == K::KwVoid || peekKind(1) == K::KwFinal ||
         peekKind(1) == K::KwVar || peekKind(1) == K::KwCovariant || peekKind(1) == K::KwThis ||
         peekKind(1) == K::KwSuper || peekKind(1) == K::OpenParen || peekKind(1) == K::At)) {
        requiredKeyword = advance();
    }
    if (is(K::At)) {
        // Annotations belong before `required`; ones after it are read and reported but not
        // kept, since the parameter starts at its first token.
        const std::int32_t start = cur().offset;
        NodeList<Annotation> more = parseMetadata();
        if (metadata.empty() && !requiredKeyword) {
            metadata = more;
        } else if (requiredKeyword) {
            // The diagnostic spans from the first late annotation to the end of the last token it
            // read.
            report(u"Annotations must come before 'required'."_s, start,
                   m_prev->offset + m_prev->length - start);
        }
    }
    // `covariant` is a modifier only when a name, `void`, `final`, `var` or `(` follows it.
    if (is(K::KwCovariant) &&
        (isIdent(peekKind(1)) || peekKind(1) == K::KwVoid || peekKind(1) == K::KwFinal ||
         peekKind(1) == K::KwVar || peekKind(1) == K::OpenParen)) {
        covariantKeyword = advance();
    }
    if (is(K::KwFinal) || is(K::KwVar) || is(K::KwConst)) {
        keyword = advance();
    }
    TypeAnnotation *type = nullptr;
    // A type comes first when a name (or this./super.) follows it.
    int j = skipType(m_pos);
    if (j > m_pos && (isIdent(at(j).kind) || at(j).kind == K::KwThis || at(j).kind == K::KwSuper)) {
        // `Function(int) f` vs. function-typed `f(int)`: a name then `(` is the latter.
        if (!(isIdent(kind()) && !is(K::KwFunction) && peekKind(1) == K::OpenParen)) {
            type = parseType();
        }
    }
    // Outside a function type, a single identifier before `,` or a closer is the name, not a type:
    // `(a)` reads `a` as the name. In `void Function(int)` the parameter list is parsed with
    // inFunctionType, so the same `(int)` reads `int` as a type without a name.
    if (!type && j > m_pos &&
        (at(j).kind == K::Comma || at(j).kind == K::CloseParen || at(j).kind == K::CloseSquare ||
         at(j).kind == K::CloseCurly) &&
        (inFunctionType || j > m_pos + 1 || is(K::KwVoid) || is(K::KwFunction)) && !is(K::KwThis)) {
        // A parameter of a function type written without a name: `void Function(int)`.
        type = parseType();
    }
    // `this.x` and `super.x`, optionally function-typed as in `this.f(int a)`; a `?` is read only
    // after such a parameter list.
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
    // When the current token can only begin a type (`void`, `(`, `Function`) and neither a keyword
    // nor a type was read, the type is read here, even though the lookahead found no name after
    // it.
    if (!type && !keyword && !isIdent(kind()) &&
        (is(K::KwVoid) || is(K::OpenParen) || is(K::KwFunction))) {
        type = parseType();
    }
    // A parameter that has a type and stands before `,` or a closer stays unnamed with a null
    // name. Any other missing name is reported and replaced by a synthetic identifier.
    const Token *name = nullptr;
    if (isIdent(kind())) {
        name = advance();
    } else if (!type ||
               !(is(K::Comma) || is(K::CloseParen) || is(K::CloseCurly) || is(K::CloseSquare))) {
        name = expectName();
    }
    // A name followed by `(` or `<` is a function-typed parameter such as `int f(String s)`: the
    // type read before the name becomes its return type.
    if (name && (is(K::OpenParen) || is(K::Lt))) {
        auto *p = make<FunctionTypedFormalParameter>();
        p->m_metadata = metadata;
        p->m_requiredKeyword = requiredKeyword;
        p->m_covariantKeyword = covariantKeyword;
        p->m_keyword = keyword;
        p->m_returnType = type;
        p->m_name = name;
        if (is(K::Lt)) {
            p->m_typeParameters = parseTypeParameters();
        }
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

} // namespace pavlune::dart
