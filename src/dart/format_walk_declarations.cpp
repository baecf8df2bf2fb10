// Directives, type and member declarations, parameters.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

// Turns Dart directives, type declarations (classes, mixins, enums, extensions, extension types),
// members (functions, methods, constructors, fields) and parameters into chunks on the current
// `builder`. Each visitor must keep its nestExpression/unnest, startRule/endRule and
// startSpan/endSpan calls balanced. Paired helpers such as beginParameterBlock/endParameterBlock
// and beginRecordType/endRecordType switch `builder` to a tall block builder and back, so every
// begin needs its end. visitDeclarations drives the top level: it picks the blank lines before
// each declaration, then calls writeAhead so the root builder can flush finished chunks and the
// arena can drop pools no walker field still points into. Fields such as m_parameterListRule are
// cleared before a parameter list is visited and read back after it.
const Token *FormatWalker::emptyBodyOf(const Node *declaration)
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

// Picks the spacing before each top-level declaration. `needsDouble` carries over from the
// declaration before. Classes, enums and extensions always count as having a body. Mixins and
// extension types count only when `spacesAllTypes` is set. In every case an empty-body token
// cancels the body. For example, two typedefs in a row: the first gets twoNewlines because
// `needsDouble` starts true, the second gets oneOrTwoNewlines.
void FormatWalker::visitDeclarations(const CompilationUnit &node, bool spacesAllTypes)
{
    // Starts true, so the first declaration is always preceded by twoNewlines.
    bool needsDouble = true;
    for (const CompilationUnitMember *declaration : node.declarations()) {
        bool hasBody = (isa<ClassDeclaration>(declaration) || isa<EnumDeclaration>(declaration) ||
                        isa<ExtensionDeclaration>(declaration) ||
                        (spacesAllTypes && (isa<MixinDeclaration>(declaration) ||
                                            isa<ExtensionTypeDeclaration>(declaration)))) &&
                       !emptyBodyOf(declaration);
        // A declaration with a real body is set apart on both sides: it forces two newlines before
        // itself here and sets `needsDouble` again after it is visited.
        if (hasBody) {
            needsDouble = true;
        }
        if (needsDouble) {
            twoNewlines();
        } else {
            oneOrTwoNewlines();
        }
        // The chunk count and arena pool are taken before the visit, so writeAhead knows which
        // chunks and pools were made by this declaration.
        const std::size_t firstChunk = builder->chunks().size();
        const std::uint32_t pool = m_arena.startPool();
        visit(declaration);
        writeAhead(firstChunk, pool);
        // Reset after each declaration; only a bodied type or a function whose block body has
        // statements asks for a blank line before the next one. `void f() { g(); }` sets it, while
        // `void f() {}` and an `=>` function leave it false.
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

// Flushes only when output is going to the root builder itself, not a nested block. No walker
// field may still refer to a pool older than `pool`, and the root builder must report that it
// wrote ahead. Stale lookup entries are erased first and blocks are released next, so the arena
// pools go last and none of the containers keeps a pointer into a released pool.
void FormatWalker::writeAhead(std::size_t end, std::uint32_t pool)
{
    if (builder != &m_rootBuilder || holdsPoolsBefore(pool) ||
        !m_rootBuilder.writeAhead(end, m_request.lineEnding)) {
        return;
    }
    forgetPoolsBefore(pool);
    m_rootBuilder.releaseBlocksBefore(pool);
    m_arena.releasePoolsBefore(pool);
}

// Reports whether any walker state would stop pools before `pool` from being released. Single-rule
// fields are checked by pool, while headline and operator-chain targets and any non-empty stack or
// branch list block the release just by being set.
bool FormatWalker::holdsPoolsBefore(std::uint32_t pool) const
{
    for (const Rule *rule :
         {m_parameterListRule, m_parameterMetadataRule, m_primaryParameterRule,
          m_assignedCascade.second, m_chainOnBlockOperator.second, m_arrowCascade.second,
          m_blockTypeTestValue.second, m_headlineConditional.second}) {
        if (inPoolBefore(rule, pool)) {
            return true;
        }
    }
    return inPoolBefore(m_curriedArrow.second, pool) ||
           inPoolBefore(m_conditionalOutdentSplit, pool) || m_headlineTarget ||
           m_blockHeadlineTarget || m_operatorChainTarget || !m_branchBuilders.empty() ||
           !m_conditionBlocks.empty() || !m_rulesForcingAssignSplit.empty() ||
           !m_namedArgumentCounts.empty();
}

// Erases every container entry whose stored rule, chunk or nesting lies in a pool before `pool`.
// Map entries are tested by their value, not their key.
void FormatWalker::forgetPoolsBefore(std::uint32_t pool)
{
    const auto freed = [pool](const auto &entry) {
        return inPoolBefore(entry.second, pool);
    };
    std::erase_if(m_blockRules, freed);
    std::erase_if(m_blockPreviousChunks, freed);
    std::erase_if(m_parameterListRules, freed);
    std::erase_if(m_branchOperatorChunks,
                  [pool](const Chunk *chunk) { return inPoolBefore(chunk, pool); });
    std::erase_if(m_operandNestings,
                  [pool](const NestingLevel *nesting) { return inPoolBefore(nesting, pool); });
}

void FormatWalker::visitScriptTag(const ScriptTag &node)
{
    // The script tag's text is trimmed before writing, and a blank line always follows it.
    writeText(trimmedText(lexeme(node.scriptTag())), node.scriptTag());
    twoNewlines();
}

void FormatWalker::visitClassDeclaration(const ClassDeclaration &node)
{
    // The header nesting opened here stays open through modifiers, name, type parameters and
    // clauses, and is closed just before the body, so clause splits indent but class members do
    // not.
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
    // When a line comment sits right before the `<` of the type parameters and
    // lineCommentUnindentsTypeParameters() holds, the header nesting is dropped around the type
    // parameters and reopened afterwards with indent::Expression.
    const bool commentBeforeTypeParameters =
        node.typeParameters() && lineCommentUnindentsTypeParameters() &&
        hasLineCommentBefore(node.typeParameters()->leftBracket());
    if (commentBeforeTypeParameters) {
        builder->unnest();
    }
    visit(node.typeParameters());
    if (commentBeforeTypeParameters) {
        builder->nestExpression(indent::Expression, true);
    }
    visit(node.primaryConstructor());
    classClauses(node);
    if (const NativeClause *native = node.nativeClause()) {
        space();
        token(native->nativeKeyword());
        if (native->name()) {
            space();
            visit(native->name());
        }
    }
    // A class ended by an empty-body token has no left bracket, so no space goes before that
    // token.
    if (node.leftBracket()) {
        space();
    }
    builder->unnest();
    visitClassBody(node.leftBracket(), node.members(), node.rightBracket(), node.emptyBody());
}

// An empty-body token is written as it stands; otherwise the members are laid out between the
// brackets as a type body.
void FormatWalker::visitClassBody(const Token *leftBracket, const NodeList<ClassMember> &members,
                                  const Token *rightBracket, const Token *emptyBody)
{
    if (emptyBody) {
        token(emptyBody);
    } else {
        visitTypeBody(leftBracket, nodeVector(members), rightBracket);
    }
}

void FormatWalker::visitPrimaryConstructor(const PrimaryConstructor &node)
{
    token(node.period());
    token(node.name());
    // Cleared before the list is visited, so whatever rule is found afterwards was set while
    // visiting this constructor's parameters, and is kept as m_primaryParameterRule.
    m_parameterListRule = nullptr;
    visitFormalParameterList(*node.parameters(), false);
    m_primaryParameterRule = m_parameterListRule;
}

void FormatWalker::visitClassTypeAlias(const ClassTypeAlias &node)
{
    visitMetadata(node.metadata());
    // Modifiers, header, superclass and clauses are all written inside simpleStatement together
    // with the alias's semicolon token.
    simpleStatement(node.semicolon(), [&] {
        modifier(node.abstractKeyword());
        modifier(node.baseKeyword());
        modifier(node.interfaceKeyword());
        modifier(node.finalKeyword());
        modifier(node.sealedKeyword());
        modifier(node.mixinKeyword());
        typeAliasHeader(node.typedefKeyword(), node.name(), node.typeParameters(), node.equals());
        space();
        visit(node.superclass());
        classTypeAliasClauses(node);
    });
}

void FormatWalker::visitExtendsClause(const ExtendsClause &node)
{
    // The solo split before `extends` lets the whole clause move to the next line on its own.
    soloSplit();
    token(node.extendsKeyword());
    space();
    visit(node.superclass());
}

void FormatWalker::visitWithClause(const WithClause &node)
{
    visitCombinator(node.withKeyword(), nodeVector(node.mixinTypes()));
}

void FormatWalker::visitImplementsClause(const ImplementsClause &node)
{
    visitCombinator(node.implementsKeyword(), nodeVector(node.interfaces()));
}

void FormatWalker::visitMixinOnClause(const MixinOnClause &node)
{
    visitCombinator(node.onKeyword(), nodeVector(node.superclassConstraints()));
}

void FormatWalker::visitShowCombinator(const ShowCombinator &node)
{
    visitCombinator(node.keyword(), nodeVector(node.shownNames()));
}

void FormatWalker::visitHideCombinator(const HideCombinator &node)
{
    visitCombinator(node.keyword(), nodeVector(node.hiddenNames()));
}

// Casts the current rule to CombinatorRule without a check, so callers must have started such a
// rule first. The split before the keyword is registered as a combinator split, and each split
// before a name as a name split. For `show a, b`: combinator split, `show`, name split, `a`, `,`,
// name split, `b`.
void FormatWalker::visitCombinator(const Token *keyword, const std::vector<const Node *> &nodes)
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
        // Commas between names are not nodes, so each one is found as the token right after a
        // name's end token and written only if it is a comma.
        if (next && next->is(TokenKind::Comma)) {
            token(next);
        }
    }
    builder->unnest();
}

// Shared tail of the mixin, extension and extension type headers. The space comes only before a
// bracketed body, and the header nesting is closed before the body.
template <typename Declaration> void FormatWalker::endTypeHeader(const Declaration &node)
{
    if (!node.emptyBody()) {
        space();
    }
    builder->unnest();
    visitClassBody(node.leftBracket(), node.members(), node.rightBracket(), node.emptyBody());
}

void FormatWalker::visitMixinDeclaration(const MixinDeclaration &node)
{
    visitMetadata(node.metadata());
    builder->nestExpression();
    modifier(node.baseKeyword());
    token(node.mixinKeyword());
    space();
    token(node.name());
    visit(node.typeParameters());
    mixinClauses(node);
    endTypeHeader(node);
}

void FormatWalker::visitEnumDeclaration(const EnumDeclaration &node)
{
    visitMetadata(node.metadata());
    builder->nestExpression();
    token(node.enumKeyword());
    space();
    modifier(node.constKeyword());
    token(node.name());
    visit(node.typeParameters());
    visit(node.primaryConstructor());
    enumClauses(node);
    // An empty body takes no space, and the header nesting is closed before its token is written.
    if (node.emptyBody()) {
        builder->unnest();
        token(node.emptyBody());
        return;
    }
    space();
    builder->unnest();

    const auto constants = node.constants();
    // A true result means visitEnumValues has written the whole body itself.
    if (visitEnumValues(node)) {
        return;
    }
    // An enum with no constants and no semicolon is laid out like any other type body. With a
    // semicolon, as in `enum E { ; m() {} }`, it falls through so the semicolon is still written.
    if (constants.empty()) {
        std::vector<const Node *> members = nodeVector(node.members());
        if (!node.semicolon()) {
            visitBody(node.leftBracket(), members, node.rightBracket());
            return;
        }
    }
    beginBody(node.leftBracket(), true);
    // Constants are separated by splitOrTwoNewlines. A comma after the last constant, as in `enum
    // E { a, b, }`, forces the rules, so each constant goes on its own line.
    visitCommaSeparatedNodes(constants, [this] { splitOrTwoNewlines(); });
    const Token *trailingComma = constants.empty() ? nullptr : commaAfter(constants.last());
    if (trailingComma) {
        builder->forceRules();
    }
    const Token *semicolon = node.semicolon();
    if (semicolon) {
        // After a trailing comma the `;` goes on its own line instead of following the last
        // constant.
        if (trailingComma) {
            newline();
        }
        token(semicolon);
        if (!node.members().empty()) {
            twoNewlines();
        }
    }
    visitBodyContents(nodeVector(node.members()));
    // The body is forced to split when it has a semicolon, a trailing comma, members, or line
    // comments among its constants.
    endBody(node.rightBracket(), semicolon || trailingComma || !node.members().empty() ||
                                     containsLineComments(constants));
}

void FormatWalker::visitEnumConstantDeclaration(const EnumConstantDeclaration &node)
{
    visitMetadata(node.metadata());
    token(node.name());
    // Type arguments, constructor selector and arguments are nested, so a split inside them
    // indents relative to the constant's name.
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

void FormatWalker::visitExtensionDeclaration(const ExtensionDeclaration &node)
{
    visitMetadata(node.metadata());
    builder->nestExpression();
    token(node.extensionKeyword());
    // The extension header opens its nesting here and leaves endTypeHeader to close it.
    spaceThenToken(node.name());
    visit(node.typeParameters());
    extensionClauses(node);
    endTypeHeader(node);
}

void FormatWalker::visitExtensionTypeDeclaration(const ExtensionTypeDeclaration &node)
{
    visitMetadata(node.metadata());
    // The nesting closed by endTypeHeader is not opened here with nestExpression, as in the
    // sibling visitors; extensionTypeStart comes in its place.
    extensionTypeStart(node);
    token(node.extensionKeyword());
    space();
    token(node.typeKeyword());
    space();
    modifier(node.constKeyword());
    token(node.name());
    visit(node.typeParameters());
    extensionTypeClauses(node);
    endTypeHeader(node);
}

void FormatWalker::visitRepresentationField(const RepresentationDeclaration &node)
{
    // Same shape as beginFormalParameter/endFormalParameter but without modifiers. A lazy rule
    // with ParameterType cost lets the field name break from its type.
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

void FormatWalker::visitRepresentationDeclaration(const RepresentationDeclaration &node)
{
    if (const RepresentationConstructorName *name = node.constructorName()) {
        token(name->period());
        token(name->name());
    }
    builder->nestExpression();
    token(node.leftParenthesis());
    // The single representation field is wrapped in a positional rule with a zero-width split
    // after `(`, so the field can drop to the next line the way a lone argument does.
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

void FormatWalker::visitFunctionTypeAlias(const FunctionTypeAlias &node)
{
    visitMetadata(node.metadata());
    simpleStatement(node.semicolon(), [&] {
        token(node.typedefKeyword());
        space();
        // The space after the return type is passed as the callback for the return-type visit.
        visit(node.returnType(), {}, [this] { space(); });
        token(node.name());
        visit(node.typeParameters());
        visit(node.parameters());
    });
}

void FormatWalker::visitFunctionDeclaration(const FunctionDeclaration &node)
{
    const FunctionExpression *function = node.functionExpression();
    // Top-level functions have no modifier or operator keyword, so those two slots are passed as
    // null.
    visitFunctionOrMethod(node.metadata(), node.externalKeyword(), node.propertyKeyword(), nullptr,
                          nullptr, node.name(), node.returnType(), function->typeParameters(),
                          function->parameters(), function->body());
}

void FormatWalker::visitFunctionDeclarationStatement(const FunctionDeclarationStatement &node)
{
    visit(node.functionDeclaration());
}

void FormatWalker::visitMethodDeclaration(const MethodDeclaration &node)
{
    visitFunctionOrMethod(node.metadata(), node.externalKeyword(), node.propertyKeyword(),
                          node.modifierKeyword(), node.operatorKeyword(), node.name(),
                          node.returnType(), node.typeParameters(), node.parameters(), node.body());
}

void FormatWalker::visitFunctionOrMethod(const NodeList<Annotation> &metadata,
                                         const Token *externalKeyword, const Token *propertyKeyword,
                                         const Token *modifierKeyword, const Token *operatorKeyword,
                                         const Token *name, const TypeAnnotation *returnType,
                                         const TypeParameterList *typeParameters,
                                         const FormalParameterList *parameters,
                                         const FunctionBody *body)
{
    // One nesting covers the header. For a block body it is closed in the beforeBody callback,
    // after the signature but before the body, so the block is not indented by it. For an `=>`
    // body it stays open through the body, so a split after the arrow indents under the header.
    visitMetadata(metadata);
    builder->nestExpression();
    builder->startSpan();
    modifier(externalKeyword);
    modifier(modifierKeyword);
    if (returnType) {
        returnTypeThenName(returnType);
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

void FormatWalker::visitFunctionBody(const TypeParameterList *typeParameters,
                                     const FormalParameterList *parameters,
                                     const FunctionBody *body, const Callback &beforeBody)
{
    // For an `=>` body the nesting and arrow rule are started before the signature, so the
    // signature and the body share them. beforeBody runs between the signature and the body.
    const bool expressionBody = isa<ExpressionFunctionBody>(body);
    if (expressionBody) {
        builder->nestExpression();
        startArrowRule();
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

void FormatWalker::visitParameterSignature(const TypeParameterList *typeParameters,
                                           const FormalParameterList *parameters)
{
    builder->nestExpression();
    visit(typeParameters);
    if (parameters) {
        visitFormalParameterList(*parameters, false);
        // When this list is the headline target, the chunk count right after it is recorded in
        // m_headlineTargetEnd.
        if (parameters == m_headlineTarget) {
            m_headlineTargetEnd = builder->chunks().size();
        }
    }
    builder->unnest();
}

void FormatWalker::visitConstructorDeclaration(const ConstructorDeclaration &node)
{
    visitMetadata(node.metadata());
    modifier(node.externalKeyword());
    modifier(node.constKeyword());
    // A return type means a named or factory form such as `factory A.b(...)`, written as type,
    // period and name.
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
    // Cleared so the rule found after the parameters were visited belongs to this constructor.
    m_parameterListRule = nullptr;
    const bool hasInitializers = !node.initializers().empty();
    // A rule is started whenever there are initializers. Without a redirect it is ended in the
    // callback right after the initializers; with one, it is ended only after the whole body has
    // been visited.
    if (hasInitializers && !node.redirectedConstructor()) {
        builder->startRule();
    } else if (hasInitializers) {
        builder->startRule();
    }
    // The nesting opened for a redirect is closed inside the callback, right after the redirect
    // target.
    const bool nestsRedirect = node.redirectedConstructor() && nestsRedirectAfter(node.separator());
    if (nestsRedirect) {
        builder->nestExpression();
    }
    visitFunctionBody(nullptr, node.parameters(), node.body(), [&] {
        if (const ConstructorName *redirect = node.redirectedConstructor()) {
            spaceThenToken(node.separator());
            // The solo split after the separator yields the rule that redirectTarget receives, so
            // the target can break onto its own line.
            Rule *rule = soloSplit();
            visitCommaSeparatedNodes(node.initializers());
            redirectTarget(*redirect, rule);
            if (nestsRedirect) {
                builder->unnest();
            }
        } else if (hasInitializers) {
            visitConstructorInitializers(node.parameters(), node.separator(), node.initializers());
            builder->endRule();
        }
    });
    if (hasInitializers && node.redirectedConstructor()) {
        builder->endRule();
    }
}

void FormatWalker::visitPrimaryConstructorBody(const PrimaryConstructorBody &node)
{
    visitMetadata(node.metadata());
    token(node.thisKeyword());
    m_parameterListRule = nullptr;
    const bool hasInitializers = !node.initializers().empty();
    // Initializers get a rule of their own, and no parameter list is passed because a primary
    // constructor body has none.
    if (hasInitializers) {
        builder->startRule();
        visitConstructorInitializers(nullptr, node.separator(), node.initializers());
        builder->endRule();
    }
    visit(node.body());
}

void FormatWalker::visitSuperConstructorInvocation(const SuperConstructorInvocation &node)
{
    // The whole invocation is wrapped in one span, from `super` through the argument list.
    builder->startSpan();
    token(node.superKeyword());
    token(node.period());
    visit(node.constructorName());
    visit(node.argumentList());
    builder->endSpan();
}

void FormatWalker::visitRedirectingConstructorInvocation(
    const RedirectingConstructorInvocation &node)
{
    builder->startSpan();
    token(node.thisKeyword());
    token(node.period());
    visit(node.constructorName());
    visit(node.argumentList());
    builder->endSpan();
}

void FormatWalker::visitFieldDeclaration(const FieldDeclaration &node)
{
    visitMetadata(node.metadata());
    // Modifiers are written in the order given, then the variables, all inside the field's
    // statement.
    simpleStatement(node.semicolon(), [&] {
        modifier(node.externalKeyword());
        modifier(node.staticKeyword());
        modifier(node.abstractKeyword());
        modifier(node.covariantKeyword());
        visit(node.fields());
    });
}

void FormatWalker::visitTopLevelVariableDeclaration(const TopLevelVariableDeclaration &node)
{
    visitMetadata(node.metadata());
    simpleStatement(node.semicolon(), [&] {
        modifier(node.externalKeyword());
        visit(node.variables());
    });
}

void FormatWalker::visitLibraryIdentifier(const LibraryIdentifier &node)
{
    visitDottedComponents(node.components());
}

void FormatWalker::visitPartDirective(const PartDirective &node)
{
    visitDirectiveMetadata(node);
    simpleStatement(node.semicolon(), [&] {
        token(node.partKeyword());
        space();
        visit(node.uri());
    });
}

void FormatWalker::visitPartOfDirective(const PartOfDirective &node)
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

void FormatWalker::visitConfiguration(const Configuration &node)
{
    token(node.ifKeyword());
    space();
    token(node.leftParenthesis());
    visit(node.name());
    // Only `if (name == value)` has an equality part. It is nested with a solo split after `==`,
    // so the value can wrap with indentation.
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

// Opens a lazy ParameterType-cost rule and a nesting that endFormalParameter closes, in reverse
// order. The two calls must stay paired.
void FormatWalker::beginFormalParameter(const Token *requiredKeyword, const Token *covariantKeyword)
{
    builder->startLazyRule(m_arena.rule<Rule>(cost::ParameterType));
    builder->nestExpression();
    modifier(requiredKeyword);
    modifier(covariantKeyword);
}

void FormatWalker::endFormalParameter()
{
    builder->unnest();
    builder->endRule();
}

void FormatWalker::visitSimpleFormalParameter(const SimpleFormalParameter &node)
{
    visitParameterMetadata(node.metadata(), [&] {
        beginFormalParameter(node.requiredKeyword(), node.covariantKeyword());
        modifier(node.keyword());
        visit(node.type());
        // The type/name separator is written only when there is a name, since a parameter can be a
        // type alone.
        if (node.name()) {
            separatorBetweenTypeAndVariable(node.type());
        }
        token(node.name());
        endFormalParameter();
    });
}

// Shared by `this.x` and `super.x` parameters. The callback writes the type part, and then come
// the prefix keyword, period, name, any function-type signature and `?`.
template <typename Parameter>
void FormatWalker::visitPrefixedParameter(const Parameter &node, const Token *prefixKeyword,
                                          const Callback &type)
{
    visitParameterMetadata(node.metadata(), [&] {
        beginFormalParameter(node.requiredKeyword(), node.covariantKeyword());
        tokenThenSpace(node.keyword());
        type();
        token(prefixKeyword);
        token(node.period());
        token(node.name());
        visit(node.typeParameters());
        visit(node.parameters());
        token(node.question());
        endFormalParameter();
    });
}

void FormatWalker::visitFieldFormalParameter(const FieldFormalParameter &node)
{
    visitPrefixedParameter(node, node.thisKeyword(), [&] {
        visit(node.type());
        separatorBetweenTypeAndVariable(node.type());
    });
}

void FormatWalker::visitSuperFormalParameter(const SuperFormalParameter &node)
{
    visitPrefixedParameter(node, node.superKeyword(), [&] { superParameterType(node.type()); });
}

void FormatWalker::visitFunctionTypedFormalParameter(const FunctionTypedFormalParameter &node)
{
    // Unlike the other parameter kinds this opens no parameter rule. Only the name and its
    // signature are held together by a span.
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

void FormatWalker::visitRecordTypeAnnotationNamedField(const RecordTypeAnnotationNamedField &node)
{
    visitParameterMetadata(node.metadata(), [&] { recordField(node.type(), node.name()); });
}

void FormatWalker::visitRecordTypeAnnotationPositionalField(
    const RecordTypeAnnotationPositionalField &node)
{
    visitParameterMetadata(node.metadata(), [&] { recordField(node.type(), node.name()); });
}

void FormatWalker::visitAssertInitializer(const AssertInitializer &node)
{
    token(node.assertKeyword());
    std::vector<const Node *> arguments{node.condition()};
    if (node.message()) {
        arguments.push_back(node.message());
    }
    // When assertSplits allows it, the arguments are laid out like a collection literal, one per
    // line. Otherwise they are nested inline arguments.
    if (assertSplits(arguments, true)) {
        visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
        return;
    }
    builder->nestExpression();
    visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
    builder->unnest();
}

void FormatWalker::visitExportDirective(const ExportDirective &node)
{
    visitDirectiveMetadata(node);
    simpleStatement(node.semicolon(), [&] {
        token(node.exportKeyword());
        space();
        visit(node.uri());
        directiveClauses(node.configurations(), nullptr, nullptr, nullptr, node.combinators());
    });
}

void FormatWalker::visitImportDirective(const ImportDirective &node)
{
    visitDirectiveMetadata(node);
    simpleStatement(node.semicolon(), [&] {
        token(node.importKeyword());
        space();
        visit(node.uri());
        directiveClauses(node.configurations(), node.deferredKeyword(), node.asKeyword(),
                         node.prefix(), node.combinators());
    });
}

void FormatWalker::visitTypeParameter(const TypeParameter &node)
{
    visitParameterMetadata(node.metadata(), [&] {
        token(node.name());
        // A true result from splitBeforeBound means it has already written the `extends` bound.
        if (node.extendsKeyword() && splitBeforeBound(node)) {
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

// Makes listRule both the current and this node's parameter-list rule, and returns the parameter
// just before the optional section. `(a, b, [c])` returns `b`; `([c])` and a list with no optional
// section return null. It reads parameters[0] without a check, so the list must hold at least one
// parameter. It leaves `builder` on a tall block that endParameterBlock must close.
const FormalParameter *FormatWalker::beginParameterBlock(const FormalParameterList &node,
                                                         Rule *listRule)
{
    m_parameterListRule = listRule;
    m_parameterListRules[&node] = listRule;
    // A comment before the `(` goes before the list's rule: its line break must not split
    // the list.
    token(node.leftParenthesis());
    builder->startRule(listRule);
    const auto parameters = node.parameters();
    const FormalParameter *lastRequired = nullptr;
    for (int i = 0; i < parameters.size(); ++i) {
        if (isInOptionalSection(parameters[i])) {
            if (i > 0) {
                lastRequired = parameters[i - 1];
            }
            break;
        }
    }
    // When the list opens straight into the optional section, `[` or `{` is written before the
    // block starts.
    if (isInOptionalSection(parameters[0])) {
        token(node.leftDelimiter());
    }
    builder = startTallBlock();
    return lastRequired;
}

void FormatWalker::endParameterBlock(const FormalParameterList &node, const Token *firstDelimiter,
                                     bool forceSplit)
{
    // Closes the tall block and the list rule. It then writes firstDelimiter, which is either the
    // closing `]`/`}` or the `)` itself. A separate `)` follows only in the first case.
    builder = builder->endBlock(forceSplit);
    builder->endRule();
    writeText(lexeme(firstDelimiter), firstDelimiter);
    if (firstDelimiter != node.rightParenthesis()) {
        token(node.rightParenthesis());
    }
}

bool FormatWalker::beginRecordType(const RecordTypeAnnotation &node)
{
    const RecordTypeAnnotationNamedFields *namedFields = node.namedFields();
    const auto positional = node.positionalFields();
    // An empty record type `()` gets no rule or block. A zero split appears only if comments
    // precede `)`. The false result tells the caller not to call endRecordType.
    if (positional.empty() && !namedFields) {
        token(node.leftParenthesis());
        if (hasComments(node.rightParenthesis())) {
            soloZeroSplit();
        }
        token(node.rightParenthesis());
        token(node.question());
        return false;
    }
    token(node.leftParenthesis());
    builder->startRule();
    // A record with only named fields opens with `({`, both written before the block.
    if (positional.empty()) {
        token(namedFields->leftBracket());
    }
    builder = startTallBlock();
    return true;
}

void FormatWalker::endRecordType(const RecordTypeAnnotation &node, const Token *closingDelimiter,
                                 bool forceSplit)
{
    builder = builder->endBlock(forceSplit);
    builder->endRule();
    // closingDelimiter is `}` for named fields, which still need the `)` after them, or `)`
    // otherwise. The nullable `?` always comes last.
    writeText(lexeme(closingDelimiter), closingDelimiter);
    if (node.namedFields()) {
        token(node.rightParenthesis());
    }
    token(node.question());
}

// Writes the `typedef Name<T> =` part shared by type aliases.
void FormatWalker::typeAliasHeader(const Token *typedefKeyword, const Token *name,
                                   const TypeParameterList *typeParameters, const Token *equals)
{
    token(typedefKeyword);
    space();
    token(name);
    visit(typeParameters);
    space();
    token(equals);
}

} // namespace pavlune::dart::fmt::walk
