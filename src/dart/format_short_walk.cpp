// The short style's own layouts.

#include "dart/format_short_walk.h"

namespace pavlune::dart::fmt::walk {

ShortWalk::ShortWalk(const SyntaxTree &tree, const ShortStyleRequest &request)
    : FormatWalker(tree, request)
{
}

void ShortWalk::loopVariableMetadata(const NodeList<Annotation> &metadata)
{
    visitNodes(
        metadata, [this] { split(); }, [this] { split(); });
}

void ShortWalk::recordField(const TypeAnnotation *type, const Token *name)
{
    visit(type);
    spaceThenToken(name);
}

// The lazy rule is started before the condition but owns the two splits written before `?` and
// `:`, so both of them break or neither does.
void ShortWalk::visitConditionalExpression(const ConditionalExpression &node)
{
    builder->nestExpression();
    builder->startLazyRule();
    visit(node.condition());
    // The block-argument nesting is opened inside a block-indented nest that is popped at once.
    // The nesting stays open over both branches and is closed just before the outer unnest.
    builder->nestExpression(indent::Block, true);
    builder->startBlockArgumentNesting();
    builder->unnest();
    // One span covers both branches, so breaking anywhere in them adds its cost once.
    builder->startSpan();
    split();
    token(node.question());
    space();
    // Only the then-branch gets its own nest, so its wrapped lines indent deeper than the `?`. The
    // else-branch relies on the outer nest.
    builder->nestExpression();
    visit(node.thenExpression());
    builder->unnest();
    split();
    token(node.colon());
    space();
    visit(node.elseExpression());
    // A conditional whose parent is also a conditional calls forceRules. So in `a ? b ? c : d : e`
    // the inner conditional's splits are forced.
    if (isa<ConditionalExpression>(node.parent())) {
        builder->forceRules();
    }
    // Closes in reverse of opening: rule, span, block-argument nesting, then the outer nest from
    // the first line.
    builder->endRule();
    builder->endSpan();
    builder->endBlockArgumentNesting();
    builder->unnest();
}

void ShortWalk::visitForEachPartsWithIdentifier(const ForEachPartsWithIdentifier &node)
{
    visit(node.identifier());
    forEachIn(node.inKeyword(), node.iterable());
}

void ShortWalk::visitGenericTypeAlias(const GenericTypeAlias &node)
{
    // Both visitNodes callbacks are newline(), so each annotation on a typedef gets a line of its
    // own.
    visitNodes(
        node.metadata(), [this] { newline(); }, [this] { newline(); });
    simpleStatement(node.semicolon(), [&] {
        token(node.typedefKeyword());
        space();
        // The rule covers the name and type parameters, with its split written before `=`. A long
        // alias can break before `=`, while the aliased type follows `=` after a plain space.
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

void ShortWalk::visitPatternAssignment(const PatternAssignment &node)
{
    visit(node.pattern());
    visitAssignment(node.equals(), node.expression());
}

void ShortWalk::visitReturnStatement(const ReturnStatement &node)
{
    simpleStatement(node.semicolon(), [&] {
        token(node.returnKeyword());
        // The space is passed as the before-callback, so it is written only when there is an
        // expression; a bare `return;` gets none.
        visit(node.expression(), [this] { space(); }, {});
    });
}

void ShortWalk::visitVariableDeclarationList(const VariableDeclarationList &node)
{
    visitMetadata(node.metadata());
    // The span wraps the modifiers, the type and the separator after the type, so breaking between
    // type and first name costs that span.
    builder->startSpan();
    modifier(node.lateKeyword());
    modifier(node.keyword());
    visit(node.type());
    separatorBetweenTypeAndVariable(node.type(), true);
    builder->endSpan();
    // A single rule owns the split after each comma. With several variables, as in `var a = 1, b =
    // 2;`, block-argument nesting is also opened around them.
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

void ShortWalk::visitWhileStatement(const WhileStatement &node)
{
    builder->nestExpression();
    token(node.whileKeyword());
    space();
    token(node.leftParenthesis());
    // A zero-width solo split after `(` lets the whole condition move to the next line without a
    // space.
    soloZeroSplit();
    visit(node.condition());
    token(node.rightParenthesis());
    builder->unnest();
    visitLoopBody(node.body());
}

void ShortWalk::forEachIn(const Token *inKeyword, const Expression *iterable)
{
    // The split before `in` is solo, so it breaks independently of any rule the loop variable or
    // iterable opens.
    soloSplit();
    token(inKeyword);
    space();
    visit(iterable);
}

void ShortWalk::visitExpressionFunctionBody(const ExpressionFunctionBody &node)
{
    space();
    token(node.keyword());
    // `async` and `*` are written next to each other, giving `async*`. One space follows only when
    // at least one of them is present.
    token(node.star());
    if (node.keyword() || node.star()) {
        space();
    }
    // True only for a closure, not a function declaration. Only then does a span hold `=>`
    // together with the split written after it.
    const bool functionExpressionBody = isFunctionExpressionBody(&node);
    if (functionExpressionBody) {
        builder->startSpan();
    }
    token(node.functionDefinition());
    split();
    // The rule current at this point is closed before the body unless the body is a binary
    // expression. In that case it stays open over the operands and is closed after them.
    // visitBinaryExpression does not nest a binary expression whose parent is this body.
    if (!isa<BinaryExpression>(node.expression())) {
        builder->endRule();
    }
    if (functionExpressionBody) {
        builder->endSpan();
    }
    bool isArgWithTrailingComma = false;
    // A closure passed in an argument list with a trailing comma, including through `name:`, skips
    // the block-argument nesting around its body.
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

void ShortWalk::visitExpressionStatement(const ExpressionStatement &node)
{
    builder->nestExpression();
    visit(node.expression());
    // The semicolon is written with softToken inside the statement's nest.
    softToken(node.semicolon());
    builder->unnest();
}

void ShortWalk::visitForStatement(const ForStatement &node)
{
    builder->nestExpression();
    tokenThenSpace(node.awaitKeyword());
    token(node.forKeyword());
    space();
    token(node.leftParenthesis());
    // The rule opens after `(` and closes after `)`. The for-loop parts are visited while this
    // rule is current, so splits they write through plain split() belong to it.
    builder->startRule();
    visit(node.forLoopParts());
    token(node.rightParenthesis());
    builder->endRule();
    builder->unnest();
    visitLoopBody(node.body());
}

void ShortWalk::visitArgumentList(const ArgumentList &node, bool nestExpression)
{
    // An empty list prints `()`. A zero-width split goes between the parentheses only when
    // comments precede `)`, so those comments have a place to break.
    if (node.arguments().empty()) {
        token(node.leftParenthesis());
        if (hasComments(node.rightParenthesis())) {
            soloZeroSplit();
        }
        token(node.rightParenthesis());
        return;
    }
    visitInlineArgumentList(node, nestExpression);
}

void ShortWalk::finishIndexExpression(const IndexExpression &node)
{
    // In a chained index like `a[0][1]`, a zero-width split before the later `[` lets the chain
    // break between subscripts.
    if (isa<IndexExpression>(node.target())) {
        soloZeroSplit();
    }
    // The span, weighted by cost::Index, covers the optional `?`, the brackets and the index.
    // Breaking after `[` (the zero-width split) adds that cost.
    builder->startSpan(cost::Index);
    token(node.question());
    token(node.leftBracket());
    soloZeroSplit();
    visit(node.index());
    token(node.rightBracket());
    builder->endSpan();
}

void ShortWalk::visitAsExpression(const AsExpression &node)
{
    // The span and nest cover both operands. The only split added here is the solo one before
    // `as`, so a break puts `as Type` on a continuation line.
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

void ShortWalk::visitAssignmentExpression(const AssignmentExpression &node)
{
    builder->nestExpression();
    visit(node.leftHandSide());
    visitAssignment(node.operator_(), node.rightHandSide());
    builder->unnest();
}

void ShortWalk::visitCascadeExpression(const CascadeExpression &node)
{
    // With two or more sections the cascade is always split. The code below handles a single
    // section only, so the separator callback given to visitNodes is never reached there.
    if (node.cascadeSections().size() > 1) {
        visitSplitCascade(node, true);
        return;
    }
    const Expression *target = node.target();
    bool splitIfTargetSplits = true;
    // Decides whether the cascade breaks along with its target. A collection literal target never
    // drags it along. A call target does only when its argument list has no trailing comma. Every
    // other target does.
    if (isCollectionLiteral(target)) {
        splitIfTargetSplits = false;
    } else if (const ArgumentList *arguments = argumentListOf(target)) {
        splitIfTargetSplits = !listHasCommaAfter(arguments->arguments());
    }
    // Each call allocates a new rule from the arena. cascadeAllowsInline chooses a normal rule
    // that may stay unsplit or a hard rule that always splits. Only one of the two branches below
    // calls it.
    auto makeRule = [&]() -> Rule * {
        return cascadeAllowsInline(node) ? m_arena.rule<Rule>() : m_arena.hardRule();
    };
    // When the cascade follows its target, a lazy rule is started before the target and ended
    // after the sections. Otherwise a rule wraps only the zero-width split before `..`, so `[1,
    // 2]..add(3)` is decided apart from the list.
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

void ShortWalk::visitCastPattern(const CastPattern &node)
{
    // Same layout as visitAsExpression: a solo split before `as` inside one span and nest.
    builder->startSpan();
    builder->nestExpression();
    visit(node.pattern());
    soloSplit();
    token(node.asToken());
    space();
    visit(node.type());
    builder->unnest();
    builder->endSpan();
}

void ShortWalk::visitDeclaredIdentifier(const DeclaredIdentifier &node)
{
    modifier(node.keyword());
    // The space goes after the type and only when a type exists, so `final x` and `int x` both
    // come out with one space.
    visit(node.type(), {}, [this] { space(); });
    token(node.name());
}

void ShortWalk::visitGenericFunctionType(const GenericFunctionType &node)
{
    // The lazy rule and nest cover the return type, the split after it and the `Function` keyword.
    // A long signature can break before `Function`. The parameter signature is laid out after the
    // rule ends.
    builder->startLazyRule();
    builder->nestExpression();
    visit(node.returnType(), {}, [this] { split(); });
    token(node.functionKeyword());
    builder->unnest();
    builder->endRule();
    visitParameterSignature(node.typeParameters(), node.parameters());
    token(node.question());
}

void ShortWalk::visitIsExpression(const IsExpression &node)
{
    builder->startSpan();
    builder->nestExpression();
    visit(node.expression());
    soloSplit();
    token(node.isOperator());
    // `is` and `!` are written with no space between them, giving `is!`.
    token(node.notOperator());
    space();
    visit(node.type());
    builder->unnest();
    builder->endSpan();
}

void ShortWalk::visitLabeledStatement(const LabeledStatement &node)
{
    // Each label is followed by a newline, so the labeled statement always starts on its own line.
    visitNodes(
        node.labels(), [this] { newline(); }, [this] { newline(); });
    visit(node.statement());
}

void ShortWalk::visitVariableDeclaration(const VariableDeclaration &node)
{
    token(node.name());
    if (!node.initializer()) {
        return;
    }
    // The initializer's layout depends on whether the declaration shares its list with other
    // variables. For `var a = 1, b = 2;` the flag passed to visitAssignment is true.
    const auto *list = dyn_cast<VariableDeclarationList>(node.parent());
    const bool hasMultipleVariables = list && list->variables().size() > 1;
    visitAssignment(node.equals(), node.initializer(), hasMultipleVariables);
}

void ShortWalk::separatorBetweenTypeAndVariable(const TypeAnnotation *type, bool isSolo)
{
    if (!type) {
        return;
    }
    // Same test as isBlockType. A function type whose last parameter has a trailing comma, or any
    // record type, splits inside itself, so only a space is written before the variable name.
    bool isBlockType = false;
    if (const auto *function = dyn_cast<GenericFunctionType>(type)) {
        const auto parameters = function->parameters()->parameters();
        isBlockType = !parameters.empty() && hasCommaAfter(parameters.last());
    } else if (isa<RecordTypeAnnotation>(type)) {
        isBlockType = true;
    }
    if (isBlockType) {
        space();
    } else if (isSolo) {
        soloSplit();
    } else {
        split();
    }
}

void ShortWalk::startArrowRule()
{
    // The arrow rule is lazy and weighted by cost::Arrow, so choosing to break after `=>` adds
    // that cost.
    builder->startLazyRule(m_arena.rule<Rule>(cost::Arrow));
}

void ShortWalk::visitConstructorFieldInitializer(const ConstructorFieldInitializer &node)
{
    builder->nestExpression();
    token(node.thisKeyword());
    token(node.period());
    visit(node.fieldName());
    visitAssignment(node.equals(), node.expression());
    builder->unnest();
}

void ShortWalk::visitDefaultFormalParameter(const DefaultFormalParameter &node)
{
    visit(node.parameter());
    if (!node.separator()) {
        return;
    }
    builder->startSpan();
    builder->nestExpression();
    // The separator is `=` or `:`. Only `=` gets a space before it, giving `x = 1` but `x: 1`.
    if (node.separator()->is(TokenKind::Eq)) {
        space();
    }
    token(node.separator());
    // The split after the separator is weighted by assignmentCost of the default value.
    soloSplit(assignmentCost(node.defaultValue()));
    visit(node.defaultValue());
    builder->unnest();
    builder->endSpan();
}

void ShortWalk::visitLibraryDirective(const LibraryDirective &node)
{
    visitDirectiveMetadata(node);
    simpleStatement(node.semicolon(), [&] {
        token(node.libraryKeyword());
        // A space is written only when there is a name, so `library;` keeps no space before the
        // semicolon.
        visit(node.name(), [this] { space(); }, {});
    });
}

void ShortWalk::visitFormalParameterList(const FormalParameterList &node, bool nestExpression)
{
    const auto parameters = node.parameters();
    if (parameters.empty()) {
        // With no parameters the parentheses are soft tokens. A zero-width split is added between
        // them only if comments precede `)`.
        softToken(node.leftParenthesis());
        if (hasComments(node.rightParenthesis())) {
            soloZeroSplit();
        }
        softToken(node.rightParenthesis());
        return;
    }
    // A trailing comma after the last parameter hands the list to the always-split layout below.
    if (listHasCommaAfter(parameters)) {
        visitTrailingCommaParameterList(node);
        return;
    }
    // Parameters are partitioned by isInOptionalSection. For example, `(int a, int b, [int c])`
    // gives two required parameters and one optional one.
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
        // The positional rule is told the required count, for example 2 in the case above.
        rule = m_arena.rule<PositionalRule>(nullptr, int(required.size()), 0, 0);
        builder->startRule(rule);
        // The rule's first split is the zero-width one after `(`, except in a closure's parameter
        // list. There nullptr is registered, so the first parameter never moves off the `(` line
        // through this rule.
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
            // Splits after commas are registered with the rule, but none after the last required
            // parameter. The break before the optional section belongs to the named rule.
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
        // When required parameters exist, the positional rule constrains the named rule for the
        // optional section.
        if (rule) {
            rule->addNamedArgsConstraints(namedRule);
        }
        builder->startRule(namedRule);
        builder->startBlockArgumentNesting();
        // The split before `[` or `{` is written with true and with whether required parameters
        // came first. It is the optional group's first registered split.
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
    // Pops the nest pushed only when `nestExpression` was set, keeping pushes and pops paired.
    if (nestExpression) {
        builder->unnest();
    }
}

void ShortWalk::visitTrailingCommaParameterList(const FormalParameterList &node)
{
    const auto parameters = node.parameters();
    // A hard rule: every parameter is written after writeNewline, so each gets its own line.
    Rule *listRule = m_arena.hardRule();
    const FormalParameter *lastRequired = beginParameterBlock(node, listRule);
    for (const FormalParameter *parameter : parameters) {
        builder->writeNewline();
        visit(parameter);
        writeCommaAfter(parameter);
        // After the last required parameter and its comma, the optional section's `[` or `{` is
        // written on that same line after a space.
        if (parameter == lastRequired) {
            space();
            token(node.leftDelimiter());
        }
    }
    // The first closing delimiter is `]` or `}` when there is an optional section, otherwise `)`.
    // Comments before it go on their own lines ahead of the closing.
    const Token *firstDelimiter =
        node.rightDelimiter() ? node.rightDelimiter() : node.rightParenthesis();
    if (hasComments(firstDelimiter)) {
        builder->writeNewline();
        writePrecedingCommentsAndNewlines(firstDelimiter);
    }
    endParameterBlock(node, firstDelimiter, true);
}

void ShortWalk::visitCompilationUnit(const CompilationUnit &node)
{
    visit(node.scriptTag());
    const auto directives = node.directives();
    int first = 0;
    // A leading library directive is followed by two newlines. Every later directive is separated
    // from the previous one by one or two newlines, chosen by oneOrTwoNewlines.
    if (!directives.empty() && isa<LibraryDirective>(directives[0])) {
        visit(directives[0]);
        twoNewlines();
        first = 1;
    }
    for (int i = first; i < directives.size(); ++i) {
        if (i > first) {
            oneOrTwoNewlines();
        }
        visit(directives[i]);
    }
    visitDeclarations(node, false);
}

void ShortWalk::visitRecordTypeAnnotation(const RecordTypeAnnotation &node)
{
    const RecordTypeAnnotationNamedFields *namedFields = node.namedFields();
    const auto positional = node.positionalFields();
    // When beginRecordType returns false nothing more is written here.
    if (!beginRecordType(node)) {
        return;
    }
    for (const auto *field : positional) {
        // Each field's split passes false and whether the field is not the first one.
        builder->split(false, field != positional.first());
        visit(field);
        writeCommaAfter(field);
    }
    const Token *firstClosingDelimiter = node.rightParenthesis();
    if (namedFields) {
        const auto fields = namedFields->fields();
        // `{` is written here only when positional fields come before it, after a space, as in
        // `(int, {int b})`.
        if (!positional.empty()) {
            space();
            token(namedFields->leftBracket());
        }
        for (const auto *field : fields) {
            builder->split(false, field != fields.first());
            visit(field);
            writeCommaAfter(field);
        }
        firstClosingDelimiter = namedFields->rightBracket();
    }
    // Comments just before the closing `)` or `}` are written on a new line so they are not lost.
    if (hasComments(firstClosingDelimiter)) {
        newline();
        writePrecedingCommentsAndNewlines(firstClosingDelimiter);
    }
    bool force;
    // A trailing comma forces the split. With positional fields only it needs more than one field:
    // `(int,)` requires its comma as the one-field record form, so it stays inline.
    if (!namedFields) {
        force = positional.size() > 1 && hasCommaAfter(positional.last());
    } else {
        force = !namedFields->fields().empty() && hasCommaAfter(namedFields->fields().last());
    }
    endRecordType(node, firstClosingDelimiter, force);
}

void ShortWalk::visitNamedType(const NamedType &node)
{
    if (const ImportPrefixReference *prefix = node.importPrefix()) {
        // With an import prefix, the span and zero-width split before `.` let `prefix.Type` break
        // only at the period.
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

void ShortWalk::visitNullAwareElement(const NullAwareElement &node)
{
    token(node.question());
    visit(node.value());
}

void ShortWalk::visitBinaryExpression(const BinaryExpression &node)
{
    // No nest when the binary expression is directly an `=>` body. visitExpressionFunctionBody
    // keeps its rule open over that body instead.
    const bool nest = !isa<ExpressionFunctionBody>(node.parent());
    visitBinary(&node, binaryPrecedence(node.operator_()->kind), nest);
}

void ShortWalk::visitObjectPattern(const ObjectPattern &node)
{
    visit(node.type());
    // The parenthesized fields of an object pattern such as `Point(x: 1)` are laid out with the
    // collection-literal layout after the type.
    visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.fields()),
                           node.rightParenthesis());
}

void ShortWalk::visitPatternVariableDeclaration(const PatternVariableDeclaration &node)
{
    visitMetadata(node.metadata());
    builder->nestExpression();
    token(node.keyword());
    space();
    visit(node.pattern());
    visitAssignment(node.equals(), node.expression());
    builder->unnest();
}

void ShortWalk::visitMapPatternEntry(const MapPatternEntry &node)
{
    builder->nestExpression();
    visit(node.key());
    token(node.separator());
    // The split after the key's `:` is solo, so a long value can move under the key.
    soloSplit();
    visit(node.value());
    builder->unnest();
}

void ShortWalk::visitInterpolationExpression(const InterpolationExpression &node)
{
    // Splits are prevented across the whole `${...}`, since the interpolation sits inside a string
    // literal.
    builder->preventSplit();
    token(node.leftBracket());
    builder->startSpan();
    visit(node.expression());
    builder->endSpan();
    token(node.rightBracket());
    builder->endPreventSplit();
}

void ShortWalk::visitNamedNode(const Token *name, const Token *colon, const Node *node, Rule *rule)
{
    builder->nestExpression();
    builder->startSpan();
    token(name);
    token(colon);
    // A collection literal value stays after `name:` with a space. Any other value gets a solo
    // split, constrained by `rule` when one is given.
    if (isCollectionLiteral(node)) {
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

void ShortWalk::visitMapLiteralEntry(const MapLiteralEntry &node)
{
    builder->nestExpression();
    // The `?` before the key and the `?` before the value are null-aware markers and are written
    // tight to their operands.
    token(node.keyQuestion());
    visit(node.key());
    token(node.separator());
    soloSplit();
    token(node.valueQuestion());
    visit(node.value());
    builder->unnest();
}

void ShortWalk::visitConstructorInitializers(const FormalParameterList *parameterList,
                                             const Token *separator,
                                             const NodeList<ConstructorInitializer> &initializers)
{
    const NodeList<FormalParameter> parameters =
        parameterList ? parameterList->parameters() : NodeList<FormalParameter>();
    // The layout depends on whether the parameter list ends with a trailing comma. Without
    // parameters the list is empty, so this is false.
    const bool hasTrailingComma = listHasCommaAfter(parameters);
    if (hasTrailingComma) {
        space();
        // With more than one initializer, padding is written before the separator: two spaces, or
        // one when the last parameter is in the optional section.
        if (initializers.size() > 1) {
            QString padding = QStringLiteral("  ");
            if (isInOptionalSection(parameters.last())) {
                padding = QStringLiteral(" ");
            }
            writeText(padding, separator);
        }
        token(separator);
        space();
        // The trailing-comma branch pushes one indent and the other branch pushes two. The
        // unindents at the end mirror that, so the branches must stay in step.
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
            // Before every initializer but the first, the token preceding it (the comma) is
            // written, then a newline. Each later initializer starts a new line.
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

void ShortWalk::classClauses(const ClassDeclaration &node)
{
    // The extends clause is outside the combinator rule. `with` and `implements` share one rule
    // through visitClauses.
    visit(node.extendsClause());
    visitClauses(node.withClause(), node.implementsClause());
}

void ShortWalk::mixinClauses(const MixinDeclaration &node)
{
    const MixinOnClause *onClause = node.onClause();
    // A single `on` type gets its own solo split outside the combinator rule. Several `on` types
    // are visited inside the rule together with `implements`.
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
}

void ShortWalk::enumClauses(const EnumDeclaration &node)
{
    visitClauses(node.withClause(), node.implementsClause());
}

void ShortWalk::extensionTypeClauses(const ExtensionTypeDeclaration &node)
{
    visit(node.representation());
    builder->startRule(m_arena.rule<CombinatorRule>());
    visit(node.implementsClause());
    builder->endRule();
}

void ShortWalk::extensionClauses(const ExtensionDeclaration &node)
{
    if (const ExtensionOnClause *onClause = node.onClause()) {
        soloSplit();
        token(onClause->onKeyword());
        space();
        visit(onClause->extendedType());
    }
}

void ShortWalk::collectionTypeArguments(const TypeArgumentList &typeArguments)
{
    builder->startSpan();
    builder->nestExpression();
    token(typeArguments.leftBracket());
    // One rule weighted by cost::TypeArgument owns the split after each comma, so `<K, V>` breaks
    // at all commas or none.
    builder->startRule(m_arena.rule<Rule>(cost::TypeArgument));
    const auto arguments = typeArguments.arguments();
    for (const TypeAnnotation *argument : arguments) {
        visit(argument);
        if (argument != arguments.last()) {
            // The comma is looked up with typeListComma from the argument and written before the
            // split.
            token(typeListComma(argument));
            split();
        }
    }
    token(typeArguments.rightBracket());
    builder->endRule();
    builder->unnest();
    builder->endSpan();
}

void ShortWalk::assignedValue(const Expression *value, bool nest)
{
    if (nest) {
        builder->nestExpression(indent::Expression, true);
    }
    // The split before the value is weighted by assignmentCost. When `nest` is set, the value's
    // wrapped lines indent by an expression nest.
    soloSplit(assignmentCost(value));
    builder->startSpan();
    visit(value);
    builder->endSpan();
    if (nest) {
        builder->unnest();
    }
}

void ShortWalk::chooseBlockCalls(CallChain &chain, std::vector<Selector> &calls) const
{
    std::vector<std::size_t> blockIndexes;
    std::optional<std::size_t> hangingIndex;
    bool inBlockCalls = false;
    bool blockCallsValid = false;
    // Block calls must form one run that reaches the end of the chain. One trailing non-block call
    // is allowed as the hanging call. The scan stops at the first non-block call after the run.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (isBlockCall(calls[i])) {
            inBlockCalls = true;
            blockCallsValid = true;
            blockIndexes.push_back(i);
        } else if (inBlockCalls) {
            // Example: calls [a, b*, c*, d] with b and c block calls. d is last, so it becomes
            // hanging, b and c become block calls and a stays. With [a, b*, c, d], c is not last,
            // so the run is dropped and all four stay.
            if (i == calls.size() - 1) {
                hangingIndex = i;
                break;
            }
            blockCallsValid = false;
            blockIndexes.clear();
            break;
        }
    }
    // Calls keep their order. The remaining list replaces chain.calls, and hasBlockCalls records
    // whether a run was accepted.
    std::vector<Selector> remaining;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const bool isBlock = blockCallsValid && std::find(blockIndexes.begin(), blockIndexes.end(),
                                                          i) != blockIndexes.end();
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
}

void ShortWalk::catchParameters(const CatchClause &node)
{
    token(node.leftParenthesis());
    visit(node.exceptionParameter());
    tokenThenSpace(node.comma());
    visit(node.stackTraceParameter());
    token(node.rightParenthesis());
}

void ShortWalk::switchExpressionBody(const SwitchExpression &node)
{
    // The builder is replaced by the one returned from startTallBlock. The last argument is
    // whether any cases exist.
    builder = startTallBlock(nullptr, true, !node.cases().empty());
    visitCommaSeparatedNodes(node.cases(), [this] { split(); });
    // A trailing comma after the last case, or any line comment in the cases or before the closing
    // bracket, forces the body to split.
    const bool hasTrailingComma = !node.cases().empty() && commaAfter(node.cases().last());
    const bool forceSplit = containsLineComments(node.cases(), node.rightBracket());
    endBody(node.rightBracket(), hasTrailingComma || forceSplit);
}

void ShortWalk::directiveClauses(const NodeList<Configuration> &configurations,
                                 const Token *deferredKeyword, const Token *asKeyword,
                                 const SimpleIdentifier *prefix,
                                 const NodeList<Combinator> &combinators)
{
    visitConfigurations(configurations);
    // `deferred as prefix` is written only when there is an `as`. It is preceded by a solo split
    // and sits between the configurations and the `show` or `hide` combinators.
    if (asKeyword) {
        soloSplit();
        tokenThenSpace(deferredKeyword);
        token(asKeyword);
        space();
        visit(prefix);
    }
    visitCombinators(combinators);
}

void ShortWalk::unguardedCasePattern(const DartPattern *pattern)
{
    builder->indent();
    visit(pattern);
    builder->unindent();
}

void ShortWalk::superParameterType(const TypeAnnotation *type)
{
    visit(type, {}, [this] { split(); });
}

void ShortWalk::ifCasePattern(const CaseClause &clause, const Token *)
{
    // The pattern is visited inside block-argument nesting and an expression nest. The endRule
    // below closes a rule the caller must already have opened.
    builder->startBlockArgumentNesting();
    builder->nestExpression(indent::Expression, true);
    visit(clause.guardedPattern()->pattern());
    builder->unnest();
    builder->endBlockArgumentNesting();
    builder->endRule();
    // A guard starts a new rule that is not ended in this method.
    if (const WhenClause *whenClause = clause.guardedPattern()->whenClause()) {
        builder->startRule();
        splitBeforeGuard(*whenClause);
    }
}

bool ShortWalk::isBlockCall(const Selector &selector) const
{
    // A selector is a block call only if it is a method invocation whose arguments, laid out by
    // layoutArguments, contain block arguments.
    const auto *invocation = dyn_cast<MethodInvocation>(selector.node);
    if (!invocation) {
        return false;
    }
    const auto arguments = invocation->argumentList()->arguments();
    return layoutArguments(std::vector<const Expression *>(arguments.begin(), arguments.end()))
        .hasBlockArguments();
}

bool ShortWalk::isBlockType(const TypeAnnotation *type) const
{
    if (const auto *function = dyn_cast<GenericFunctionType>(type)) {
        const auto parameters = function->parameters()->parameters();
        return !parameters.empty() && hasCommaAfter(parameters.last());
    }
    return isa<RecordTypeAnnotation>(type);
}

// True for a closure: the parent is a function expression not owned by a function declaration.
// `node` must have a parent.
bool ShortWalk::isFunctionExpressionBody(const Node *node)
{
    const Node *parent = node->parent();
    return isa<FunctionExpression>(parent) && !isa<FunctionDeclaration>(parent->parent());
}

bool ShortWalk::isTrailingCommaArgument(const Node *node) const
{
    const Node *parent = node->parent();
    // A named argument such as `f: () => x` is stepped through to reach the argument list.
    if (isa<NamedExpression>(parent)) {
        parent = parent->parent();
    }
    const auto *arguments = dyn_cast<ArgumentList>(parent);
    return arguments && listHasCommaAfter(arguments->arguments());
}

void ShortWalk::visitClauses(const WithClause *withClause, const ImplementsClause *implementsClause)
{
    // `with` and `implements` share one combinator rule.
    builder->startRule(m_arena.rule<CombinatorRule>());
    visit(withClause);
    visit(implementsClause);
    builder->endRule();
}

void ShortWalk::visitCombinators(const NodeList<Combinator> &combinators)
{
    builder->startRule(m_arena.rule<CombinatorRule>());
    visitNodes(combinators);
    builder->endRule();
}

void ShortWalk::visitConfigurations(const NodeList<Configuration> &configurations)
{
    // All configurations share one rule and each is preceded by its split, so either every `if
    // (...)` clause breaks onto its own line or none does.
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

} // namespace pavlune::dart::fmt::walk

namespace pavlune::dart::fmt {

std::optional<LayoutResult> formatShortStyle(const SyntaxTree &tree, const Node &node,
                                             const ShortStyleRequest &request)
{
    // The short style is the generic formatWith entry run with ShortWalk.
    return walk::formatWith<walk::ShortWalk>(tree, node, request);
}

} // namespace pavlune::dart::fmt
