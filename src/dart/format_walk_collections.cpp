// Bodies, collection literals, assignments, strings, argument lists and call chains.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

// Chooses how a loop body follows its header. An empty statement is visited with no space written
// first. A block gets one space before its brace. Any other statement is indented and preceded by
// a split under the caller's rule, so that rule decides whether the body moves to its own line.
void FormatWalker::visitLoopBody(const Statement *body, Rule *rule)
{
    if (isa<EmptyStatement>(body)) {
        visit(body);
    } else if (isa<Block>(body)) {
        space();
        visit(body);
    } else {
        builder->indent();
        builder->startRule(rule);
        builder->split(false, true);
        visit(body);
        builder->endRule();
        builder->unindent();
    }
}

// Finds the function body behind a method, a local function statement or a top-level function. It
// returns true only for a block body with at least one statement, so an arrow body or an empty
// `{}` gives false.
bool FormatWalker::hasNonEmptyBody(const Node *node)
{
    const FunctionBody *body = nullptr;
    if (const auto *method = dyn_cast<MethodDeclaration>(node)) {
        body = method->body();
    } else if (const auto *statement = dyn_cast<FunctionDeclarationStatement>(node)) {
        body = statement->functionDeclaration()->functionExpression()->body();
    } else if (const auto *function = dyn_cast<FunctionDeclaration>(node)) {
        body = function->functionExpression()->body();
    }
    const auto *block = dyn_cast<BlockFunctionBody>(body);
    return block && !block->block()->statements().empty();
}

// Writes the members of a body in order, with separators only between them and never after the
// last. A member whose block body has statements is always followed by a blank line. Any other
// member gets oneOrTwoNewlines, which decides on the blank line itself.
void FormatWalker::visitBodyContents(const std::vector<const Node *> &nodes)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        visit(nodes[i]);
        if (i + 1 < nodes.size()) {
            if (hasNonEmptyBody(nodes[i])) {
                twoNewlines();
            } else {
                oneOrTwoNewlines();
            }
        }
    }
}

// Records the rule and the preceding chunk, keyed by the block's opening bracket token, so that
// beginBody can find them when the block's own node is visited later. A null previousChunk stores
// nothing, and beginBody then passes null to startTallBlock.
void FormatWalker::beforeBlock(const Token *bracket, Rule *rule, Chunk *previousChunk)
{
    m_blockRules[bracket] = rule;
    if (previousChunk) {
        m_blockPreviousChunks[bracket] = previousChunk;
    }
}

// Opens a bracketed body: it writes the opening bracket, starts the rule that beforeBlock
// registered for this bracket (or a null rule), and then swaps builder for the nested builder of a
// tall block. startRule runs before the swap, so the rule belongs to the outer builder, where
// endBody ends it after endBlock hands that builder back.
void FormatWalker::beginBody(const Token *leftBracket, bool spaceInside, bool softBracket)
{
    if (softBracket) {
        softToken(leftBracket);
    } else {
        token(leftBracket);
    }
    auto rule = m_blockRules.find(leftBracket);
    builder->startRule(rule != m_blockRules.end() ? rule->second : nullptr);
    auto previous = m_blockPreviousChunks.find(leftBracket);
    // startTallBlock gets the chunk recorded for this bracket, or null when beforeBlock was never
    // called for it or stored no chunk.
    builder = startTallBlock(previous != m_blockPreviousChunks.end() ? previous->second : nullptr,
                             true, spaceInside);
}

// Closes what beginBody opened, in reverse order. Comments and newlines before the closing bracket
// are written inside the block, endBlock returns the outer builder, and only then is the rule
// ended on that builder.
void FormatWalker::endBody(const Token *rightBracket, bool forceSplit)
{
    // The comments are written first so that a line break they leave is known before the block
    // ends; either that break or forceSplit makes the block split.
    const bool hasLeadingNewline = writePrecedingCommentsAndNewlines(rightBracket);
    builder = builder->endBlock(hasLeadingNewline || forceSplit);
    builder->endRule();
    // The bracket's comments were already written above, so its text goes out directly rather than
    // through token.
    writeText(lexeme(rightBracket), rightBracket);
}

// Writes a braced body of members. With no members and no comment before the closing bracket, the
// two brackets are written side by side, as in `class A {}`, and no block is started. Otherwise a
// block is opened on a soft bracket with no inner space.
void FormatWalker::visitBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                             const Token *rightBracket, bool splitComments)
{
    if (nodes.empty() && !hasComments(rightBracket)) {
        token(leftBracket);
        token(rightBracket);
        return;
    }
    beginBody(leftBracket, false, true);
    visitBodyContents(nodes);
    if (nodes.empty()) {
        commentsInEmptyBody(rightBracket);
    }
    // Any member forces the block to split, so `class A { int x; }` always puts the field on its
    // own line. A body that holds only comments splits only when splitComments is set or the
    // comments ended in a newline.
    endBody(rightBracket, !nodes.empty() || splitComments);
}

// Checks, in order, whether a line comment comes before any element's first token, and then
// whether one comes before the closing bracket; the first hit ends the scan.
bool FormatWalker::elementsContainLineComments(const std::vector<const Node *> &elements,
                                               const Token *rightBracket) const
{
    for (const Node *element : elements) {
        if (hasLineCommentBefore(element->beginToken())) {
            return true;
        }
    }
    return hasLineCommentBefore(rightBracket);
}

// Writes a list, set, map, record or argument list between its brackets. The pending flags are
// read and cleared with std::exchange at the start, so they apply to this literal only and not to
// literals nested in its elements. The split of the closing bracket is decided last, from line
// comments, the outer-collection stack, a trailing comma, named argument counts and the pending
// force flag.
void FormatWalker::visitCollectionLiteral(const Token *leftBracket,
                                          const std::vector<const Node *> &elements,
                                          const Token *rightBracket, const Token *constKeyword,
                                          const TypeArgumentList *typeArguments, int literalCost,
                                          bool splitOuterCollection, bool isRecord,
                                          bool spaceInside)
{
    (void)literalCost;
    const bool eagerCall = std::exchange(m_eagerCallPending, false);
    // An argument list's line comments do not keep the input's line breaks.
    const bool isArgumentList = std::exchange(m_argumentsPending, false);
    const bool forceSplit = std::exchange(m_forceCollectionSplitPending, false);
    // A named-argument frame is pushed only for a non-empty literal, so the early return for an
    // empty one never leaves a frame on m_namedArgumentCounts.
    const bool namedCollection =
        std::exchange(m_namedCollectionPending, false) && !elements.empty();
    if (namedCollection) {
        m_namedArgumentCounts.push_back({});
    }
    modifier(constKeyword);
    if (typeArguments) {
        collectionTypeArguments(*typeArguments);
    }
    // An empty literal such as `const <int>[]` is written as a plain body, which keeps `[]`
    // together unless comments sit inside it.
    if (elements.empty()) {
        visitBody(leftBracket, elements, rightBracket);
        return;
    }
    // m_collectionSplits holds one entry for each enclosing collection that uses
    // splitOuterCollection. Setting every existing entry to true makes all of those collections
    // split. This literal's own entry starts false and stays false unless a collection nested in
    // it marks it.
    if (splitOuterCollection) {
        std::fill(m_collectionSplits.begin(), m_collectionSplits.end(), true);
        m_collectionSplits.push_back(false);
    }
    beginBody(leftBracket, spaceInside);
    // A record of one positional field keeps its comma.
    const bool keepsRecordComma =
        isRecord && elements.size() == 1 && loneFieldKeepsComma(elements.front());
    // Line comments keep the elements' lines of the input.
    if (elementsContainLineComments(elements, rightBracket) &&
        lineCommentsKeepLines(elements.front()->parent())) {
        // In this path, elements that shared an input line share one lazy rule. A line break in
        // the input ends the current rule and starts a fresh one. For `[1, 2, // c` with `3]` on
        // the next line, 1 and 2 share a rule and 3 starts a new one.
        Rule *rule = elementLineRule();
        builder->startLazyRule(rule);
        for (const Node *element : elements) {
            const Token *begin = element->beginToken();
            // An element starts a new line when its first token is on a later line than the end of
            // the token before it; for the first element, that token is the left bracket.
            if (endLine(previousToken(begin)) != startLine(begin)) {
                oneOrTwoNewlines();
                builder->endRule();
                rule = elementLineRule();
                builder->startLazyRule(rule);
            } else {
                splitInElementLine(rule);
            }
            if (element != elements.front()) {
                commentsBeforeLaterElement(begin);
            }
            visit(element);
            elementComma(element, elements.back(), keepsRecordComma);
        }
        builder->endRule();
    } else {
        for (const Node *element : elements) {
            // Without line comments, each element is preceded by a split; the second flag is false
            // only for the first element.
            Chunk *chunk = builder->split(false, element != elements.front());
            keepBlankLineBefore(chunk, element, elements.front());
            // An argument keeps no blank line after the comments before it; block comments
            // after the comma, the argument on a later line, lead the argument.
            const Token *begin = element->beginToken();
            // For an argument after the first whose first token is led by block comments, the
            // comments are written on the current line after the comma, separated by single
            // spaces. A split follows them, so the argument itself starts after the comments.
            if (isArgumentList && element != elements.front() && leadingBlockComments(begin)) {
                for (int i = 0; i < begin->commentCount; ++i) {
                    const Comment &c = m_scan.comments[begin->firstComment + i];
                    if (i > 0) {
                        space();
                    }
                    writeText(trimmedText(m_scan.lexeme(c)), m_lastToken, c.offset);
                }
                builder->split(false, true);
                // Marking the first token as suppressed stops visit from writing the same comments
                // again when it reaches that token.
                m_suppressed.insert(begin);
            } else if (isArgumentList && hasComments(begin)) {
                // Other comments before an argument, the first one included, are written here
                // ahead of it and then suppressed for the same reason.
                writePrecedingCommentsAndNewlines(begin, true, false);
                m_suppressed.insert(begin);
            }
            visit(element);
            elementComma(element, elements.back(), keepsRecordComma);
        }
    }
    // An argument list with a line comment before any argument or before its closing parenthesis
    // is forced to split.
    bool force = isArgumentList && elementsContainLineComments(elements, rightBracket);
    // This literal's own stack entry is popped here, matching the push above. It is true only when
    // a collection nested in this one marked it.
    if (splitOuterCollection) {
        force = m_collectionSplits.back();
        m_collectionSplits.pop_back();
    }
    // A trailing comma after the last element forces the split. The extra flags mark a one-field
    // record, whose comma Dart requires in `(1,)`.
    if (trailingCommaSplits(elements.back(), isRecord && elements.size() == 1, keepsRecordComma)) {
        force = true;
    }
    // endNamedArgumentCount runs only when the eager-call flag was set, because && stops at a
    // false flag.
    if (eagerCall && endNamedArgumentCount()) {
        force = true;
    }
    if (forceSplit) {
        force = true;
    }
    // Pops this literal's frame and adds its nested count into the enclosing frame, so counts
    // climb through nested named collections. A literal with two or more elements and a nested
    // count above zero is forced to split. Two elements with nested equal to 1 split; one element
    // with the same count does not.
    if (namedCollection) {
        const NamedArgumentCount count = m_namedArgumentCounts.back();
        m_namedArgumentCounts.pop_back();
        if (!m_namedArgumentCounts.empty()) {
            m_namedArgumentCounts.back().nested += count.nested;
        }
        if (elements.size() > 1 && count.nested > 0) {
            force = true;
        }
    }
    endBody(rightBracket, force);
}

// Writes a `<...>` type list under a lazy TypeArgumentRule. The rule gets a zero-width split after
// `<` and a split after each comma, so the types stay on one line or each moves to its own line.
// The span, nesting and block nesting wrap only this list and are closed in the reverse order they
// were opened.
void FormatWalker::visitGenericList(const Token *leftBracket, const Token *rightBracket,
                                    const std::vector<const Node *> &nodes)
{
    auto *rule = m_arena.rule<TypeArgumentRule>();
    builder->startLazyRule(rule);
    builder->startSpan();
    builder->nestExpression();
    token(leftBracket);
    rule->beforeArgument(zeroSplit());
    builder->startBlockArgumentNesting();
    for (const Node *node : nodes) {
        visit(node);
        if (node != nodes.back()) {
            // The comma comes from typeListComma, which steps over a `?` that may follow the
            // element's last token.
            token(typeListComma(node));
            rule->beforeArgument(split());
        }
    }
    token(rightBracket);
    builder->endBlockArgumentNesting();
    builder->unnest();
    builder->endSpan();
    builder->endRule();
}

// A right-hand side that is a list, set or map literal or a cascade uses the block cost; every
// other expression uses the normal assignment cost.
int FormatWalker::assignmentCost(const Expression *rightHandSide)
{
    if (isa<ListLiteral>(rightHandSide) || isa<SetOrMapLiteral>(rightHandSide) ||
        isa<CascadeExpression>(rightHandSide)) {
        return cost::AssignBlock;
    }
    return cost::Assign;
}

// Always writes a space before the operator, then leaves the value's layout, including whether it
// nests, to assignedValue.
void FormatWalker::visitAssignment(const Token *equalsOperator, const Expression *rightHandSide,
                                   bool nest)
{
    space();
    token(equalsOperator);
    assignedValue(rightHandSide, nest);
}

// Returns the type arguments that come before a call's arguments or a collection literal's
// brackets. It returns null for other kinds of expression and when none are written.
const TypeArgumentList *FormatWalker::leadingTypeArguments(const Expression *expression)
{
    if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
        // `Type<T>.named(...)`: the class's type arguments.
        if (const auto *generic = dyn_cast<FunctionReference>(invocation->target());
            generic && !invocation->typeArguments() && looksLikeStaticCall(invocation)) {
            // A static-looking call on a generic class carries the class's type arguments on a
            // FunctionReference target. They are used only when the invocation has none of its
            // own.
            return generic->typeArguments();
        }
        return invocation->typeArguments();
    }
    if (const auto *call = dyn_cast<FunctionExpressionInvocation>(expression)) {
        return call->typeArguments();
    }
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
        // For `Foo<int>(...)`, the type arguments belong to the constructor name's type.
        return creation->constructorName()->type()->typeArguments();
    }
    if (const auto *list = dyn_cast<ListLiteral>(expression)) {
        return list->typeArguments();
    }
    if (const auto *map = dyn_cast<SetOrMapLiteral>(expression)) {
        return map->typeArguments();
    }
    return nullptr;
}

// Counts as a chain only a method call or property access with a target, such as `a.b()` or
// `x().b`, or a prefixed identifier such as `a.b`. A call that looks static is never a chain.
bool FormatWalker::isCallChain(const Expression *expression)
{
    if (looksLikeStaticCall(expression)) {
        return false;
    }
    if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
        return invocation->target() != nullptr;
    }
    if (const auto *access = dyn_cast<PropertyAccess>(expression)) {
        return access->target() != nullptr;
    }
    return isa<PrefixedIdentifier>(expression);
}

// A pattern can block split when it is a constant pattern whose expression can, or a list, map,
// record or object pattern whose elements or fields can split between their brackets. Every other
// pattern gives false.
bool FormatWalker::canBlockSplit(const DartPattern *pattern) const
{
    if (const auto *constant = dyn_cast<ConstantPattern>(pattern)) {
        return canBlockSplit(constant->expression());
    }
    if (const auto *list = dyn_cast<ListPattern>(pattern)) {
        return canSplit(list->elements(), list->rightBracket());
    }
    if (const auto *map = dyn_cast<MapPattern>(pattern)) {
        return canSplit(map->elements(), map->rightBracket());
    }
    if (const auto *record = dyn_cast<RecordPattern>(pattern)) {
        return canSplit(record->fields(), record->rightParenthesis());
    }
    if (const auto *object = dyn_cast<ObjectPattern>(pattern)) {
        return canSplit(object->fields(), object->rightParenthesis());
    }
    return false;
}

// Reports whether an expression can split only inside its brackets, as a block. It accepts any
// expression with a block format, then unwraps forms that split like something inside them:
// parentheses, `await`, `!`, trailing properties and indexes. Finally it accepts a call whose
// argument list canSplit. When calls is false, only block formats, assignments and, from 3.13,
// casts and type tests are looked through.
bool FormatWalker::canBlockSplit(const Expression *expression, bool calls) const
{
    // From 3.8 not a chain on adjacent strings: the strings split first.
    if (const auto *call = dyn_cast<MethodInvocation>(expression);
        call && call->target() && isa<AdjacentStrings>(call->target()) && versionAtLeast(3, 8)) {
        return false;
    }
    if (blockFormatOf(expression) != BlockFormat::None) {
        return true;
    }
    // A nested assignment, and (from 3.13) a type test or cast, split like their value.
    if (const auto *assignment = dyn_cast<AssignmentExpression>(expression)) {
        // Before 3.8 an assignment never block splits. From 3.8 it follows its right-hand side, so
        // `a = foo(...)` can when `foo(...)` can.
        return versionAtLeast(3, 8) && canBlockSplit(assignment->rightHandSide(), calls);
    }
    if (versionAtLeast(3, 13)) {
        if (const auto *as = dyn_cast<AsExpression>(expression)) {
            return canBlockSplit(as->expression(), calls);
        }
        if (const auto *is = dyn_cast<IsExpression>(expression)) {
            return canBlockSplit(is->expression(), calls);
        }
    }
    // Everything below deals with calls and the forms around them, so without calls the answer
    // here is false.
    if (!calls) {
        return false;
    }
    // A cascade of one section splits like a call when its target does.
    if (const auto *cascade = dyn_cast<CascadeExpression>(expression);
        cascade && cascade->cascadeSections().size() == 1) {
        // From 3.8 not one on a chain of several selectors: the chain stays whole.
        if (const auto *call = dyn_cast<MethodInvocation>(cascade->target());
            versionAtLeast(3, 8) && call && call->target() && isCallChain(call->target()) &&
            !isChainOnBlock(cascade->target())) {
            return false;
        }
        // A one-section cascade such as `foo(...)..bar()` also qualifies when isChainOnBlock holds
        // for its target.
        return canBlockSplit(cascade->target(), calls) || isChainOnBlock(cascade->target());
    }
    // outside keeps the original expression. After the loop has stripped any number of
    // parentheses, inParentheses can tell whether any were removed.
    const Expression *outside = expression;
    while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
        expression = parenthesized->expression();
        // So does one in parentheses (from 3.8), the chain after it staying on its last line:
        //
        //     return (newBuiltValueToStringHelper(
        //       r'BuildTargetRequest',
        //     )..add('target', target)).toString();
        if (const auto *cascade = dyn_cast<CascadeExpression>(expression);
            cascade && cascade->cascadeSections().size() == 1 && versionAtLeast(3, 8)) {
            return canBlockSplit(cascade->target(), calls);
        }
        // And a nested assignment in parentheses:
        //
        //     _animation = (_curve = CurvedAnimation(
        //       parent: widget.animation,
        //     )).drive(_tween);
        if (const auto *assignment = dyn_cast<AssignmentExpression>(expression);
            assignment && versionAtLeast(3, 8)) {
            return canBlockSplit(assignment->rightHandSide(), calls);
        }
    }
    const bool inParentheses = expression != outside;
    if (const auto *await = dyn_cast<AwaitExpression>(expression)) {
        expression = await->expression();
        // From 3.8 so does an awaited chain in parentheses whose calls after a function or
        // constructor call take no arguments:
        //
        //     (await Daemon(
        //       workspace,
        //       daemonSharedPath: daemonSharedPath,
        //     ).currentOptions()).contains('foo'),
        if (inParentheses && versionAtLeast(3, 8)) {
            // Walks down through argument-less method calls whose target does not look static,
            // such as `.currentOptions()`. It stops at the first call that has arguments, has no
            // target or looks static.
            const Expression *inner = expression;
            while (const auto *call = dyn_cast<MethodInvocation>(inner)) {
                if (!call->target() || looksLikeStaticCall(call) ||
                    !call->argumentList()->arguments().empty()) {
                    break;
                }
                inner = call->target();
            }
            const auto *call = dyn_cast<MethodInvocation>(inner);
            // inner != expression requires that at least one argument-less call was stripped. The
            // place reached must be a function-style call or a constructor call, because its
            // arguments decide the result.
            if (inner != expression && ((call && (!call->target() || looksLikeStaticCall(call))) ||
                                        isa<InstanceCreationExpression>(inner))) {
                expression = inner;
            }
        }
    }
    // A call followed by `!` splits like the call:
    //
    //     final container = runZonedGuarded(
    //       ProviderContainer.test,
    //       (err, stack) => errors.add(err),
    //     )!;
    if (const auto *bang = dyn_cast<PostfixExpression>(expression);
        bang && bang->operator_()->is(TokenKind::Bang)) {
        // The `!` is dropped and its operand decides, so `foo(...)!` is judged as `foo(...)`.
        expression = bang->operand();
        // From 3.8 so does an awaited call in parentheses followed by `!`:
        //
        //     final LayerRecord record = (await monitorer.getLayerRecordInfo(
        //       record.itemId,
        //       rowId: rowId,
        //     ))!;
        if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression);
            parenthesized && versionAtLeast(3, 8)) {
            expression = parenthesized->expression();
            if (const auto *await = dyn_cast<AwaitExpression>(expression)) {
                expression = await->expression();
            }
        }
    }
    // From 3.8 so does a function or constructor call followed by properties:
    //
    //     final capture = verifyOnly(
    //       listener,
    //       listener(captureAny, captureAny),
    //     ).captured;
    //
    // Also through indexes, and on an awaited call in parentheses:
    //
    //     final Color darkColor = (await testIconTheme(
    //       tester,
    //       themeData.copyWith(brightness: Brightness.dark),
    //     )).color!;
    if (versionAtLeast(3, 8) &&
        (isa<PropertyAccess>(expression) || isa<IndexExpression>(expression))) {
        // Strips trailing non-cascade property accesses, indexes and `!` operators, moving inward
        // until none is left; `foo(...).a[0]!.b` reaches `foo(...)`.
        const Expression *inner = expression;
        while (true) {
            if (const auto *access = dyn_cast<PropertyAccess>(inner);
                access && access->target() && !access->isCascaded()) {
                inner = access->target();
            } else if (const auto *index = dyn_cast<IndexExpression>(inner);
                       index && index->target() && !index->isCascaded()) {
                inner = index->target();
            } else if (const auto *bang = dyn_cast<PostfixExpression>(inner);
                       bang && bang->operator_()->is(TokenKind::Bang)) {
                inner = bang->operand();
            } else {
                break;
            }
        }
        // So does a collection followed by an index:
        //
        //     body: <Widget>[
        //       ...
        //     ][currentPageIndex],
        if (isa<IndexExpression>(expression) &&
            (isa<ListLiteral>(inner) || isa<SetOrMapLiteral>(inner))) {
            // With an index directly on a collection, the collection's own block format gives the
            // answer and no call arguments are consulted.
            return blockFormatOf(inner) != BlockFormat::None;
        }
        // An awaited method call in parentheses is looked through. awaited records this, since
        // only then may the call sit on a plain variable.
        bool awaited = false;
        if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(inner)) {
            const auto *await = dyn_cast<AwaitExpression>(parenthesized->expression());
            if (await && isa<MethodInvocation>(await->expression())) {
                inner = await->expression();
                awaited = true;
            }
        }
        // An awaited call in parentheses may be a method's on a variable too, and `!` may
        // come between the selectors:
        //
        //     final etag = (await serve.fetch(
        //       'a.txt',
        //     )).headers[HttpHeaders.etagHeader]!.single;
        const auto *function = dyn_cast<MethodInvocation>(inner);
        // The inner expression replaces the original only when it is a call without a target, a
        // static-looking call, an awaited call on a simple identifier, or a constructor call.
        // Otherwise the property access or index itself is checked below; it has no argument list,
        // so the result is false.
        if ((function && (!function->target() || looksLikeStaticCall(function) ||
                          (awaited && isa<SimpleIdentifier>(function->target())))) ||
            isa<InstanceCreationExpression>(inner)) {
            expression = inner;
        }
    }
    // Only these five call forms have an argument list. For any other expression, arguments stays
    // null and the result is false.
    const ArgumentList *arguments = nullptr;
    if (const auto *m = dyn_cast<MethodInvocation>(expression)) {
        arguments = m->argumentList();
    } else if (const auto *c = dyn_cast<InstanceCreationExpression>(expression)) {
        arguments = c->argumentList();
    } else if (const auto *f = dyn_cast<FunctionExpressionInvocation>(expression)) {
        arguments = f->argumentList();
    } else if (const auto *d = dyn_cast<DotShorthandInvocation>(expression)) {
        arguments = d->argumentList();
    } else if (const auto *n = dyn_cast<DotShorthandConstructorInvocation>(expression)) {
        arguments = n->argumentList();
    }
    return arguments && canSplit(arguments->arguments(), arguments->rightParenthesis());
}

// Writes a string token line by line. The lexeme is split at each "\r\n", "\r" or "\n", with
// "\r\n" counted as one break. A one-line string is written whole. A multi-line string has its
// first line passed through writeStringFirstLine, and each later line is written after a newline
// from the builder. For `'''`, `a`, `b'''` on three lines, the pieces are `'''`, `a` and `b'''`.
void FormatWalker::writeStringLiteral(const Token *string, bool soft)
{
    writePrecedingCommentsAndNewlines(string);
    const QStringView text = lexeme(string);
    // Split at "\r\n", "\r" or "\n".
    std::vector<QStringView> lines;
    // start is the index just past the last break, so the text after the final break, which may be
    // empty, is pushed after the loop.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.push_back(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    lines.push_back(text.mid(start));
    // offset follows the source position where each written piece starts, beginning at the token's
    // own offset.
    int offset = string->offset;
    if (lines.size() > 1) {
        writeStringFirstLine(lines.front(), string, offset, soft);
    } else {
        writeText(lines.front(), string, offset, true, soft);
    }
    offset += int(lines.front().size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        builder->writeNewline(false, true, true);
        ++offset;
        writeText(lines[i], string, offset, false, soft);
        offset += int(lines[i].size());
    }
}

void FormatWalker::writeStringFirstLine(QStringView line, const Token *string, int offset,
                                        bool soft)
{
    // A leading `r` marks a raw string, so the quotes start one character later and quoteEnd
    // points just past them.
    const int quoteStart = line.startsWith(u'r') ? 1 : 0;
    const int quoteEnd = quoteStart + 3;
    int backslashCount = 0;
    // line.size() > quoteEnd requires at least one character after the quotes; a first line that
    // is only the quotes is written as it stands.
    if (line.size() > quoteEnd &&
        (line.mid(quoteStart).startsWith(u"'''") || line.mid(quoteStart).startsWith(u"\"\"\""))) {
        int cursor = quoteEnd;
        // Each step accepts a space or tab, or a backslash followed by one. A backslash at the
        // very end of the line is counted and ends the scan with cursor at the line's end.
        do {
            QChar c = line[cursor];
            if (c == u'\\') {
                cursor += 1;
                ++backslashCount;
                if (cursor >= line.size()) {
                    break;
                }
                c = line[cursor];
            }
            if (c != u' ' && c != u'\t') {
                break;
            }
            ++cursor;
        } while (cursor < line.size());
        // Reaching the end means only whitespace and escapes followed the quotes. Any other
        // character stopped the loop early, and the line stays unchanged.
        if (cursor == line.size()) {
            QString firstLine = line.left(quoteEnd).toString();
            if (backslashCount > 0) {
                firstLine += u'\\';
                // The first backslash was already appended, so the loop adds ` \` once for each
                // backslash after it.
                while (--backslashCount > 0) {
                    firstLine += QStringLiteral(" \\");
                }
            }
            writeText(firstLine, string, offset, true, soft);
            return;
        }
    }
    writeText(line, string, offset, true, soft);
}

// Returns the token that opens a block argument. That is the bracket of a list, record, set or map
// literal, or the first token of a multi-line plain or interpolated string. Any other argument
// gives null and is not a block.
const Token *FormatWalker::argumentBlockToken(const Expression *argument) const
{
    const Expression *expression = argumentExpression(argument);
    if (const auto *list = dyn_cast<ListLiteral>(expression)) {
        return list->leftBracket();
    }
    if (const auto *record = dyn_cast<RecordLiteral>(expression)) {
        return record->leftParenthesis();
    }
    if (const auto *set = dyn_cast<SetOrMapLiteral>(expression)) {
        return set->leftBracket();
    }
    if ((isa<SimpleStringLiteral>(expression) || isa<StringInterpolation>(expression)) &&
        isMultilineString(expression)) {
        return expression->beginToken();
    }
    return nullptr;
}

// Groups arguments into positional and named lists and finds the block arguments. If a positional
// argument follows a named one, all arguments go into named in order; otherwise each goes to its
// own list. Block arguments are kept only when they form one run that holds every block and sits
// at the start or the end.
FormatWalker::ArgumentSublist
FormatWalker::makeSublist(const std::vector<const Expression *> &all,
                          const std::vector<const Expression *> &arguments) const
{
    ArgumentSublist sub;
    sub.all = all;
    bool inNamed = false;
    bool mixed = false;
    for (const Expression *argument : arguments) {
        if (isa<NamedExpression>(argument)) {
            inNamed = true;
        } else if (inNamed) {
            mixed = true;
        }
    }
    if (mixed) {
        sub.named = arguments;
    } else {
        for (const Expression *argument : arguments) {
            if (isa<NamedExpression>(argument)) {
                sub.named.push_back(argument);
            } else {
                sub.positional.push_back(argument);
            }
        }
    }
    // blocks maps each block argument to its opening token, which visitSublistArgument later
    // passes to beforeBlock.
    for (const Expression *argument : arguments) {
        if (const Token *bracket = argumentBlockToken(argument)) {
            sub.blocks[argument] = bracket;
        }
    }
    for (const Expression *argument : arguments) {
        if (!sub.blocks.count(argument)) {
            break;
        }
        ++sub.leadingBlocks;
    }
    // The trailing run is counted only when not every argument is a block. When all are blocks,
    // leadingBlocks already covers them and trailingBlocks stays 0.
    if (sub.leadingBlocks != int(arguments.size())) {
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
            if (!sub.blocks.count(*it)) {
                break;
            }
            ++sub.trailingBlocks;
        }
    }
    // A run survives only if it holds every block argument. For `(a, [..], {..})`, leading is 0
    // and trailing is 2, equal to the two blocks, so the trailing run stays. For `([..], b,
    // [..])`, each run holds one of two blocks, both drop to 0 and the block map is cleared.
    if (sub.leadingBlocks != int(sub.blocks.size())) {
        sub.leadingBlocks = 0;
    }
    if (sub.trailingBlocks != int(sub.blocks.size())) {
        sub.trailingBlocks = 0;
    }
    if (sub.leadingBlocks == 0 && sub.trailingBlocks == 0) {
        sub.blocks.clear();
    }
    return sub;
}

// A target qualifies when it is absent, or when it is a simple or prefixed identifier after any
// chain of property accesses is stripped. `a.b.c` qualifies; `foo().bar` does not, because the
// call stops the stripping.
bool FormatWalker::isValidWrappingTarget(const Expression *expression)
{
    if (!expression) {
        return true;
    }
    while (const auto *access = dyn_cast<PropertyAccess>(expression)) {
        expression = access->target();
    }
    return isa<PrefixedIdentifier>(expression) || isa<SimpleIdentifier>(expression);
}

// Reports whether an argument ends in a function literal with a block body. A call with exactly
// one argument is followed into it recursively, and for a method call only if its target
// qualifies. An invocation with no arguments is followed into the function it calls, and
// parentheses are stripped. The block must hold a statement or a comment before its closing brace,
// so an empty `() {}` gives false.
bool FormatWalker::isBlockFunction(const Expression *argument) const
{
    const Expression *expression = argumentExpression(argument);
    if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
        if (!isValidWrappingTarget(invocation->target())) {
            return false;
        }
        const auto arguments = invocation->argumentList()->arguments();
        return arguments.size() == 1 && isBlockFunction(arguments[0]);
    }
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
        const auto arguments = creation->argumentList()->arguments();
        return arguments.size() == 1 && isBlockFunction(arguments[0]);
    }
    if (const auto *call = dyn_cast<FunctionExpressionInvocation>(expression)) {
        if (!call->argumentList()->arguments().empty()) {
            return false;
        }
        expression = call->function();
    }
    while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
        expression = parenthesized->expression();
    }
    const auto *function = dyn_cast<FunctionExpression>(expression);
    if (!function) {
        return false;
    }
    const auto *body = dyn_cast<BlockFunctionBody>(function->body());
    if (!body) {
        return false;
    }
    return !body->block()->statements().empty() || hasComments(body->block()->rightBracket());
}

// Decides whether block function arguments are laid out apart. Those arguments must form one
// contiguous run. The layout is rejected when every argument is named but the run does not cover
// them all, or when the run is all named and a named arrow function sits outside it. A rejected or
// missing run leaves every argument in one sublist; otherwise the arguments are cut into before,
// functions and after.
FormatWalker::ArgumentLayout
FormatWalker::layoutArguments(const std::vector<const Expression *> &arguments) const
{
    ArgumentLayout layout;
    layout.all = arguments;
    // The one contiguous run of block function arguments, if there is such a run.
    int functionsStart = -1;
    int functionsEnd = -1;
    bool valid = true;
    // functionsEnd is one past the last block function found so far. A later block function at any
    // other index means a gap and rejects the layout: in `f(() {...}, x, () {...})`, index 2 finds
    // functionsEnd at 1.
    for (int i = 0; i < int(arguments.size()); ++i) {
        if (!isBlockFunction(arguments[i])) {
            continue;
        }
        if (functionsStart < 0) {
            functionsStart = i;
        }
        if (functionsEnd != -1 && functionsEnd != i) {
            valid = false;
            break;
        }
        functionsEnd = i + 1;
    }
    auto allNamed = [](auto begin, auto end) {
        return std::all_of(begin, end, [](const Expression *a) { return isa<NamedExpression>(a); });
    };
    if (valid && functionsStart >= 0) {
        // For `f(a: 1, b: () {...})`, every argument is named and the run starts at 1, so the
        // layout is rejected.
        if (allNamed(arguments.begin(), arguments.end()) &&
            (functionsStart > 0 || functionsEnd < int(arguments.size()))) {
            valid = false;
        }
    }
    if (valid && functionsStart >= 0 &&
        allNamed(arguments.begin() + functionsStart, arguments.begin() + functionsEnd)) {
        // A named arrow function outside an all-named run rejects the layout, so `f(onTap: ()
        // {...}, onLong: () => x)` keeps all arguments in one sublist.
        auto isNamedArrow = [](const Expression *a) {
            const auto *named = dyn_cast<NamedExpression>(a);
            if (!named) {
                return false;
            }
            const auto *function = dyn_cast<FunctionExpression>(named->expression());
            return function && isa<ExpressionFunctionBody>(function->body());
        };
        for (int i = 0; i < functionsStart; ++i) {
            if (isNamedArrow(arguments[i])) {
                valid = false;
            }
        }
        for (int i = functionsEnd; i < int(arguments.size()); ++i) {
            if (isNamedArrow(arguments[i])) {
                valid = false;
            }
        }
    }
    if (!valid || functionsStart < 0) {
        layout.before = makeSublist(arguments, arguments);
        return layout;
    }
    layout.hasFunctions = true;
    // Each sublist keeps the whole argument list in all, so later checks can compare against the
    // first argument of the entire call.
    layout.before =
        makeSublist(arguments, std::vector<const Expression *>(arguments.begin(),
                                                               arguments.begin() + functionsStart));
    layout.functions.assign(arguments.begin() + functionsStart, arguments.begin() + functionsEnd);
    layout.after = makeSublist(arguments, std::vector<const Expression *>(
                                              arguments.begin() + functionsEnd, arguments.end()));
    return layout;
}

// Writes `(`, the arguments and `)` using the layout from layoutArguments. The part before the
// functions gets its own span. Block functions follow, preceded by a zero split when they open the
// list and a split otherwise, separated by spaces and each followed by its comma. The part after
// them gets a span of its own. Every node is cast, so each must be an Expression.
void FormatWalker::visitArguments(const Token *leftParenthesis, const Token *rightParenthesis,
                                  const std::vector<const Node *> &nodes)
{
    std::vector<const Expression *> arguments;
    for (const Node *node : nodes) {
        arguments.push_back(cast<Expression>(node));
    }
    ArgumentLayout layout = layoutArguments(arguments);
    // A lone positional argument gets one more span around the whole list.
    const bool isSingle = arguments.size() == 1 && !isa<NamedExpression>(arguments[0]);
    if (isSingle) {
        builder->startSpan();
    }
    builder->startSpan();
    token(leftParenthesis);
    visitSublist(layout.before);
    builder->endSpan();
    if (layout.hasFunctions) {
        if (layout.functions.front() == arguments.front()) {
            soloZeroSplit();
        } else {
            soloSplit();
        }
        for (const Expression *argument : layout.functions) {
            if (argument != layout.functions.front()) {
                space();
            }
            visit(argument);
            if (const Token *comma = commaAfter(argument)) {
                commaAfterFunctionArgument(comma, argument == arguments.back());
            }
        }
        builder->startSpan();
        visitSublist(layout.after);
        builder->endSpan();
    }
    token(rightParenthesis);
    if (isSingle) {
        builder->endSpan();
    }
}

// Writes one sublist: positional arguments under a PositionalRule, then named ones under a
// NamedRule. The block rule is made only when the sublist has block arguments. The leading and
// trailing block counts are divided between the two parts: with two positional, one named and
// trailingBlocks 2, each rule gets trailing 1. An empty sublist writes nothing.
void FormatWalker::visitSublist(ArgumentSublist &sub)
{
    if (!sub.blocks.empty()) {
        sub.blockRule = m_arena.rule<Rule>(cost::SplitBlocks);
    }
    PositionalRule *positionalRule = nullptr;
    if (!sub.positional.empty()) {
        const int leading = std::min(sub.leadingBlocks, int(sub.positional.size()));
        const int trailing = std::max(sub.trailingBlocks - int(sub.named.size()), 0);
        positionalRule = m_arena.rule<PositionalRule>(sub.blockRule, int(sub.positional.size()),
                                                      leading, trailing);
        visitSublistArguments(sub, sub.positional, positionalRule, true);
    }
    if (!sub.named.empty()) {
        const int leading = std::max(sub.leadingBlocks - int(sub.positional.size()), 0);
        const int trailing = std::min(sub.trailingBlocks, int(sub.named.size()));
        auto *namedRule = m_arena.rule<NamedRule>(sub.blockRule, leading, trailing);
        // When both parts exist, the positional rule takes constraints from the named rule, which
        // ties their splits together.
        if (positionalRule) {
            positionalRule->addNamedArgsConstraints(namedRule);
        }
        visitSublistArguments(sub, sub.named, namedRule, false);
    }
}

// Writes one non-empty group of arguments under its rule. A split precedes the first argument and
// comes between each two, and each split is handed to the rule through beforeArgument.
// previousSplit holds the latest split so that a block argument can pass it to beforeBlock.
void FormatWalker::visitSublistArguments(ArgumentSublist &sub,
                                         const std::vector<const Expression *> &arguments,
                                         ArgumentRule *rule, bool positional)
{
    builder->startRule(rule);
    // The second flag is false only when this group begins with the first argument of the whole
    // list.
    sub.previousSplit = builder->split(true, arguments.front() != sub.all.front());
    rule->beforeArgument(sub.previousSplit);
    if (positional) {
        builder->startSpan(cost::PositionalArguments);
    }
    for (const Expression *argument : arguments) {
        visitSublistArgument(sub, rule, argument);
        if (argument != arguments.back()) {
            sub.previousSplit = split();
            rule->beforeArgument(sub.previousSplit);
        }
    }
    if (positional) {
        builder->endSpan();
    }
    builder->endRule();
}

// Writes one argument and its comma. A block argument turns off the rule's split on inner rules
// and registers its bracket with the block rule and the preceding split. Other arguments get block
// argument nesting when the list has several arguments or its only one is a record; otherwise a
// positional one also turns off inner-rule splitting. Each choice is undone in the same branch
// after the argument is written.
void FormatWalker::visitSublistArgument(ArgumentSublist &sub, ArgumentRule *rule,
                                        const Expression *argument)
{
    auto block = sub.blocks.find(argument);
    const bool isBlock = block != sub.blocks.end();
    const bool nestBlockArguments = sub.all.size() > 1 || isa<RecordLiteral>(sub.all.front());
    if (isBlock) {
        rule->disableSplitOnInnerRules();
        beforeBlock(block->second, sub.blockRule, sub.previousSplit);
    } else if (nestBlockArguments) {
        builder->startBlockArgumentNesting();
    } else if (!isa<NamedExpression>(argument)) {
        rule->disableSplitOnInnerRules();
    }
    if (const auto *named = dyn_cast<NamedExpression>(argument)) {
        visitNamedNode(named->name()->label()->beginToken(), named->name()->colon(),
                       named->expression(), rule);
    } else {
        visit(argument);
    }
    if (isBlock) {
        rule->enableSplitOnInnerRules();
    } else if (nestBlockArguments) {
        builder->endBlockArgumentNesting();
    } else if (!isa<NamedExpression>(argument)) {
        rule->enableSplitOnInnerRules();
    }
    if (hasCommaAfter(argument)) {
        token(nextToken(argument->endToken()));
    }
}

// Breaks a selector expression into its innermost target and, through calls, the selectors applied
// to it, innermost first. Recursion reaches the target before any selector is pushed. For
// `a.b(c)[0].d` the target is `a`, and calls holds `.b(c)` carrying the postfix `[0]`, then `.d`.
// A static-looking call, a call or property access without a target, or any other expression is
// itself the target.
const Expression *FormatWalker::unwrapTarget(const Expression *node,
                                             std::vector<Selector> &calls) const
{
    if (looksLikeStaticCall(node)) {
        return node;
    }
    if (const auto *m = dyn_cast<MethodInvocation>(node); m && m->target()) {
        return unwrapSelector(m->target(), m, calls);
    }
    if (const auto *p = dyn_cast<PropertyAccess>(node); p && p->target()) {
        return unwrapSelector(p->target(), p, calls);
    }
    if (const auto *p = dyn_cast<PrefixedIdentifier>(node)) {
        return unwrapSelector(p->prefix(), p, calls);
    }
    if (const auto *i = dyn_cast<IndexExpression>(node); i && i->target()) {
        return unwrapPostfix(node, i->target(), calls);
    }
    if (const auto *f = dyn_cast<FunctionExpressionInvocation>(node)) {
        return unwrapPostfix(node, f->function(), calls);
    }
    if (const auto *p = dyn_cast<PostfixExpression>(node);
        p && p->operator_()->is(TokenKind::Bang)) {
        return unwrapPostfix(node, p->operand(), calls);
    }
    return node;
}

// Attaches an index, call or `!` to the last selector found below it. When none was found, as in
// `foo()[0]`, the whole postfix expression becomes the target.
const Expression *FormatWalker::unwrapPostfix(const Expression *node, const Expression *target,
                                              std::vector<Selector> &calls) const
{
    target = unwrapTarget(target, calls);
    if (calls.empty()) {
        return node;
    }
    calls.back().postfixes.push_back(node);
    return target;
}

// The selector is pushed only after its target has been unwrapped, which keeps calls ordered from
// the target outward.
const Expression *FormatWalker::unwrapSelector(const Expression *target, const Node *selector,
                                               std::vector<Selector> &calls) const
{
    target = unwrapTarget(target, calls);
    calls.push_back(Selector{selector, {}});
    return target;
}

// Writes an expression as a call chain. It unwraps the target and selectors, moves leading
// property selectors into properties when keepsPropertiesTogether holds for the target, and lets
// chooseBlockCalls sort the rest. Then it writes the chain and calls chainWritten.
void FormatWalker::visitCallChain(const Expression *node)
{
    CallChain chain;
    chain.root = node;
    std::vector<Selector> calls;
    chain.target = unwrapTarget(node, calls);
    const Expression *unwrapped = chain.target;
    // A target such as `foo!` is judged by `foo`, so the `!` does not change whether its
    // properties stay together.
    if (const auto *postfix = dyn_cast<PostfixExpression>(unwrapped);
        postfix && postfix->operator_()->is(TokenKind::Bang)) {
        unwrapped = postfix->operand();
    }
    std::size_t propertyCount = 0;
    // Only the run of properties directly after the target moves. The first non-property selector
    // ends the run, and it stays in calls with everything after it.
    if (keepsPropertiesTogether(unwrapped)) {
        while (propertyCount < calls.size() && calls[propertyCount].isProperty()) {
            ++propertyCount;
        }
    }
    chain.properties.assign(calls.begin(), calls.begin() + propertyCount);
    calls.erase(calls.begin(), calls.begin() + propertyCount);
    chooseBlockCalls(chain, calls);
    writeCallChain(chain);
    chainWritten(chain);
}

// Decides, after stripping parentheses, whether a target makes the chain split before it is
// written. A collection literal or arrow function gives false, and a function literal gives true
// only when its block is empty. A call with no arguments gives true, and a trailing comma on the
// last argument gives false; otherwise the last argument decides recursively, and any expression
// without arguments gives true. So `foo(a, b)` gives true and `foo(a, [1])` false.
bool FormatWalker::forcesSplit(const Expression *expression) const
{
    while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
        expression = parenthesized->expression();
    }
    if (isCollectionLiteral(expression)) {
        return false;
    }
    if (const auto *function = dyn_cast<FunctionExpression>(expression)) {
        const auto *body = dyn_cast<BlockFunctionBody>(function->body());
        if (!body) {
            return false;
        }
        return body->block()->statements().empty();
    }
    const ArgumentList *arguments = argumentListOf(expression);
    if (!arguments) {
        return true;
    }
    if (arguments->arguments().empty()) {
        return true;
    }
    const Expression *last = arguments->arguments().last();
    if (hasCommaAfter(last)) {
        return false;
    }
    return forcesSplit(argumentExpression(last));
}

// Returns the cost of the chain's own rule. When the target does not split alone, the cost is
// normal, or zero from 3.8 for one call on a variable that forms a declaration's arrow body. When
// it does split alone, the cost is one or two above normal, plus the target's split cost unless
// the target rather keeps together.
int FormatWalker::chainSplitCost(const CallChain &chain) const
{
    if (!chain.targetSplitsAlone) {
        // From 3.8 a declaration's `=>` body that is one call on a variable rather splits
        // before the call on the arrow's line (the span around the chain still costs) than
        // moves below the arrow and splits its arguments:
        //
        //     Future<LibraryRef?> get flutterWidgetInspectorLibrary => libraryHelper
        //         .libraryRefFor('package:flutter/src/widgets/widget_inspector.dart');
        if (versionAtLeast(3, 8) && chain.root && chain.root == m_declarationArrowBody &&
            chain.properties.empty() && chain.calls.size() == 1 && !chain.hasBlockCalls &&
            isa<SimpleIdentifier>(chain.target)) {
            return 0;
        }
        return cost::Normal;
    }
    // Parentheses, `await` and `!` around a call leave its span.
    const Expression *target = chain.target;
    // Parentheses, `await` and `!` are stripped in any order and any number of times, so `(await
    // foo(...))!` is judged as `foo(...)`.
    while (true) {
        if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(target)) {
            target = parenthesized->expression();
        } else if (const auto *await = dyn_cast<AwaitExpression>(target)) {
            target = await->expression();
        } else if (const auto *bang = dyn_cast<PostfixExpression>(target);
                   bang && bang->operator_()->is(TokenKind::Bang)) {
            target = bang->operand();
        } else {
            break;
        }
    }
    // A target with an argument list adds 2 and any other target adds 1. With normal cost N,
    // `foo(...).bar()` gives N + 2 before the target's split cost is added.
    const int cost = cost::Normal + (argumentListOf(target) ? 2 : 1);
    return chain.targetRatherKeepsTogether ? cost : cost + targetSplitCost(chain);
}

// Starts the chain's rule at most once while it is enabled. A call after chainDisableRule makes a
// new rule that replaces chain.rule. The property rules present at that moment are constrained by
// each new rule.
void FormatWalker::chainEnableRule(CallChain &chain, bool lazy)
{
    if (chain.ruleEnabled) {
        return;
    }
    // A target that splits alone is split before the chain is: the chain's rule costs one
    // more than the target's split (a call's own span included).
    Rule *rule = m_arena.rule<Rule>(chainSplitCost(chain));
    chain.rule = rule;
    if (chain.propertyRule) {
        chain.propertyRule->addNamedArgsConstraints(rule);
    }
    if (chain.tallPropertyRule) {
        chain.tallPropertyRule->constrainWhenSplit(rule);
    }
    if (lazy) {
        builder->startLazyRule(rule);
    } else {
        builder->startRule(rule);
    }
    chain.ruleEnabled = true;
}

// Ends the rule only while it is enabled, so ending it early in writeSelector and again at the end
// of writeChainCalls ends it once.
void FormatWalker::chainDisableRule(CallChain &chain)
{
    if (!chain.ruleEnabled) {
        return;
    }
    builder->endRule();
    chain.ruleEnabled = false;
}

// Closes the span opened in writeCallChain exactly once: early, in writeSelector, for a lone call
// on a variable, or else at the end of writeChainCalls.
void FormatWalker::chainEndSpan(CallChain &chain)
{
    if (chain.spanEnded) {
        return;
    }
    builder->endSpan();
    chain.spanEnded = true;
}

// Opens the nesting and span that writeChainCalls closes and decides whether the target splits
// alone. A target that rather keeps together is treated as one that splits alone, with both flags
// set.
void FormatWalker::writeCallChain(CallChain &chain)
{
    builder->nestExpression();
    builder->startSpan();
    chain.targetSplitsAlone = targetSplitsAlone(chain.target);
    if (!chain.targetSplitsAlone && targetRatherKeepsTogether(chain.target)) {
        chain.targetSplitsAlone = chain.targetRatherKeepsTogether = true;
    }
    const bool splitOnTarget = !chain.targetSplitsAlone && forcesSplit(chain.target);
    writeTargetAndSelectors(chain, splitOnTarget);
}

// Writes the target and its leading properties. With splitOnTarget, a rule is started lazily
// before the target: the property rule when there are several properties, otherwise the chain's
// rule. A single property follows a zero split. Several properties each follow a zero split given
// to the property rule, which is started here if it was not started before the target.
void FormatWalker::writeTargetAndSelectors(CallChain &chain, bool splitOnTarget)
{
    if (splitOnTarget) {
        if (chain.properties.size() > 1) {
            chain.propertyRule =
                m_arena.rule<PositionalRule>(nullptr, int(chain.properties.size()), 0, 0);
            builder->startLazyRule(chain.propertyRule);
        } else {
            chainEnableRule(chain, true);
        }
    }
    visitChainTarget(chain);
    if (chain.properties.size() == 1) {
        soloZeroSplit();
        writeSelector(chain, chain.properties.front());
    } else if (chain.properties.size() > 1) {
        if (!splitOnTarget) {
            chain.propertyRule =
                m_arena.rule<PositionalRule>(nullptr, int(chain.properties.size()), 0, 0);
            builder->startRule(chain.propertyRule);
        }
        for (const Selector &property : chain.properties) {
            chain.propertyRule->beforeArgument(zeroSplit());
            writeSelector(chain, property);
        }
        // This ends the property rule in both cases, whether it was started before the target or
        // just above.
        builder->endRule();
    }
    writeChainCalls(chain);
}

// Writes the calls after the target and properties, then any block calls and the hanging call.
// Last, it closes the rule, the span and the nesting from writeCallChain.
void FormatWalker::writeChainCalls(CallChain &chain)
{
    // Block argument nesting is used with two or more calls, or with one call when
    // loneCallBlocksNest holds. The nesting is recorded in m_operandNestings.
    const bool blockNesting =
        chain.calls.size() > 1 || (chain.calls.size() == 1 && loneCallBlocksNest());
    if (blockNesting) {
        builder->startBlockArgumentNesting();
        m_operandNestings.insert(builder->blockArgumentNesting());
    }
    // In the tall style a line comment on a line of its own before a lone call leaves the
    // chain unsplit: the comment and the call start their lines where the chain did.
    //
    //     Supabase.instance.client.auth
    //     // ignore: invalid_use_of_internal_member
    //     .notifyAllSubscribers(AuthChangeEvent.initialSession);
    const Token *commentedCall = nullptr;
    // This case needs the 3.7 style, exactly one call, no block calls, and a line comment before
    // the call's operator that is not a hanging one.
    if (versionAtLeast(3, 7) && chain.calls.size() == 1 && !chain.hasBlockCalls) {
        const auto *invocation = dyn_cast<MethodInvocation>(chain.calls[0].node);
        const Token *op = invocation ? invocation->operator_() : nullptr;
        if (op && hasLineCommentBefore(op) && !hasHangingLineComment(op)) {
            commentedCall = op;
        }
    }
    for (const Selector &call : chain.calls) {
        // Here the comments are written and suppressed so that writeSelector does not repeat them,
        // and the chain rule is never enabled. The chunks from the comments through the call's
        // first chunk lose the expression indent.
        if (commentedCall) {
            const auto &chunks = builder->chunks();
            const std::size_t first = chunks.size();
            writePrecedingCommentsAndNewlines(commentedCall);
            m_suppressed.insert(commentedCall);
            const std::size_t callLine = chunks.size();
            writeSelector(chain, call);
            // i stops at callLine, which is the first chunk writeSelector produced, and never goes
            // past the end of chunks.
            for (std::size_t i = first; i <= callLine && i < chunks.size(); ++i) {
                chunks[i]->extraIndent -= indent::Expression;
            }
            continue;
        }
        // The first call enables the rule; later calls find it enabled and reuse it, so one rule
        // decides the split before every call.
        chainEnableRule(chain);
        indentTargetBlocks(chain, zeroSplit());
        writeSelector(chain, call);
    }
    if (blockNesting) {
        builder->endBlockArgumentNesting();
    }
    // From 3.8 a target call whose type arguments split is no block: the chain splits.
    if (const auto *call = dyn_cast<MethodInvocation>(chain.target);
        call && call->typeArguments() && versionAtLeast(3, 8) && chain.rule &&
        !chain.calls.empty()) {
        typeArgumentsSplitRule(*call->typeArguments(), chain.rule);
    }
    // The rule is enabled, given the zero split for the target's blocks and disabled again, so the
    // block calls are written outside it. blockCallRule keeps that rule for the split before the
    // hanging call.
    if (chain.hasBlockCalls) {
        chainEnableRule(chain);
        indentTargetBlocks(chain, zeroSplit());
        chainDisableRule(chain);
        Rule *blockCallRule = chain.rule;
        const int blockCost = blockCallsCost(chain);
        if (blockCost > 0) {
            builder->startSpan(blockCost);
        }
        // In the tall style a block call's closing bracket lines up with the call's own line,
        // which the chain's split may indent (in a conditional's branch, blocks hang from the
        // branch's line).
        const bool nestBlockCalls = versionAtLeast(3, 7) && loneCallBlocksNest();
        if (nestBlockCalls) {
            builder->startBlockArgumentNesting();
        }
        for (const Selector &blockCall : chain.blockCalls) {
            writeSelector(chain, blockCall);
        }
        if (nestBlockCalls) {
            builder->endBlockArgumentNesting();
        }
        if (blockCost > 0) {
            builder->endSpan();
        }
        if (chain.hangingCall) {
            if (blockCallRule) {
                splitBeforeHangingCall(blockCallRule);
            }
            writeSelector(chain, *chain.hangingCall);
        }
    }
    if (chain.rule) {
        commentBeforeChainEnd(chain);
    }
    chainDisableRule(chain);
    chainEndSpan(chain);
    builder->unnest();
}

// Records the chunk range [targetBegin, targetEnd) written by the target and wraps the target in a
// span. A target that rather keeps together takes the chain's split cost, so breaking inside it
// costs as much as splitting the chain. Any other target takes targetSplitCost. No span is opened
// for a cost of zero or less.
void FormatWalker::visitChainTarget(CallChain &chain)
{
    chain.targetBegin = builder->chunks().size();
    // A target that rather keeps together splits dearer than the chain does.
    const int splitCost =
        chain.targetRatherKeepsTogether ? chainSplitCost(chain) : targetSplitCost(chain);
    if (splitCost > 0) {
        builder->startSpan(splitCost);
    }
    visit(chain.target);
    if (splitCost > 0) {
        builder->endSpan();
    }
    chain.targetEnd = builder->chunks().size();
}

// Writes one selector and its postfixes. A method call writes its operator and name, may end the
// chain's rule or span before its arguments, and may wrap the arguments in a costed span. A
// prefixed identifier or property access writes its dot and name. Postfixes come inside a nesting
// of their own: a call gets a split before it, an index is finished, and a `!` is written.
void FormatWalker::writeSelector(CallChain &chain, const Selector &selector)
{
    if (const auto *invocation = dyn_cast<MethodInvocation>(selector.node)) {
        token(invocation->operator_());
        token(invocation->methodName()->token());
        // Before the arguments of the last call the chain's rule ends, so that a block
        // argument does not force the chain to split.
        if (!chain.hasBlockCalls && !chain.calls.empty() &&
            chain.calls.back().node == selector.node && lastCallEndsChainRule(chain)) {
            chainDisableRule(chain);
        }
        // For one call on a simple variable with no properties and no block calls, the chain's
        // span is closed here, so the type arguments and arguments fall outside it.
        if (chain.properties.empty() && chain.calls.size() == 1 && !chain.hasBlockCalls &&
            isa<SimpleIdentifier>(chain.target)) {
            chainEndSpan(chain);
        }
        // A lone call after a target that may split alone rather leaves its arguments
        // whole, the chain staying unsplit: `Tween(\n  begin: 0,\n).animate(c)`, after
        // properties too: `Theme.of(\n  context,\n).textTheme.copyWith(fontSize: 12)`.
        // A target with one argument or element that rather keeps together (from 3.13) leaves
        // them dearer still: the chain splits before the call instead:
        //
        //     File(entrypoint.toFilePath())
        //         .writeAsStringSync("import 'dep.dart'; void main() {}");
        bool dearArguments =
            chain.targetSplitsAlone && chain.calls.size() == 1 && !chain.hasBlockCalls;
        // In the tall style a multi-line string among the arguments puts a line break in the
        // call anyway: the target rather stays whole, the arguments splitting:
        //
        //     return DartFormatter(languageVersion: _lastShortFormatDartVersion).format(
        //       '''
        //     ...
        //     ''',
        //     );
        if (dearArguments && versionAtLeast(3, 7)) {
            for (const Expression *argument : invocation->argumentList()->arguments()) {
                if (isMultilineString(argument) &&
                    startLine(argument->beginToken()) != endLine(argument->endToken())) {
                    dearArguments = false;
                }
            }
        }
        // With normal cost N, the span costs N + 2 for a target that rather keeps together and N +
        // 1 for any other that splits alone.
        if (dearArguments) {
            builder->startSpan(chain.targetRatherKeepsTogether ? cost::Normal + 2
                                                               : cost::Normal + 1);
        }
        builder->nestExpression();
        visit(invocation->typeArguments());
        // In 3.7 the type arguments of a lone call on a variable split like a block, the
        // chain staying whole: `kernel32.lookupFunction<\n  A,\n  B\n>('name')`.
        const bool loneCallOnVariable = chain.properties.empty() && chain.calls.size() == 1 &&
                                        !chain.hasBlockCalls && isa<SimpleIdentifier>(chain.target);
        // Type arguments are tied to the chain's rule when there is one. The exception is a lone
        // call on a variable in the 3.7 style (3.7 but not 3.8), whose type arguments split like a
        // block.
        if (const TypeArgumentList *typeArguments = invocation->typeArguments();
            typeArguments && chain.rule &&
            !(loneCallOnVariable && versionAtLeast(3, 7) && !versionAtLeast(3, 8))) {
            typeArgumentsSplitRule(*typeArguments, chain.rule);
        }
        visitArgumentList(*invocation->argumentList(), false);
        builder->unnest();
        if (dearArguments) {
            builder->endSpan();
        }
    } else if (const auto *prefixed = dyn_cast<PrefixedIdentifier>(selector.node)) {
        token(prefixed->period());
        visit(prefixed->identifier());
    } else if (const auto *access = dyn_cast<PropertyAccess>(selector.node)) {
        token(access->operator_());
        visit(access->propertyName());
    }
    builder->nestExpression();
    for (const Expression *postfix : selector.postfixes) {
        if (const auto *call = dyn_cast<FunctionExpressionInvocation>(postfix)) {
            splitBeforePostfixCall();
            visit(call->typeArguments());
            visitArgumentList(*call->argumentList());
        } else if (const auto *index = dyn_cast<IndexExpression>(postfix)) {
            finishIndexExpression(*index);
        } else if (const auto *bang = dyn_cast<PostfixExpression>(postfix)) {
            token(bang->operator_());
        }
    }
    builder->unnest();
}

// Returns the token after a type list element. It steps once over a `?`, so a nullable type such
// as `int?` still finds its comma.
const Token *FormatWalker::typeListComma(const Node *node) const
{
    const Token *comma = nextToken(node->endToken());
    if (comma && lexeme(comma) == u"?") {
        comma = nextToken(comma);
    }
    return comma;
}

} // namespace pavlune::dart::fmt::walk
