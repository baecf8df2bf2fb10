// Expressions and patterns.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

// Turns Dart expressions and patterns into chunks on the current `builder`. Helper predicates
// decide layout: adjacentStringsNest for indenting adjacent strings, blockFormatOf for classing an
// argument as a block function or collection, leadingBlockComments for inline block comments, and
// endNamedArgumentCount for a stack of per-call counts. visitBinary flattens same-kind operator
// chains under one lazy rule, visitSplitCascade puts cascade sections on their own lines under a
// hard rule, and literals and patterns go through visitCollectionLiteral. Some fields
// (m_operatorRuleFunction, m_namedCollectionPending, m_blocksMarkNesting, m_suppressed,
// m_operandNestings) are set by one call and read by a later one, so the order of calls matters.
bool FormatWalker::adjacentStringsNest(const AdjacentStrings &node, bool valuesUnnested) const
{
    bool shouldNest = true;
    const Node *parent = node.parent();
    // Inside an argument list, adjacent strings nest only if another argument is also a string:
    // `f('a' 'b', 'c')` nests, `f('a' 'b', x)` does not.
    if (const auto *arguments = dyn_cast<ArgumentList>(parent)) {
        shouldNest = false;
        for (const Expression *argument : arguments->arguments()) {
            if (argument != &node && isa<StringLiteral>(argument)) {
                shouldNest = true;
                break;
            }
        }
    } else if (isa<AssertStatement>(parent) || isa<AssertInitializer>(parent)) {
        const Expression *condition = nullptr;
        const Expression *message = nullptr;
        if (const auto *s = dyn_cast<AssertStatement>(parent)) {
            condition = s->condition();
            message = s->message();
        } else {
            const auto *i = cast<AssertInitializer>(parent);
            condition = i->condition();
            message = i->message();
        }
        // Assert conditions and messages follow the same rule: nest only if the other part is also
        // a string literal.
        shouldNest = false;
        if (condition != &node && isa<StringLiteral>(condition)) {
            shouldNest = true;
        }
        if (message && message != &node && isa<StringLiteral>(message)) {
            shouldNest = true;
        }
    } else if (isa<VariableDeclaration>(parent)) {
        shouldNest = false;
    } else if (const auto *assignment = dyn_cast<AssignmentExpression>(parent)) {
        // An assignment's right side stays unnested when values are unnested or when the
        // assignment is a statement of its own.
        if (assignment->rightHandSide() == &node &&
            (valuesUnnested || isa<ExpressionStatement>(assignment->parent()))) {
            shouldNest = false;
        }
    } else if (isa<NamedExpression>(parent) || isa<ExpressionFunctionBody>(parent)) {
        shouldNest = false;
    } else if (const auto *entry = dyn_cast<MapLiteralEntry>(parent);
               valuesUnnested && entry && entry->value() == &node) {
        shouldNest = false;
    } else if (valuesUnnested && isa<ConstructorFieldInitializer>(parent)) {
        // A field's initializer lines its strings up, as a variable's does.
        shouldNest = false;
    }
    return shouldNest;
}

void FormatWalker::visitAnnotation(const Annotation &node)
{
    token(node.atSign());
    visit(node.name());
    builder->nestExpression();
    visit(node.typeArguments());
    token(node.period());
    visit(node.constructorName());
    if (node.arguments()) {
        visitArgumentList(*node.arguments(), false);
    }
    builder->unnest();
}

// Counts null, boolean, integer and double literals as trivial, along with a unary minus applied
// to one of them, recursively: `-1` and `- -1` qualify. `--1` does not, because its operator is
// not a single minus.
bool FormatWalker::isTrivialArgument(const Expression *expression)
{
    if (isa<NullLiteral>(expression) || isa<BooleanLiteral>(expression) ||
        isa<IntegerLiteral>(expression) || isa<DoubleLiteral>(expression)) {
        return true;
    }
    if (const auto *prefix = dyn_cast<PrefixExpression>(expression)) {
        return prefix->operator_()->is(TokenKind::Minus) && isTrivialArgument(prefix->operand());
    }
    return false;
}

bool FormatWalker::endNamedArgumentCount()
{
    // Pops the innermost count and adds its total to the enclosing count's `nested`. It then
    // returns true only if the total is above two and both own and nested are non-zero. own 1 and
    // nested 2 gives true; own 3 and nested 0 gives false. The stack must not be empty.
    const NamedArgumentCount count = m_namedArgumentCounts.back();
    m_namedArgumentCounts.pop_back();
    if (!m_namedArgumentCounts.empty()) {
        m_namedArgumentCounts.back().nested += count.own + count.nested;
    }
    return count.own + count.nested > 2 && count.own > 0 && count.nested > 0;
}

FormatWalker::BlockFormat FormatWalker::blockFormatOf(const Expression *expression) const
{
    // A named argument, then any parentheses and `await`, are peeled off before the kind is
    // checked.
    if (const auto *named = dyn_cast<NamedExpression>(expression)) {
        expression = named->expression();
    }
    while (true) {
        if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
            expression = parenthesized->expression();
        } else if (const auto *await = dyn_cast<AwaitExpression>(expression)) {
            expression = await->expression();
        } else {
            break;
        }
    }
    // An invoked function literal is a function block only when the literal itself is one.
    if (const auto *invocation = dyn_cast<FunctionExpressionInvocation>(expression)) {
        const Expression *callee = invocation->function();
        // From 3.8 also a function literal in parentheses, invoked where it stands:
        //
        //     final OperatingSystem currentOSGuess = (() {
        //       ...
        //     })();
        if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(callee);
            parenthesized && versionAtLeast(3, 8)) {
            callee = parenthesized->expression();
        }
        const auto *function = dyn_cast<FunctionExpression>(callee);
        if (function && blockFormatOf(function) == BlockFormat::Function) {
            return BlockFormat::Function;
        }
        return BlockFormat::None;
    }
    if (const auto *function = dyn_cast<FunctionExpression>(expression)) {
        const auto *body = dyn_cast<BlockFunctionBody>(function->body());
        // A function literal counts as a block only with a block body whose statements can split;
        // an `=>` body gives None.
        if (body && canSplit(body->block()->statements(), body->block()->rightBracket())) {
            return BlockFormat::Function;
        }
        return BlockFormat::None;
    }
    if (const auto *list = dyn_cast<ListLiteral>(expression)) {
        return canSplit(list->elements(), list->rightBracket()) ? BlockFormat::Collection
                                                                : BlockFormat::None;
    }
    if (const auto *set = dyn_cast<SetOrMapLiteral>(expression)) {
        return canSplit(set->elements(), set->rightBracket()) ? BlockFormat::Collection
                                                              : BlockFormat::None;
    }
    if (const auto *record = dyn_cast<RecordLiteral>(expression)) {
        return canSplit(record->fields(), record->rightParenthesis()) ? BlockFormat::Collection
                                                                      : BlockFormat::None;
    }
    if (const auto *switchExpression = dyn_cast<SwitchExpression>(expression)) {
        return canSplit(switchExpression->cases(), switchExpression->rightBracket())
                   ? BlockFormat::Collection
                   : BlockFormat::None;
    }
    // A multiline string is treated as a collection-style block.
    if (isMultilineString(expression)) {
        return BlockFormat::Collection;
    }
    return BlockFormat::None;
}

bool FormatWalker::leadingBlockComments(const Token *token) const
{
    if (!hasComments(token)) {
        return false;
    }
    const Token *previous = previousToken(token);
    if (!previous) {
        return false;
    }
    for (int i = 0; i < token->commentCount; ++i) {
        const Comment &c = m_scan.comments[token->firstComment + i];
        if (c.kind != CommentKind::Block || m_scan.lexeme(c).startsWith(u"/**") ||
            m_scan.lexeme(c).contains(u'\n')) {
            return false;
        }
    }
    const Comment &first = m_scan.comments[token->firstComment];
    const Comment &last = m_scan.comments[token->firstComment + token->commentCount - 1];
    return startLine(first.offset) == endLine(previous) &&
           startLine(last.offset) == startLine(first.offset) &&
           startLine(token) > startLine(last.offset);
}

// Returns the operand of an `as` or `is` test, or null for any other expression.
const Expression *FormatWalker::typeTestOperand(const Expression *value) const
{
    if (const auto *as = dyn_cast<AsExpression>(value)) {
        return as->expression();
    }
    if (const auto *is = dyn_cast<IsExpression>(value)) {
        return is->expression();
    }
    return nullptr;
}

void FormatWalker::visitAssignedVariablePattern(const AssignedVariablePattern &node)
{
    token(node.name());
}

void FormatWalker::visitAwaitExpression(const AwaitExpression &node)
{
    token(node.awaitKeyword());
    space();
    visit(node.expression());
}

// Flattens a left-nested chain of the same node kind, and for binary expressions the same
// precedence, so each operand and operator is written in one pass. For `a + b * c + d` at additive
// precedence the order is `a`, `+`, `b * c` visited whole, `+`, `d`. Every operator split belongs
// to the one lazy rule, hardened when binaryMustSplit holds and splits are not prevented.
void FormatWalker::visitBinary(const Node *node, Precedence precedence, bool nest)
{
    builder->startSpan();
    if (nest) {
        builder->nestExpression();
    }
    Rule *rule = builder->startLazyRule();
    if (binaryMustSplit(node) && !builder->splitsPrevented()) {
        rule->harden();
    }
    builder->startBlockArgumentNesting();
    // The operand nesting is recorded so that forgetPoolsBefore can drop it once its pool is
    // released.
    m_operandNestings.insert(builder->blockArgumentNesting());
    const NodeKind kind = node->kind();
    std::function<void(const Node *)> traverse = [&](const Node *e) {
        if (e->kind() != kind) {
            visit(e);
            return;
        }
        const Node *left = nullptr;
        const Token *op = nullptr;
        const Node *right = nullptr;
        if (const auto *b = dyn_cast<BinaryExpression>(e)) {
            left = b->leftOperand();
            op = b->operator_();
            right = b->rightOperand();
            if (binaryPrecedence(op->kind) != precedence) {
                visit(e);
                return;
            }
        } else if (const auto *o = dyn_cast<LogicalOrPattern>(e)) {
            left = o->leftOperand();
            op = o->operator_();
            right = o->rightOperand();
        } else if (const auto *a = dyn_cast<LogicalAndPattern>(e)) {
            left = a->leftOperand();
            op = a->operator_();
            right = a->rightOperand();
        }
        traverse(left);
        space();
        commentsInsideExpression(op, true);
        token(op);
        split();
        commentsInsideExpression(right->beginToken(), false);
        traverse(right);
    };
    // Inside an interpolation the operators stay on one line, yet a block among the
    // operands still indents with them (see `startTallBlock`).
    const bool blocksMarkedNesting =
        std::exchange(m_blocksMarkNesting, m_blocksMarkNesting || builder->splitsPrevented());
    traverse(node);
    m_blocksMarkNesting = blocksMarkedNesting;
    binaryOperandEnded(node);
    builder->endBlockArgumentNesting();
    if (nest) {
        builder->unnest();
    }
    builder->endSpan();
    builder->endRule();
}

// Only a cascade with one section and a target that is not a conditional, binary, prefix or await
// expression may stay on one line.
bool FormatWalker::cascadeAllowsInline(const CascadeExpression &node) const
{
    if (node.cascadeSections().size() > 1) {
        return false;
    }
    const Node *target = node.target();
    return !(isa<ConditionalExpression>(target) || isa<BinaryExpression>(target) ||
             isa<PrefixExpression>(target) || isa<AwaitExpression>(target));
}

void FormatWalker::visitSplitCascade(const CascadeExpression &node, bool keepBlankLines,
                                     bool nestTarget)
{
    // A hard rule always splits, so every section starts its own line.
    builder->startLazyRule(m_arena.hardRule());
    // A target after comments starts the line they end, without the sections' indentation.
    nestTarget = nestTarget && node.target()->beginToken()->commentCount == 0;
    if (nestTarget) {
        builder->nestExpression(indent::Cascade, true);
        builder->startBlockArgumentNesting();
    }
    // With comments before the target, the cascade nesting starts only after the target.
    visit(node.target());
    if (!nestTarget) {
        builder->nestExpression(indent::Cascade, true);
        builder->startBlockArgumentNesting();
    }
    const Token *firstCommentToken = node.cascadeSections().first()->beginToken();
    // Comments before the first section are written before the block starts, and its token is
    // marked as suppressed so they are not written again.
    writePrecedingCommentsAndNewlines(firstCommentToken, keepBlankLines, keepBlankLines);
    m_suppressed.insert(firstCommentToken);
    builder = builder->startBlock(nullptr, false);
    const auto sections = node.cascadeSections();
    // All sections but the last go inside the block, each after a newline. Without kept blank
    // lines, comments before sections after the first are written with blank lines dropped.
    for (int i = 0; i < sections.size() - 1; ++i) {
        newline();
        if (!keepBlankLines && i > 0) {
            writePrecedingCommentsAndNewlines(sections[i]->beginToken(), false, false);
            m_suppressed.insert(sections[i]->beginToken());
        }
        visit(sections[i]);
    }
    // Comments before the last section are written inside the block. The section itself is visited
    // after the block ends.
    const Token *lastCommentToken = sections.last()->beginToken();
    writePrecedingCommentsAndNewlines(lastCommentToken, keepBlankLines, keepBlankLines);
    m_suppressed.insert(lastCommentToken);
    builder = builder->endBlock();
    visit(sections.last());
    builder->endRule();
    builder->endBlockArgumentNesting();
    builder->unnest();
}

void FormatWalker::visitConstantPattern(const ConstantPattern &node)
{
    tokenThenSpace(node.constKeyword());
    visit(node.expression());
}

void FormatWalker::visitConstructorName(const ConstructorName &node)
{
    visit(node.type());
    token(node.period());
    visit(node.name());
}

void FormatWalker::visitDeclaredVariablePattern(const DeclaredVariablePattern &node)
{
    visitVariablePattern(node.keyword(), node.type(), node.name());
}

void FormatWalker::visitVariablePattern(const Token *keyword, const TypeAnnotation *type,
                                        const Token *name)
{
    modifier(keyword);
    // The solo split after the type lets the variable name wrap to the next line.
    visit(type, {}, [this] { soloSplit(); });
    token(name);
}

void FormatWalker::visitDottedName(const DottedName &node)
{
    visitDottedComponents(node.components());
}

void FormatWalker::visitDottedComponents(const NodeList<SimpleIdentifier> &components)
{
    // The periods between the components are tokens of their own.
    bool first = true;
    for (const SimpleIdentifier *component : components) {
        if (!first) {
            // The period between components is the token just before each later component.
            token(previousToken(component->beginToken()));
        }
        first = false;
        visit(component);
    }
}

void FormatWalker::visitFunctionExpression(const FunctionExpression &node)
{
    // When this literal was marked as m_operatorRuleFunction, the pending rule ends right after
    // the signature, before the body. The exchange clears the mark whether or not it matched.
    if (std::exchange(m_operatorRuleFunction, nullptr) == &node) {
        visitFunctionBody(node.typeParameters(), node.parameters(), node.body(),
                          [this] { builder->endRule(); });
        return;
    }
    visitFunctionBody(node.typeParameters(), node.parameters(), node.body());
}

void FormatWalker::visitFunctionReference(const FunctionReference &node)
{
    visit(node.function());
    visit(node.typeArguments());
}

void FormatWalker::visitIndexExpression(const IndexExpression &node)
{
    builder->nestExpression();
    // A cascaded index writes its `..` token in place of a target.
    if (node.isCascaded()) {
        token(node.period());
    } else {
        visit(node.target());
    }
    finishIndexExpression(node);
    builder->unnest();
}

void FormatWalker::visitInstanceCreationExpression(const InstanceCreationExpression &node)
{
    // The outer span covers the keyword, name and arguments. The inner ConstructorName-cost span
    // covers the name alone.
    builder->startSpan();
    tokenThenSpace(node.keyword());
    builder->startSpan(cost::ConstructorName);
    builder->nestExpression();
    visit(node.constructorName());
    builder->endSpan();
    visitArgumentList(*node.argumentList(), false);
    builder->endSpan();
    builder->unnest();
}

void FormatWalker::visitInterpolationString(const InterpolationString &node)
{
    writeStringLiteral(node.contents());
}

void FormatWalker::visitListLiteral(const ListLiteral &node)
{
    // Lists with zero or one element use the SingleElementList cost.
    const int listCost = node.elements().size() <= 1 ? cost::SingleElementList : cost::Normal;
    // Set just before visitCollectionLiteral, the next call, so the value describes this literal.
    m_namedCollectionPending = isNamedArgumentCollection(node);
    visitCollectionLiteral(node.leftBracket(), nodeVector(node.elements()), node.rightBracket(),
                           node.constKeyword(), node.typeArguments(), listCost, true);
}

void FormatWalker::visitListPattern(const ListPattern &node)
{
    visitCollectionLiteral(node.leftBracket(), nodeVector(node.elements()), node.rightBracket(),
                           nullptr, node.typeArguments());
}

void FormatWalker::visitLogicalAndPattern(const LogicalAndPattern &node)
{
    visitBinary(&node, Precedence::None, true);
}

void FormatWalker::visitLogicalOrPattern(const LogicalOrPattern &node)
{
    visitBinary(&node, Precedence::None, true);
}

void FormatWalker::visitMapPattern(const MapPattern &node)
{
    visitCollectionLiteral(node.leftBracket(), nodeVector(node.elements()), node.rightBracket(),
                           nullptr, node.typeArguments());
}

void FormatWalker::visitNamedExpression(const NamedExpression &node)
{
    visitNamedNode(node.name()->label()->beginToken(), node.name()->colon(), node.expression(),
                   nullptr);
}

void FormatWalker::visitNullAssertPattern(const NullAssertPattern &node)
{
    visit(node.pattern());
    token(node.operator_());
}

void FormatWalker::visitNullCheckPattern(const NullCheckPattern &node)
{
    visit(node.pattern());
    token(node.operator_());
}

void FormatWalker::visitParenthesizedExpression(const ParenthesizedExpression &node)
{
    builder->nestExpression();
    token(node.leftParenthesis());
    visit(node.expression());
    builder->unnest();
    token(node.rightParenthesis());
}

void FormatWalker::visitParenthesizedPattern(const ParenthesizedPattern &node)
{
    builder->nestExpression();
    token(node.leftParenthesis());
    visit(node.pattern());
    builder->unnest();
    token(node.rightParenthesis());
}

void FormatWalker::visitPatternField(const PatternField &node)
{
    // `name: pattern` goes through visitNamedNode, `:pattern` with an inferred name writes the
    // colon and pattern, and a positional field writes the pattern alone.
    if (const PatternFieldName *fieldName = node.name()) {
        if (fieldName->name()) {
            visitNamedNode(fieldName->name(), fieldName->colon(), node.pattern(), nullptr);
        } else {
            token(fieldName->colon());
            visit(node.pattern());
        }
    } else {
        visit(node.pattern());
    }
}

void FormatWalker::visitPostfixExpression(const PostfixExpression &node)
{
    visit(node.operand());
    token(node.operator_());
}

void FormatWalker::visitPrefixExpression(const PrefixExpression &node)
{
    token(node.operator_());
    // Whenever the operand is itself a prefix `-` or `--`, a space follows the outer operator, so
    // `- -x` is never written as `--x`.
    if (const auto *operand = dyn_cast<PrefixExpression>(node.operand())) {
        const QStringView op = lexeme(operand->operator_());
        if (op == u"-" || op == u"--") {
            space();
        }
    }
    visit(node.operand());
}

void FormatWalker::visitPropertyAccess(const PropertyAccess &node)
{
    // A cascaded access writes its own operator and name; otherwise the access is laid out as part
    // of a call chain.
    if (node.isCascaded()) {
        token(node.operator_());
        visit(node.propertyName());
        return;
    }
    visitCallChain(&node);
}

void FormatWalker::visitRecordLiteral(const RecordLiteral &node)
{
    modifier(node.constKeyword());
    visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.fields()),
                           node.rightParenthesis(), nullptr, nullptr, -1, false, true);
}

void FormatWalker::visitRecordPattern(const RecordPattern &node)
{
    visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.fields()),
                           node.rightParenthesis(), nullptr, nullptr, -1, false, true);
}

void FormatWalker::visitRelationalPattern(const RelationalPattern &node)
{
    token(node.operator_());
    space();
    visit(node.operand());
}

void FormatWalker::visitRethrowExpression(const RethrowExpression &node)
{
    token(node.rethrowKeyword());
}

void FormatWalker::visitRestPatternElement(const RestPatternElement &node)
{
    token(node.operator_());
    visit(node.pattern());
}

void FormatWalker::visitSetOrMapLiteral(const SetOrMapLiteral &node)
{
    m_namedCollectionPending = isNamedArgumentCollection(node);
    visitCollectionLiteral(node.leftBracket(), nodeVector(node.elements()), node.rightBracket(),
                           node.constKeyword(), node.typeArguments(), -1, true);
}

void FormatWalker::visitSimpleStringLiteral(const SimpleStringLiteral &node)
{
    writeStringLiteral(node.literal(), true);
}

void FormatWalker::visitSpreadElement(const SpreadElement &node)
{
    token(node.spreadOperator());
    visit(node.expression());
}

void FormatWalker::visitStringInterpolation(const StringInterpolation &node)
{
    for (const InterpolationElement *element : node.elements()) {
        visit(element);
    }
}

void FormatWalker::visitSymbolLiteral(const SymbolLiteral &node)
{
    token(node.poundSign());
    for (const Token *component : node.components()) {
        const Token *previous = previousToken(component);
        // A component after a `.` gets that period written first, so `#a.b` keeps its dots.
        if (previous && lexeme(previous) == u".") {
            token(previous);
        }
        token(component);
    }
}

void FormatWalker::visitThrowExpression(const ThrowExpression &node)
{
    token(node.throwKeyword());
    space();
    visit(node.expression());
}

void FormatWalker::visitTypeArgumentList(const TypeArgumentList &node)
{
    visitGenericList(node.leftBracket(), node.rightBracket(), nodeVector(node.arguments()));
}

void FormatWalker::visitTypeParameterList(const TypeParameterList &node)
{
    visitGenericList(node.leftBracket(), node.rightBracket(), nodeVector(node.typeParameters()));
}

void FormatWalker::visitWildcardPattern(const WildcardPattern &node)
{
    visitVariablePattern(node.keyword(), node.type(), node.name());
}

void FormatWalker::visitDotShorthandPropertyAccess(const DotShorthandPropertyAccess &node)
{
    token(node.period());
    visit(node.propertyName());
}

void FormatWalker::visitDotShorthandInvocation(const DotShorthandInvocation &node)
{
    token(node.period());
    visit(node.memberName());
    visit(node.typeArguments());
    visitArgumentList(*node.argumentList());
}

void FormatWalker::visitDotShorthandConstructorInvocation(
    const DotShorthandConstructorInvocation &node)
{
    tokenThenSpace(node.constKeyword());
    token(node.period());
    visit(node.constructorName());
    visit(node.typeArguments());
    visitArgumentList(*node.argumentList());
}

void FormatWalker::visitConstructorReference(const ConstructorReference &node)
{
    visit(node.constructorName());
}

void FormatWalker::visitFunctionExpressionInvocation(const FunctionExpressionInvocation &node)
{
    // The span is started only when invocationSpans allows it, and closed under the same
    // condition.
    const bool span = invocationSpans(node);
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

void FormatWalker::visitMethodInvocation(const MethodInvocation &node)
{
    // An unqualified call, or one that looks like a static call, is laid out directly. The target
    // and method name share a ConstructorName-cost span with a split after the class name. Every
    // other call goes through the call chain.
    if (!node.target() || looksLikeStaticCall(&node)) {
        builder->nestExpression();
        builder->startSpan();
        if (node.target()) {
            builder->startSpan(cost::ConstructorName);
            visit(node.target());
            splitAfterClassName();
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

void FormatWalker::visitSwitchExpression(const SwitchExpression &node)
{
    // When the cases cannot split, the braces are written with nothing between them.
    if (!canSplit(node.cases(), node.rightBracket())) {
        visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                         node.rightParenthesis());
        token(node.leftBracket());
        token(node.rightBracket());
        return;
    }
    // This rule is not ended here; it is left open for switchExpressionBody.
    builder->startRule();
    visitSwitchValue(node.switchKeyword(), node.leftParenthesis(), node.expression(),
                     node.rightParenthesis());
    token(node.leftBracket());
    switchExpressionBody(node);
}

void FormatWalker::visitSwitchExpressionCase(const SwitchExpressionCase &node)
{
    std::vector<const Node *> orBranches;
    std::vector<const Token *> orTokens;
    // Splits a top-level `||` pattern into branches and operators: `a || b || c` gives branches a,
    // b, c and two `||` tokens.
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
    const bool bodyApart = caseBodySplitsApart(node.expression());
    builder->startLazyRule(caseRule(node.expression(), bodyApart, orBranches.size() > 1));
    // Each branch except the last is followed by space, operator and split under the case rule.
    for (std::size_t i = 0; i + 1 < orBranches.size(); ++i) {
        visit(orBranches[i]);
        space();
        token(orTokens[i]);
        split();
    }
    if (orBranches.size() > 1) {
        afterOrBranches(orBranches.back()->beginToken());
    }
    const WhenClause *whenClause = node.guardedPattern()->whenClause();
    // The Block nesting opens before the last branch when there is a when clause or
    // unguardedPatternNests() holds, and after it otherwise; either way the final unnest closes
    // it.
    const bool nestFirst = whenClause || unguardedPatternNests();
    if (nestFirst) {
        builder->nestExpression(indent::Block);
    }
    if (whenClause) {
        builder->startLazyRule();
        builder->nestExpression(indent::Block);
    }
    visit(orBranches.back());
    if (!nestFirst) {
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
    split();
    // When the body splits apart the case rule ends right after the arrow split, so the body's
    // splits do not share it; otherwise the body is visited inside the rule.
    if (bodyApart) {
        builder->endRule();
    }
    builder->startBlockArgumentNesting();
    visit(node.expression());
    builder->endBlockArgumentNesting();
    if (!bodyApart) {
        builder->endRule();
    }
    builder->unnest();
}

void FormatWalker::visitInlineArgumentList(const ArgumentList &node, bool nestExpression)
{
    // Arguments with a trailing comma are laid out as a collection literal, one per line.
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

void FormatWalker::visitAdjacentStrings(const AdjacentStrings &node)
{
    // All the strings share one rule inside a span, nested only when adjacentStringsNest says so.
    const bool shouldNest = adjacentStringsNest(node, stringValuesUnnested());
    builder->startSpan();
    builder->startRule();
    if (shouldNest) {
        builder->nestExpression();
    }
    adjacentStringList(node);
    if (shouldNest) {
        builder->unnest();
    }
    builder->endRule();
    builder->endSpan();
}

} // namespace pavlune::dart::fmt::walk
