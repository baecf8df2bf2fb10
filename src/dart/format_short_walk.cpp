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

void ShortWalk::visitConditionalExpression(const ConditionalExpression &node)
{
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
    if (isa<ConditionalExpression>(node.parent())) {
        builder->forceRules();
    }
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
    visitNodes(
        node.metadata(), [this] { newline(); }, [this] { newline(); });
    simpleStatement(node.semicolon(), [&] {
        token(node.typedefKeyword());
        space();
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
        visit(node.expression(), [this] { space(); }, {});
    });
}

void ShortWalk::visitVariableDeclarationList(const VariableDeclarationList &node)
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
    soloZeroSplit();
    visit(node.condition());
    token(node.rightParenthesis());
    builder->unnest();
    visitLoopBody(node.body());
}

void ShortWalk::forEachIn(const Token *inKeyword, const Expression *iterable)
{
    soloSplit();
    token(inKeyword);
    space();
    visit(iterable);
}

void ShortWalk::visitAssertInitializer(const AssertInitializer &node)
{
    token(node.assertKeyword());
    std::vector<const Node *> arguments{node.condition()};
    if (node.message()) {
        arguments.push_back(node.message());
    }
    if (hasCommaAfter(arguments.back())) {
        visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
        return;
    }
    builder->nestExpression();
    visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
    builder->unnest();
}

void ShortWalk::visitAssertStatement(const AssertStatement &node)
{
    simpleStatement(node.semicolon(), [&] {
        token(node.assertKeyword());
        std::vector<const Node *> arguments{node.condition()};
        if (node.message()) {
            arguments.push_back(node.message());
        }
        if (hasCommaAfter(arguments.back())) {
            visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
            return;
        }
        visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
    });
}

void ShortWalk::visitBlock(const Block &node)
{
    if (!canSplit(node.statements(), node.rightBracket())) {
        token(node.leftBracket());
        if (splitEmptyBlock(node)) {
            newline();
        }
        token(node.rightBracket());
        return;
    }
    visitBody(node.leftBracket(), nodeVector(node.statements()), node.rightBracket());
}

void ShortWalk::visitCatchClause(const CatchClause &node)
{
    tokenThenSpace(node.onKeyword());
    visit(node.exceptionType());
    if (node.catchKeyword()) {
        if (node.exceptionType()) {
            space();
        }
        token(node.catchKeyword());
        space();
        token(node.leftParenthesis());
        visit(node.exceptionParameter());
        tokenThenSpace(node.comma());
        visit(node.stackTraceParameter());
        token(node.rightParenthesis());
    }
    space();
    visit(node.body());
}

void ShortWalk::visitDoStatement(const DoStatement &node)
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

void ShortWalk::visitExpressionFunctionBody(const ExpressionFunctionBody &node)
{
    space();
    token(node.keyword());
    token(node.star());
    if (node.keyword() || node.star()) {
        space();
    }
    const bool functionExpressionBody = isFunctionExpressionBody(&node);
    if (functionExpressionBody) {
        builder->startSpan();
    }
    token(node.functionDefinition());
    split();
    if (!isa<BinaryExpression>(node.expression())) {
        builder->endRule();
    }
    if (functionExpressionBody) {
        builder->endSpan();
    }
    bool isArgWithTrailingComma = false;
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
    builder->startRule();
    visit(node.forLoopParts());
    token(node.rightParenthesis());
    builder->endRule();
    builder->unnest();
    visitLoopBody(node.body());
}

void ShortWalk::visitArgumentList(const ArgumentList &node, bool nestExpression)
{
    if (node.arguments().empty()) {
        token(node.leftParenthesis());
        if (hasComments(node.rightParenthesis())) {
            soloZeroSplit();
        }
        token(node.rightParenthesis());
        return;
    }
    if (listHasCommaAfter(node.arguments())) {
        visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.arguments()),
                               node.rightParenthesis());
        return;
    }
    if (nestExpression) {
        builder->nestExpression();
    }
    visitArguments(node.leftParenthesis(), node.rightParenthesis(), nodeVector(node.arguments()));
    if (nestExpression) {
        builder->unnest();
    }
}

void ShortWalk::finishIndexExpression(const IndexExpression &node)
{
    if (isa<IndexExpression>(node.target())) {
        soloZeroSplit();
    }
    builder->startSpan(cost::Index);
    token(node.question());
    token(node.leftBracket());
    soloZeroSplit();
    visit(node.index());
    token(node.rightBracket());
    builder->endSpan();
}

void ShortWalk::visitAdjacentStrings(const AdjacentStrings &node)
{
    const bool shouldNest = adjacentStringsNest(node, false);
    builder->startSpan();
    builder->startRule();
    if (shouldNest) {
        builder->nestExpression();
    }
    visitNodes(node.strings(), [this] { splitOrNewline(); });
    if (shouldNest) {
        builder->unnest();
    }
    builder->endRule();
    builder->endSpan();
}

void ShortWalk::visitAsExpression(const AsExpression &node)
{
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
    if (node.cascadeSections().size() > 1) {
        visitSplitCascade(node, true);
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
    visit(node.type(), {}, [this] { space(); });
    token(node.name());
}

void ShortWalk::visitFunctionExpressionInvocation(const FunctionExpressionInvocation &node)
{
    builder->startSpan();
    builder->nestExpression();
    visit(node.function());
    visit(node.typeArguments());
    visitArgumentList(*node.argumentList(), false);
    builder->unnest();
    builder->endSpan();
}

void ShortWalk::visitGenericFunctionType(const GenericFunctionType &node)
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

void ShortWalk::visitIsExpression(const IsExpression &node)
{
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

void ShortWalk::visitSwitchValue(const Token *switchKeyword, const Token *leftParenthesis,
                                 const Expression *value, const Token *rightParenthesis)
{
    builder->nestExpression();
    token(switchKeyword);
    space();
    token(leftParenthesis);
    soloZeroSplit();
    visit(value);
    token(rightParenthesis);
    space();
    builder->unnest();
}

void ShortWalk::visitIfStatement(const IfStatement &node)
{
    visitIfCondition(node.ifKeyword(), node.leftParenthesis(), node.expression(), node.caseClause(),
                     node.rightParenthesis());
    const bool chained = node.elseStatement() != nullptr;
    auto visitClause = [&](const Statement *clause) {
        if (isa<Block>(clause) || isa<IfStatement>(clause)) {
            space();
            visit(clause);
        } else {
            builder->indent();
            builder->startRule();
            if (chained) {
                builder->writeNewline();
            } else {
                builder->split(false, true);
            }
            visit(clause);
            builder->endRule();
            builder->unindent();
        }
    };
    visitClause(node.thenStatement());
    if (node.elseStatement()) {
        if (isa<Block>(node.thenStatement())) {
            space();
        } else {
            newline();
        }
        token(node.elseKeyword());
        visitClause(node.elseStatement());
    }
}

void ShortWalk::visitLabeledStatement(const LabeledStatement &node)
{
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
    const auto *list = dyn_cast<VariableDeclarationList>(node.parent());
    const bool hasMultipleVariables = list && list->variables().size() > 1;
    visitAssignment(node.equals(), node.initializer(), hasMultipleVariables);
}

void ShortWalk::visitIfCondition(const Token *ifKeyword, const Token *leftParenthesis,
                                 const Expression *condition, const CaseClause *caseClause,
                                 const Token *rightParenthesis)
{
    builder->nestExpression();
    token(ifKeyword);
    space();
    token(leftParenthesis);
    if (caseClause) {
        builder->startRule();
        visit(condition);
        split();
        token(caseClause->caseKeyword());
        space();
        builder->startBlockArgumentNesting();
        builder->nestExpression(indent::Expression, true);
        const bool blocksMarkedNesting = std::exchange(m_blocksMarkNesting, false);
        visit(caseClause->guardedPattern()->pattern());
        m_blocksMarkNesting = blocksMarkedNesting;
        builder->unnest();
        builder->endBlockArgumentNesting();
        builder->endRule();
        if (const WhenClause *whenClause = caseClause->guardedPattern()->whenClause()) {
            builder->startRule();
            split();
            builder->startBlockArgumentNesting();
            builder->nestExpression();
            writeWhenClause(whenClause);
            builder->unnest();
            builder->endBlockArgumentNesting();
            builder->endRule();
        }
    } else {
        visit(condition);
    }
    token(rightParenthesis);
    builder->unnest();
}

void ShortWalk::visitSwitchExpression(const SwitchExpression &node)
{
    if (!canSplit(node.cases(), node.rightBracket())) {
        visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                         node.rightParenthesis());
        token(node.leftBracket());
        token(node.rightBracket());
        return;
    }
    builder->startRule();
    visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                     node.rightParenthesis());
    token(node.leftBracket());
    builder = startTallBlock(nullptr, true, !node.cases().empty());
    visitCommaSeparatedNodes(node.cases(), [this] { split(); });
    const bool hasTrailingComma = !node.cases().empty() && commaAfter(node.cases().last());
    const bool forceSplit = containsLineComments(node.cases(), node.rightBracket());
    endBody(node.rightBracket(), hasTrailingComma || forceSplit);
}

void ShortWalk::visitSwitchExpressionCase(const SwitchExpressionCase &node)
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
    const WhenClause *whenClause = node.guardedPattern()->whenClause();
    builder->nestExpression(indent::Block);
    if (whenClause) {
        builder->startLazyRule();
        builder->nestExpression(indent::Block);
    }
    visit(orBranches.back());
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
    split();
    builder->endRule();
    builder->startBlockArgumentNesting();
    visit(node.expression());
    builder->endBlockArgumentNesting();
    builder->unnest();
}

void ShortWalk::separatorBetweenTypeAndVariable(const TypeAnnotation *type, bool isSolo)
{
    if (!type) {
        return;
    }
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
    if (node.separator()->is(TokenKind::Eq)) {
        space();
    }
    token(node.separator());
    soloSplit(assignmentCost(node.defaultValue()));
    visit(node.defaultValue());
    builder->unnest();
    builder->endSpan();
}

void ShortWalk::visitExportDirective(const ExportDirective &node)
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

void ShortWalk::visitImportDirective(const ImportDirective &node)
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

void ShortWalk::visitLibraryDirective(const LibraryDirective &node)
{
    visitDirectiveMetadata(node);
    simpleStatement(node.semicolon(), [&] {
        token(node.libraryKeyword());
        visit(node.name(), [this] { space(); }, {});
    });
}

void ShortWalk::visitSuperFormalParameter(const SuperFormalParameter &node)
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

void ShortWalk::visitFormalParameterList(const FormalParameterList &node, bool nestExpression)
{
    const auto parameters = node.parameters();
    if (parameters.empty()) {
        softToken(node.leftParenthesis());
        if (hasComments(node.rightParenthesis())) {
            soloZeroSplit();
        }
        softToken(node.rightParenthesis());
        return;
    }
    if (listHasCommaAfter(parameters)) {
        visitTrailingCommaParameterList(node);
        return;
    }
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
        rule = m_arena.rule<PositionalRule>(nullptr, int(required.size()), 0, 0);
        builder->startRule(rule);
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
        if (rule) {
            rule->addNamedArgsConstraints(namedRule);
        }
        builder->startRule(namedRule);
        builder->startBlockArgumentNesting();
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
    if (nestExpression) {
        builder->unnest();
    }
}

void ShortWalk::visitTrailingCommaParameterList(const FormalParameterList &node)
{
    const auto parameters = node.parameters();
    Rule *listRule = m_arena.hardRule();
    m_parameterListRule = listRule;
    m_parameterListRules[&node] = listRule;
    // A comment before the `(` goes before the list's rule: its line break must not split
    // the list.
    token(node.leftParenthesis());
    builder->startRule(listRule);
    const FormalParameter *lastRequired = nullptr;
    for (int i = 0; i < parameters.size(); ++i) {
        if (isInOptionalSection(parameters[i])) {
            if (i > 0) {
                lastRequired = parameters[i - 1];
            }
            break;
        }
    }
    if (isInOptionalSection(parameters[0])) {
        token(node.leftDelimiter());
    }
    builder = startTallBlock();
    for (const FormalParameter *parameter : parameters) {
        builder->writeNewline();
        visit(parameter);
        writeCommaAfter(parameter);
        if (parameter == lastRequired) {
            space();
            token(node.leftDelimiter());
        }
    }
    const Token *firstDelimiter =
        node.rightDelimiter() ? node.rightDelimiter() : node.rightParenthesis();
    if (hasComments(firstDelimiter)) {
        builder->writeNewline();
        writePrecedingCommentsAndNewlines(firstDelimiter);
    }
    builder = builder->endBlock(true);
    builder->endRule();
    writeText(lexeme(firstDelimiter), firstDelimiter);
    if (firstDelimiter != node.rightParenthesis()) {
        token(node.rightParenthesis());
    }
}

void ShortWalk::visitCompilationUnit(const CompilationUnit &node)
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
    if (positional.empty() && !namedFields) {
        token(node.leftParenthesis());
        if (hasComments(node.rightParenthesis())) {
            soloZeroSplit();
        }
        token(node.rightParenthesis());
        token(node.question());
        return;
    }
    token(node.leftParenthesis());
    builder->startRule();
    if (positional.empty()) {
        token(namedFields->leftBracket());
    }
    builder = startTallBlock();
    for (const auto *field : positional) {
        builder->split(false, field != positional.first());
        visit(field);
        writeCommaAfter(field);
    }
    const Token *firstClosingDelimiter = node.rightParenthesis();
    if (namedFields) {
        const auto fields = namedFields->fields();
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
    if (hasComments(firstClosingDelimiter)) {
        newline();
        writePrecedingCommentsAndNewlines(firstClosingDelimiter);
    }
    bool force;
    if (!namedFields) {
        force = positional.size() > 1 && hasCommaAfter(positional.last());
    } else {
        force = !namedFields->fields().empty() && hasCommaAfter(namedFields->fields().last());
    }
    builder = builder->endBlock(force);
    builder->endRule();
    writeText(lexeme(firstClosingDelimiter), firstClosingDelimiter);
    if (namedFields) {
        token(node.rightParenthesis());
    }
    token(node.question());
}

void ShortWalk::visitNamedType(const NamedType &node)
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

void ShortWalk::visitNullAwareElement(const NullAwareElement &node)
{
    token(node.question());
    visit(node.value());
}

void ShortWalk::visitBinaryExpression(const BinaryExpression &node)
{
    const bool nest = !isa<ExpressionFunctionBody>(node.parent());
    visitBinary(&node, binaryPrecedence(node.operator_()->kind), nest);
}

void ShortWalk::visitTypeParameter(const TypeParameter &node)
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

void ShortWalk::visitMethodInvocation(const MethodInvocation &node)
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
        if (node.target()) {
            builder->endSpan();
        }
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

void ShortWalk::visitObjectPattern(const ObjectPattern &node)
{
    visit(node.type());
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
    soloSplit();
    visit(node.value());
    builder->unnest();
}

void ShortWalk::visitInterpolationExpression(const InterpolationExpression &node)
{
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
    const bool hasTrailingComma = listHasCommaAfter(parameters);
    if (hasTrailingComma) {
        space();
        if (initializers.size() > 1) {
            QString padding = QStringLiteral("  ");
            if (isInOptionalSection(parameters.last())) {
                padding = QStringLiteral(" ");
            }
            writeText(padding, separator);
        }
        token(separator);
        space();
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

void ShortWalk::visitSwitchStatement(const SwitchStatement &node)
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
                builder->indent();
                visit(c->guardedPattern()->pattern());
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
    if (!node.members().empty()) {
        newline();
    }
    endBody(node.rightBracket(), !node.members().empty());
}

void ShortWalk::classClauses(const ClassDeclaration &node)
{
    visit(node.extendsClause());
    visitClauses(node.withClause(), node.implementsClause());
}

void ShortWalk::mixinClauses(const MixinDeclaration &node)
{
    const MixinOnClause *onClause = node.onClause();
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
    builder->startRule(m_arena.rule<Rule>(cost::TypeArgument));
    const auto arguments = typeArguments.arguments();
    for (const TypeAnnotation *argument : arguments) {
        visit(argument);
        if (argument != arguments.last()) {
            const Token *comma = nextToken(argument->endToken());
            if (comma && lexeme(comma) == u"?") {
                comma = nextToken(comma);
            }
            token(comma);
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

} // namespace pavlune::dart::fmt::walk

namespace pavlune::dart::fmt {

std::optional<LayoutResult> formatShortStyle(const SyntaxTree &tree, const Node &node,
                                             const ShortStyleRequest &request)
{
    // The walk recurses along the tree in many places (visits, binary runs, call chains, block
    // chunks laid out by child writers); one check of the whole tree first bounds them all.
    if (nestsDeeperThan(&node, kMaxNestingDepth)) {
        return std::nullopt;
    }
    walk::ShortWalk walker(tree, request);
    return walker.run(node);
}

} // namespace pavlune::dart::fmt
