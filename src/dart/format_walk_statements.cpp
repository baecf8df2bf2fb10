// Statements, loops, conditions, switches and function bodies.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

void FormatWalker::visitAssertInitializer(const AssertInitializer &node)
{
    token(node.assertKeyword());
    std::vector<const Node *> arguments{node.condition()};
    if (node.message()) {
        arguments.push_back(node.message());
    }
    // The tall style splits an assert's arguments as it splits any argument list (an
    // argument that splits like a block keeps the other one beside it, whatever comma
    // follows).
    const bool commaSplits =
        tall() ? commaKeepsSplit(arguments.back()) : hasCommaAfter(arguments.back());
    if (tallAssertArguments(arguments) || commaSplits) {
        visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
        return;
    }
    builder->nestExpression();
    visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
    builder->unnest();
}

void FormatWalker::visitAssertStatement(const AssertStatement &node)
{
    simpleStatement(node.semicolon(), [&] {
        token(node.assertKeyword());
        std::vector<const Node *> arguments{node.condition()};
        if (node.message()) {
            arguments.push_back(node.message());
        }
        if (tallAssertArguments(arguments) || hasCommaAfter(arguments.back())) {
            visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
            return;
        }
        visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
    });
}

void FormatWalker::visitBlock(const Block &node)
{
    if (!canSplit(node.statements(), node.rightBracket())) {
        token(node.leftBracket());
        if (splitEmptyBlock(node)) {
            newline();
        }
        token(node.rightBracket());
        return;
    }
    // The tall style puts a comment in an empty block on its own line.
    visitBody(node.leftBracket(), nodeVector(node.statements()), node.rightBracket(), tall());
}

bool FormatWalker::splitEmptyBlock(const Block &node) const
{
    if (const auto *ifStatement = dyn_cast<IfStatement>(node.parent())) {
        return ifStatement->elseStatement() && ifStatement->thenStatement() == &node;
    }
    if (const auto *catchClause = dyn_cast<CatchClause>(node.parent())) {
        if (const auto *tryStatement = dyn_cast<TryStatement>(catchClause->parent())) {
            return tryStatement->finallyBlock() ||
                   &node != tryStatement->catchClauses().last()->body();
        }
    }
    return false;
}

void FormatWalker::visitBlockFunctionBody(const BlockFunctionBody &node)
{
    space();
    softToken(node.keyword());
    softToken(node.star());
    if (node.keyword()) {
        space();
    }
    visit(node.block());
}

void FormatWalker::visitBreakStatement(const BreakStatement &node)
{
    unnestedStatement(node.semicolon(), [&] {
        token(node.breakKeyword());
        visit(node.label(), [this] { space(); }, {});
    });
}

void FormatWalker::visitCatchClause(const CatchClause &node)
{
    tokenThenSpace(node.onKeyword());
    visit(node.exceptionType());
    if (node.catchKeyword()) {
        if (node.exceptionType()) {
            space();
        }
        token(node.catchKeyword());
        space();
        if (tall()) {
            // The parameters split like a block, one a line.
            beginBody(node.leftParenthesis());
            visit(node.exceptionParameter());
            if (node.comma()) {
                token(node.comma());
                builder->split(false, true);
                visit(node.stackTraceParameter());
            }
            endBody(node.rightParenthesis());
            space();
            visit(node.body());
            return;
        }
        token(node.leftParenthesis());
        visit(node.exceptionParameter());
        tokenThenSpace(node.comma());
        visit(node.stackTraceParameter());
        token(node.rightParenthesis());
        space();
    } else {
        space();
    }
    visit(node.body());
}

void FormatWalker::visitCatchClauseParameter(const CatchClauseParameter &node)
{
    token(node.name());
}

void FormatWalker::visitContinueStatement(const ContinueStatement &node)
{
    unnestedStatement(node.semicolon(), [&] {
        token(node.continueKeyword());
        visit(node.label(), [this] { space(); }, {});
    });
}

void FormatWalker::visitDoStatement(const DoStatement &node)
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
    // The tall style never splits a condition from its parentheses.
    if (!tall()) {
        soloZeroSplit();
    }
    visit(node.condition());
    token(node.rightParenthesis());
    token(node.semicolon());
    builder->unnest();
}

void FormatWalker::visitNativeFunctionBody(const NativeFunctionBody &node)
{
    spaceThenToken(node.nativeKeyword());
    if (node.stringLiteral()) {
        space();
        visit(node.stringLiteral());
    }
    token(node.semicolon());
}

void FormatWalker::visitExpressionFunctionBody(const ExpressionFunctionBody &node)
{
    space();
    token(node.keyword());
    token(node.star());
    if (node.keyword() || node.star()) {
        space();
    }
    if (tall()) {
        token(node.functionDefinition());
        // From 3.8 a declaration's multi-line string body starts on its own line.
        const Node *owner = node.parent();
        if (owner && isa<FunctionExpression>(owner)) {
            owner = owner->parent();
        }
        const bool stringOnItsLine =
            versionAtLeast(3, 8) && isMultilineString(node.expression()) && owner &&
            (isa<MethodDeclaration>(owner) || isa<FunctionDeclaration>(owner));
        tallAssignedValue(node.expression(), false, nullptr,
                          stringOnItsLine ? m_arena.hardRule() : nullptr);
        token(node.semicolon());
        return;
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

bool FormatWalker::isFunctionExpressionBody(const Node *node)
{
    const Node *parent = node->parent();
    return isa<FunctionExpression>(parent) && !isa<FunctionDeclaration>(parent->parent());
}

bool FormatWalker::isTrailingCommaArgument(const Node *node) const
{
    const Node *parent = node->parent();
    if (isa<NamedExpression>(parent)) {
        parent = parent->parent();
    }
    const auto *arguments = dyn_cast<ArgumentList>(parent);
    return arguments && listHasCommaAfter(arguments->arguments());
}

void FormatWalker::visitExpressionStatement(const ExpressionStatement &node)
{
    builder->nestExpression();
    visit(node.expression());
    if (!tall()) {
        softToken(node.semicolon());
        builder->unnest();
        return;
    }
    builder->unnest();
    // In the tall style a `;` after a line comment starts its line where the line of the
    // code before the comment does; after a closing bracket, at the statement's indentation.
    const Token *semicolon = node.semicolon();
    if (hasLineCommentBefore(semicolon) && !m_suppressed.count(semicolon)) {
        Chunk *before = builder->lastChunk();
        writePrecedingCommentsAndNewlines(semicolon);
        m_suppressed.insert(semicolon);
        if (before && !before->isBlock && builder->hasPendingNewline()) {
            builder->write(QStringView());
            Chunk *split = builder->chunks().back();
            split->nesting = before->nesting;
            split->indent = before->indent;
            // From 3.8 a conditional branch's lines indent past its operator.
            if (m_branchOperatorChunks.count(before)) {
                split->extraIndent = before->extraIndent + indent::Block;
            }
            // The comment's line break is inside the code before it: the split that
            // started its line is taken.
            before->rule->harden();
        }
    }
    m_codeAfterMultilineComment = semicolon;
    softToken(semicolon);
}

void FormatWalker::visitForElement(const ForElement &node)
{
    const bool isSpreadBody = spreadCollectionBracket(node.body()) != nullptr;
    builder->nestExpression();
    tokenThenSpace(node.awaitKeyword());
    token(node.forKeyword());
    space();
    if (tall() && isa<ForParts>(node.forLoopParts()) && !builder->splitsPrevented()) {
        // The parts split like a block; the element then goes on its own line. A line
        // that a comment after `for` forces does not indent.
        builder->unnest();
        builder->startRule();
        m_blockRules[node.leftParenthesis()] = m_arena.rule<Rule>();
        beginBody(node.leftParenthesis());
        builder->split(false, false);
        visitTallForParts(node.forLoopParts());
        endBody(node.rightParenthesis());
        builder->nestExpression();
    } else {
        token(node.leftParenthesis());
        builder->startRule();
        builder->startRule();
        visit(node.forLoopParts());
        token(node.rightParenthesis());
        builder->endRule();
    }
    builder->unnest();
    builder->nestExpression(indent::Block, true);
    if (isSpreadBody) {
        space();
    } else {
        split();
        builder->startBlockArgumentNesting();
    }
    visit(node.body());
    if (!isSpreadBody) {
        builder->endBlockArgumentNesting();
    }
    builder->unnest();
    if (isControlFlowElement(node.body())) {
        builder->forceRules();
    }
    builder->endRule();
}

const Token *FormatWalker::spreadCollectionBracket(const Node *node) const
{
    const auto *spread = dyn_cast<SpreadElement>(node);
    if (!spread) {
        return nullptr;
    }
    if (const auto *list = dyn_cast<ListLiteral>(spread->expression())) {
        if (canSplit(list->elements(), list->rightBracket())) {
            return list->leftBracket();
        }
    } else if (const auto *set = dyn_cast<SetOrMapLiteral>(spread->expression())) {
        if (canSplit(set->elements(), set->rightBracket())) {
            return set->leftBracket();
        }
    }
    return nullptr;
}

void FormatWalker::visitForStatement(const ForStatement &node)
{
    builder->nestExpression();
    tokenThenSpace(node.awaitKeyword());
    token(node.forKeyword());
    space();
    // The tall style splits the parts of a `for (;;)` loop like a block, one a line, with
    // the `)` back at the start.
    if (tall() && isa<ForParts>(node.forLoopParts()) && !builder->splitsPrevented()) {
        m_blockRules[node.leftParenthesis()] = m_arena.rule<Rule>();
        beginBody(node.leftParenthesis());
        builder->split(false, false);
        visitTallForParts(node.forLoopParts());
        endBody(node.rightParenthesis());
        builder->unnest();
        visitLoopBody(node.body());
        return;
    }
    if (tall()) {
        // The loop variable's lines indent from its first token on: a line that a comment
        // before it forces does not, nor the `)` after a comment on a line of its own.
        builder->unnest(false);
        token(node.leftParenthesis());
        builder->nestExpression();
        visit(node.forLoopParts());
        const bool hanging = hasHangingLineComment(node.rightParenthesis());
        if (!hanging) {
            builder->unnest();
        }
        token(node.rightParenthesis());
        if (hanging) {
            builder->unnest();
        }
        visitLoopBody(node.body());
        return;
    }
    token(node.leftParenthesis());
    builder->startRule();
    visit(node.forLoopParts());
    token(node.rightParenthesis());
    builder->endRule();
    builder->unnest();
    visitLoopBody(node.body());
}

void FormatWalker::visitForEachPartsWithDeclaration(const ForEachPartsWithDeclaration &node)
{
    loopVariableMetadata(node.loopVariable()->metadata());
    visit(node.loopVariable());
    forEachIn(node.inKeyword(), node.iterable());
}

void FormatWalker::visitForEachPartsWithPattern(const ForEachPartsWithPattern &node)
{
    builder->startBlockArgumentNesting();
    loopVariableMetadata(node.metadata());
    token(node.keyword());
    space();
    visit(node.pattern());
    builder->endBlockArgumentNesting();
    forEachIn(node.inKeyword(), node.iterable());
}

void FormatWalker::forEachIn(const Token *inKeyword, const Expression *iterable)
{
    // The tall style splits before `in` whenever the loop variable splits, or the iterable
    // splits other than as a block.
    if (tall()) {
        split();
        token(inKeyword);
        space();
        const bool block = canBlockSplit(iterable, true);
        if (block) {
            builder->endRule();
        }
        visit(iterable);
        // A line comment after the iterable splits before `in` too.
        if (hasHangingLineComment(nextToken(iterable->endToken()))) {
            builder->forceRules();
        }
        if (!block) {
            builder->endRule();
        }
        return;
    }
    soloSplit();
    token(inKeyword);
    space();
    visit(iterable);
}

void FormatWalker::visitForPartsWithDeclarations(const ForPartsWithDeclarations &node)
{
    builder->nestExpression();
    builder->startRule();
    const VariableDeclarationList *declaration = node.variables();
    visitNodes(
        declaration->metadata(), [this] { split(); }, [this] { split(); });
    modifier(declaration->lateKeyword());
    modifier(declaration->keyword());
    visit(declaration->type(), {}, [this] { space(); });
    visitCommaSeparatedNodes(declaration->variables(), [this] { split(); });
    builder->endRule();
    builder->unnest();
    forPartsFromLeftSeparator(node.leftSeparator(), node.condition(), node.rightSeparator(),
                              node.updaters());
}

void FormatWalker::visitForPartsWithExpression(const ForPartsWithExpression &node)
{
    visit(node.initialization());
    forPartsFromLeftSeparator(node.leftSeparator(), node.condition(), node.rightSeparator(),
                              node.updaters());
}

void FormatWalker::visitForPartsWithPattern(const ForPartsWithPattern &node)
{
    builder->startBlockArgumentNesting();
    builder->nestExpression();
    const PatternVariableDeclaration *declaration = node.variables();
    visitNodes(
        declaration->metadata(), [this] { split(); }, [this] { split(); });
    token(declaration->keyword());
    space();
    visit(declaration->pattern());
    visitAssignment(declaration->equals(), declaration->expression());
    builder->unnest();
    builder->endBlockArgumentNesting();
    forPartsFromLeftSeparator(node.leftSeparator(), node.condition(), node.rightSeparator(),
                              node.updaters());
}

void FormatWalker::forPartsFromLeftSeparator(const Token *leftSeparator,
                                             const Expression *condition,
                                             const Token *rightSeparator,
                                             const NodeList<Expression> &updaters)
{
    token(leftSeparator);
    if (condition) {
        split();
    }
    visit(condition);
    token(rightSeparator);
    if (!updaters.empty()) {
        split();
        builder->startRule();
        visitCommaSeparatedNodes(updaters, [this] { split(); });
        builder->endRule();
    }
}

void FormatWalker::visitIfElement(const IfElement &node)
{
    std::vector<const IfElement *> ifElements;
    const IfElement *current = &node;
    while (current) {
        ifElements.push_back(current);
        current = dyn_cast<IfElement>(current->elseElement());
    }

    Rule *spreadRule = m_arena.rule<Rule>();
    std::unordered_set<const Node *> spreads;
    for (const IfElement *element : ifElements) {
        if (const Token *bracket = spreadCollectionBracket(element->thenElement())) {
            spreads.insert(element);
            beforeBlock(bracket, spreadRule, nullptr);
        }
    }
    const CollectionElement *lastElse = ifElements.back()->elseElement();
    if (const Token *bracket = spreadCollectionBracket(lastElse)) {
        spreads.insert(lastElse);
        beforeBlock(bracket, spreadRule, nullptr);
    }

    // A line comment before `else` or a spread body after it splits the spreads; the line
    // it forces before a spread body does not indent.
    if (tall() && !spreads.empty()) {
        for (const IfElement *element : ifElements) {
            if (element->elseKeyword() &&
                (hasLineCommentBefore(element->elseKeyword()) ||
                 (spreads.count(element->elseElement()) &&
                  hasLineCommentBefore(element->elseElement()->beginToken())))) {
                spreadRule->harden();
            }
        }
    }

    auto visitChild = [&](const Node *element, const Node *child) {
        const bool isSpread = spreads.count(element) > 0;
        const bool nest = !tall() || !isSpread || !hasLineCommentBefore(child->beginToken());
        if (nest) {
            builder->nestExpression(2, true);
        }
        if (isSpread) {
            space();
        } else {
            split();
            builder->startBlockArgumentNesting();
        }
        visit(child);
        if (!isSpread) {
            builder->endBlockArgumentNesting();
        }
        if (nest) {
            builder->unnest();
        }
    };

    builder->startLazyRule();
    bool hasInnerControlFlow = false;
    for (const IfElement *element : ifElements) {
        visitIfCondition(element->ifKeyword(), element->leftParenthesis(), element->expression(),
                         element->caseClause(), element->rightParenthesis());
        visitChild(element, element->thenElement());
        if (isControlFlowElement(element->thenElement())) {
            hasInnerControlFlow = true;
        }
        if (element->elseElement()) {
            if (spreads.count(element)) {
                space();
            } else {
                split();
            }
            token(element->elseKeyword());
            if (element != ifElements.back()) {
                space();
            }
        }
    }
    if (lastElse) {
        visitChild(lastElse, lastElse);
        if (isControlFlowElement(lastElse)) {
            hasInnerControlFlow = true;
        }
    }
    if (hasInnerControlFlow) {
        builder->forceRules();
    }
    builder->endRule();
}

void FormatWalker::visitIfStatement(const IfStatement &node)
{
    // In the tall style a condition that splits puts a then-statement without braces on
    // its own line; so does any `else` in the chain.
    const Statement *then = node.thenStatement();
    // Lazy: the line break before the statement is written first, outside the rule.
    Rule *thenRule =
        tall() && !isa<Block>(then) && !isa<IfStatement>(then) ? builder->startLazyRule() : nullptr;
    visitIfCondition(node.ifKeyword(), node.leftParenthesis(), node.expression(), node.caseClause(),
                     node.rightParenthesis());
    if (thenRule) {
        builder->endRule();
    }
    const auto *parentIf = dyn_cast<IfStatement>(node.parent());
    const bool chained =
        node.elseStatement() || (tall() && parentIf && parentIf->elseStatement() == &node);
    auto visitClause = [&](const Statement *clause) {
        if (isa<Block>(clause) || isa<IfStatement>(clause)) {
            space();
            visit(clause);
        } else {
            builder->indent();
            builder->startRule(clause == then ? thenRule : nullptr);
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

void FormatWalker::visitIfCondition(const Token *ifKeyword, const Token *leftParenthesis,
                                    const Expression *condition, const CaseClause *caseClause,
                                    const Token *rightParenthesis)
{
    // The tall style does not indent the lines that comments force inside the
    // parentheses.
    const bool nest = !tall() || caseClause;
    if (nest) {
        builder->nestExpression();
    }
    token(ifKeyword);
    space();
    token(leftParenthesis);
    if (!caseClause) {
        visit(condition);
    } else {
        builder->startRule();
        visit(condition);
        split();
        token(caseClause->caseKeyword());
        space();
        const WhenClause *whenClause = caseClause->guardedPattern()->whenClause();
        // The tall style lets a delimited pattern split inside while `case` stays on the
        // condition's line; from 3.13 only without a guard.
        // A guard that splits then splits before `case` too.
        Rule *caseRule = nullptr;
        const DartPattern *pattern = caseClause->guardedPattern()->pattern();
        // Before 3.8 a line comment between `var` or `final` and the name did not split
        // before `case` either.
        const auto *variable = dyn_cast<DeclaredVariablePattern>(pattern);
        const bool commentAfterKeyword = tall() && !versionAtLeast(3, 8) && variable &&
                                         variable->keyword() && !variable->type() &&
                                         hasLineCommentBefore(variable->name());
        if (commentAfterKeyword ||
            (tall() && (!whenClause || !versionAtLeast(3, 13)) && canBlockSplit(pattern))) {
            caseRule = builder->rule();
            builder->endRule();
        }
        // Blocks inside a pattern that is no block itself indent with the pattern.
        if (caseRule || !tall() || canBlockSplit(pattern)) {
            builder->startBlockArgumentNesting();
            builder->nestExpression(indent::Expression, true);
        } else {
            builder->nestExpression(indent::Expression, true);
            builder->startBlockArgumentNesting();
        }
        const bool blocksMarkedNesting = std::exchange(m_blocksMarkNesting, tall() && !caseRule);
        const std::size_t patternStart = builder->chunks().size();
        visit(pattern);
        const std::size_t patternEnd = builder->chunks().size();
        m_blocksMarkNesting = blocksMarkedNesting;
        // From 3.13 a delimited pattern whose type arguments split is no block.
        if (caseRule && versionAtLeast(3, 13)) {
            const TypeArgumentList *typeArguments = nullptr;
            if (const auto *list = dyn_cast<ListPattern>(pattern)) {
                typeArguments = list->typeArguments();
            } else if (const auto *map = dyn_cast<MapPattern>(pattern)) {
                typeArguments = map->typeArguments();
            }
            if (typeArguments) {
                auto typeRule = m_blockRules.find(typeArguments->leftBracket());
                if (typeRule != m_blockRules.end()) {
                    typeRule->second->constrainWhenSplit(caseRule);
                }
            }
        }
        // A line comment after the pattern splits before `case`, and the `)` after it
        // lines up with the pattern (without making the pattern's own splits indent more).
        const bool commentBeforeParenthesis = tall() && !whenClause &&
                                              hasLineCommentBefore(rightParenthesis) &&
                                              !m_suppressed.count(rightParenthesis);
        if (commentBeforeParenthesis) {
            writePrecedingCommentsAndNewlines(rightParenthesis);
            m_suppressed.insert(rightParenthesis);
        }
        builder->unnest();
        if (commentBeforeParenthesis) {
            builder->write(QStringView());
            builder->chunks().back()->extraIndent = indent::Expression;
        }
        builder->endBlockArgumentNesting();
        if (!caseRule) {
            builder->endRule();
        }
        if (whenClause) {
            Rule *whenRule = builder->startRule();
            if (caseRule) {
                whenRule->constrainWhenSplit(caseRule);
            }
            // From 3.13 a pattern that splits, as a block too, puts the guard on its own
            // line.
            if (tall() && versionAtLeast(3, 13)) {
                const auto &chunks = builder->chunks();
                for (std::size_t i = patternStart; i < patternEnd; ++i) {
                    if (!chunks[i]->isDummy && !chunks[i]->rule->isHardened() &&
                        chunks[i]->rule != builder->rule()) {
                        chunks[i]->rule->constrainWhenSplit(whenRule);
                    }
                }
            }
            split();
            builder->startBlockArgumentNesting();
            builder->nestExpression();
            writeWhenClause(whenClause);
            builder->unnest();
            builder->endBlockArgumentNesting();
            builder->endRule();
        }
    }
    token(rightParenthesis);
    if (nest) {
        builder->unnest();
    }
}

void FormatWalker::writeWhenClause(const WhenClause *whenClause)
{
    token(whenClause->whenKeyword());
    space();
    visit(whenClause->expression());
}

void FormatWalker::visitLabel(const Label &node)
{
    visit(node.label());
    token(node.colon());
}

void FormatWalker::visitLabeledStatement(const LabeledStatement &node)
{
    // The tall style keeps one blank line of the input between labels, and starts the
    // first one on a line of its own after comments.
    if (tall()) {
        const Token *first = node.beginToken();
        if (hasComments(first) && !m_suppressed.count(first)) {
            writePrecedingCommentsAndNewlines(first);
            m_suppressed.insert(first);
            newline();
        }
        visitNodes(
            node.labels(), [this] { oneOrTwoNewlines(); }, [this] { oneOrTwoNewlines(); });
        visit(node.statement());
        return;
    }
    visitNodes(
        node.labels(), [this] { newline(); }, [this] { newline(); });
    visit(node.statement());
}

void FormatWalker::visitPatternVariableDeclarationStatement(
    const PatternVariableDeclarationStatement &node)
{
    visit(node.declaration());
    token(node.semicolon());
}

void FormatWalker::visitSwitchExpression(const SwitchExpression &node)
{
    if (!canSplit(node.cases(), node.rightBracket())) {
        visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                         node.rightParenthesis());
        token(node.leftBracket());
        token(node.rightBracket());
        return;
    }
    // Block comments alone in the body stay between the braces when they fit.
    const bool inlineComments = tall() && node.cases().empty() &&
                                inlineBlockComments(node.leftBracket(), node.rightBracket());
    builder->startRule();
    visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                     node.rightParenthesis());
    token(node.leftBracket());
    builder = startTallBlock(nullptr, true, !node.cases().empty() || inlineComments);
    if (inlineComments) {
        const Token *right = node.rightBracket();
        for (int i = 0; i < right->commentCount; ++i) {
            if (i > 0) {
                space();
            }
            const Comment &comment = m_scan.comments[right->firstComment + i];
            builder->write(trimmedText(m_scan.lexeme(comment)), true, true);
        }
        m_suppressed.insert(right);
        endBody(right);
        return;
    }
    if (tall()) {
        // The tall style always puts one case a line, with a trailing comma.
        const auto cases = node.cases();
        for (const SwitchExpressionCase *switchCase : cases) {
            visit(switchCase);
            if (switchCase != cases.last()) {
                writeCommaAfter(switchCase);
                oneOrTwoNewlines();
            } else {
                tallTrailingComma(switchCase);
            }
        }
        endBody(node.rightBracket(), true);
        return;
    }
    visitCommaSeparatedNodes(node.cases(), [this] { split(); });
    const bool hasTrailingComma = !node.cases().empty() && commaAfter(node.cases().last());
    const bool forceSplit = containsLineComments(node.cases(), node.rightBracket());
    endBody(node.rightBracket(), hasTrailingComma || forceSplit);
}

bool FormatWalker::inlineBlockComments(const Token *left, const Token *right) const
{
    if (right->commentCount == 0) {
        return false;
    }
    for (int i = 0; i < right->commentCount; ++i) {
        const Comment &c = m_scan.comments[right->firstComment + i];
        if (c.kind != CommentKind::Block || startLine(c.offset) != startLine(c.end())) {
            return false;
        }
    }
    const Comment &first = m_scan.comments[right->firstComment];
    const Comment &last = m_scan.comments[right->firstComment + right->commentCount - 1];
    return startLine(first.offset) == endLine(left) || startLine(last.end()) == startLine(right);
}

void FormatWalker::visitSwitchExpressionCase(const SwitchExpressionCase &node)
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
    // From 3.8 a block-like body rather splits inside than moves below the `=>`; so does a
    // thrown one.
    const Expression *body = node.expression();
    const auto *thrown = dyn_cast<ThrowExpression>(body);
    const bool blockBody = tall() && (canBlockSplit(body) || (versionAtLeast(3, 8) && thrown &&
                                                              canBlockSplit(thrown->expression())));
    builder->startLazyRule(tall() && blockBody && versionAtLeast(3, 8)
                               ? m_arena.rule<Rule>(cost::Normal + 1)
                               : nullptr);
    for (std::size_t i = 0; i + 1 < orBranches.size(); ++i) {
        visit(orBranches[i]);
        space();
        token(orTokens[i]);
        split();
    }
    // The tall style splits the outermost `||` operands apart without splitting after `=>`;
    // any other split in the pattern splits there too.
    // Splitting those operands is preferred to splitting after `=>`.
    if (tall() && orBranches.size() > 1) {
        builder->endRule();
        builder->startRule(m_arena.rule<Rule>(cost::Normal + 1));
    }
    const WhenClause *whenClause = node.guardedPattern()->whenClause();
    // Without a guard the last operand's own splits indent from the case's start; the
    // body after `=>` gets the block indentation.
    if (whenClause || !tall()) {
        builder->nestExpression(indent::Block);
    }
    if (whenClause) {
        builder->startLazyRule();
        builder->nestExpression(indent::Block);
    }
    visit(orBranches.back());
    if (!whenClause && tall()) {
        builder->nestExpression(indent::Block);
    }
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
    if (tall()) {
        // A block-like body splits inside before the line splits after `=>`.
        split();
        const bool block = blockBody;
        if (block) {
            builder->endRule();
        }
        builder->startBlockArgumentNesting();
        visit(node.expression());
        builder->endBlockArgumentNesting();
        if (!block) {
            builder->endRule();
        }
        builder->unnest();
        return;
    }
    split();
    builder->endRule();
    builder->startBlockArgumentNesting();
    visit(node.expression());
    builder->endBlockArgumentNesting();
    builder->unnest();
}

void FormatWalker::visitSwitchStatement(const SwitchStatement &node)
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
                // The tall style indents a split pattern from `case` only by its own
                // nesting; a delimited one splits like a block.
                if (!tall()) {
                    builder->indent();
                }
                visit(c->guardedPattern()->pattern());
                if (!tall()) {
                    builder->unindent();
                }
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
    endBody(node.rightBracket(),
            !node.members().empty() || (tall() && hasComments(node.rightBracket())));
}

void FormatWalker::visitSwitchValue(const Token *switchKeyword, const Token *leftParenthesis,
                                    const Expression *value, const Token *rightParenthesis)
{
    builder->nestExpression();
    token(switchKeyword);
    space();
    token(leftParenthesis);
    // The tall style never splits inside a switch's parentheses.
    if (!tall()) {
        soloZeroSplit();
    }
    visit(value);
    token(rightParenthesis);
    space();
    builder->unnest();
}

void FormatWalker::visitTryStatement(const TryStatement &node)
{
    token(node.tryKeyword());
    space();
    visit(node.body());
    visitNodes(
        node.catchClauses(), [this] { space(); }, {}, [this] { space(); });
    if (node.finallyKeyword()) {
        space();
        token(node.finallyKeyword());
        space();
    }
    visit(node.finallyBlock());
}

void FormatWalker::visitVariableDeclaration(const VariableDeclaration &node)
{
    token(node.name());
    if (!node.initializer()) {
        return;
    }
    const auto *list = dyn_cast<VariableDeclarationList>(node.parent());
    const bool hasMultipleVariables = list && list->variables().size() > 1;
    // In the tall style a line comment before `=` or after the value splits after `=`,
    // the value then starting its line where the comment's next line does.
    if (tall() &&
        (hasLineCommentBefore(node.equals()) || hasLineCommentBefore(nextToken(node.endToken())))) {
        const std::size_t firstChunk = builder->chunks().size();
        space();
        token(node.equals());
        tallAssignedValue(node.initializer(), true);
        splitRulesSince(firstChunk);
        return;
    }
    visitAssignment(node.equals(), node.initializer(), hasMultipleVariables);
}

void FormatWalker::splitRulesSince(std::size_t firstChunk)
{
    const auto &chunks = builder->chunks();
    for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
        if (!chunks[i]->isDummy && !chunks[i]->rule->isHardened()) {
            chunks[i]->rule->harden();
        }
    }
}

void FormatWalker::visitVariableDeclarationStatement(const VariableDeclarationStatement &node)
{
    simpleStatement(node.semicolon(), [&] { visit(node.variables()); });
}

void FormatWalker::visitYieldStatement(const YieldStatement &node)
{
    simpleStatement(node.semicolon(), [&] {
        token(node.yieldKeyword());
        token(node.star());
        space();
        visit(node.expression());
    });
}

} // namespace pavlune::dart::fmt::walk
