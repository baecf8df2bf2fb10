// Statements, loops, conditions, switches and function bodies.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

// Decides whether an empty block gets a line break between its braces. It returns true for the
// then-branch of an `if` that also has an `else`. It also returns true for a catch body when its
// try has a finally block or when that catch is not the last clause. For example, in a try with
// two catches and no finally, only the first catch's empty body splits.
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

// Writes a space, then the optional keyword and star with nothing between them. The second space
// before the block comes only when a keyword is present.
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
    // The statement and its semicolon are written inside unnestedStatement. The space is handed to
    // visit as a hook around the optional label instead of being written unconditionally.
    unnestedStatement(node.semicolon(), [&] {
        token(node.breakKeyword());
        visit(node.label(), [this] { space(); }, {});
    });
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

// The string literal after `native` is optional, so its space is written only when the literal
// exists.
void FormatWalker::visitNativeFunctionBody(const NativeFunctionBody &node)
{
    spaceThenToken(node.nativeKeyword());
    if (node.stringLiteral()) {
        space();
        visit(node.stringLiteral());
    }
    token(node.semicolon());
}

void FormatWalker::visitForElement(const ForElement &node)
{
    // A body that is a spread of a splittable list or set stays on the header line. Any other body
    // breaks onto its own indented line.
    const bool isSpreadBody = spreadCollectionBracket(node.body()) != nullptr;
    builder->nestExpression();
    tokenThenSpace(node.awaitKeyword());
    token(node.forKeyword());
    space();
    forElementParts(node);
    // The header's expression nest is closed before the body gets its own block-indented nest.
    // This keeps the body's indentation independent of how the header split.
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
    // A nested `if` or `for` in the body forces the pending rules to split, so nested control flow
    // never collapses onto one line.
    if (isControlFlowElement(node.body())) {
        builder->forceRules();
    }
    // Ends the outer rule that forElementParts opened and left open, so that rule spans both the
    // header and the body.
    builder->endRule();
}

void FormatWalker::forElementParts(const ForElement &node)
{
    token(node.leftParenthesis());
    // Two rules are started but only the inner one is ended here. The outer one stays open for
    // visitForElement to close after the body.
    builder->startRule();
    builder->startRule();
    visit(node.forLoopParts());
    token(node.rightParenthesis());
    builder->endRule();
}

// Returns the opening bracket of a spread list, set or map literal that can split, or null
// otherwise. Callers use a non-null result both as a flag and as the token for beforeBlock.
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

void FormatWalker::visitForEachPartsWithDeclaration(const ForEachPartsWithDeclaration &node)
{
    // Metadata on the loop variable is written through loopVariableMetadata before the variable
    // itself.
    loopVariableMetadata(node.loopVariable()->metadata());
    visit(node.loopVariable());
    forEachIn(node.inKeyword(), node.iterable());
}

void FormatWalker::visitForEachPartsWithPattern(const ForEachPartsWithPattern &node)
{
    // Block-argument nesting covers the metadata, keyword and pattern, and closes before `in` and
    // the iterable.
    builder->startBlockArgumentNesting();
    loopVariableMetadata(node.metadata());
    token(node.keyword());
    space();
    visit(node.pattern());
    builder->endBlockArgumentNesting();
    forEachIn(node.inKeyword(), node.iterable());
}

void FormatWalker::visitForPartsWithDeclarations(const ForPartsWithDeclarations &node)
{
    builder->nestExpression();
    // One rule covers the metadata splits, type and comma-separated variables, so all the declared
    // variables split together or not at all.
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
    // The initializer expression needs no extra nesting before the shared separator and condition
    // handling.
    visit(node.initialization());
    forPartsFromLeftSeparator(node.leftSeparator(), node.condition(), node.rightSeparator(),
                              node.updaters());
}

void FormatWalker::visitForPartsWithPattern(const ForPartsWithPattern &node)
{
    // Mirrors visitForEachPartsWithPattern. The pattern declaration, including its initializer, is
    // nested and closed before the separators.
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
    // A split is emitted only before a present condition, so `for (;;)` keeps its separators
    // adjacent.
    if (condition) {
        split();
    }
    visit(condition);
    token(rightSeparator);
    // Updaters get their own rule, so they split together. For `for (var i = 0; ; i++)`, no split
    // follows the first `;`, one precedes `i++`, and the updater rule covers just `i++`.
    if (!updaters.empty()) {
        split();
        builder->startRule();
        visitCommaSeparatedNodes(updaters, [this] { split(); });
        builder->endRule();
    }
}

void FormatWalker::visitIfElement(const IfElement &node)
{
    // Flattens an else-if chain into a list. `if (a) x else if (b) y else z` yields two elements,
    // and z becomes the trailing non-if else.
    std::vector<const IfElement *> ifElements;
    const IfElement *current = &node;
    while (current) {
        ifElements.push_back(current);
        current = dyn_cast<IfElement>(current->elseElement());
    }

    // A single rule is shared by every spread branch in the chain, so those spread collections all
    // split together.
    Rule *spreadRule = m_arena.rule<Rule>();
    std::unordered_set<const Node *> spreads;
    for (const IfElement *element : ifElements) {
        if (const Token *bracket = spreadCollectionBracket(element->thenElement())) {
            spreads.insert(element);
            beforeBlock(bracket, spreadRule, nullptr);
        }
    }
    // The final else is not an IfElement, so its spread is checked separately from the loop above.
    const CollectionElement *lastElse = ifElements.back()->elseElement();
    if (const Token *bracket = spreadCollectionBracket(lastElse)) {
        spreads.insert(lastElse);
        beforeBlock(bracket, spreadRule, nullptr);
    }

    // A line comment before `else` or a spread body after it splits the spreads; the line
    // it forces before a spread body does not indent.
    if (lineCommentsSplitSpreads() && !spreads.empty()) {
        // Any qualifying line comment in the chain hardens the shared spread rule, forcing every
        // spread collection in the chain to split.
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
        const bool nest =
            !lineCommentsSplitSpreads() || !isSpread || !hasLineCommentBefore(child->beginToken());
        if (nest) {
            builder->nestExpression(2, true);
        }
        // A spread child stays after a space on the same line as its condition or `else`. Other
        // children break onto a new line inside block-argument nesting.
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

    // A lazy rule governs the whole chain, so all the then and else children split together.
    Rule *ifRule = builder->startLazyRule();
    // In the tall style the spread collections of an `if` that splits split too:
    //
    //     if (which == null)
    //       failed
    //     else ...[
    //       '$failed because it:',
    //       ...indent(which),
    //     ],
    if (versionAtLeast(3, 7) && !spreads.empty()) {
        ifRule->constrainWhenSplit(spreadRule);
    }
    // Tracks whether any branch is itself an `if` or `for` element, which forces the chain's rules
    // to split after all branches are written.
    bool hasInnerControlFlow = false;
    for (const IfElement *element : ifElements) {
        visitIfCondition(element->ifKeyword(), element->leftParenthesis(), element->expression(),
                         element->caseClause(), element->rightParenthesis());
        visitChild(element, element->thenElement());
        if (isControlFlowElement(element->thenElement())) {
            hasInnerControlFlow = true;
        }
        if (element->elseElement()) {
            // After a spread then-branch, `else` follows its closing bracket on the same line;
            // otherwise `else` starts at a split.
            if (spreads.count(element)) {
                space();
            } else {
                split();
            }
            token(element->elseKeyword());
            // Only a non-last element's `else` is followed by the next element's `if`, which needs
            // the space. The final `else` gets its spacing from visitChild.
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
    // Closes the lazy rule started for the chain.
    builder->endRule();
}

void FormatWalker::writeWhenClause(const WhenClause *whenClause)
{
    // Writes `when` and its guard expression separated by a single space, with no split between
    // them.
    token(whenClause->whenKeyword());
    space();
    visit(whenClause->expression());
}

void FormatWalker::visitLabel(const Label &node)
{
    // The colon follows the label name with no space.
    visit(node.label());
    token(node.colon());
}

void FormatWalker::visitPatternVariableDeclarationStatement(
    const PatternVariableDeclarationStatement &node)
{
    visit(node.declaration());
    token(node.semicolon());
}

void FormatWalker::visitTryStatement(const TryStatement &node)
{
    // `try`, its body, each catch clause and `finally` are joined with spaces, so each clause
    // begins on the line of the previous closing brace.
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

void FormatWalker::visitVariableDeclarationStatement(const VariableDeclarationStatement &node)
{
    // The declared variables are written inside simpleStatement together with the terminating
    // semicolon.
    simpleStatement(node.semicolon(), [&] { visit(node.variables()); });
}

void FormatWalker::visitYieldStatement(const YieldStatement &node)
{
    simpleStatement(node.semicolon(), [&] {
        token(node.yieldKeyword());
        // The optional star of `yield*` is attached directly to the keyword, and the space comes
        // after both.
        token(node.star());
        space();
        visit(node.expression());
    });
}

void FormatWalker::visitBlock(const Block &node)
{
    // When the block has nothing that can split, the braces are written back to back. A single
    // newline is inserted only where splitEmptyBlock asks for one.
    if (!canSplit(node.statements(), node.rightBracket())) {
        token(node.leftBracket());
        if (splitEmptyBlock(node)) {
            newline();
        }
        token(node.rightBracket());
        return;
    }
    // Non-empty blocks go through visitBody, whose last argument tells it whether comments alone
    // can split an otherwise empty body.
    visitBody(node.leftBracket(), nodeVector(node.statements()), node.rightBracket(),
              commentsSplitEmptyBlock());
}

void FormatWalker::visitCatchClause(const CatchClause &node)
{
    // The optional `on Type` part comes first. A space separates it from `catch` only when both
    // are present.
    tokenThenSpace(node.onKeyword());
    visit(node.exceptionType());
    if (node.catchKeyword()) {
        if (node.exceptionType()) {
            space();
        }
        token(node.catchKeyword());
        space();
        catchParameters(node);
    }
    space();
    visit(node.body());
}

void FormatWalker::visitDoStatement(const DoStatement &node)
{
    // The nest around `do` is closed with unnest(false) before the body, so the body is not
    // indented by it.
    builder->nestExpression();
    token(node.doKeyword());
    space();
    builder->unnest(false);
    visit(node.body());
    // A second nest wraps `while (...)` through the semicolon, so a split inside the condition
    // indents relative to the statement.
    builder->nestExpression();
    space();
    token(node.whileKeyword());
    space();
    token(node.leftParenthesis());
    splitInsideParentheses();
    visit(node.condition());
    token(node.rightParenthesis());
    token(node.semicolon());
    builder->unnest();
}

void FormatWalker::visitAssertStatement(const AssertStatement &node)
{
    simpleStatement(node.semicolon(), [&] {
        token(node.assertKeyword());
        // The argument list holds the condition plus an optional message, so it has one or two
        // entries.
        std::vector<const Node *> arguments{node.condition()};
        if (node.message()) {
            arguments.push_back(node.message());
        }
        // The early return leaves only the lambda. If assertSplits returns true, the arguments are
        // written as a collection literal; otherwise they are written as a normal argument list.
        if (assertSplits(arguments, false)) {
            visitCollectionLiteral(node.leftParenthesis(), arguments, node.rightParenthesis());
            return;
        }
        visitArguments(node.leftParenthesis(), node.rightParenthesis(), arguments);
    });
}

void FormatWalker::visitSwitchValue(const Token *switchKeyword, const Token *leftParenthesis,
                                    const Expression *value, const Token *rightParenthesis)
{
    // The nest covers the switch keyword and the parenthesized value; splitInsideParentheses
    // allows the value to break inside the parentheses.
    builder->nestExpression();
    token(switchKeyword);
    space();
    token(leftParenthesis);
    splitInsideParentheses();
    visit(value);
    token(rightParenthesis);
    space();
    builder->unnest();
}

void FormatWalker::visitIfStatement(const IfStatement &node)
{
    const Statement *then = node.thenStatement();
    // The then rule may be null. It is ended right after the condition but reused below as the
    // rule for a non-block then-branch.
    Rule *thenRule = startThenRule(then);
    visitIfCondition(node.ifKeyword(), node.leftParenthesis(), node.expression(), node.caseClause(),
                     node.rightParenthesis());
    if (thenRule) {
        builder->endRule();
    }
    const auto *parentIf = dyn_cast<IfStatement>(node.parent());
    // A statement counts as chained if it has an `else`, or, when elseBranchesChain holds, if it
    // is itself the `else` of a parent `if`.
    const bool chained = node.elseStatement() ||
                         (elseBranchesChain() && parentIf && parentIf->elseStatement() == &node);
    auto visitClause = [&](const Statement *clause) {
        // Block and `if` clauses follow on the same line after a space. Other clauses are
        // indented, taking a hard newline when chained and a soft split otherwise.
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
        // `else` sits after a then-block's closing brace; after a non-block then-statement it
        // starts a new line.
        if (isa<Block>(node.thenStatement())) {
            space();
        } else {
            newline();
        }
        token(node.elseKeyword());
        visitClause(node.elseStatement());
    }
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
        // Normalizes both member kinds into the same locals so labels, keyword, colon and
        // statements are written by one path.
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
        // Only pattern cases have a pattern. A guarded pattern gets its own rule with a split
        // before `when`, and an unguarded one goes to unguardedCasePattern.
        if (const auto *c = dyn_cast<SwitchPatternCase>(member)) {
            space();
            const WhenClause *whenClause = c->guardedPattern()->whenClause();
            if (!whenClause) {
                unguardedCasePattern(c->guardedPattern()->pattern());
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
        // Statements are indented on the lines after the colon. An empty member ends with a hard
        // newline, so consecutive empty cases stack one per line.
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
    // The body is forced to split when there are members, or when commentsSplitEmptyBlock holds
    // and comments sit before the closing brace.
    endBody(node.rightBracket(), !node.members().empty() || (commentsSplitEmptyBlock() &&
                                                             hasComments(node.rightBracket())));
}

void FormatWalker::visitIfCondition(const Token *ifKeyword, const Token *leftParenthesis,
                                    const Expression *condition, const CaseClause *caseClause,
                                    const Token *rightParenthesis)
{
    // A case clause always nests the condition. Without one, nesting depends on conditionNests.
    const bool nest = caseClause || conditionNests();
    if (nest) {
        builder->nestExpression();
    }
    token(ifKeyword);
    space();
    token(leftParenthesis);
    if (!caseClause) {
        visit(condition);
    } else {
        // The rule opened here is not closed in this method. The split before `case` therefore
        // stays under it while the pattern is written.
        builder->startRule();
        visit(condition);
        split();
        token(caseClause->caseKeyword());
        space();
        ifCasePattern(*caseClause, rightParenthesis);
    }
    token(rightParenthesis);
    if (nest) {
        builder->unnest();
    }
}

// Ends a rule without starting one, so the caller must have a rule open. The guard gets its own
// nested expression after the split.
void FormatWalker::splitBeforeGuard(const WhenClause &whenClause)
{
    split();
    builder->startBlockArgumentNesting();
    builder->nestExpression();
    writeWhenClause(&whenClause);
    builder->unnest();
    builder->endBlockArgumentNesting();
    builder->endRule();
}

} // namespace pavlune::dart::fmt::walk
