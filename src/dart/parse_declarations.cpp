// Directives and declarations: the compilation unit, imports and exports, classes,
// mixins, extensions, enums, class members, typedefs, top-level functions and variables.

#include "dart/parser_impl.h"

using namespace Qt::StringLiterals;

namespace pavlune::dart {

CompilationUnit *Parser::parseCompilationUnit()
{
    // Builds the unit from an optional script tag and then top-level members until end of input.
    // Directives and declarations arrive interleaved, and one scratch stack can build only one
    // list at a time, so both are first gathered in local vectors and pushed only after the loop.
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
            // A directive lands in the directive list even after declarations have begun, so each
            // list keeps source order only among its own kind.
            if (isa<Directive>(member) && declarations.empty()) {
                directives.push_back(member);
            } else if (isa<Directive>(member)) {
                directives.push_back(member);
            } else {
                declarations.push_back(member);
            }
        }
        // Neither the position nor the override token moved, so the member parsers consumed
        // nothing; without this report and skip the loop would stay on the same token forever. A
        // member that fails after reading annotations has moved the position and is reported where
        // it failed, not here.
        if (m_pos == before && m_override == beforeOverride) {
            report(u"Expected a declaration, but got '"_s % m_tree.lexeme(&cur()) % u"'."_s,
                   cur().offset, cur().length);
            skipToNextTopLevel();
        }
    }
    // Each list collects the nodes pushed since its mark, so the second mark is taken only after
    // the directive list has been built from the stack.
    std::size_t mark = m_scratch.size();
    for (const Node *d : directives) {
        push(d);
    }
    unit->m_directives = list<Directive>(mark);
    mark = m_scratch.size();
    for (const Node *d : declarations) {
        push(d);
    }
    unit->m_declarations = list<CompilationUnitMember>(mark);
    auto *result = finish(unit);
    // The unit spans the whole text, comments included.
    static_cast<Node *>(result)->m_offset = 0;
    static_cast<Node *>(result)->m_end = std::int32_t(m_tree.m_scan.text.size());
    return result;
}

// Recovery after a member that consumed nothing. It first steps over at least one token (a whole
// bracketed group when one opens here), so it always moves. It then stops at the first token that
// begins a line and could start a top-level member, or at end of input.
void Parser::skipToNextTopLevel()
{
    advanceBalanced();
    while (!is(K::Eof)) {
        if (cur().has(Token::NewlineBefore) && startsTopLevel()) {
            return;
        }
        advanceBalanced();
    }
}

bool Parser::startsTopLevel() const
{
    // This is only a guess from the current token and a short lookahead; it is used for recovery,
    // where a wrong guess just ends the skipping early or late.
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
        // An identifier starts a member when typeThenName accepts the tokens from here, as in `int
        // x` or `List<int> f()`, or when it is directly followed by `(`, as in a function declared
        // without a return type: `main() {}`.
        return typeThenName(m_pos) || peekKind(1) == K::OpenParen;
    case K::OpenParen:
        // A record type that a name follows: `(int, int) pair() => ...`.
        return typeThenName(m_pos);
    default:
        return false;
    }
}

// Steps over one token or a whole bracketed group. With no override pending and an opener under
// the cursor, the position jumps to its match, and the final advance then moves past the closer.
// When matching gives no later index, only the opener itself is consumed.
void Parser::advanceBalanced()
{
    if (!m_override && isOpener(kind())) {
        int m = matching(m_pos);
        if (m > m_pos) {
            m_pos = m;
        }
    }
    advance();
}

// The comments attached to token t occupy indexes firstComment to firstComment + commentCount - 1,
// and only the last one decides. A doc block is taken alone. A doc line is extended backwards over
// the doc lines directly before it. Example: firstComment 4, count 3, kinds [block, doc line, doc
// line]: last is 6, first stops at 5, so the doc is comments 5 and 6, count 2. A plain comment in
// last place gives no doc at all.
void Parser::takeDocComment(AnnotatedNode *node, const Token &t)
{
    if (t.commentCount == 0) {
        return;
    }
    const auto &comments = m_tree.m_scan.comments;
    int last = t.firstComment + t.commentCount - 1;
    int first = last;
    const Comment &c = comments[std::size_t(last)];
    if (c.kind == CommentKind::DocBlock) {
        node->m_docFirst = last;
        node->m_docCount = 1;
        return;
    }
    if (c.kind != CommentKind::DocLine) {
        return;
    }
    // The scan never goes below t.firstComment, so doc comments that belong to an earlier token
    // are never taken.
    while (first > t.firstComment &&
           comments[std::size_t(first - 1)].kind == CommentKind::DocLine) {
        --first;
    }
    node->m_docFirst = first;
    node->m_docCount = last - first + 1;
}

// Reads consecutive `@` annotations; returns an empty list when the current token is not `@`.
NodeList<Annotation> Parser::parseMetadata()
{
    std::size_t mark = m_scratch.size();
    while (is(K::At)) {
        push(parseAnnotation());
    }
    return list<Annotation>(mark);
}

// Reads `@name` or `@prefix.name`, then optional type arguments, an optional `.constructor` and
// optional arguments, in that order.
Annotation *Parser::parseAnnotation()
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
    // Type arguments are read only when skipTypeArguments finds a complete list from here, so a
    // `<` that does not open one is left to the declaration that follows.
    if (is(K::Lt) && skipTypeArguments(m_pos) > 0) {
        a->m_typeArguments = parseTypeArguments();
    }
    // A period still pending here follows type arguments or a prefixed name: `@C<int>.named()` or
    // `@p.C.named()`.
    if (is(K::Period) && isIdent(peekKind(1))) {
        a->m_period = advance();
        a->m_constructorName = parseSimpleIdentifier();
    }
    // The arguments follow the name with nothing between: after a space or a comment,
    // parentheses that a name follows and that open like a type are the record type of the
    // declaration (`@override (int, int) get pair`). Other parenthesized text after a space is
    // still read as the arguments.
    if (is(K::OpenParen)) {
        const TokenKind inside = peekKind(1);
        // A gap between the previous token's end and the `(` means a space or a comment sits
        // between them. Example: `@foo (1)` has a gap, but its first inner token is a number,
        // which is not in the list, so `(1)` is still read as the arguments. `@foo(int x)` has no
        // gap and is always read as arguments.
        const bool recordType =
            m_prev && cur().offset != m_prev->end() && typeThenName(m_pos) &&
            (isIdent(inside) || inside == K::OpenParen || inside == K::OpenCurly ||
             inside == K::CloseParen || inside == K::At || inside == K::KwVoid);
        if (!recordType) {
            a->m_arguments = parseArgumentList();
        }
    }
    return finish(a);
}

const Node *Parser::parseTopLevel()
{
    // The first token is captured before the annotations are read, because the doc comment is
    // attached to whatever token opens the member, the `@` included.
    const Token &first = cur();
    NodeList<Annotation> metadata = parseMetadata();
    AnnotatedNode *node = parseTopLevelAfterMetadata();
    if (!node) {
        // Annotations with nothing after them are reported and dropped. Their tokens were
        // consumed, so the caller's progress check sees movement and does not report a second
        // time.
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

AnnotatedNode *Parser::parseTopLevelAfterMetadata()
{
    // Dispatch on the leading keyword and a short lookahead. The cases that break, such as
    // `import(`, `library =` or `part.`, fall through to the general parsers below, where the word
    // can still serve as a name. `enum` always starts an enum.
    switch (kind()) {
    case K::KwImport:
        if (peekKind(1) == K::String) {
            return parseImport();
        }
        break;
    case K::KwExport:
        if (peekKind(1) == K::String) {
            return parseExport();
        }
        break;
    case K::KwLibrary:
        if (peekKind(1) != K::OpenParen && peekKind(1) != K::Eq) {
            return parseLibrary();
        }
        break;
    case K::KwPart:
        if (peekKind(1) == K::String) {
            return parsePart();
        }
        if (peekKind(1) == K::KwOf) {
            return parsePartOf();
        }
        break;
    case K::KwTypedef:
        // `typedef` starts an alias only when a name, `void` or `(` follows; otherwise the word is
        // left for the general parsers.
        if (isIdent(peekKind(1)) || peekKind(1) == K::KwVoid || peekKind(1) == K::OpenParen) {
            return parseTypedef();
        }
        break;
    case K::KwEnum:
        return parseEnum();
    case K::KwExtension:
        // `extension type Name` or `extension type const Name` declares an extension type. Any
        // other token after `type` leaves the text for the ordinary extension parser.
        if (peekKind(1) == K::KwType && (isIdent(peekKind(2)) || peekKind(2) == K::KwConst)) {
            return parseExtensionType();
        }
        // `extension(` and `extension.` use the word as a name, so no extension declaration is
        // started.
        if (peekKind(1) != K::OpenParen && peekKind(1) != K::Period) {
            return parseExtension();
        }
        break;
    default:
        break;
    }
    if (AnnotatedNode *c = tryParseClassLike()) {
        return c;
    }
    return parseTopLevelFunctionOrVariable();
}

// A missing string is reported and replaced by a synthetic string token, so the directive still
// gets a uri node and parsing continues at the same token.
StringLiteral *Parser::parseUri()
{
    if (is(K::String)) {
        return parseStringLiteral();
    }
    report(u"Expected a string literal."_s, cur().offset, cur().length);
    auto *s = make<SimpleStringLiteral>();
    s->m_literal = synthetic(K::String);
    return finish(s);
}

// Reads any number of `if (a.b.c) 'uri'` or `if (a.b == 'v') 'uri'` clauses. The inner mark m2 for
// the dotted name is turned into a list before the configuration itself is pushed, which keeps the
// scratch stack properly nested under the outer mark.
void Parser::parseConfigurations(NodeList<Configuration> &out)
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

// Each `show` or `hide` keyword gathers the comma-separated names after it into its own
// combinator. As with configurations, the name list is taken from the stack before the combinator
// is pushed; otherwise the outer list would also pick up the bare identifiers.
void Parser::parseCombinators(NodeList<Combinator> &out)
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

// Clauses are read in a fixed order: uri, configurations, `deferred`, `as` prefix, combinators,
// `;`. A clause that appears out of that order is not recognized here and is left for `expect` to
// report at the semicolon.
ImportDirective *Parser::parseImport()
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

ExportDirective *Parser::parseExport()
{
    auto *d = make<ExportDirective>();
    d->m_exportKeyword = advance();
    d->m_uri = parseUri();
    parseConfigurations(d->m_configurations);
    parseCombinators(d->m_combinators);
    d->m_semicolon = expect(K::Semicolon);
    return finish(d);
}

// A dotted name such as `a.b.c`; every component after a period is read with
// parseSimpleIdentifier.
LibraryIdentifier *Parser::parseLibraryIdentifier()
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

LibraryDirective *Parser::parseLibrary()
{
    // `library;` without a name is accepted; the name is read only when an identifier follows the
    // keyword.
    auto *d = make<LibraryDirective>();
    d->m_libraryKeyword = advance();
    if (isIdent(kind())) {
        d->m_name = parseLibraryIdentifier();
    }
    d->m_semicolon = expect(K::Semicolon);
    return finish(d);
}

PartDirective *Parser::parsePart()
{
    auto *d = make<PartDirective>();
    d->m_partKeyword = advance();
    d->m_uri = parseUri();
    parseConfigurations(d->m_configurations);
    d->m_semicolon = expect(K::Semicolon);
    return finish(d);
}

PartOfDirective *Parser::parsePartOf()
{
    auto *d = make<PartOfDirective>();
    // Both keywords are consumed unconditionally, since the dispatch already saw `part` followed
    // by `of`. The target is either a uri string or a dotted library name.
    d->m_partKeyword = advance();
    d->m_ofKeyword = advance();
    if (is(K::String)) {
        d->m_uri = parseStringLiteral();
    } else {
        d->m_libraryName = parseLibraryIdentifier();
    }
    d->m_semicolon = expect(K::Semicolon);
    return finish(d);
}

AnnotatedNode *Parser::tryParseClassLike()
{
    // A pure lookahead that consumes nothing. It scans over class modifiers and stops after a
    // `mixin` that is not followed by `class`. Example: `base mixin M` leaves i on `M`, whose
    // previous token is `mixin`, so a mixin is parsed. `abstract mixin class C` scans on to
    // `class` and parses a class. Anything else returns null with the position unchanged.
    int i = m_pos;
    bool sawMixin = false;
    while (true) {
        TokenKind k = at(i).kind;
        if (k == K::KwAbstract || k == K::KwSealed || k == K::KwBase || k == K::KwInterface ||
            k == K::KwFinal || k == K::KwMixin) {
            if (k == K::KwMixin) {
                sawMixin = true;
            }
            ++i;
            if (k == K::KwMixin && at(i).kind != K::KwClass) {
                break;
            }
            continue;
        }
        break;
    }
    TokenKind k = at(i).kind;
    // `class const Name` counts too, for a class with a const primary constructor.
    if (k == K::KwClass &&
        (isIdent(at(i + 1).kind) || (at(i + 1).kind == K::KwConst && isIdent(at(i + 2).kind)))) {
        return parseClass();
    }
    if (sawMixin && at(i - 1).kind == K::KwMixin && isIdent(k)) {
        return parseMixin();
    }
    return nullptr;
}

// Modifiers come in a fixed order: abstract, then one of sealed/base/interface/final, then
// mixin. One out of order (or a second of the same group) is reported and skipped, so every
// token the declaration keeps lies inside it.
Parser::ClassModifiers Parser::parseClassModifiers()
{
    ClassModifiers m;
    // Ranks: 0 for abstract, 1 for sealed, base, interface and final, 2 for mixin. A modifier is
    // kept only when its rank is above the last kept one.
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
            // A `mixin` not followed by `class` is left unconsumed, and the modifiers read so far
            // are returned.
            if (peekKind(1) != K::KwClass) {
                return m;
            }
            slot = &m.mixinKeyword;
            rank = 2;
            break;
        default:
            return m;
        }
        const Token *t = advance();
        // Example: `final abstract class`. `final` has rank 1 and is kept. `abstract` has rank 0,
        // which is not above 1, so it gets the "should be before" report; its token is consumed
        // but not stored. `base final` gives the "both" report and `base base` the "already
        // specified" one. Each message names the last kept modifier.
        if (rank > lastRank) {
            *slot = t;
            lastRank = rank;
            lastToken = t;
            continue;
        }
        const QString word = m_tree.lexeme(t).toString();
        const QString before = m_tree.lexeme(lastToken).toString();
        if (rank == lastRank && word == before) {
            report(u"The modifier '"_s % word % u"' was already specified."_s, t->offset,
                   t->length);
        } else if (rank == lastRank) {
            report(u"Members can't be declared to be both '"_s % before % u"' and '"_s % word %
                       u"'."_s,
                   t->offset, t->length);
        } else {
            report(u"The modifier '"_s % word % u"' should be before the modifier '"_s % before %
                       u"'."_s,
                   t->offset, t->length);
        }
    }
}

AnnotatedNode *Parser::parseClass()
{
    ClassModifiers mods = parseClassModifiers();
    const Token *classKeyword = expect(K::KwClass);
    // `const` is taken only when a name follows it, so a class literally named `const` is not
    // swallowed.
    const Token *constKeyword = is(K::KwConst) && isIdent(peekKind(1)) ? advance() : nullptr;
    const Token *name = expectName();
    TypeParameterList *typeParameters = is(K::Lt) ? parseTypeParameters() : nullptr;
    // `class C = S with M;` is a class type alias, but never after `class const`, which announces
    // a primary constructor. The alias keeps the `class` token in its typedef slot.
    if (is(K::Eq) && !constKeyword) {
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
        if (is(K::KwWith)) {
            a->m_withClause = parseWithClause();
        }
        if (is(K::KwImplements)) {
            a->m_implementsClause = parseImplementsClause();
        }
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
    c->m_constKeyword = constKeyword;
    c->m_name = name;
    c->m_typeParameters = typeParameters;
    c->m_primaryConstructor = parsePrimaryConstructor();
    // `class const C` needs a primary constructor; without one, a missing `(` is reported, and the
    // class still parses on.
    if (constKeyword && !c->m_primaryConstructor) {
        reportExpected(K::OpenParen);
    }
    if (is(K::KwExtends)) {
        auto *e = make<ExtendsClause>();
        e->m_extendsKeyword = advance();
        e->m_superclass = parseNamedType();
        c->m_extendsClause = finish(e);
    }
    if (is(K::KwWith)) {
        c->m_withClause = parseWithClause();
    }
    if (is(K::KwImplements)) {
        c->m_implementsClause = parseImplementsClause();
    }
    // A native clause is `native "Name"` or a bare `native` before the body. `native;` is
    // excluded, which leaves that identifier to the body check.
    if (atNative() && peekKind(1) != K::Semicolon) {
        auto *n = make<NativeClause>();
        n->m_nativeKeyword = advance();
        if (is(K::String)) {
            n->m_name = parseStringLiteral();
        }
        c->m_nativeClause = finish(n);
    }
    parseClassBody(c->m_leftBracket, c->m_members, c->m_rightBracket, c->m_emptyBody,
                   lexemeOf(name));
    return finish(c);
}

PrimaryConstructor *Parser::parsePrimaryConstructor()
{
    // A primary constructor starts at `(` or at `.name` / `.new` right after the type parameters;
    // anything else means the class has none.
    if (!is(K::OpenParen) && !(is(K::Period) && isIdentOrNew(peekKind(1)))) {
        return nullptr;
    }
    auto *p = make<PrimaryConstructor>();
    if (is(K::Period)) {
        p->m_period = advance();
        p->m_name = is(K::KwNew) ? advance() : expectName();
    }
    p->m_parameters = parseFormalParameterList();
    return finish(p);
}

bool Parser::atNative() const
{
    // `native` is an ordinary identifier, so it counts only when followed by a string, `;` or `{`.
    if (!is(K::Identifier) || m_tree.lexeme(&cur()) != u"native") {
        return false;
    }
    const TokenKind next = peekKind(1);
    return next == K::String || next == K::Semicolon || next == K::OpenCurly;
}

WithClause *Parser::parseWithClause()
{
    // Comma-separated named types after `with`; the implements clause below is read the same way.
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

ImplementsClause *Parser::parseImplementsClause()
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

MixinDeclaration *Parser::parseMixin()
{
    // Reached only through tryParseClassLike. Only `base` is accepted as a modifier here before
    // `mixin`, which is expected.
    auto *m = make<MixinDeclaration>();
    m->m_baseKeyword = optional(K::KwBase);
    m->m_mixinKeyword = expect(K::KwMixin);
    m->m_name = expectName();
    if (is(K::Lt)) {
        m->m_typeParameters = parseTypeParameters();
    }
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
    if (is(K::KwImplements)) {
        m->m_implementsClause = parseImplementsClause();
    }
    parseClassBody(m->m_leftBracket, m->m_members, m->m_rightBracket, m->m_emptyBody,
                   lexemeOf(m->m_name));
    return finish(m);
}

ExtensionDeclaration *Parser::parseExtension()
{
    auto *e = make<ExtensionDeclaration>();
    e->m_extensionKeyword = advance();
    // The name is optional: in `extension on String {}` the `on` must not be taken as the name.
    if (isIdent(kind()) && !is(K::KwOn)) {
        e->m_name = advance();
    }
    if (is(K::Lt)) {
        e->m_typeParameters = parseTypeParameters();
    }
    auto *on = make<ExtensionOnClause>();
    on->m_onKeyword = expect(K::KwOn);
    on->m_extendedType = parseType();
    e->m_onClause = finish(on);
    parseClassBody(e->m_leftBracket, e->m_members, e->m_rightBracket, e->m_emptyBody,
                   QStringView());
    return finish(e);
}

ExtensionTypeDeclaration *Parser::parseExtensionType()
{
    auto *e = make<ExtensionTypeDeclaration>();
    // The `extension` and `type` tokens are taken without checks, since the dispatch already
    // matched them. The representation is `(Type name)` with an optional `.constructorName` before
    // it, and an optional trailing comma.
    e->m_extensionKeyword = advance();
    e->m_typeKeyword = advance();
    e->m_constKeyword = optional(K::KwConst);
    e->m_name = expectName();
    if (is(K::Lt)) {
        e->m_typeParameters = parseTypeParameters();
    }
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
    // A trailing comma after the field name is accepted and not kept in the node.
    if (is(K::Comma)) {
        advance();
    }
    r->m_rightParenthesis = expect(K::CloseParen);
    e->m_representation = finish(r);
    if (is(K::KwImplements)) {
        e->m_implementsClause = parseImplementsClause();
    }
    parseClassBody(e->m_leftBracket, e->m_members, e->m_rightBracket, e->m_emptyBody,
                   lexemeOf(e->m_name));
    return finish(e);
}

EnumDeclaration *Parser::parseEnum()
{
    auto *e = make<EnumDeclaration>();
    e->m_enumKeyword = advance();
    // `const` is taken only when a name follows, as with classes, and it then requires a primary
    // constructor.
    if (is(K::KwConst) && isIdent(peekKind(1))) {
        e->m_constKeyword = advance();
    }
    e->m_name = expectName();
    if (is(K::Lt)) {
        e->m_typeParameters = parseTypeParameters();
    }
    e->m_primaryConstructor = parsePrimaryConstructor();
    if (e->m_constKeyword && !e->m_primaryConstructor) {
        reportExpected(K::OpenParen);
    }
    if (is(K::KwWith)) {
        e->m_withClause = parseWithClause();
    }
    if (is(K::KwImplements)) {
        e->m_implementsClause = parseImplementsClause();
    }
    // `enum E;` has no body and no constants.
    if (is(K::Semicolon)) {
        e->m_emptyBody = advance();
        return finish(e);
    }
    e->m_leftBracket = expect(K::OpenCurly);
    std::size_t mark = m_scratch.size();
    // Constants run until `;` (members follow), `}` or end of input. A trailing comma ends the
    // list too, since the loop test then sees `}`.
    while (!is(K::Eof) && !is(K::CloseCurly) && !is(K::Semicolon)) {
        int before = m_pos;
        const Token &first = cur();
        auto *c = make<EnumConstantDeclaration>();
        c->m_metadata = parseMetadata();
        c->m_name = expectName();
        if (is(K::Lt) || is(K::Period) || is(K::OpenParen)) {
            auto *args = make<EnumConstantArguments>();
            if (is(K::Lt)) {
                args->m_typeArguments = parseTypeArguments();
            }
            if (is(K::Period)) {
                auto *sel = make<ConstructorSelector>();
                sel->m_period = advance();
                sel->m_name = is(K::KwNew) ? identifierFrom(advance()) : parseSimpleIdentifier();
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
        // A constant that consumed nothing, with no annotation and no name, forces one token
        // forward so the loop cannot stall.
        if (m_pos == before) {
            advance();
        }
        // After a constant without a comma, only `;` or `}` may follow. Anything else is reported,
        // and the constant list ends there, leaving the closing `expect` to deal with the rest.
        if (!is(K::Semicolon) && !is(K::CloseCurly)) {
            reportExpected(K::CloseCurly);
            break;
        }
    }
    e->m_constants = list<EnumConstantDeclaration>(mark);
    // A semicolon after the constants opens the member section, and members are read with the
    // enum's name as the class name, so its constructors are recognized.
    if (is(K::Semicolon)) {
        e->m_semicolon = advance();
        e->m_members = parseClassMembers(lexemeOf(e->m_name));
    }
    e->m_rightBracket = expect(K::CloseCurly);
    return finish(e);
}

void Parser::parseClassBody(const Token *&left, NodeList<ClassMember> &members, const Token *&right,
                            const Token *&emptyBody, QStringView className)
{
    // Three outcomes: `;` gives an empty body, a missing `{` is reported with a synthetic `}` and
    // no members, otherwise the members are read up to the closing brace.
    if (is(K::Semicolon)) {
        emptyBody = advance();
        return;
    }
    if (!is(K::OpenCurly)) {
        // A missing body: keep the declaration without members.
        left = expect(K::OpenCurly);
        right = synthetic(K::CloseCurly);
        return;
    }
    left = advance();
    members = parseClassMembers(className);
    right = expect(K::CloseCurly);
}

bool Parser::startsUnitOnlyDeclaration() const
{
    // These never start a class member. Stopping member parsing at them keeps an unclosed class
    // body from swallowing the top-level declarations after it.
    return is(K::KwClass) || is(K::KwEnum) ||
           ((is(K::KwImport) || is(K::KwExport)) && peekKind(1) == K::String);
}

NodeList<ClassMember> Parser::parseClassMembers(QStringView className)
{
    std::size_t mark = m_scratch.size();
    while (!is(K::Eof) && !is(K::CloseCurly) && !startsUnitOnlyDeclaration()) {
        int before = m_pos;
        const Token *beforeOverride = m_override;
        // Stray semicolons between members are consumed without making a node.
        if (is(K::Semicolon)) {
            advance();
            continue;
        }
        ClassMember *member = parseClassMember(className);
        if (member) {
            push(member);
        }
        // Same progress rule as at the top level: nothing consumed means report and skip.
        if (m_pos == before && m_override == beforeOverride) {
            report(u"Expected a class member."_s, cur().offset, cur().length);
            skipToNextMember();
        }
    }
    return list<ClassMember>(mark);
}

void Parser::skipToNextMember()
{
    // Stops after a `;`, which ends the broken member, or before a token that startsMember
    // accepts, or at `}`, end of input or a unit-only declaration. Unlike top-level recovery, no
    // line break is required, except for `(`.
    advanceBalanced();
    while (!is(K::Eof) && !is(K::CloseCurly) && !startsUnitOnlyDeclaration()) {
        if (is(K::Semicolon)) {
            advance();
            return;
        }
        if (startsMember()) {
            return;
        }
        advanceBalanced();
    }
}

bool Parser::startsMember() const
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
        return typeThenName(m_pos) || peekKind(1) == K::OpenParen || peekKind(1) == K::Period;
    case K::KwNew:
        // `new(...)`, `new name(...)`: a constructor.
        return peekKind(1) == K::OpenParen || isIdent(peekKind(1));
    case K::KwThis:
        // `this : ...` or `this {`: the body of the primary constructor.
        return peekKind(1) == K::Colon || peekKind(1) == K::OpenCurly;
    case K::OpenParen:
        // A record type that a name follows, on a line of its own.
        return cur().has(Token::NewlineBefore) && typeThenName(m_pos);
    default:
        return false;
    }
}

ClassMember *Parser::parseClassMember(QStringView className)
{
    const Token &first = cur();
    NodeList<Annotation> metadata = parseMetadata();
    ClassMember *member = parseClassMemberAfterMetadata(className);
    if (!member) {
        return nullptr;
    }
    member->m_metadata = metadata;
    takeDocComment(member, first);
    return finish(member);
}

ClassMember *Parser::parseClassMemberAfterMetadata(QStringView className)
{
    const Token *externalKeyword = nullptr;
    const Token *staticKeyword = nullptr;
    const Token *abstractKeyword = nullptr;
    const Token *covariantKeyword = nullptr;
    // Modifiers, each only when something follows that makes it one, and only in the
    // grammar's order (`abstract`, `external`, `static`, `covariant`; `abstract` and `static`
    // exclude each other): the nodes keep their modifiers in that order, so a modifier out of
    // order is left to the member's own reading.
    int lastModifier = -1;
    // Ranks: abstract 0, external 1, static 2, covariant 3. A modifier is accepted only when its
    // rank is above the last accepted one; abstract is refused after static and static after
    // abstract. Example: `static abstract x` accepts `static`, refuses `abstract` (rank 0 is not
    // above 2) and stops, so `abstract` is left where it stands.
    auto inOrder = [&](int rank) {
        if (rank <= lastModifier || (rank == 0 && staticKeyword) ||
            (rank == 2 && abstractKeyword)) {
            return false;
        }
        lastModifier = rank;
        return true;
    };
    while (true) {
        TokenKind next = peekKind(1);
        // A keyword followed by `(`, `=`, `;`, `.`, `,` or `<` is being used as a name: `static(`,
        // `abstract = 1`, `covariant;`.
        bool followed = next != K::OpenParen && next != K::Eq && next != K::Semicolon &&
                        next != K::Period && next != K::Comma && next != K::Lt;
        if (next == K::OpenParen) {
            // A record type after the modifier: `static (int, int) f()`.
            int close = matching(m_pos + 1);
            // A non-positive result from matching counts as unmatched, and the keyword is then not
            // a modifier. After the closer, a name or `?` marks a record type.
            followed =
                close > 0 && (isIdent(at(close + 1).kind) || at(close + 1).kind == K::Question);
        }
        if (is(K::KwExternal) && followed && inOrder(1)) {
            externalKeyword = advance();
        } else if (is(K::KwStatic) && followed && inOrder(2)) {
            staticKeyword = advance();
        } else if (is(K::KwAbstract) && followed && inOrder(0)) {
            abstractKeyword = advance();
        } else if (is(K::KwCovariant) && followed && inOrder(3)) {
            covariantKeyword = advance();
        } else {
            break;
        }
    }
    // Constructors.
    if (is(K::KwThis) && !externalKeyword && !staticKeyword && !abstractKeyword &&
        !covariantKeyword &&
        (peekKind(1) == K::Colon || peekKind(1) == K::OpenCurly || peekKind(1) == K::Semicolon)) {
        // `this:`, `this {` and `this;` with no modifiers before them are the body of the primary
        // constructor.
        return parsePrimaryConstructorBody();
    }
    if (is(K::KwFactory) && (isIdent(peekKind(1)) || peekKind(1) == K::OpenParen)) {
        // `factory name(` or `factory(`; the factory token is consumed inside the call, after
        // `externalKeyword` was already read.
        return parseConstructor(externalKeyword, nullptr, advance(), nullptr, className);
    }
    if (is(K::KwConst) && (peekKind(1) == K::KwFactory)) {
        // Two separate statements make `const` certain to be consumed before `factory`; both
        // advances inside one call would run in an unspecified order.
        const Token *c = advance();
        return parseConstructor(externalKeyword, c, advance(), nullptr, className);
    }
    if (is(K::KwNew) && (peekKind(1) == K::OpenParen || isIdent(peekKind(1)))) {
        // New-style constructors: `new(...)` or `new name(...)`. No class name is passed, since a
        // `new` keyword always makes the constructor name itself.
        return parseConstructor(externalKeyword, nullptr, nullptr, advance());
    }
    if (is(K::KwConst) && peekKind(1) == K::KwNew) {
        const Token *c = advance();
        return parseConstructor(externalKeyword, c, nullptr, advance());
    }
    if (is(K::KwConst) && isConstructorName(m_pos + 1, className)) {
        const Token *c = advance();
        return parseConstructor(externalKeyword, c, nullptr);
    }
    // A plain constructor: the class name followed by `(`, or by `.name(`. Extensions pass an
    // empty class name, so in them this branch never fires.
    if (isIdent(kind()) && !className.isEmpty() && m_tree.lexeme(&cur()) == className &&
        (peekKind(1) == K::OpenParen ||
         (peekKind(1) == K::Period && isIdent(peekKind(2)) && peekKind(3) == K::OpenParen))) {
        return parseConstructor(externalKeyword, nullptr, nullptr);
    }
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
    // A leading type is read only when startsMethodWithType sees a name after it; the return type
    // or field type then sits in `type`.
    if (startsMethodWithType()) {
        type = parseType();
    }
    if (startsOperatorName()) {
        // The method node has a single modifier slot: `static` when present, else `abstract`.
        return parseMethod(externalKeyword, staticKeyword ? staticKeyword : abstractKeyword, type);
    }
    if ((is(K::KwGet) || is(K::KwSet)) && isIdent(peekKind(1))) {
        return parseMethod(externalKeyword, staticKeyword ? staticKeyword : abstractKeyword, type);
    }
    // No name after the type: the lone type becomes a field with no variables. With no type, null
    // is returned and the caller's progress check handles the token.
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
    // A name followed by `(` or `<` is a method; any other name is a field, typed or not.
    if (peekKind(1) == K::OpenParen || peekKind(1) == K::Lt) {
        return parseMethod(externalKeyword, staticKeyword ? staticKeyword : abstractKeyword, type);
    }
    auto *f = make<FieldDeclaration>();
    f->m_abstractKeyword = abstractKeyword;
    f->m_externalKeyword = externalKeyword;
    f->m_staticKeyword = staticKeyword;
    f->m_covariantKeyword = covariantKeyword;
    f->m_fields = parseVariableDeclarationList({}, type);
    f->m_semicolon = expect(K::Semicolon);
    return finish(f);
}

bool Parser::isConstructorName(int i, QStringView className) const
{
    // True for `C(` or `C.name(` where `C` equals the enclosing class's name; an empty class name
    // never matches.
    if (!isIdent(at(i).kind) || className.isEmpty() || m_tree.lexeme(&at(i)) != className) {
        return false;
    }
    return at(i + 1).kind == K::OpenParen ||
           (at(i + 1).kind == K::Period && isIdent(at(i + 2).kind) &&
            at(i + 3).kind == K::OpenParen);
}

bool Parser::startsOperatorName() const
{
    // `operator` is also a plain name: `get operator;`, a field `Kind operator = k;`.
    if (!is(K::KwOperator) || isIdent(peekKind(1))) {
        return false;
    }
    // Example: `operator ==(` names an operator, while `operator(`, `operator;` and `operator =>`
    // use `operator` as a plain method or field name.
    switch (peekKind(1)) {
    case K::OpenParen:
    case K::Semicolon:
    case K::Eq:
    case K::Comma:
    case K::FunctionArrow:
    case K::OpenCurly:
        return false;
    default:
        return true;
    }
}

bool Parser::startsMethodWithType() const
{
    // `get x`, `set x` or `operator x` followed by anything but `;`, `=` or `,` is a getter,
    // setter or method without a return type, so no type is read. Example: `get x;` has `;` third,
    // so skipType reads `get` as a type, `x` is a name after it, and the result is a field `x` of
    // type `get`.
    if ((is(K::KwGet) || is(K::KwSet) || is(K::KwOperator)) && isIdent(peekKind(1)) &&
        peekKind(2) != K::Semicolon && peekKind(2) != K::Eq && peekKind(2) != K::Comma) {
        return false;
    }
    int j = skipType(m_pos);
    // skipType not moving past the start means no type begins here.
    if (j <= m_pos) {
        return false;
    }
    TokenKind k = at(j).kind;
    return isIdent(k);
}

MethodDeclaration *Parser::parseMethod(const Token *externalKeyword, const Token *modifier,
                                       TypeAnnotation *returnType)
{
    auto *m = make<MethodDeclaration>();
    m->m_externalKeyword = externalKeyword;
    m->m_modifierKeyword = modifier;
    m->m_returnType = returnType;
    // The property keyword is taken only when a name follows, so a method named `get` stays a
    // name.
    if ((is(K::KwGet) || is(K::KwSet)) && isIdent(peekKind(1))) {
        m->m_propertyKeyword = advance();
    }
    if (startsOperatorName()) {
        m->m_operatorKeyword = advance();
        // `[]`, `[]=`, `==`, `-`, `~`, ... : the operator token is the name.
        if (is(K::OpenSquare) && peekKind(1) == K::CloseSquare) {
            // Some scanners leave `[]` in two tokens; keep the first as the name.
            m->m_name = advance();
            // The closing `]` and an optional `=` are consumed but not kept as tokens of the node.
            advance();
            if (is(K::Eq)) {
                advance();
            }
        } else if (is(K::Eof)) {
            // At end of input, expectName reports the missing name instead of taking the end token
            // as the name.
            m->m_name = expectName();
        } else {
            m->m_name = advance();
        }
    } else {
        m->m_name = expectName();
    }
    if (is(K::Lt)) {
        m->m_typeParameters = parseTypeParameters();
    }
    // A getter has no parameter list unless `(` follows it; setters, methods and operators always
    // read one.
    if (!m->m_propertyKeyword || !m->m_propertyKeyword->is(K::KwGet) || is(K::OpenParen)) {
        m->m_parameters = parseFormalParameterList();
    }
    m->m_body = parseFunctionBody(false, true);
    return finish(m);
}

ConstructorDeclaration *Parser::parseConstructor(const Token *externalKeyword,
                                                 const Token *constKeyword,
                                                 const Token *factoryKeyword,
                                                 const Token *newKeyword, QStringView className)
{
    auto *c = make<ConstructorDeclaration>();
    c->m_externalKeyword = externalKeyword;
    c->m_constKeyword = constKeyword;
    c->m_factoryKeyword = factoryKeyword;
    c->m_newKeyword = newKeyword;
    // `factory named()` names the constructor alone; `factory C()` and `factory C.named()`
    // start with the class's name (any name that a period follows is taken for it).
    const bool ownNameOnly =
        newKeyword ||
        (factoryKeyword &&
         (is(K::OpenParen) || (isIdent(kind()) && peekKind(1) == K::OpenParen &&
                               !className.isEmpty() && m_tree.lexeme(&cur()) != className)));
    if (ownNameOnly) {
        if (isIdent(kind())) {
            c->m_name = advance();
        }
    } else {
        c->m_returnType = parseSimpleIdentifier();
        if (is(K::Period)) {
            c->m_period = advance();
            c->m_name = expectName();
        }
    }
    c->m_parameters = parseFormalParameterList();
    // After the parameters, either `:` with initializers or `=` with a redirect target, never
    // both.
    if (is(K::Colon)) {
        c->m_separator = advance();
        c->m_initializers = parseConstructorInitializers();
    } else if (is(K::Eq)) {
        c->m_separator = advance();
        c->m_redirectedConstructor = parseConstructorNameForRedirect();
    }
    c->m_body = parseFunctionBody(false, true);
    return finish(c);
}

NodeList<ConstructorInitializer> Parser::parseConstructorInitializers()
{
    std::size_t mark = m_scratch.size();
    do {
        int before = m_pos;
        push(parseConstructorInitializer());
        // An initializer that consumed nothing ends the list, so a bad initializer cannot loop.
        // The comma is consumed as part of the loop test.
        if (m_pos == before) {
            break;
        }
    } while (is(K::Comma) && advance());
    return list<ConstructorInitializer>(mark);
}

PrimaryConstructorBody *Parser::parsePrimaryConstructorBody()
{
    auto *b = make<PrimaryConstructorBody>();
    b->m_thisKeyword = advance();
    if (is(K::Colon)) {
        b->m_separator = advance();
        b->m_initializers = parseConstructorInitializers();
    }
    b->m_body = parseFunctionBody(false, true);
    return finish(b);
}

ConstructorName *Parser::parseConstructorNameForRedirect()
{
    auto *cn = make<ConstructorName>();
    cn->m_type = parseNamedType();
    if (is(K::Period)) {
        cn->m_period = advance();
        cn->m_name = parseSimpleIdentifier();
    }
    return finish(cn);
}

ConstructorInitializer *Parser::parseConstructorInitializer()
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
    // `this(` or `this.name(` redirects; `peekKind(3)` tells `this.named(...)` apart from a field
    // initializer such as `this.x = ...`.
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
        // The message is optional, and a trailing comma after it is consumed and not kept.
        if (is(K::Comma)) {
            a->m_comma = advance();
            if (!is(K::CloseParen)) {
                a->m_message = parseExpression();
            }
            if (is(K::Comma)) {
                advance();
            }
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
    // The value is first read without a cascade; a following `..` or `?..` is then attached to it
    // as a cascade.
    f->m_expression = parseExpressionNoCascade(true);
    if (is(K::PeriodPeriod) || is(K::QuestionPeriodPeriod)) {
        f->m_expression = parseCascade(const_cast<Expression *>(f->m_expression));
    }
    return finish(f);
}

AnnotatedNode *Parser::parseTypedef()
{
    const Token *typedefKeyword = advance();
    // New form: `typedef Name<T> = type;`
    int i = m_pos;
    // The new form is `typedef Name = type;` or `typedef Name<T> = type;`; that is decided by
    // lookahead before any node is made.
    if (isIdent(at(i).kind)) {
        int j = i + 1;
        bool splitEquals = false;
        if (at(j).kind == K::Lt) {
            int m = skipTypeArguments(j);
            // A negative result means no complete type argument list; the `>=` case is then tried
            // through typeParametersEndingInGtEq.
            if (m < 0) {
                // `typedef F<T>=...`: the scanner reads `>=` as one token.
                m = typeParametersEndingInGtEq(j);
                splitEquals = m > 0;
            }
            // When neither check succeeds, j stays on the `<`, which is not `=`, so the old
            // function form below is used.
            j = m < 0 ? j : m;
        }
        if (splitEquals || at(j).kind == K::Eq) {
            auto *g = make<GenericTypeAlias>();
            g->m_typedefKeyword = typedefKeyword;
            g->m_name = advance();
            if (is(K::Lt)) {
                g->m_typeParameters = parseTypeParameters();
            }
            g->m_equals = advance();
            g->m_type = parseType();
            g->m_semicolon = expect(K::Semicolon);
            return finish(g);
        }
    }
    auto *f = make<FunctionTypeAlias>();
    f->m_typedefKeyword = typedefKeyword;
    // Old form: `typedef void F(int x);` or `typedef F(int x);`, where the return type is read
    // only when a name follows it.
    if (typeThenName(m_pos)) {
        f->m_returnType = parseType();
    }
    f->m_name = expectName();
    if (is(K::Lt)) {
        f->m_typeParameters = parseTypeParameters();
    }
    f->m_parameters = parseFormalParameterList();
    f->m_semicolon = expect(K::Semicolon);
    return finish(f);
}

AnnotatedNode *Parser::parseTopLevelFunctionOrVariable()
{
    const Token *externalKeyword = nullptr;
    // `external(...)` declares a function named `external`, unless the parentheses are a
    // record type that a name follows: `external (int, int) f();`.
    if (is(K::KwExternal) && peekKind(1) != K::Eq &&
        (peekKind(1) != K::OpenParen || typeThenName(m_pos + 1))) {
        // `external` counts as a modifier unless followed by `=`, or by `(` that is not a record
        // type with a name after it.
        externalKeyword = advance();
    }
    // Variables with a keyword; the list parser reads the keyword and any type.
    if (is(K::KwVar) || is(K::KwFinal) || is(K::KwConst) || is(K::KwLate)) {
        auto *v = make<TopLevelVariableDeclaration>();
        v->m_externalKeyword = externalKeyword;
        v->m_variables = parseVariableDeclarationList({}, nullptr);
        v->m_semicolon = expect(K::Semicolon);
        return finish(v);
    }
    TypeAnnotation *type = nullptr;
    if (startsMethodWithType()) {
        type = parseType();
    }
    // `get name` and `set name` are top-level getters and setters, with or without a return type
    // read above.
    if ((is(K::KwGet) || is(K::KwSet)) && isIdent(peekKind(1))) {
        return parseFunctionDeclaration(externalKeyword, type);
    }
    // No name after a type yields a variable declaration with no variables; no type and no name
    // returns null for the caller's recovery.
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
    if (peekKind(1) == K::OpenParen || peekKind(1) == K::Lt) {
        return parseFunctionDeclaration(externalKeyword, type);
    }
    // Without a type, a bare name is a variable only when `=`, `;` or `,` follows it (`x = 1;`);
    // otherwise null is returned and the caller reports.
    if (!type &&
        !(peekKind(1) == K::Eq || peekKind(1) == K::Semicolon || peekKind(1) == K::Comma)) {
        return nullptr;
    }
    auto *v = make<TopLevelVariableDeclaration>();
    v->m_externalKeyword = externalKeyword;
    v->m_variables = parseVariableDeclarationList({}, type);
    v->m_semicolon = expect(K::Semicolon);
    return finish(v);
}

FunctionDeclaration *Parser::parseFunctionDeclaration(const Token *externalKeyword,
                                                      TypeAnnotation *returnType)
{
    // Type parameters, parameters and body are kept in a function expression nested in the
    // declaration; a getter gets no parameter list unless `(` follows.
    auto *f = make<FunctionDeclaration>();
    f->m_externalKeyword = externalKeyword;
    f->m_returnType = returnType;
    if ((is(K::KwGet) || is(K::KwSet)) && isIdent(peekKind(1))) {
        f->m_propertyKeyword = advance();
    }
    f->m_name = expectName();
    auto *fe = make<FunctionExpression>();
    if (is(K::Lt)) {
        fe->m_typeParameters = parseTypeParameters();
    }
    if (!f->m_propertyKeyword || !f->m_propertyKeyword->is(K::KwGet) || is(K::OpenParen)) {
        fe->m_parameters = parseFormalParameterList();
    }
    fe->m_body = parseFunctionBody(false, true);
    f->m_functionExpression = finish(fe);
    return finish(f);
}

VariableDeclarationList *Parser::parseVariableDeclarationList(NodeList<Annotation> metadata,
                                                              TypeAnnotation *type)
{
    auto *vl = make<VariableDeclarationList>();
    vl->m_metadata = metadata;
    // With a type already read by the caller, no `late` or keyword is looked for; those appear
    // only before the type.
    if (!type) {
        vl->m_lateKeyword = optional(K::KwLate);
        if (is(K::KwVar) || is(K::KwFinal) || is(K::KwConst)) {
            vl->m_keyword = advance();
        }
        // Example: `final x = 1` reads `final`; typeThenName fails at `x` and a keyword is
        // present, so there is no type. Without a keyword, a token that is not an identifier is
        // read as a type anyway.
        if (typeThenName(m_pos)) {
            type = parseType();
        } else if (!vl->m_keyword && !isIdent(kind())) {
            type = parseType();
        }
    }
    vl->m_type = type;
    std::size_t mark = m_scratch.size();
    // One or more declarators separated by commas, each with an optional initializer: `int a = 1,
    // b;`.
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

} // namespace pavlune::dart
