// The tall style's own layouts: trailing commas, block arguments, conditionals, clauses,
// assigned values and call chains where it departs from the short style.

#include "dart/format_tall_walk.h"

namespace pavlune::dart::fmt::walk {

void FormatWalker::tallTrailingComma(const Node *last, const Token *outerCloser, bool keep)
{
    tallTrailingCommaAfter(last->endToken(), true, outerCloser, keep);
}

void FormatWalker::tallTrailingCommaAfter(const Token *last, bool addsComma,
                                          const Token *outerCloser, bool keep)
{
    const auto writeComma = [&] {
        if (!addsComma) {
            return;
        }
        if (keep) {
            builder->write(u",", true, true);
        } else {
            builder->writeDroppableComma();
        }
    };
    const Token *comma = commaAfterToken(last);
    // The `;` of an enum without members goes like the comma, and its comments stay.
    const Token *semicolon = nextToken(comma ? comma : last);
    if (!semicolon || semicolon != m_droppedSemicolon) {
        semicolon = nullptr;
    }
    // Line comments after the last element keep the comma before them, out of the comment.
    // Neither is written as such: the comma written is the droppable one.
    if (comma) {
        m_skipped.insert(comma);
    }
    if (semicolon) {
        m_skipped.insert(semicolon);
    }
    if (hasLineCommentBefore(comma ? comma : semicolon)) {
        writeComma();
        writePrecedingCommentsAndNewlines(comma ? comma : semicolon);
        if (comma && semicolon) {
            writePrecedingCommentsAndNewlines(semicolon);
        }
        m_lastToken = semicolon ? semicolon : comma;
        return;
    }
    if (comma) {
        writePrecedingCommentsAndNewlines(comma);
        m_lastToken = comma;
    }
    if (semicolon) {
        if (hasLineCommentBefore(semicolon)) {
            if (addsComma) {
                builder->writeDroppableComma();
            }
            writePrecedingCommentsAndNewlines(semicolon);
            m_lastToken = semicolon;
            return;
        }
        writePrecedingCommentsAndNewlines(semicolon);
        m_lastToken = semicolon;
    }
    // Block comments on the last element's line before the closing bracket go before the
    // comma too.
    const Token *closer = nextToken(semicolon ? semicolon : comma ? comma : last);
    for (const Token *bracket : {closer, outerCloser}) {
        if (!bracket || bracket->commentCount == 0 || m_suppressed.count(bracket)) {
            continue;
        }
        const int line = endLine(last);
        bool allInline = true;
        for (int i = 0; i < bracket->commentCount && allInline; ++i) {
            const Comment &c = m_scan.comments[bracket->firstComment + i];
            allInline = c.kind == CommentKind::Block && startLine(c.offset) == line &&
                        startLine(c.end()) == line;
        }
        if (!allInline) {
            break;
        }
        writePrecedingCommentsAndNewlines(bracket);
        m_suppressed.insert(bracket);
    }
    // Blank lines between the comments on lines of their own after the last element and
    // the closing bracket leave one blank line above those comments.
    if (closer && closer->commentCount > 0 && !m_suppressed.count(closer)) {
        const Comment &first = m_scan.comments[closer->firstComment];
        const Comment &lastComment =
            m_scan.comments[closer->firstComment + closer->commentCount - 1];
        if (startLine(first.offset) > endLine(last) &&
            startLine(closer) - startLine(lastComment.end()) > 1) {
            m_blankBeforeComments = closer;
        }
    }
    writeComma();
}

void FormatWalker::visitTallBlockArgumentList(const ArgumentList &node, int blockIndex)
{
    const auto arguments = node.arguments();
    token(node.leftParenthesis());
    auto *rule = m_arena.rule<SplitContainingRule>();
    builder->startRule(rule);
    builder->nestExpression(indent::Block, true);
    Chunk *commaChunk = nullptr;
    // Adjacent strings before a function block argument keep the list on one line, their
    // later lines indented while it stays so.
    const bool leadingStrings = blockIndex == 1 && isa<AdjacentStrings>(arguments[0]) &&
                                blockFormatOf(arguments[1]) == BlockFormat::Function;
    // With another string argument the strings nest on their own (`visitAdjacentStrings`),
    // and their lines and the body need no correction.
    const bool stringsNest =
        std::any_of(arguments.begin() + 1, arguments.end(),
                    [](const Expression *argument) { return isa<StringLiteral>(argument); });
    for (int i = 0; i < int(arguments.size()); ++i) {
        const Expression *argument = arguments[i];
        // A line comment before the argument splits the list, even before a block argument.
        if (builder->hasPendingNewline()) {
            builder->forceRules();
        }
        Chunk *before = builder->split(true, i != 0);
        const bool isBlock = i == blockIndex || (leadingStrings && i == 0);
        const std::size_t firstChunk = builder->chunks().size();
        if (isBlock) {
            rule->disableSplitOnInnerRules();
        }
        builder->startBlockArgumentNesting();
        visit(argument);
        builder->endBlockArgumentNesting();
        // The function's body indents from the list's first line, not the strings' last.
        if (leadingStrings && !stringsNest && i == 1) {
            const auto &chunks = builder->chunks();
            for (std::size_t c = firstChunk - 1; c < chunks.size(); ++c) {
                if (!chunks[c]->isBlock) {
                    continue;
                }
                chunks[c]->indentUnlessSplit = before;
                chunks[c]->extraIndent = -indent::Block;
            }
        }
        // The strings' lines already carry the argument list's indentation.
        if (leadingStrings && !stringsNest && i == 0) {
            const auto &chunks = builder->chunks();
            for (std::size_t c = firstChunk; c < chunks.size(); ++c) {
                chunks[c]->indentUnlessSplit = before;
                chunks[c]->extraIndent = indent::Expression - indent::Block;
            }
        }
        if (isBlock) {
            rule->enableSplitOnInnerRules();
        }
        elementComma(argument, arguments.last(), false);
        if (i + 1 == int(arguments.size())) {
            commaChunk = builder->lastChunk();
        }
    }
    builder->unnest(true);
    Chunk *closing = builder->split(false, false);
    if (commaChunk && commaChunk->droppableCommaAt >= 0 && !closing->isDummy) {
        commaChunk->commaSplit = closing;
    }
    builder->endRule();
    token(node.rightParenthesis());
}

void FormatWalker::visitTallSingleCascade(const CascadeExpression &node)
{
    const Expression *target = node.target();
    const Expression *section = node.cascadeSections().first();
    const auto *call = dyn_cast<MethodInvocation>(section);
    const bool callSplits = call && canSplit(call->argumentList()->arguments(),
                                             call->argumentList()->rightParenthesis());
    const bool targetSplitsAlone = canBlockSplit(target);
    // After an operator that stays on its line (from 3.8), the section's arguments split
    // only with the section on its own line:
    //
    //     variable = target
    //       ..method(
    //         argument,
    //       );
    const bool headline = std::exchange(m_headlineCascade, nullptr) == &node;
    Rule *rule = cascadeAllowsInline(node) ? m_arena.rule<Rule>() : m_arena.hardRule();
    if (!targetSplitsAlone) {
        builder->startLazyRule(rule);
    }
    visit(target);
    builder->nestExpression(indent::Cascade, true);
    builder->startBlockArgumentNesting();
    if (targetSplitsAlone) {
        builder->startRule(rule);
    }
    zeroSplit();
    if (callSplits && !headline) {
        builder->endRule();
        builder->startSpan();
        visit(section);
        builder->endSpan();
    } else {
        visit(section);
        builder->endRule();
    }
    builder->endBlockArgumentNesting();
    builder->unnest();
}

void FormatWalker::visitTallForParts(const ForLoopParts *parts)
{
    const Token *leftSeparator = nullptr;
    const Expression *condition = nullptr;
    const Token *rightSeparator = nullptr;
    std::vector<const Node *> updaters;
    bool hasInitializer = true;
    if (const auto *declarations = dyn_cast<ForPartsWithDeclarations>(parts)) {
        const VariableDeclarationList *list = declarations->variables();
        visitNodes(
            list->metadata(), [this] { split(); }, [this] { split(); });
        builder->nestExpression();
        tallVariableList(*list);
        builder->unnest();
        leftSeparator = declarations->leftSeparator();
        condition = declarations->condition();
        rightSeparator = declarations->rightSeparator();
        updaters = nodeVector(declarations->updaters());
    } else if (const auto *expression = dyn_cast<ForPartsWithExpression>(parts)) {
        hasInitializer = expression->initialization() != nullptr;
        visit(expression->initialization());
        leftSeparator = expression->leftSeparator();
        condition = expression->condition();
        rightSeparator = expression->rightSeparator();
        updaters = nodeVector(expression->updaters());
    } else {
        const auto *pattern = cast<ForPartsWithPattern>(parts);
        const PatternVariableDeclaration *declaration = pattern->variables();
        visitNodes(
            declaration->metadata(), [this] { split(); }, [this] { split(); });
        token(declaration->keyword());
        space();
        builder->nestExpression();
        tallPatternAssignment(declaration->pattern(), declaration->equals(),
                              declaration->expression());
        builder->unnest();
        leftSeparator = pattern->leftSeparator();
        condition = pattern->condition();
        rightSeparator = pattern->rightSeparator();
        updaters = nodeVector(pattern->updaters());
    }
    // Each clause has its line when the parts split, an empty one too; unsplit, only
    // `for (;;)` goes without spaces.
    token(leftSeparator);
    builder->split(false, hasInitializer || condition || !updaters.empty());
    visit(condition);
    token(rightSeparator);
    if (updaters.empty()) {
        return;
    }
    builder->split(false, true);
    // The updaters split apart only when they do not fit on their line, or when the
    // input's trailing comma keeps them split.
    Rule *rule = builder->startRule();
    for (const Node *updater : updaters) {
        visit(updater);
        if (updater != updaters.back()) {
            writeCommaAfter(updater);
            builder->split(false, true);
        }
    }
    const Token *comma = commaAfter(updaters.back());
    if (comma && commaKeepsSplit(updaters.back())) {
        token(comma);
        rule->harden();
        builder->forceRules();
    } else if (comma) {
        writePrecedingCommentsAndNewlines(comma);
        m_lastToken = comma;
    }
    builder->endRule();
}

void FormatWalker::tallAssignmentAfterTarget(std::size_t targetStart, const Token *equals,
                                             const Expression *value, bool targetSplits)
{
    const auto &chunks = builder->chunks();
    std::vector<Rule *> targetRules;
    if (targetSplits) {
        targetRules.push_back(m_arena.hardRule());
    }
    for (std::size_t i = targetStart; i < chunks.size(); ++i) {
        Rule *rule = chunks[i]->rule;
        if (chunks[i]->isBlock || rule->isHardened()) {
            continue;
        }
        if (std::find(targetRules.begin(), targetRules.end(), rule) == targetRules.end()) {
            targetRules.push_back(rule);
        }
    }
    space();
    token(equals);
    m_rulesForcingAssignSplit = std::move(targetRules);
    tallAssignedValue(value, true);
}

void FormatWalker::tallPatternAssignment(const DartPattern *pattern, const Token *equals,
                                         const Expression *value)
{
    if (canBlockSplit(value, true)) {
        visit(pattern);
        visitAssignment(equals, value);
        return;
    }
    if (canBlockSplit(pattern)) {
        // A pattern that splits as a block may keep the value on the `=` line, where it
        // splits inside.
        const std::size_t patternStart = builder->chunks().size();
        visit(pattern);
        const std::size_t patternEnd = builder->chunks().size();
        space();
        token(equals);
        auto *rule = m_arena.rule<BlockPatternAssignRule>(tallAssignmentCost(value, true));
        builder->nestExpression(indent::Expression, true);
        tallAssignedValue(value, true, nullptr, rule);
        builder->unnest();
        const auto &chunks = builder->chunks();
        for (std::size_t i = patternStart; i < patternEnd; ++i) {
            if (chunks[i]->isBlock) {
                rule->addConstraint(1, chunks[i]->rule, Rule::MustSplit);
                break;
            }
        }
        return;
    }
    const std::size_t firstChunk = builder->chunks().size();
    visit(pattern);
    const std::size_t endChunk = builder->chunks().size();
    space();
    token(equals);
    builder->nestExpression(indent::Expression, true);
    const Chunk *equalsSplit = tallAssignedValue(value, true);
    builder->unnest();
    const auto &chunks = builder->chunks();
    for (std::size_t i = firstChunk; i < endChunk && equalsSplit; ++i) {
        if (!chunks[i]->rule->isHardened() && chunks[i]->rule != equalsSplit->rule) {
            chunks[i]->rule->constrainWhenSplit(equalsSplit->rule);
        }
        if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0) {
            continue;
        }
        chunks[i]->indentUnlessSplit = equalsSplit;
        chunks[i]->extraIndent = indent::Expression;
        chunks[i]->extraIndentWhenSplit = true;
    }
}

void FormatWalker::tallVariableList(const VariableDeclarationList &node)
{
    builder->startSpan();
    modifier(node.lateKeyword());
    modifier(node.keyword());
    const TypeAnnotation *type = node.type();
    Rule *afterType = nullptr;
    const Chunk *typeSplit = nullptr;
    if (type) {
        // Lines inside the type that split at its top (after a return type) start where the
        // type did, outside a statement's nesting.
        const Node *parent = node.parent();
        const bool statementNesting = isa<VariableDeclarationStatement>(parent) ||
                                      isa<FieldDeclaration>(parent) ||
                                      isa<TopLevelVariableDeclaration>(parent);
        afterType = builder->startLazyRule(m_arena.rule<Rule>(cost::AssignBlockTall + 1));
        if (statementNesting) {
            builder->unnest(false);
        }
        visit(type);
        if (statementNesting) {
            builder->nestExpression();
        }
        typeSplit = builder->split(false, true);
        builder->endRule();
    }
    builder->endSpan();
    const bool multiple = node.variables().size() > 1;
    if (!multiple) {
        visitCommaSeparatedNodes(node.variables());
        return;
    }
    Rule *between = builder->startRule();
    if (afterType) {
        afterType->constrainWhenSplit(between);
    }
    builder->startBlockArgumentNesting();
    const std::size_t firstChunk = builder->chunks().size();
    visitCommaSeparatedNodes(node.variables(), [this] { split(); });
    builder->endBlockArgumentNesting();
    builder->endRule();
    if (!typeSplit || typeSplit->isDummy) {
        return;
    }
    // After a split at the type the names do not indent.
    const auto &chunks = builder->chunks();
    for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
        if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0) {
            continue;
        }
        chunks[i]->indentUnlessSplit = typeSplit;
        chunks[i]->extraIndent = -indent::Expression;
        chunks[i]->extraIndentWhenSplit = true;
    }
}

std::vector<FormatWalker::TallClause>
FormatWalker::tallClauses(const ExtendsClause *extendsClause, const MixinOnClause *onClause,
                          const WithClause *withClause, const ImplementsClause *implementsClause)
{
    std::vector<TallClause> clauses;
    if (extendsClause) {
        clauses.push_back({extendsClause->extendsKeyword(), {extendsClause->superclass()}});
    }
    if (onClause) {
        clauses.push_back({onClause->onKeyword(), nodeVector(onClause->superclassConstraints())});
    }
    if (withClause) {
        clauses.push_back({withClause->withKeyword(), nodeVector(withClause->mixinTypes())});
    }
    if (implementsClause) {
        clauses.push_back(
            {implementsClause->implementsKeyword(), nodeVector(implementsClause->interfaces())});
    }
    return clauses;
}

void FormatWalker::visitTallClauses(const std::vector<TallClause> &clauses, bool hasLeadingClause,
                                    Rule *headerRule, Rule *bodyRule, Rule *secondHeaderRule)
{
    const std::array<Rule *, 2> headerRules{headerRule, secondHeaderRule};
    for (Rule *rule : headerRules) {
        if (rule && bodyRule) {
            rule->constrainWhenSplit(bodyRule);
        }
    }
    if (clauses.empty()) {
        return;
    }
    hasLeadingClause = hasLeadingClause && clauses.size() > 1;
    auto *clauseRule = m_arena.rule<ClauseListRule>(hasLeadingClause);
    for (Rule *rule : headerRules) {
        if (rule) {
            rule->constrainWhenSplit(clauseRule);
        }
    }
    if (bodyRule) {
        clauseRule->constrainWhenSplit(bodyRule);
    }
    std::size_t next = 0;
    if (hasLeadingClause) {
        // The leading clause splits exactly when every clause does.
        Rule *leading = m_arena.rule<Rule>();
        leading->addConstraint(1, clauseRule, clauseRule->fullySplitValue());
        clauseRule->addConstraint(clauseRule->fullySplitValue(), leading, 1);
        clauseRule->addConstraint(1, leading, Rule::Unsplit);
        builder->startRule(leading);
        split();
        visitTallClause(clauses[0]);
        builder->endRule();
        next = 1;
    }
    builder->startRule(clauseRule);
    for (; next < clauses.size(); ++next) {
        split();
        visitTallClause(clauses[next]);
    }
    builder->endRule();
}

Rule *FormatWalker::visitTallClause(const TallClause &clause)
{
    Rule *rule = m_arena.rule<Rule>();
    builder->nestExpression();
    // A line comment before the keyword ends the line before the clause, not inside it.
    token(clause.keyword);
    builder->startRule(rule);
    for (const Node *type : clause.types) {
        split();
        // Type arguments that split indent from the type's line.
        builder->startBlockArgumentNesting();
        visit(type);
        builder->endBlockArgumentNesting();
        const Token *next = nextToken(type->endToken());
        if (next && next->is(TokenKind::Comma)) {
            token(next);
            // In an extension type's header, block comments on the comma's line stay there.
            if (m_bracketAfterClauses) {
                writeBlockCommentsOnLineOf(next);
            }
        }
        // The body's bracket after a line comment lines up with the clause's types.
        if (next && next == m_bracketAfterClauses && hasLineCommentBefore(next)) {
            writeCommentsStartingLineOf(next, true);
        }
    }
    builder->endRule();
    builder->unnest();
    return rule;
}

Rule *FormatWalker::visitTallRepresentation(const RepresentationDeclaration &node)
{
    if (const RepresentationConstructorName *name = node.constructorName()) {
        token(name->period());
        token(name->name());
    }
    const Token *comma = nextToken(node.fieldName());
    if (comma && !comma->is(TokenKind::Comma)) {
        comma = nullptr;
    }
    const bool addsComma = versionAtLeast(3, 13);
    const bool force = addsComma && comma && m_request.preserveTrailingCommas;
    Rule *rule = force ? m_arena.hardRule() : m_arena.rule<Rule>();
    // Comments that start a line before the `(` keep it starting that line.
    const Token *leftParenthesis = node.leftParenthesis();
    if (hasComments(leftParenthesis) && !m_suppressed.count(leftParenthesis)) {
        const Comment &first = m_scan.comments[leftParenthesis->firstComment];
        if (startLine(first.offset) > endLine(previousToken(leftParenthesis))) {
            builder->writeNewline();
        }
    }
    token(leftParenthesis);
    builder->startRule(rule);
    builder = startTallBlock();
    builder->split(false, false);
    visitRepresentationField(node);
    tallTrailingCommaAfter(node.fieldName(), addsComma);
    const Token *rightParenthesis = node.rightParenthesis();
    bool commentsBeforeParenthesis = false;
    if (hasComments(rightParenthesis) && !m_suppressed.count(rightParenthesis)) {
        builder->writeNewline();
        commentsBeforeParenthesis = writePrecedingCommentsAndNewlines(rightParenthesis);
    }
    builder = builder->endBlock(force || commentsBeforeParenthesis);
    builder->endRule();
    writeText(lexeme(rightParenthesis), rightParenthesis);
    return rule;
}

bool FormatWalker::tallParameterComma(const FormalParameter *parameter, const Token *leftDelimiter)
{
    const Token *comma = commaAfter(parameter);
    const bool commaCommentsInline = !comma || !hasComments(comma) ||
                                     (!hasLineCommentBefore(comma) && !commentStartsLine(comma));
    if (leftDelimiter && hasComments(leftDelimiter) && !hasLineCommentBefore(leftDelimiter) &&
        !commentStartsLine(leftDelimiter) && commaCommentsInline) {
        writePrecedingCommentsAndNewlines(comma);
        writePrecedingCommentsAndNewlines(leftDelimiter);
        m_suppressed.insert(leftDelimiter);
        builder->cancelSpace();
        writeText(lexeme(comma), comma);
        return false;
    }
    if (commaCommentsInline) {
        writeCommaAfter(parameter);
        return false;
    }
    writeText(lexeme(comma), comma);
    if (!leftDelimiter) {
        writePrecedingCommentsAndNewlines(comma);
        return false;
    }
    space();
    writeText(lexeme(leftDelimiter), leftDelimiter);
    writeCommentsAfterDelimiter(comma);
    writeCommentsAfterDelimiter(leftDelimiter);
    return true;
}

ChunkBuilder *FormatWalker::startTallBlock(Chunk *argumentChunk, bool indentContents, bool space)
{
    ChunkBuilder *child = builder->startBlock(argumentChunk, indentContents, space);
    if (tall() && !m_blocksMarkNesting &&
        (m_branchBuilders.empty() || m_branchBuilders.back() != builder)) {
        builder->chunks().back()->marksNesting = false;
    }
    return child;
}

int FormatWalker::tallAssignmentCost(const Expression *value, bool callsAreBlocks) const
{
    // A split after `=>` before a collection costs as much as one in the parameters, which
    // then stay whole; from 3.8 the line splits after `=>` before anything else at no cost.
    if (!callsAreBlocks && (isa<ListLiteral>(value) || isa<SetOrMapLiteral>(value))) {
        return cost::Assign;
    }
    if (!callsAreBlocks && versionAtLeast(3, 8)) {
        return cost::Arrow;
    }
    int splitCost = canBlockSplit(value, callsAreBlocks) ? cost::AssignBlockTall : cost::Assign;
    // From 3.8 a chain with calls rather splits than moves to the next line.
    if (callsAreBlocks && versionAtLeast(3, 8) && chainHasCalls(value)) {
        splitCost += 2;
    }
    return splitCost;
}

const Chunk *FormatWalker::tallAssignedValue(const Expression *value, bool callsAreBlocks,
                                             const Token *marker, Rule *operatorRule)
{
    const Expression *operand = versionAtLeast(3, 13) ? typeTestOperand(value) : nullptr;
    const bool blockTypeTest = operand && canBlockSplit(operand, callsAreBlocks);
    const bool block = blockTypeTest || canBlockSplit(value, callsAreBlocks);
    // A call after `=>`, and from 3.8 a function literal, a conditional whose condition
    // fits on the first line, or an assignment whose target does, may split inside without
    // a split at the operator, which is only as dear.
    const bool headline =
        !block && (canBlockSplit(value, true) ||
                   (versionAtLeast(3, 8) &&
                    (isa<FunctionExpression>(value) || isa<ConditionalExpression>(value) ||
                     isa<CascadeExpression>(value) || isa<AssignmentExpression>(value) ||
                     isCallChain(value))));
    return tallAssignedValue(value, block, headline, callsAreBlocks, marker, blockTypeTest,
                             operatorRule);
}

void FormatWalker::tallAssignedValue(const DartPattern *value)
{
    tallAssignedValue(value, canBlockSplit(value), false, true, nullptr);
}

const Chunk *FormatWalker::tallAssignedValue(const Node *value, bool block, bool headline,
                                             bool callsAreBlocks, const Token *marker,
                                             bool blockTypeTest, Rule *operatorRule)
{
    const auto *expression = dyn_cast<Expression>(value);
    int splitCost = expression ? tallAssignmentCost(expression, callsAreBlocks)
                               : (block ? cost::AssignBlockTall : cost::Assign);
    if (blockTypeTest && callsAreBlocks) {
        splitCost = cost::AssignBlockTall;
    }
    // From 3.8 a conditional rather splits before its `?` and `:` than moves below the
    // operator as a whole.
    const bool headlineConditional =
        headline && versionAtLeast(3, 8) && isa<ConditionalExpression>(value);
    if (headlineConditional && !operatorRule) {
        splitCost += 1;
    }
    Rule *assignRule =
        builder->startRule(operatorRule ? operatorRule : m_arena.rule<Rule>(splitCost));
    if (headlineConditional) {
        m_headlineConditional = {value, builder->rule()};
    }
    // A value that splits like a block may follow a target that split.
    for (Rule *rule : std::exchange(m_rulesForcingAssignSplit, {})) {
        if (block) {
            continue;
        }
        if (rule->isHardened()) {
            builder->rule()->harden();
        } else {
            rule->constrainWhenSplit(builder->rule());
        }
    }
    Chunk *operatorSplit = split();
    if (blockTypeTest) {
        m_blockTypeTestValue = {value, builder->rule()};
    }
    // A chain or cascade that stays on the operator's line keeps its target whole (from 3.8):
    //
    //     value =
    //         (target..cascade()).method()
    //           ..another();
    //
    // Nor does a value stay there whose type arguments split (from 3.8):
    //
    //     final provider =
    //         Provider.family<LongTypeArgument, AnotherTypeArgument>(create);
    const Node *headlineTarget = nullptr;
    if (expression && versionAtLeast(3, 8) && !isCallChain(expression)) {
        headlineTarget = leadingTypeArguments(expression);
    }
    if (headline && expression && versionAtLeast(3, 8) && !headlineTarget) {
        if (const auto *cascade = dyn_cast<CascadeExpression>(expression)) {
            headlineTarget = cascade->target();
        } else if (const auto *assignment = dyn_cast<AssignmentExpression>(expression)) {
            headlineTarget = assignment->leftHandSide();
        } else if (const auto *literal = dyn_cast<FunctionExpression>(expression);
                   literal && isa<ExpressionFunctionBody>(literal->body()) &&
                   !versionAtLeast(3, 13)) {
            headlineTarget = literal->parameters();
        } else if (isCallChain(expression)) {
            std::vector<Selector> calls;
            headlineTarget = unwrapTarget(expression, calls);
        }
        if (headlineTarget && isa<Expression>(headlineTarget) &&
            canBlockSplit(cast<Expression>(headlineTarget), true)) {
            headlineTarget = nullptr;
        }
        // A line comment after the target splits it from the operator's line.
        if (headlineTarget && hasLineCommentBefore(nextToken(headlineTarget->endToken()))) {
            assignRule->harden();
        }
    }
    // From 3.8 a block-bodied function literal is block-like only while its parameters
    // stay whole: the rule ends before its body.
    const auto *function = dyn_cast<FunctionExpression>(value);
    const bool parametersSplitOperator =
        block && versionAtLeast(3, 8) && function && isa<BlockFunctionBody>(function->body());
    if (parametersSplitOperator) {
        m_operatorRuleFunction = function;
    } else if (block || headline) {
        builder->endRule();
    }
    // In a conditional's branch a function literal's blocks indent from the branch's line.
    const bool inBranch =
        !callsAreBlocks && !m_branchBuilders.empty() && m_branchBuilders.back() == builder;
    if (!inBranch) {
        builder->startBlockArgumentNesting();
    }
    const std::size_t firstChunk = builder->chunks().size();
    if (headline && isa<CascadeExpression>(value)) {
        m_headlineCascade = static_cast<const Expression *>(value);
    }
    token(marker);
    const Node *outerTarget = std::exchange(m_headlineTarget, headlineTarget);
    const std::size_t outerTargetEnd = std::exchange(m_headlineTargetEnd, 0);
    visit(value);
    m_headlineCascade = nullptr;
    m_headlineTarget = outerTarget;
    const std::size_t targetEnd = std::exchange(m_headlineTargetEnd, outerTargetEnd);
    if (headlineTarget) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = firstChunk; i < targetEnd; ++i) {
            if (chunks[i]->rule != assignRule && !chunks[i]->rule->isHardened()) {
                chunks[i]->rule->constrainWhenSplit(assignRule);
            }
        }
    }
    if (parametersSplitOperator && std::exchange(m_operatorRuleFunction, nullptr)) {
        builder->endRule();
    }
    if (!inBranch) {
        builder->endBlockArgumentNesting();
    }
    // The operands of a binary value on its own line after `=` or `:` line up with its
    // first one (after `=>` they do already).
    // So do a conditional's from 3.8.
    if (callsAreBlocks && versionAtLeast(3, 8) && isa<ConditionalExpression>(value)) {
        const auto &chunks = builder->chunks();
        const std::vector<Chunk *> conditionBlocks = std::exchange(m_conditionBlocks, {});
        for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
            if (chunks[i]->outdentWhenSplit ||
                std::find(conditionBlocks.begin(), conditionBlocks.end(), chunks[i]) !=
                    conditionBlocks.end()) {
                continue;
            }
            chunks[i]->outdentWhenSplit = operatorSplit;
            chunks[i]->outdent = indent::Expression;
        }
    }
    if (callsAreBlocks && (isa<BinaryExpression>(value) || isa<LogicalOrPattern>(value) ||
                           isa<LogicalAndPattern>(value))) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
            if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0 ||
                chunks[i]->rule->isHardened()) {
                continue;
            }
            chunks[i]->indentUnlessSplit = operatorSplit;
            chunks[i]->extraIndent = -indent::Expression;
            chunks[i]->extraIndentWhenSplit = true;
        }
    }
    if (!block && !headline) {
        builder->endRule();
    }
    return operatorSplit;
}

bool FormatWalker::isTallBlockCall(const Selector &selector) const
{
    const auto *invocation = dyn_cast<MethodInvocation>(selector.node);
    return invocation && blockArgumentIndex(invocation->argumentList()->arguments()) >= 0;
}

void FormatWalker::chooseTallBlockCall(CallChain &chain, std::vector<Selector> &calls) const
{
    chain.calls = std::move(calls);
    if (chain.calls.empty()) {
        return;
    }
    std::size_t last = chain.calls.size() - 1;
    std::size_t leadingUnsplittable = 0;
    while (leadingUnsplittable < chain.calls.size() &&
           !callCanSplit(chain.calls[leadingUnsplittable])) {
        ++leadingUnsplittable;
    }
    if (!callCanSplit(chain.calls[last]) && last > 0 && isTallBlockCall(chain.calls[last - 1])) {
        --last;
    }
    const bool block = (leadingUnsplittable == last && callCanSplit(chain.calls[last])) ||
                       isTallBlockCall(chain.calls[last]);
    // A lone call is written as a plain last call, whose arguments split the same way.
    if (!block || (last == 0 && chain.calls.size() == 1)) {
        return;
    }
    chain.hasBlockCalls = true;
    chain.blockCalls.push_back(chain.calls[last]);
    if (last + 1 < chain.calls.size()) {
        chain.hangingCall = chain.calls[last + 1];
    }
    chain.calls.resize(last);
}

bool FormatWalker::tallTargetSplitsAlone(const Expression *target) const
{
    if (!tall()) {
        return false;
    }
    // Up to 3.7 the target's kind is judged before a call, index or `!` after it.
    if (!versionAtLeast(3, 8)) {
        while (true) {
            if (const auto *call = dyn_cast<FunctionExpressionInvocation>(target)) {
                target = call->function();
            } else if (const auto *index = dyn_cast<IndexExpression>(target);
                       index && index->target()) {
                target = index->target();
            } else if (const auto *bang = dyn_cast<PostfixExpression>(target);
                       bang && bang->operator_()->is(TokenKind::Bang)) {
                target = bang->operand();
            } else {
                break;
            }
        }
    }
    if (!canBlockSplit(target, true)) {
        return false;
    }
    return !(versionAtLeast(3, 13) && hasSingleElement(target));
}

void FormatWalker::writeTallCallChain(CallChain &chain, bool splitOnTarget)
{
    // From 3.8 a chain of properties alone rather moves to the next line than splits.
    const bool onlyProperties = chain.calls.empty() && !chain.hasBlockCalls;
    chain.tallPropertyRule = m_arena.rule<Rule>(
        std::max(chainSplitCost(chain),
                 onlyProperties && versionAtLeast(3, 8) ? cost::Normal + 1 : cost::Normal));
    if (splitOnTarget) {
        builder->startLazyRule(chain.tallPropertyRule);
    }
    visitChainTarget(chain);
    if (!splitOnTarget) {
        builder->startRule(chain.tallPropertyRule);
    }
    for (const Selector &property : chain.properties) {
        indentTargetBlocks(chain, zeroSplit());
        writeSelector(chain, property);
    }
    builder->endRule();
    writeChainCalls(chain);
}

void FormatWalker::visitTallDirectiveClauses(const NodeList<Configuration> &configurations,
                                             const Token *deferredKeyword, const Token *asKeyword,
                                             const SimpleIdentifier *prefix,
                                             const NodeList<Combinator> &combinators)
{
    // A directive's configurations, prefix and combinators all stay on the URI's line or each
    // start their own: `import 'a.dart'\n    if (b) 'c.dart'\n    as d\n    show e;`.
    auto *rule = m_arena.rule<CombinatorRule>();
    builder->startRule(rule);
    for (const Configuration *configuration : configurations) {
        rule->addClause(split());
        visit(configuration);
    }
    if (asKeyword) {
        rule->addClause(split());
        tokenThenSpace(deferredKeyword);
        token(asKeyword);
        space();
        visit(prefix);
    }
    visitNodes(combinators);
    builder->endRule();
}

TallWalk::TallWalk(const SyntaxTree &tree, const ShortStyleRequest &request)
    : FormatWalker(tree, request, true)
{
}

void TallWalk::listComma(const Token *comma)
{
    if (!comma) {
        return;
    }
    writePrecedingCommentsAndNewlines(comma);
    builder->write(lexeme(comma), true, true);
    m_lastToken = comma;
}

void TallWalk::unnestedStatement(const Token *semicolon, const Callback &body)
{
    body();
    token(semicolon);
}

void TallWalk::loopVariableMetadata(const NodeList<Annotation> &metadata)
{
    if (!metadata.empty()) {
        builder->startRule();
        visitNodes(
            metadata, [this] { split(); }, [this] { split(); });
        builder->endRule();
    }
    builder->startLazyRule();
}

void TallWalk::recordField(const TypeAnnotation *type, const Token *name)
{
    if (!name) {
        visit(type);
        return;
    }
    builder->startLazyRule(m_arena.rule<Rule>(cost::ParameterType));
    visit(type);
    builder->split(false, true);
    token(name);
    builder->endRule();
}

void TallWalk::visitTypeBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                             const Token *rightBracket)
{
    if (!nodes.empty() || !hasComments(rightBracket)) {
        visitBody(leftBracket, nodes, rightBracket);
        return;
    }
    beginBody(leftBracket);
    endBody(rightBracket, true);
}

void TallWalk::keepBlankLineBefore(Chunk *chunk, const Node *element, const Node *first)
{
    if (element == first || chunk->isDummy) {
        return;
    }
    const Token *begin = element->beginToken();
    if (begin->commentCount == 0 && startLine(begin) - endLine(previousToken(begin)) > 1) {
        chunk->isDouble = true;
    }
}

void TallWalk::elementComma(const Node *element, const Node *last, bool isSingleElementRecord)
{
    if (element == last) {
        // A record of one positional field keeps its comma.
        tallTrailingComma(element, nullptr, isSingleElementRecord);
    } else if (const Token *comma = commaAfter(element); hasLineCommentBefore(comma)) {
        // The comma goes before line comments that precede it.
        builder->write(lexeme(comma), true, true);
        m_lastToken = comma;
        writePrecedingCommentsAndNewlines(comma);
        m_skipped.insert(comma);
    } else {
        writeCommaAfter(element);
    }
}

void TallWalk::indentTargetBlocks(CallChain &chain, Chunk *split)
{
    if (std::exchange(chain.targetIndented, true) || split->isDummy) {
        return;
    }
    const auto &chunks = builder->chunks();
    // Blocks nested inside the chain's own nesting indent with it already.
    auto insideChain = [split](const NestingLevel *nesting) {
        for (; nesting; nesting = nesting->parent) {
            if (nesting == split->nesting) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = chain.targetBegin; i < chain.targetEnd && i < chunks.size(); ++i) {
        if (chunks[i]->isBlock && !chunks[i]->argument && !insideChain(chunks[i]->nesting)) {
            chunks[i]->argument = split;
        }
    }
}

void TallWalk::visitForEachPartsWithIdentifier(const ForEachPartsWithIdentifier &node)
{
    builder->startLazyRule();
    visit(node.identifier());
    forEachIn(node.inKeyword(), node.iterable());
}

void TallWalk::visitPatternAssignment(const PatternAssignment &node)
{
    builder->nestExpression();
    // A pattern that splits like a block may keep a value that splits inside on the
    // `=` line, as in a declaration.
    if (canBlockSplit(node.pattern()) && !canBlockSplit(node.expression(), true)) {
        tallPatternAssignment(node.pattern(), node.equals(), node.expression());
        builder->unnest();
        return;
    }
    const std::size_t targetStart = builder->chunks().size();
    visit(node.pattern());
    tallAssignmentAfterTarget(targetStart, node.equals(), node.expression());
    builder->unnest();
}

void TallWalk::visitReturnStatement(const ReturnStatement &node)
{
    // The value splits by its own rules; no line that a comment after `return` forces
    // indents. A line comment after the value counts as inside it, and the `;` on the
    // next line indents like the value's own lines.
    token(node.returnKeyword());
    const std::size_t firstChunk = builder->chunks().size();
    visit(node.expression(), [this] { space(); }, {});
    const bool commentBeforeSemicolon = node.expression() && hasLineCommentBefore(node.semicolon());
    if (commentBeforeSemicolon) {
        splitRulesSince(firstChunk);
    }
    token(node.semicolon());
    if (commentBeforeSemicolon) {
        builder->lastChunk()->extraIndent += indent::Expression;
    }
}

void TallWalk::visitVariableDeclarationList(const VariableDeclarationList &node)
{
    visitMetadata(node.metadata());
    tallVariableList(node);
}

void TallWalk::visitWhileStatement(const WhileStatement &node)
{
    // The condition never splits from its parentheses, and a condition that splits
    // puts a body without braces on its own line. Lines that comments force inside the
    // parentheses start at the statement's indentation.
    const Statement *body = node.body();
    Rule *bodyRule =
        isa<Block>(body) || isa<EmptyStatement>(body) ? nullptr : builder->startLazyRule();
    token(node.whileKeyword());
    space();
    token(node.leftParenthesis());
    visit(node.condition());
    token(node.rightParenthesis());
    if (bodyRule) {
        builder->endRule();
    }
    if (isa<EmptyStatement>(body)) {
        space();
    }
    visitLoopBody(body, bodyRule);
}

void TallWalk::visitConditionalExpression(const ConditionalExpression &node)
{
    // A block in a branch indents from the branch's line.
    m_branchBuilders.push_back(builder);
    const bool branchIndent = versionAtLeast(3, 8);
    builder->nestExpression();
    builder->startLazyRule();
    // Before 3.8 the blocks in the condition and the branches line up with the `?` and
    // `:` lines.
    if (!branchIndent) {
        builder->startBlockArgumentNesting();
    }
    // An assigned conditional stays after the `=` only while its condition fits there.
    Rule *assignRule = nullptr;
    if (m_headlineConditional.first == &node) {
        assignRule = std::exchange(m_headlineConditional, {}).second;
    }
    const std::size_t conditionStart = builder->chunks().size();
    visit(node.condition());
    // A line comment after the condition splits it from the `=` too.
    if (assignRule && hasLineCommentBefore(node.question())) {
        assignRule->harden();
    }
    if (assignRule) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = conditionStart; i < chunks.size(); ++i) {
            // The condition's blocks keep their indentation after a split at the `=`.
            if (chunks[i]->isBlock) {
                m_conditionBlocks.push_back(chunks[i]);
            }
            if (chunks[i]->rule->isHardened()) {
                assignRule->harden();
            } else {
                chunks[i]->rule->constrainWhenSplit(assignRule);
            }
        }
    }
    if (branchIndent) {
        builder->nestExpression(indent::Block, true);
        builder->startBlockArgumentNesting();
        builder->unnest();
    }
    builder->startSpan();
    const ConditionalExpression *conditional = &node;
    bool nested = isa<ConditionalExpression>(node.parent()) ||
                  isa<ConditionalExpression>(node.thenExpression());
    auto branch = [&](const Token *operator_, const Expression *operand) {
        Chunk *operatorChunk = split();
        if (branchIndent) {
            m_branchOperatorChunks.insert(operatorChunk);
        }
        token(operator_);
        space();
        const std::size_t first = builder->chunks().size();
        visit(operand);
        if (branchIndent) {
            // Blocks indent from the branch's line already, and their closing brackets
            // line up with it.
            const auto &chunks = builder->chunks();
            for (std::size_t i = first; i < chunks.size(); ++i) {
                if (chunks[i]->isBlock || (i > 0 && chunks[i - 1]->isBlock)) {
                    continue;
                }
                chunks[i]->extraIndent += indent::Block;
            }
        }
    };
    while (true) {
        branch(conditional->question(), conditional->thenExpression());
        const auto *elseConditional =
            dyn_cast<ConditionalExpression>(conditional->elseExpression());
        if (!elseConditional) {
            branch(conditional->colon(), conditional->elseExpression());
            break;
        }
        nested = true;
        branch(conditional->colon(), elseConditional->condition());
        conditional = elseConditional;
        if (isa<ConditionalExpression>(conditional->thenExpression())) {
            nested = true;
        }
    }
    if (nested) {
        builder->forceRules();
    }
    builder->endRule();
    builder->endSpan();
    builder->endBlockArgumentNesting();
    builder->unnest();
    m_branchBuilders.pop_back();
}

void TallWalk::visitGenericTypeAlias(const GenericTypeAlias &node)
{
    visitNodes(
        node.metadata(), [this] { newline(); }, [this] { newline(); });
    token(node.typedefKeyword());
    space();
    token(node.name());
    visit(node.typeParameters());
    space();
    token(node.equals());
    // In 3.7 any type, and up to 3.12 a function type, moves below the `=` when it splits;
    // otherwise it splits like a block after it.
    builder->nestExpression(indent::Expression, true);
    if (versionAtLeast(3, 13) || (versionAtLeast(3, 8) && !isa<GenericFunctionType>(node.type()))) {
        space();
        visit(node.type());
        token(node.semicolon());
        builder->unnest();
        return;
    }
    builder->startRule();
    split();
    builder->startBlockArgumentNesting();
    visit(node.type());
    builder->endBlockArgumentNesting();
    // A comment before the `;` splits after the `=` too.
    token(node.semicolon());
    builder->endRule();
    builder->unnest();
}

void TallWalk::forEachIn(const Token *inKeyword, const Expression *iterable)
{
    // The line splits before `in` whenever the loop variable splits, or the iterable splits
    // other than as a block.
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
}

bool TallWalk::assertArgumentsSplit(const std::vector<const Node *> &arguments) const
{
    return std::none_of(arguments.begin(), arguments.end(), [this](const Node *argument) {
        return blockFormatOf(cast<Expression>(argument)) != BlockFormat::None;
    });
}

void TallWalk::visitAssertInitializer(const AssertInitializer &node)
{
    token(node.assertKeyword());
    std::vector<const Node *> arguments{node.condition()};
    if (node.message()) {
        arguments.push_back(node.message());
    }
    // An assert's arguments split as any argument list does (an argument that splits like a
    // block keeps the other one beside it, whatever comma follows).
    if (assertArgumentsSplit(arguments) || commaKeepsSplit(arguments.back())) {
        visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
        return;
    }
    builder->nestExpression();
    visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
    builder->unnest();
}

void TallWalk::visitAssertStatement(const AssertStatement &node)
{
    simpleStatement(node.semicolon(), [&] {
        token(node.assertKeyword());
        std::vector<const Node *> arguments{node.condition()};
        if (node.message()) {
            arguments.push_back(node.message());
        }
        if (assertArgumentsSplit(arguments) || hasCommaAfter(arguments.back())) {
            visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
            return;
        }
        visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
    });
}

void TallWalk::visitBlock(const Block &node)
{
    if (!canSplit(node.statements(), node.rightBracket())) {
        token(node.leftBracket());
        if (splitEmptyBlock(node)) {
            newline();
        }
        token(node.rightBracket());
        return;
    }
    // A comment in an empty block goes on its own line.
    visitBody(node.leftBracket(), nodeVector(node.statements()), node.rightBracket(), true);
}

void TallWalk::visitCatchClause(const CatchClause &node)
{
    tokenThenSpace(node.onKeyword());
    visit(node.exceptionType());
    if (node.catchKeyword()) {
        if (node.exceptionType()) {
            space();
        }
        token(node.catchKeyword());
        space();
        // The parameters split like a block, one a line.
        beginBody(node.leftParenthesis());
        visit(node.exceptionParameter());
        if (node.comma()) {
            token(node.comma());
            builder->split(false, true);
            visit(node.stackTraceParameter());
        }
        endBody(node.rightParenthesis());
    }
    space();
    visit(node.body());
}

void TallWalk::visitDoStatement(const DoStatement &node)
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
    // The condition never splits from its parentheses.
    token(node.leftParenthesis());
    visit(node.condition());
    token(node.rightParenthesis());
    token(node.semicolon());
    builder->unnest();
}

void TallWalk::visitExpressionFunctionBody(const ExpressionFunctionBody &node)
{
    space();
    token(node.keyword());
    token(node.star());
    if (node.keyword() || node.star()) {
        space();
    }
    token(node.functionDefinition());
    // From 3.8 a declaration's multi-line string body starts on its own line.
    const Node *owner = node.parent();
    if (owner && isa<FunctionExpression>(owner)) {
        owner = owner->parent();
    }
    const bool stringOnItsLine = versionAtLeast(3, 8) && isMultilineString(node.expression()) &&
                                 owner &&
                                 (isa<MethodDeclaration>(owner) || isa<FunctionDeclaration>(owner));
    tallAssignedValue(node.expression(), false, nullptr,
                      stringOnItsLine ? m_arena.hardRule() : nullptr);
    token(node.semicolon());
}

void TallWalk::visitExpressionStatement(const ExpressionStatement &node)
{
    builder->nestExpression();
    visit(node.expression());
    builder->unnest();
    // A `;` after a line comment starts its line where the line of the code before the
    // comment does; after a closing bracket, at the statement's indentation.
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

void TallWalk::visitForStatement(const ForStatement &node)
{
    builder->nestExpression();
    tokenThenSpace(node.awaitKeyword());
    token(node.forKeyword());
    space();
    // The parts of a `for (;;)` loop split like a block, one a line, with the `)` back at
    // the start.
    if (isa<ForParts>(node.forLoopParts()) && !builder->splitsPrevented()) {
        m_blockRules[node.leftParenthesis()] = m_arena.rule<Rule>();
        beginBody(node.leftParenthesis());
        builder->split(false, false);
        visitTallForParts(node.forLoopParts());
        endBody(node.rightParenthesis());
        builder->unnest();
        visitLoopBody(node.body());
        return;
    }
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
}

void TallWalk::visitArgumentList(const ArgumentList &node, bool nestExpression)
{
    if (node.arguments().empty()) {
        // Comments in empty parentheses split them like a block, or inside an interpolation
        // are written like an empty block's.
        if (hasComments(node.rightParenthesis())) {
            if (builder->splitsPrevented()) {
                visitBody(node.leftParenthesis(), {}, node.rightParenthesis());
            } else {
                visitCollectionLiteral(node.leftParenthesis(), {}, node.rightParenthesis());
            }
            return;
        }
        token(node.leftParenthesis());
        token(node.rightParenthesis());
        return;
    }
    // Inside a string interpolation nothing splits: the arguments stay inline.
    if (builder->splitsPrevented()) {
        if (listHasCommaAfter(node.arguments())) {
            visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.arguments()),
                                   node.rightParenthesis());
            return;
        }
        if (nestExpression) {
            builder->nestExpression();
        }
        visitArguments(node.leftParenthesis(), node.rightParenthesis(),
                       nodeVector(node.arguments()));
        if (nestExpression) {
            builder->unnest();
        }
        return;
    }
    const bool counting = versionAtLeast(3, 8);
    if (counting) {
        beginNamedArgumentCount(node);
    }
    const int blockIndex = blockArgumentIndex(node.arguments());
    if (blockIndex >= 0 && !commaKeepsSplit(node.arguments().last())) {
        visitTallBlockArgumentList(node, blockIndex);
        // A list that may split around a block argument is never split eagerly.
        if (counting) {
            endNamedArgumentCount();
        }
        return;
    }
    m_eagerCallPending = counting;
    m_argumentsPending = true;
    visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.arguments()),
                           node.rightParenthesis());
}

void TallWalk::finishIndexExpression(const IndexExpression &node)
{
    // Neither between indexes nor inside the brackets does the line split.
    token(node.question());
    token(node.leftBracket());
    visit(node.index());
    token(node.rightBracket());
}

void TallWalk::visitAdjacentStrings(const AdjacentStrings &node)
{
    const bool shouldNest = adjacentStringsNest(node, true);
    builder->startSpan();
    builder->startRule();
    if (shouldNest) {
        builder->nestExpression();
    }
    // Every string goes on its own line; block comments between two strings on one line
    // stay after the first.
    const auto strings = node.strings();
    for (const Node *string : strings) {
        if (string != strings.first()) {
            const Token *begin = string->beginToken();
            if (hasComments(begin) && !hasLineCommentBefore(begin) &&
                startLine(m_scan.comments[begin->firstComment].offset) ==
                    endLine(previousToken(begin)) &&
                !m_suppressed.count(begin)) {
                writePrecedingCommentsAndNewlines(begin);
                m_suppressed.insert(begin);
            }
            builder->writeNewline(false, false, true);
        }
        visit(string);
    }
    if (shouldNest) {
        builder->unnest();
    }
    builder->endRule();
    builder->endSpan();
}

void TallWalk::typeTest(const Node *expression, const Token *keyword, const Token *bang,
                        const TypeAnnotation *type)
{
    if (versionAtLeast(3, 13)) {
        typeTestWithBlockOperand(expression, keyword, bang, type);
        return;
    }
    builder->startSpan();
    builder->nestExpression();
    builder->startLazyRule(m_arena.rule<Rule>());
    builder->startBlockArgumentNesting();
    visit(expression);
    split();
    token(keyword);
    token(bang);
    space();
    visit(type);
    builder->endBlockArgumentNesting();
    builder->endRule();
    builder->unnest();
    builder->endSpan();
}

void TallWalk::visitAsExpression(const AsExpression &node)
{
    typeTest(node.expression(), node.asOperator(), nullptr, node.type());
}

void TallWalk::visitAssignmentExpression(const AssignmentExpression &node)
{
    builder->nestExpression();
    const std::size_t targetStart = builder->chunks().size();
    visit(node.leftHandSide());
    // From 3.8 a target that a line comment splits splits the line after `=` too.
    bool commentInTarget = false;
    if (versionAtLeast(3, 8)) {
        const Token *last = node.leftHandSide()->endToken();
        for (const Token *t = node.leftHandSide()->beginToken(); t && t != last;) {
            t = nextToken(t);
            if (hasLineCommentBefore(t)) {
                commentInTarget = true;
                break;
            }
        }
    }
    tallAssignmentAfterTarget(targetStart, node.operator_(), node.rightHandSide(), commentInTarget);
    builder->unnest();
}

void TallWalk::visitCascadeExpression(const CascadeExpression &node)
{
    if (node.cascadeSections().size() > 1) {
        visitSplitCascade(node, false);
        return;
    }
    visitTallSingleCascade(node);
}

void TallWalk::visitCastPattern(const CastPattern &node)
{
    typeTest(node.pattern(), node.asToken(), nullptr, node.type());
}

void TallWalk::visitDeclaredIdentifier(const DeclaredIdentifier &node)
{
    modifier(node.keyword());
    // A for-in loop's variable that splits from its type splits before `in` too.
    if (isa<ForEachPartsWithDeclaration>(node.parent())) {
        visit(node.type(), {}, [this] { soloSplit(); });
        token(node.name());
        return;
    }
    visit(node.type(), {}, [this] { space(); });
    token(node.name());
}

void TallWalk::visitFunctionExpressionInvocation(const FunctionExpressionInvocation &node)
{
    // An invoked function literal's body splits as freely as a bare one's.
    const bool span = !isa<FunctionExpression>(node.function());
    if (span) {
        builder->startSpan();
    }
    builder->nestExpression();
    visit(node.function());
    visit(node.typeArguments());
    visitArgumentList(*node.argumentList(), false);
    builder->unnest();
    if (span) {
        builder->endSpan();
    }
}

void TallWalk::visitGenericFunctionType(const GenericFunctionType &node)
{
    // `Function` starts where the return type started.
    builder->startLazyRule();
    visit(node.returnType(), {}, [this] { split(); });
    token(node.functionKeyword());
    builder->endRule();
    visitParameterSignature(node.typeParameters(), node.parameters());
    token(node.question());
}

void TallWalk::visitIsExpression(const IsExpression &node)
{
    typeTest(node.expression(), node.isOperator(), node.notOperator(), node.type());
}

void TallWalk::visitSwitchValue(const Token *switchKeyword, const Token *leftParenthesis,
                                const Expression *value, const Token *rightParenthesis)
{
    // The line never splits inside a switch's parentheses.
    builder->nestExpression();
    token(switchKeyword);
    space();
    token(leftParenthesis);
    visit(value);
    token(rightParenthesis);
    space();
    builder->unnest();
}

void TallWalk::forElementParts(const ForElement &node)
{
    if (!isa<ForParts>(node.forLoopParts()) || builder->splitsPrevented()) {
        FormatWalker::forElementParts(node);
        return;
    }
    // The parts split like a block; the element then goes on its own line. A line that a
    // comment after `for` forces does not indent.
    builder->unnest();
    builder->startRule();
    m_blockRules[node.leftParenthesis()] = m_arena.rule<Rule>();
    beginBody(node.leftParenthesis());
    builder->split(false, false);
    visitTallForParts(node.forLoopParts());
    endBody(node.rightParenthesis());
    builder->nestExpression();
}

void TallWalk::visitIfStatement(const IfStatement &node)
{
    // A condition that splits puts a then-statement without braces on its own line; so does
    // any `else` in the chain.
    const Statement *then = node.thenStatement();
    // Lazy: the line break before the statement is written first, outside the rule.
    Rule *thenRule =
        !isa<Block>(then) && !isa<IfStatement>(then) ? builder->startLazyRule() : nullptr;
    visitIfCondition(node.ifKeyword(), node.leftParenthesis(), node.expression(), node.caseClause(),
                     node.rightParenthesis());
    if (thenRule) {
        builder->endRule();
    }
    const auto *parentIf = dyn_cast<IfStatement>(node.parent());
    const bool chained = node.elseStatement() || (parentIf && parentIf->elseStatement() == &node);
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

void TallWalk::visitLabeledStatement(const LabeledStatement &node)
{
    // One blank line of the input stays between labels, and the first starts a line of its
    // own after comments.
    const Token *first = node.beginToken();
    if (hasComments(first) && !m_suppressed.count(first)) {
        writePrecedingCommentsAndNewlines(first);
        m_suppressed.insert(first);
        newline();
    }
    visitNodes(
        node.labels(), [this] { oneOrTwoNewlines(); }, [this] { oneOrTwoNewlines(); });
    visit(node.statement());
}

void TallWalk::visitVariableDeclaration(const VariableDeclaration &node)
{
    token(node.name());
    if (!node.initializer()) {
        return;
    }
    // A line comment before `=` or after the value splits after `=`, the value then starting
    // its line where the comment's next line does.
    if (hasLineCommentBefore(node.equals()) || hasLineCommentBefore(nextToken(node.endToken()))) {
        const std::size_t firstChunk = builder->chunks().size();
        space();
        token(node.equals());
        tallAssignedValue(node.initializer(), true);
        splitRulesSince(firstChunk);
        return;
    }
    const auto *list = dyn_cast<VariableDeclarationList>(node.parent());
    visitAssignment(node.equals(), node.initializer(), list && list->variables().size() > 1);
}

void TallWalk::visitIfCondition(const Token *ifKeyword, const Token *leftParenthesis,
                                const Expression *condition, const CaseClause *caseClause,
                                const Token *rightParenthesis)
{
    // The lines that comments force inside the parentheses do not indent.
    const bool nest = caseClause != nullptr;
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
        // A delimited pattern may split inside while `case` stays on the condition's line;
        // from 3.13 only without a guard.
        // A guard that splits then splits before `case` too.
        Rule *caseRule = nullptr;
        const DartPattern *pattern = caseClause->guardedPattern()->pattern();
        // Before 3.8 a line comment between `var` or `final` and the name did not split
        // before `case` either.
        const auto *variable = dyn_cast<DeclaredVariablePattern>(pattern);
        const bool commentAfterKeyword = !versionAtLeast(3, 8) && variable && variable->keyword() &&
                                         !variable->type() &&
                                         hasLineCommentBefore(variable->name());
        if (commentAfterKeyword ||
            ((!whenClause || !versionAtLeast(3, 13)) && canBlockSplit(pattern))) {
            caseRule = builder->rule();
            builder->endRule();
        }
        // Blocks inside a pattern that is no block itself indent with the pattern.
        if (caseRule || canBlockSplit(pattern)) {
            builder->startBlockArgumentNesting();
            builder->nestExpression(indent::Expression, true);
        } else {
            builder->nestExpression(indent::Expression, true);
            builder->startBlockArgumentNesting();
        }
        const bool blocksMarkedNesting = std::exchange(m_blocksMarkNesting, !caseRule);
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
        const bool commentBeforeParenthesis = !whenClause &&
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
            if (versionAtLeast(3, 13)) {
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

void TallWalk::visitSwitchExpression(const SwitchExpression &node)
{
    if (!canSplit(node.cases(), node.rightBracket())) {
        visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                         node.rightParenthesis());
        token(node.leftBracket());
        token(node.rightBracket());
        return;
    }
    // Block comments alone in the body stay between the braces when they fit.
    const bool inlineComments =
        node.cases().empty() && inlineBlockComments(node.leftBracket(), node.rightBracket());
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
    // One case a line, with a trailing comma.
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
}

void TallWalk::visitSwitchExpressionCase(const SwitchExpressionCase &node)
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
    const bool blockBody = canBlockSplit(body) ||
                           (versionAtLeast(3, 8) && thrown && canBlockSplit(thrown->expression()));
    builder->startLazyRule(blockBody && versionAtLeast(3, 8) ? m_arena.rule<Rule>(cost::Normal + 1)
                                                             : nullptr);
    for (std::size_t i = 0; i + 1 < orBranches.size(); ++i) {
        visit(orBranches[i]);
        space();
        token(orTokens[i]);
        split();
    }
    // The outermost `||` operands split apart without splitting after `=>`;
    // any other split in the pattern splits there too.
    // Splitting those operands is preferred to splitting after `=>`.
    if (orBranches.size() > 1) {
        builder->endRule();
        builder->startRule(m_arena.rule<Rule>(cost::Normal + 1));
    }
    const WhenClause *whenClause = node.guardedPattern()->whenClause();
    // Without a guard the last operand's own splits indent from the case's start; the
    // body after `=>` gets the block indentation.
    if (whenClause) {
        builder->nestExpression(indent::Block);
    }
    if (whenClause) {
        builder->startLazyRule();
        builder->nestExpression(indent::Block);
    }
    visit(orBranches.back());
    if (!whenClause) {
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
    // A block-like body splits inside before the line splits after `=>`.
    split();
    if (blockBody) {
        builder->endRule();
    }
    builder->startBlockArgumentNesting();
    visit(node.expression());
    builder->endBlockArgumentNesting();
    if (!blockBody) {
        builder->endRule();
    }
    builder->unnest();
}

} // namespace pavlune::dart::fmt::walk

namespace pavlune::dart::fmt {

std::optional<LayoutResult> formatTallStyle(const SyntaxTree &tree, const Node &node,
                                            const ShortStyleRequest &request)
{
    // See formatShortStyle: one check of the whole tree bounds the walk's recursion.
    if (nestsDeeperThan(&node, kMaxNestingDepth)) {
        return std::nullopt;
    }
    walk::TallWalk walker(tree, request);
    return walker.run(node);
}

} // namespace pavlune::dart::fmt
