// The tall style's building blocks and its answers to the shared walk's hooks: trailing commas,
// block arguments, assigned values, clauses and call chains where it departs from the short
// style.

#include "dart/format_tall_walk.h"

namespace pavlune::dart::fmt::walk {

namespace {

/// The expression inside any parentheses around it, and inside an `await` before them.
const Expression *withoutParentheses(const Expression *expression)
{
    if (const auto *awaited = dyn_cast<AwaitExpression>(expression);
        awaited && isa<ParenthesizedExpression>(awaited->expression())) {
        expression = awaited->expression();
    }
    while (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
        expression = parenthesized->expression();
    }
    return expression;
}

} // namespace

void TallWalk::tallTrailingComma(const Node *last, const Token *outerCloser, bool keep)
{
    tallTrailingCommaAfter(last->endToken(), true, outerCloser, keep);
}

void TallWalk::tallTrailingCommaAfter(const Token *last, bool addsComma, const Token *outerCloser,
                                      bool keep)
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

void TallWalk::visitTallBlockArgumentList(const ArgumentList &node, int blockIndex)
{
    const auto arguments = node.arguments();
    token(node.leftParenthesis());
    // Splitting before a long collection after `=` or `:` costs more than moving the value
    // below the operator; in a chain's one call on a variable, more than splitting before
    // the call.
    auto *rule = m_arena.rule<SplitContainingRule>(
        m_huggedValueArguments == &node            ? cost::AssignBlock + 1
        : loneCallHugsCollection(node, blockIndex) ? cost::Normal + 2
                                                   : cost::Normal);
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
    // The `)` lines up with the call's line, as a block's closing bracket does: below an
    // operator (a value after `=` or `:`), with the value's first line.
    if (!closing->isDummy) {
        closing->nesting = builder->blockArgumentNesting();
        closing->marksNesting = false;
    }
    if (commaChunk && commaChunk->droppableCommaAt >= 0 && !closing->isDummy) {
        commaChunk->commaSplit = closing;
    }
    builder->endRule();
    token(node.rightParenthesis());
}

bool TallWalk::isChainOnBlock(const Expression *expression) const
{
    if (!isCallChain(expression)) {
        return false;
    }
    std::vector<Selector> calls;
    const Expression *inner = unwrapTarget(expression, calls);
    return inner != expression && !calls.empty() && canBlockSplit(inner, true) &&
           std::none_of(calls.begin(), calls.end(),
                        [this](const Selector &call) { return isTallBlockCall(call); });
}

bool TallWalk::sectionTakesFunction(const CascadeExpression &node) const
{
    const auto *call = dyn_cast<MethodInvocation>(node.cascadeSections().first());
    if (!call || node.cascadeSections().size() != 1) {
        return false;
    }
    const auto arguments = call->argumentList()->arguments();
    return std::any_of(arguments.begin(), arguments.end(), [this](const Expression *a) {
        return blockFormatOf(a) == BlockFormat::Function ||
               (isa<StringInterpolation>(a) && isMultilineString(a) &&
                startLine(a->beginToken()) != endLine(a->endToken()));
    });
}

void TallWalk::visitTallSingleCascade(const CascadeExpression &node)
{
    const Expression *target = node.target();
    const Expression *section = node.cascadeSections().first();
    const auto *call = dyn_cast<MethodInvocation>(section);
    const bool callSplits = call && canSplit(call->argumentList()->arguments(),
                                             call->argumentList()->rightParenthesis());
    // A chain of calls without block arguments on a target that splits like a block stays
    // on the target's last line as the target would, the section after it too; a split
    // before one of its calls splits before the section:
    //
    //     return {
    //       for (final property in properties) property.name,
    //     }.toList()..sort();
    const bool chainOnBlock = !canBlockSplit(target) && isChainOnBlock(target);
    const bool targetSplitsAlone = chainOnBlock || canBlockSplit(target);
    // After an operator that stays on its line (from 3.8), the section's arguments split
    // only with the section on its own line:
    //
    //     variable = target
    //       ..method(
    //         argument,
    //       );
    const bool headline = std::exchange(m_headlineCascade, nullptr) == &node;
    // After `=` (from 3.8) a section's arguments split only with the section on its own line,
    // and a function literal or multi-line string argument with interpolations puts it
    // there:
    //
    //     server = (await HttpServer.bind('localhost', 0))
    //       ..listen((request) async {
    //         await request.drain<void>();
    //       });
    const auto [assignedCascade, operatorSplit] = std::exchange(m_assignedCascade, {});
    const bool assigned = assignedCascade == &node;
    const bool functionArgument = assigned && sectionTakesFunction(node);
    // Unless the target splits like a block: a section that splits (or takes a function)
    // then stays after the target's last line, the operator's line splitting:
    //
    //     _controller =
    //         AnimationController(
    //           duration: const Duration(milliseconds: 150),
    //           vsync: this,
    //         )..addStatusListener((AnimationStatus status) {
    //           setState(() {});
    //         });
    // (A chain of several selectors as the target stays whole, the section on its own line.)
    const auto *targetCall = dyn_cast<MethodInvocation>(target);
    const bool selectorsTarget = versionAtLeast(3, 8) && targetCall && targetCall->target() &&
                                 isCallChain(targetCall->target());
    const bool afterSplitTarget = assigned && operatorSplit && call && call->isCascaded() &&
                                  cascadeAllowsInline(node) && canBlockSplit(target) &&
                                  !selectorsTarget && (functionArgument || callSplits);
    // In parentheses before a chain (from 3.8) the target rather splits than the section moves
    // to its own line, the chain staying on the target's last line (the split costs more
    // than the target's arguments and the span around them):
    //
    //     return (newBuiltValueToStringHelper(
    //       r'BuildTargetRequest',
    //     )..add('target', target)).toString();
    const auto *parenthesized = dyn_cast<ParenthesizedExpression>(node.parent());
    const Node *selector = parenthesized ? parenthesized->parent() : nullptr;
    const bool chainTarget = versionAtLeast(3, 8) && selector && canBlockSplit(target, true) &&
                             ((isa<MethodInvocation>(selector) &&
                               cast<MethodInvocation>(selector)->target() == parenthesized) ||
                              (isa<PropertyAccess>(selector) &&
                               cast<PropertyAccess>(selector)->target() == parenthesized));
    // So does a switch expression case's body (from 3.8):
    //
    //     'hosted' => _$HostedDependencyFromJson(
    //       data,
    //     )..hosted?._nameOfPackage = name,
    const bool caseBody = versionAtLeast(3, 8) && node.parent() &&
                          isa<SwitchExpressionCase>(node.parent()) && canBlockSplit(target, true);
    // And a collection target of a for-in loop's iterable (from 3.8):
    //
    //     for (final yearStyle in [
    //       ...YearStyle.values,
    //       null,
    //     ]..removeWhere((element) => element == YearStyle.withEra)) {
    const bool loopCollection = versionAtLeast(3, 8) && node.parent() &&
                                isa<ForEachParts>(node.parent()) &&
                                (isa<ListLiteral>(target) || isa<SetOrMapLiteral>(target)) &&
                                blockFormatOf(target) == BlockFormat::Collection;
    Rule *rule =
        afterSplitTarget ? m_arena.rule<CascadeAfterOperatorRule>(functionArgument, true)
        : cascadeAllowsInline(node) && !functionArgument
            ? m_arena.rule<Rule>(chainTarget || caseBody || loopCollection ? cost::Normal + 2
                                                                           : cost::Normal)
            : m_arena.hardRule();
    if (m_arrowCascade.first == &node) {
        Rule *arrowRule = std::exchange(m_arrowCascade, {}).second;
        if (rule->isHardened()) {
            arrowRule->harden();
        } else {
            rule->constrainWhenSplit(arrowRule);
        }
    }
    if (!targetSplitsAlone) {
        builder->startLazyRule(rule);
    }
    // A split in the chain splits before the section, and after an operator whose line the
    // cascade stays on, at the operator too.
    Rule *operatorRule = nullptr;
    if (m_chainOnBlockOperator.first == &node) {
        operatorRule = std::exchange(m_chainOnBlockOperator, {}).second;
    }
    const std::size_t targetStart = builder->chunks().size();
    visit(target);
    // A section on its own line (a call on a cascaded call, taking a function literal) keeps
    // a target that splits from the operator's line:
    //
    //     _controller =
    //         VideoPlayerController.networkUrl(
    //           Uri.parse(url),
    //         )
    //         ..initialize().then((_) {
    //           setState(() {});
    //         });
    const bool sectionOwnLine = functionArgument && operatorSplit && !afterSplitTarget && call &&
                                !call->isCascaded() && versionAtLeast(3, 8);
    if (sectionOwnLine) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = targetStart; i < chunks.size(); ++i) {
            Rule *targetRule = chunks[i]->rule;
            if (targetRule == operatorSplit) {
                continue;
            }
            if (builder->splitsHard(targetRule)) {
                operatorSplit->harden();
            } else {
                targetRule->constrainWhenSplit(operatorSplit);
            }
        }
    }
    Rule *operatorAfterSection = nullptr;
    if (afterSplitTarget) {
        const auto &chunks = builder->chunks();
        const bool targetBreaks = std::any_of(
            chunks.begin() + std::ptrdiff_t(targetStart), chunks.end(), [this](const Chunk *chunk) {
                return chunk->breaks || builder->splitsHard(chunk->rule);
            });
        if (targetBreaks) {
            // A target that must split (and so lies apart from the operator's line for the
            // line splitter) keeps a section that takes a function after its last line.
            // So does one whose arguments must split, the operator's line splitting too.
            if (functionArgument) {
                operatorSplit->harden();
            } else {
                operatorAfterSection = operatorSplit;
            }
            rule = m_arena.rule<CascadeAfterOperatorRule>(functionArgument, false);
        } else {
            for (std::size_t i = targetStart; i < chunks.size(); ++i) {
                if (chunks[i]->rule != operatorSplit) {
                    rule->addConstraint(CascadeAfterOperatorRule::OwnLine, chunks[i]->rule,
                                        Rule::Unsplit);
                }
            }
            rule->addConstraint(CascadeAfterOperatorRule::AfterTarget, operatorSplit,
                                Rule::MustSplit);
            rule->addConstraint(CascadeAfterOperatorRule::OwnLine, operatorSplit, Rule::Unsplit);
        }
    }
    // From 3.8 so does a split in a chain of several selectors.
    if (chainOnBlock || selectorsTarget) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = targetStart; i < chunks.size(); ++i) {
            if (chunks[i]->isBlock) {
                continue;
            }
            for (Rule *splitting : {rule, operatorRule}) {
                if (!splitting || chunks[i]->rule == splitting) {
                    continue;
                }
                if (chunks[i]->rule->isHardened()) {
                    splitting->harden();
                } else {
                    chunks[i]->rule->constrainWhenSplit(splitting);
                }
            }
        }
    }
    // Type arguments of the target that split split the section onto its own line.
    if (const TypeArgumentList *typeArguments = leadingTypeArguments(target)) {
        auto typeRule = m_blockRules.find(typeArguments->leftBracket());
        if (typeRule != m_blockRules.end()) {
            typeRule->second->constrainWhenSplit(rule);
        }
    }
    builder->nestExpression(indent::Cascade, true);
    builder->startBlockArgumentNesting();
    if (targetSplitsAlone) {
        builder->startRule(rule);
    }
    const Chunk *sectionSplit = zeroSplit();
    // From 3.8 the lines of a target in parentheses indent with the section on its own line:
    //
    //     (transitionAnimationController ??
    //           BottomSheet.createAnimationController(this))
    //       ..forward();
    // So do those of a target before a section on its own line after an operator.
    if (versionAtLeast(3, 8) &&
        ((isa<ParenthesizedExpression>(target) && !targetSplitsAlone) || sectionOwnLine)) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = targetStart; i + 1 < chunks.size(); ++i) {
            if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0) {
                continue;
            }
            chunks[i]->indentUnlessSplit = sectionSplit;
            chunks[i]->extraIndentWhenSplit = true;
            chunks[i]->extraIndent = indent::Cascade;
        }
    }
    if (callSplits && !headline && !assigned) {
        builder->endRule();
        builder->startSpan();
        visit(section);
        builder->endSpan();
    } else {
        const std::size_t sectionStart = builder->chunks().size();
        visit(section);
        const auto &chunks = builder->chunks();
        if (operatorAfterSection && std::any_of(chunks.begin() + std::ptrdiff_t(sectionStart),
                                                chunks.end(), [this](const Chunk *chunk) {
                                                    return chunk->breaks ||
                                                           builder->splitsHard(chunk->rule);
                                                })) {
            operatorAfterSection->harden();
        }
        builder->endRule();
    }
    builder->endBlockArgumentNesting();
    builder->unnest();
}

void TallWalk::visitTallForParts(const ForLoopParts *parts)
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

void TallWalk::tallAssignmentAfterTarget(std::size_t targetStart, const Token *equals,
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
    // A target of properties alone rather stays whole than splits before them (from 3.8):
    //
    //     ima.PigeonOverrides.videoProgressUpdate_new =
    //         ({required int currentTimeMs, required int durationMs}) {
    //           return MockVideoProgressUpdate();
    //         };
    if (versionAtLeast(3, 8) && targetStart < chunks.size()) {
        const auto *assignment = dyn_cast<AssignmentExpression>(value->parent());
        const Expression *target = assignment ? assignment->leftHandSide() : nullptr;
        std::vector<Selector> selectors;
        if (target && isCallChain(target)) {
            unwrapTarget(target, selectors);
        }
        if (!selectors.empty() &&
            std::all_of(selectors.begin(), selectors.end(),
                        [](const Selector &selector) { return selector.isProperty(); })) {
            for (Rule *rule : targetRules) {
                rule->setCost(std::max(rule->cost(), cost::AssignBlockTall + 1));
            }
        }
        // So does an index, the arguments of a call inside it too:
        //
        //     runner.processes[getFlutterCommand(platform)] =
        //         <FakeProcessInfo>[FakeProcessInfo(MockProcess(exitCode: 1))];
        //
        // Unless the value is a collection too long for any line: it splits anyway, and the
        // call inside the index rather splits than the line at the `=`:
        //
        //     runner.processes[getFlutterCommand(
        //       platform,
        //     )] = <FakeProcessInfo>[
        //       ...
        //     ];
        if (target && isa<IndexExpression>(target) &&
            !((isa<ListLiteral>(value) || isa<SetOrMapLiteral>(value)) &&
              collectionOutgrowsThePage(value))) {
            for (std::size_t i = targetStart; i < chunks.size(); ++i) {
                Rule *rule = chunks[i]->rule;
                if (!rule->isHardened()) {
                    rule->setCost(std::max(rule->cost(), cost::AssignBlockTall + 1));
                }
            }
        }
    }
    space();
    token(equals);
    m_rulesForcingAssignSplit = std::move(targetRules);
    tallAssignedValue(value, true);
}

const Token *TallWalk::patternBracket(const DartPattern *pattern)
{
    if (const auto *list = dyn_cast<ListPattern>(pattern)) {
        return list->leftBracket();
    }
    if (const auto *map = dyn_cast<MapPattern>(pattern)) {
        return map->leftBracket();
    }
    if (const auto *record = dyn_cast<RecordPattern>(pattern)) {
        return record->leftParenthesis();
    }
    if (const auto *object = dyn_cast<ObjectPattern>(pattern)) {
        return object->leftParenthesis();
    }
    return nullptr;
}

void TallWalk::tallPatternAssignment(const DartPattern *pattern, const Token *equals,
                                     const Expression *value)
{
    if (canBlockSplit(value, true)) {
        // The pattern splits last, after the value's own splits and a split after `=`; and
        // then a call's arguments split too:
        //
        //     final (createdType, supportedCreatedType) = _computeCreatedType(
        //       buildReturnValue,
        //     );
        //     var (
        //       hanging: hangingComments,
        //       separate: separateComments,
        //     ) = _splitCommaComments(
        //       comments,
        //     );
        const Token *bracket = patternBracket(pattern);
        Rule *patternRule = nullptr;
        // Before a switch expression the pattern rather splits than the scrutinee's chain,
        // though not before the scrutinee's arguments:
        //
        //     final (
        //       Color color1,
        //       Color color2,
        //     ) = switch (colorScheme.brightness) {
        if (bracket && canBlockSplit(pattern) && !m_blockRules.count(bracket)) {
            patternRule = m_arena.rule<Rule>(
                isa<SwitchExpression>(value) ? cost::Normal : cost::PatternBeforeBlockValue);
            m_blockRules[bracket] = patternRule;
        }
        visit(pattern);
        const std::size_t valueStart = builder->chunks().size();
        visitAssignment(equals, value);
        if (patternRule && !isCallChain(value)) {
            const auto &chunks = builder->chunks();
            for (std::size_t i = valueStart; i < chunks.size(); ++i) {
                if (chunks[i]->isBlock) {
                    if (!chunks[i]->rule->isHardened()) {
                        patternRule->constrainWhenSplit(chunks[i]->rule);
                    }
                    break;
                }
            }
        }
        return;
    }
    if (canBlockSplit(pattern)) {
        // A pattern that splits as a block may keep the value on the `=` line, where it
        // splits inside. A value that splits there, as a chain does, splits first:
        //
        //     final _MutationNotifier(:state, :setState, :setRef) = sub
        //         .readSafe()
        //         .valueOrRawException;
        const Token *bracket = patternBracket(pattern);
        if (bracket && !m_blockRules.count(bracket)) {
            m_blockRules[bracket] = m_arena.rule<Rule>(cost::PatternBeforeBlockValue);
        }
        const std::size_t patternStart = builder->chunks().size();
        visit(pattern);
        const std::size_t patternEnd = builder->chunks().size();
        space();
        token(equals);
        // From 3.8 a conditional rather splits before its `?` and `:` than moves below the
        // `=`, as after a plain variable:
        //
        //     final (double? width, double? height) = scaled
        //         ? currentSize()
        //         : (null, null);
        const bool conditional =
            versionAtLeast(3, 8) && isa<ConditionalExpression>(withoutParentheses(value));
        auto *rule = m_arena.rule<BlockPatternAssignRule>(tallAssignmentCost(value, true) +
                                                          (conditional ? 1 : 0));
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

void TallWalk::tallVariableList(const VariableDeclarationList &node)
{
    builder->startSpan();
    modifier(node.lateKeyword());
    modifier(node.keyword());
    const TypeAnnotation *type = node.type();
    Rule *afterType = nullptr;
    const Chunk *typeSplit = nullptr;
    const bool multiple = node.variables().size() > 1;
    // A line comment before the first of several names splits between the names, which then
    // indent past the type's line rather than start their lines where the type did.
    const bool commentBeforeNames =
        multiple && hasLineCommentBefore(node.variables().first()->beginToken());
    if (type) {
        // Lines inside the type that split at its top (after a return type) start where the
        // type did, outside a statement's nesting.
        const Node *parent = node.parent();
        const bool statementNesting = isa<VariableDeclarationStatement>(parent) ||
                                      isa<FieldDeclaration>(parent) ||
                                      isa<TopLevelVariableDeclaration>(parent);
        if (!commentBeforeNames) {
            afterType = builder->startLazyRule(m_arena.rule<Rule>(cost::AssignBlockTall + 1));
        }
        if (statementNesting) {
            builder->unnest(false);
        }
        visit(type);
        // A comment before the first name starts its line indented like the names.
        if (statementNesting) {
            builder->nestExpression(indent::Expression, commentBeforeNames);
        }
        if (afterType) {
            typeSplit = builder->split(false, true);
            builder->endRule();
        }
    }
    builder->endSpan();
    if (!multiple) {
        visitCommaSeparatedNodes(node.variables());
        return;
    }
    Rule *between = builder->startRule();
    if (afterType) {
        afterType->constrainWhenSplit(between);
    }
    if (commentBeforeNames) {
        between->harden();
    }
    builder->startBlockArgumentNesting();
    const std::size_t firstChunk = builder->chunks().size();
    for (const VariableDeclaration *variable : node.variables()) {
        if (variable != node.variables().first()) {
            split();
        }
        // Comments between the names, doc comments too, keep no blank lines around them.
        m_noBlankLinesAroundComments = variable->beginToken();
        visit(variable);
        const Token *next = nextToken(variable->endToken());
        if (next && next->is(TokenKind::Comma)) {
            token(next);
        }
    }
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

std::vector<TallWalk::TallClause> TallWalk::tallClauses(const ExtendsClause *extendsClause,
                                                        const MixinOnClause *onClause,
                                                        const WithClause *withClause,
                                                        const ImplementsClause *implementsClause)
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

void TallWalk::visitTallClauses(const std::vector<TallClause> &clauses, bool hasLeadingClause,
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

Rule *TallWalk::visitTallClause(const TallClause &clause)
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

Rule *TallWalk::visitTallRepresentation(const RepresentationDeclaration &node)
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

bool TallWalk::tallParameterComma(const FormalParameter *parameter, const Token *leftDelimiter)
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

ChunkBuilder *TallWalk::startTallBlock(Chunk *argumentChunk, bool indentContents, bool space)
{
    ChunkBuilder *child = builder->startBlock(argumentChunk, indentContents, space);
    if (!m_blocksMarkNesting && (m_branchBuilders.empty() || m_branchBuilders.back() != builder)) {
        builder->chunks().back()->marksNesting = false;
    }
    return child;
}

bool TallWalk::lineBreakAfterInterpolation(const StringInterpolation *string) const
{
    // Only an interpolation below the string's first line counts:
    //
    //     String prologue(String locale) => '''${super.prologue(locale)}
    //       String? evaluateMessage(dynamic translation) => null;
    //     ''';
    bool pastFirstLine = false;
    bool afterInterpolation = false;
    for (const InterpolationElement *element : string->elements()) {
        if (isa<InterpolationExpression>(element)) {
            afterInterpolation = pastFirstLine;
        } else if (const auto *text = dyn_cast<InterpolationString>(element);
                   text && lexeme(text->contents()).contains(u'\n')) {
            if (afterInterpolation) {
                return true;
            }
            pastFirstLine = true;
        }
    }
    return false;
}

const Expression *TallWalk::awaitedChain(const Expression *value) const
{
    // From 3.8 an awaited chain after `=` splits as the chain does:
    //
    //     final List<SoundItem> items = await _sessionFor(
    //       id: clientId,
    //     ).loadSoundItems();
    const auto *await = dyn_cast<AwaitExpression>(value);
    if (await && versionAtLeast(3, 8) && isCallChain(await->expression())) {
        return await->expression();
    }
    // From 3.8 so does a chain followed by `!`:
    //
    //     final TextStyle style = tester
    //         .renderObject<RenderParagraph>(find.text('A'))
    //         .text
    //         .style!;
    //
    // Or by an index:
    //
    //     final Widget box = tester
    //         .widget<Stack>(flying(tester, find.byType(Stack)))
    //         .children[boxIndex];
    if (versionAtLeast(3, 8)) {
        const Expression *inner = value;
        bool indexed = false;
        while (true) {
            if (const auto *bang = dyn_cast<PostfixExpression>(inner);
                bang && bang->operator_()->is(TokenKind::Bang)) {
                inner = bang->operand();
            } else if (const auto *index = dyn_cast<IndexExpression>(inner);
                       index && index->target() && !index->isCascaded()) {
                inner = index->target();
                indexed = true;
            } else {
                break;
            }
        }
        // A chain of properties before an index rather moves below the operator whole:
        //
        //     final score =
        //         results.scores[BenchmarkName.simpleBenchmarkPathCheck.name];
        if (inner != value && isCallChain(inner) && (!indexed || chainHasCalls(inner))) {
            return inner;
        }
    }
    return value;
}

const ArgumentList *TallWalk::callArguments(const Expression *value)
{
    if (const auto *call = dyn_cast<MethodInvocation>(value)) {
        return call->argumentList();
    }
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(value)) {
        return creation->argumentList();
    }
    return nullptr;
}

bool TallWalk::hugsLongCollection(const Expression *value, bool callsAreBlocks) const
{
    if (!callsAreBlocks || !versionAtLeast(3, 8)) {
        return false;
    }
    const Expression *collection = huggedCollectionArgument(value);
    return collection && collectionOutgrowsThePage(collection);
}

bool TallWalk::loneCallHugsCollection(const ArgumentList &node, int blockIndex) const
{
    const auto arguments = node.arguments();
    if (!versionAtLeast(3, 8) || blockIndex < 1 || blockIndex + 1 != int(arguments.size()) ||
        (!isa<ListLiteral>(arguments[blockIndex]) &&
         !isa<SetOrMapLiteral>(arguments[blockIndex]))) {
        return false;
    }
    const auto *call = dyn_cast<MethodInvocation>(node.parent());
    if (!call || !call->target() || !isa<SimpleIdentifier>(call->target())) {
        return false;
    }
    // The call ends the chain: no selector, index or cascade follows it.
    const Node *parent = call->parent();
    if (parent && (isa<PropertyAccess>(parent) || isa<MethodInvocation>(parent) ||
                   isa<IndexExpression>(parent) || isa<PostfixExpression>(parent) ||
                   isa<FunctionExpressionInvocation>(parent) || isa<CascadeExpression>(parent))) {
        return false;
    }
    return collectionOutgrowsThePage(arguments[blockIndex]);
}

bool TallWalk::collectionOutgrowsThePage(const Expression *collection) const
{
    std::vector<const Node *> elements;
    const Token *right = nullptr;
    if (const auto *list = dyn_cast<ListLiteral>(collection)) {
        elements = nodeVector(list->elements());
        right = list->rightBracket();
    } else if (const auto *map = dyn_cast<SetOrMapLiteral>(collection)) {
        elements = nodeVector(map->elements());
        right = map->rightBracket();
    }
    if (elements.empty() || hasComments(right)) {
        return false;
    }
    // The elements' length on one line, without the spaces and commas between them.
    const QString &text = m_scan.text;
    int total = 0;
    for (const Node *element : elements) {
        for (const Token *token = element->beginToken();; token = nextToken(token)) {
            if (hasComments(token)) {
                return false;
            }
            if (token == element->endToken()) {
                break;
            }
        }
        const int end = element->endToken()->end();
        QChar last;
        bool space = false;
        for (int i = element->beginToken()->offset; i < end; ++i) {
            const QChar c = text[i];
            if (c.isSpace()) {
                space = true;
                continue;
            }
            const bool closing = c == u')' || c == u']' || c == u'}';
            if (space && last != u'(' && last != u'[' && last != u'{' && !closing) {
                ++total;
            }
            if (closing && last == u',') {
                --total;
            }
            space = false;
            ++total;
            last = c;
        }
    }
    return total + 2 >= m_request.pageWidth;
}

const Expression *TallWalk::huggedCollectionArgument(const Expression *value) const
{
    const ArgumentList *arguments = callArguments(value);
    if (!arguments || arguments->arguments().empty()) {
        return nullptr;
    }
    const Expression *argument = arguments->arguments().last();
    if (!isa<ListLiteral>(argument) && !isa<SetOrMapLiteral>(argument)) {
        return nullptr;
    }
    if (arguments->arguments().size() == 1) {
        return argument;
    }
    if (const auto *call = dyn_cast<MethodInvocation>(value); call && call->target()) {
        return nullptr;
    }
    for (const Expression *other : arguments->arguments()) {
        if (other != argument && blockFormatOf(other) != BlockFormat::None) {
            return nullptr;
        }
    }
    return argument;
}

int TallWalk::tallAssignmentCost(const Expression *value, bool callsAreBlocks) const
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
    if (hugsLongCollection(value, callsAreBlocks)) {
        splitCost = cost::AssignBlock;
    }
    // From 3.8 a chain with calls rather splits than moves to the next line, negated too.
    const Expression *chain = awaitedChain(value);
    if (const auto *prefix = dyn_cast<PrefixExpression>(value);
        prefix && prefix->operator_()->is(TokenKind::Bang)) {
        chain = prefix->operand();
    }
    if (callsAreBlocks && versionAtLeast(3, 8) && chainHasCalls(chain)) {
        splitCost += 2;
    }
    return splitCost;
}

const Expression *TallWalk::operatorChainTarget(const Expression *value) const
{
    if (!value || !versionAtLeast(3, 8)) {
        return nullptr;
    }
    const Expression *chain = awaitedChain(value);
    if (!isCallChain(chain)) {
        return nullptr;
    }
    std::vector<Selector> calls;
    const Expression *target = unwrapTarget(chain, calls);
    if (calls.empty()) {
        return nullptr;
    }
    const auto callCount = std::count_if(calls.begin(), calls.end(),
                                         [](const Selector &call) { return !call.isProperty(); });
    if (!lastCallSplitsAlone(calls) && !lastCallTakesBlockFunction(calls) && callCount < 2) {
        return nullptr;
    }
    // So does a collection target (from 3.8):
    //
    //     var excludeTags =
    //         {
    //           ..._readMulti('exclude-tags'),
    //           ..._readMulti('exclude-tag'),
    //         }.fold<BooleanSelector>(BooleanSelector.none, (selector, tag) {
    //           return selector.union(BooleanSelector.parse(tag));
    //         });
    if ((isa<ListLiteral>(target) || isa<SetOrMapLiteral>(target)) &&
        blockFormatOf(target) == BlockFormat::Collection) {
        return target;
    }
    const ArgumentList *arguments = nullptr;
    if (const auto *call = dyn_cast<MethodInvocation>(target)) {
        arguments = call->argumentList();
    } else if (const auto *creation = dyn_cast<InstanceCreationExpression>(target)) {
        arguments = creation->argumentList();
    } else if (const auto *invocation = dyn_cast<FunctionExpressionInvocation>(target)) {
        arguments = invocation->argumentList();
    }
    if (!arguments || arguments->arguments().empty()) {
        return nullptr;
    }
    return target;
}

bool TallWalk::lastCallTakesBlockFunction(const std::vector<Selector> &calls) const
{
    const auto *last = calls.empty() ? nullptr : dyn_cast<MethodInvocation>(calls.back().node);
    if (!last) {
        return false;
    }
    // A call without arguments after it hangs from the block call:
    //
    //     final items = <String>['a', 'b']
    //         .map((value) {
    //           return Item(value);
    //         })
    //         .toList();
    if (last->argumentList()->arguments().empty() && calls.size() > 1 &&
        calls.back().postfixes.empty()) {
        last = dyn_cast<MethodInvocation>(calls[calls.size() - 2].node);
        if (!last) {
            return false;
        }
    }
    const int index = blockArgumentIndex(last->argumentList()->arguments());
    return index >= 0 &&
           blockFormatOf(last->argumentList()->arguments()[index]) == BlockFormat::Function;
}

bool TallWalk::lastCallSplitsAlone(const std::vector<Selector> &calls) const
{
    const auto *last = calls.empty() ? nullptr : dyn_cast<MethodInvocation>(calls.back().node);
    return last && !last->argumentList()->arguments().empty() &&
           blockArgumentIndex(last->argumentList()->arguments()) < 0;
}

void TallWalk::splitTargetAndCallBelowOperator(const Expression *value, std::size_t firstChunk,
                                               std::size_t targetEnd, Rule *operatorRule)
{
    const auto &chunks = builder->chunks();
    std::vector<Rule *> targetRules;
    for (std::size_t i = firstChunk; i < targetEnd && i < chunks.size(); ++i) {
        if (chunks[i]->isBlock && std::find(targetRules.begin(), targetRules.end(),
                                            chunks[i]->rule) == targetRules.end()) {
            targetRules.push_back(chunks[i]->rule);
        }
    }
    // The rules of the last call's arguments and of the splits before the calls.
    std::vector<Selector> calls;
    unwrapTarget(awaitedChain(value), calls);
    std::vector<Rule *> callRules;
    for (std::size_t i = chunks.size(); i > targetEnd; --i) {
        if (chunks[i - 1]->isBlock) {
            if (lastCallSplitsAlone(calls) || lastCallTakesBlockFunction(calls)) {
                callRules.push_back(chunks[i - 1]->rule);
            }
            break;
        }
    }
    for (std::size_t i = targetEnd; i < chunks.size(); ++i) {
        if (!chunks[i]->isBlock &&
            std::find(callRules.begin(), callRules.end(), chunks[i]->rule) == callRules.end()) {
            callRules.push_back(chunks[i]->rule);
        }
    }
    if (targetRules.empty() || operatorRule->isHardened()) {
        return;
    }
    for (Rule *targetRule : targetRules) {
        for (Rule *callRule : callRules) {
            splitTargetOrCallOnOperatorLine(targetRule, callRule, operatorRule);
        }
    }
}

void TallWalk::splitTargetOrCallOnOperatorLine(Rule *targetRule, Rule *callRule, Rule *operatorRule)
{
    if (targetRule == callRule || callRule == operatorRule) {
        return;
    }
    if (targetRule->isHardened() && callRule->isHardened()) {
        operatorRule->harden();
    } else if (targetRule->isHardened()) {
        callRule->constrainWhenSplit(operatorRule);
    } else if (callRule->isHardened()) {
        targetRule->constrainWhenSplit(operatorRule);
    } else {
        targetRule->addRangeConstraint(1, INT_MAX, operatorRule, Rule::MustSplit);
        operatorRule->addConstraint(ChainAfterOperatorRule::TargetSplits, callRule, Rule::Unsplit);
    }
}

bool TallWalk::arrowBodyCallMovesBelow(const Expression *value) const
{
    if (versionAtLeast(3, 8) || value != m_declarationArrowBody || !isCallChain(value)) {
        return false;
    }
    std::vector<Selector> selectors;
    unwrapTarget(value, selectors);
    const auto *call = dyn_cast<MethodInvocation>(value);
    if (!call || call->argumentList()->arguments().empty() ||
        std::any_of(selectors.begin(), selectors.end() - 1,
                    [](const Selector &selector) { return !selector.isProperty(); })) {
        return false;
    }
    // A function literal argument that splits like a block keeps the call on the arrow's line:
    //
    //     Future close() => _serverSocket.close().whenComplete(
    //       () => Future.wait([...]),
    //     );
    return std::none_of(call->argumentList()->arguments().begin(),
                        call->argumentList()->arguments().end(),
                        [this](const Expression *argument) {
                            const auto *function = dyn_cast<FunctionExpression>(argument);
                            if (!function) {
                                return false;
                            }
                            const auto *body = dyn_cast<ExpressionFunctionBody>(function->body());
                            return !body || canBlockSplit(body->expression(), true);
                        });
}

const Chunk *TallWalk::tallAssignedValue(const Expression *value, bool callsAreBlocks,
                                         const Token *marker, Rule *operatorRule)
{
    // From 3.8 a multi-line string with interpolations after `=` or `:` starts on the next
    // line (one without stays after the operator):
    //
    //     todo =
    //         '''
    //     To support the type `${element ?? error.type}` you can:
    //     $converterOrKeyInstructions''';
    //
    // Only a string with a line break after an interpolation does: one whose interpolations
    // are all on its last line stays.
    if (callsAreBlocks && !operatorRule && versionAtLeast(3, 8) &&
        isa<StringInterpolation>(value) && isMultilineString(value) &&
        startLine(value->beginToken()) != endLine(value->endToken()) &&
        lineBreakAfterInterpolation(cast<StringInterpolation>(value))) {
        operatorRule = m_arena.hardRule();
    }
    // Before 3.8 a function literal whose arrow body holds a multi-line string moves below the
    // operator:
    //
    //     ProcessResult:
    //         (parent, invocation) => ProcessResult(0, 0, '', '''
    //     dummy ProcessResult'''),
    if (const auto *literal = dyn_cast<FunctionExpression>(value);
        callsAreBlocks && !operatorRule && !versionAtLeast(3, 8) && literal &&
        isa<ExpressionFunctionBody>(literal->body())) {
        const Node *body = literal->body();
        for (const Token *token = body->beginToken(); token; token = nextToken(token)) {
            if (token->has(Token::Triple) && lexeme(token).contains(u'\n')) {
                operatorRule = m_arena.hardRule();
                break;
            }
            if (token == body->endToken()) {
                break;
            }
        }
    }
    // From 3.8 so does a call on a multi-line string, which splits before its `.`:
    //
    //     final lines =
    //         '''
    //     final str = '';
    //     '''
    //             .split('\n');
    if (const auto *call = dyn_cast<MethodInvocation>(value);
        callsAreBlocks && !operatorRule && versionAtLeast(3, 8) && call && call->target() &&
        isMultilineString(call->target())) {
        operatorRule = m_arena.hardRule();
    }
    const Expression *operand = versionAtLeast(3, 13) ? typeTestOperand(value) : nullptr;
    const bool blockTypeTest = operand && canBlockSplit(operand, callsAreBlocks);
    // From 3.8 a negated call after `=` or `:` splits like the call:
    //
    //     hideOutput: !visibleOutputFactories.contains(
    //       postProcessBuilderFactory,
    //     ),
    const auto *prefix = dyn_cast<PrefixExpression>(value);
    const bool blockPrefix =
        callsAreBlocks && versionAtLeast(3, 8) && prefix &&
        (prefix->operator_()->is(TokenKind::Bang) || prefix->operator_()->is(TokenKind::Minus)) &&
        canBlockSplit(prefix->operand(), true);
    const bool block = blockTypeTest || blockPrefix || canBlockSplit(value, callsAreBlocks);
    // A call after `=>`, and from 3.8 a function literal, a conditional whose condition
    // fits on the first line, or an assignment whose target does, may split inside without
    // a split at the operator, which is only as dear.
    // After `=>` a function literal with an expression body is no such value: a split at
    // its own `=>` splits at the first one too.
    const auto *function = dyn_cast<FunctionExpression>(value);
    const bool nestedArrow =
        !callsAreBlocks && function && isa<ExpressionFunctionBody>(function->body());
    // From 3.8 a thrown call splits inside like the call:
    //
    //     String get localeName => throw UnimplementedError(
    //       'Use NativePlatform.current!.localeName instead',
    //     );
    const auto *thrown = dyn_cast<ThrowExpression>(value);
    // So does a chain whose result is called (`a.b.cast<F>().asFunction<G>()()`).
    const auto *chainCall = dyn_cast<FunctionExpressionInvocation>(value);
    const bool calledChain = chainCall && isCallChain(chainCall->function());
    // So does one after `=>`, like the call:
    //
    //     (m) => !currentPresenceReferences.contains(
    //       m.presenceReference,
    //     ),
    const bool negatedArrowCall =
        !callsAreBlocks && versionAtLeast(3, 8) && prefix &&
        prefix->operator_()->is(TokenKind::Bang) &&
        (canBlockSplit(prefix->operand(), true) || isCallChain(prefix->operand()));
    // After `=` or `:` a negated chain splits as the chain does (from 3.8):
    //
    //     final hasDefaultValue = !jsonKeyAnnotation(
    //       element,
    //     ).read('defaultValue').isNull;
    const bool negatedChain = callsAreBlocks && versionAtLeast(3, 8) && prefix &&
                              prefix->operator_()->is(TokenKind::Bang) &&
                              isCallChain(prefix->operand());
    const bool headline =
        !block &&
        (canBlockSplit(value, true) || negatedArrowCall || negatedChain ||
         (versionAtLeast(3, 8) && thrown && canBlockSplit(thrown->expression(), true)) ||
         (versionAtLeast(3, 8) &&
          ((function && !nestedArrow) || isa<ConditionalExpression>(value) ||
           isa<ConditionalExpression>(withoutParentheses(value)) || isa<CascadeExpression>(value) ||
           isa<AssignmentExpression>(value) || isCallChain(awaitedChain(value)) || calledChain ||
           (callsAreBlocks && parenthesizedArrowCall(value)))));
    // From 3.8 a declaration's `=>` body that is a chain on a variable with leading properties
    // rather splits them on the arrow's line than moves below the arrow and splits there:
    //
    //     Future<AuthChangeEvent> _nextEvent(AuthClient client) => client
    //         .onAuthStateChange
    //         .firstWhere((state) => state.event != AuthChangeEvent.initialSession)
    //         .then((state) => state.event);
    //
    // So does such a chain whose result is called:
    //
    //     static void _trampoline(ffi.Pointer<objc.ObjCBlockImpl> block) => block
    //         .ref
    //         .target
    //         .cast<ffi.NativeFunction<ffi.Void Function()>>()
    //         .asFunction<void Function()>()();
    Rule *arrowRule = nullptr;
    const Expression *arrowChain = calledChain ? chainCall->function() : value;
    if (!callsAreBlocks && !operatorRule && versionAtLeast(3, 8) &&
        value == m_declarationArrowBody && isCallChain(arrowChain)) {
        std::vector<Selector> selectors;
        const Expression *target = unwrapTarget(arrowChain, selectors);
        if (isa<SimpleIdentifier>(target) && selectors.size() > 1 && selectors[0].isProperty() &&
            std::any_of(selectors.begin(), selectors.end(),
                        [](const Selector &selector) { return !selector.isProperty(); })) {
            arrowRule = operatorRule = m_arena.rule<ArrowBeforeChainRule>(cost::Normal + 1);
            m_arrowChain = arrowChain;
            // The parameters still rather stay whole than the arrow's line keeps the chain.
            keepParametersWhole(value, cost::Normal + 2);
        }
    }
    // So does a call with arguments (no chain) and no block argument: the line rather splits
    // at the arrow, the arguments then splitting below it, than in the parameters:
    //
    //     Reference _canonicalizeChildren(CanonicalizationContext context) =>
    //         CallWithArguments(
    //           receiver: receiver != null
    //               ? context.canonicalizeConstant(receiver!)
    //               : null,
    //         );
    if (!callsAreBlocks && !operatorRule && versionAtLeast(3, 8) &&
        value == m_declarationArrowBody && !block && canBlockSplit(value, true) &&
        (isa<InstanceCreationExpression>(value) ||
         (isa<MethodInvocation>(value) && !isCallChain(value))) &&
        blockArgumentIndex(callArguments(value)->arguments()) < 0) {
        keepParametersWhole(value, cost::Normal + 2, 0);
    }
    const Chunk *operatorSplit = tallAssignedValue(value, block, headline, callsAreBlocks, marker,
                                                   blockTypeTest, operatorRule);
    if (arrowRule) {
        for (Rule *rule : std::exchange(m_arrowChainRules, {})) {
            arrowRule->addConstraint(ArrowBeforeChainRule::ChainWhole, rule, Rule::Unsplit);
        }
        m_arrowChain = nullptr;
        // The arguments of the chain's called result split only below the arrow; on the
        // arrow's line the type arguments before them split instead:
        //
        //     ) => block.ref.target
        //         .cast<NativeFunction<Int32 Function(Int32, Int32)>>()
        //         .asFunction<
        //           int Function(ffi.Pointer<ffi.Void>, int, int, int, int)
        //         >()(arg0, arg1, arg2, arg3, arg4);
        if (calledChain && !chainCall->argumentList()->arguments().empty()) {
            const auto &chunks = builder->chunks();
            for (std::size_t i = chunks.size(); i > 0; --i) {
                if (chunks[i - 1]->isBlock) {
                    Rule *arguments = chunks[i - 1]->rule;
                    if (arguments->isHardened()) {
                        arrowRule->requireSplit();
                    } else if (arguments != arrowRule) {
                        arguments->addRangeConstraint(1, INT_MAX, arrowRule, Rule::MustSplit);
                    }
                    break;
                }
            }
        }
    }
    return operatorSplit;
}

bool TallWalk::parenthesizedArrowCall(const Expression *value) const
{
    // `(() => fail(...))`: a function literal in parentheses whose `=>` body is a call.
    const auto *parenthesized = dyn_cast<ParenthesizedExpression>(value);
    const auto *function =
        parenthesized ? dyn_cast<FunctionExpression>(parenthesized->expression()) : nullptr;
    const auto *body = function ? dyn_cast<ExpressionFunctionBody>(function->body()) : nullptr;
    return body && canBlockSplit(body->expression(), true);
}

void TallWalk::keepParametersWhole(const Expression *body, int splitCost, int returnTypeExtra)
{
    const Node *owner = body->parent() ? body->parent()->parent() : nullptr;
    const FormalParameterList *parameters = nullptr;
    const TypeAnnotation *returnType = nullptr;
    if (const auto *method = owner ? dyn_cast<MethodDeclaration>(owner) : nullptr) {
        parameters = method->parameters();
        returnType = method->returnType();
    } else if (const auto *constructor =
                   owner ? dyn_cast<ConstructorDeclaration>(owner) : nullptr) {
        parameters = constructor->parameters();
    } else if (const auto *function = owner ? dyn_cast<FunctionExpression>(owner) : nullptr) {
        parameters = function->parameters();
        if (const auto *declaration =
                function->parent() ? dyn_cast<FunctionDeclaration>(function->parent()) : nullptr) {
            returnType = declaration->returnType();
        }
    }
    const auto list = m_parameterListRules.find(parameters);
    if (!parameters || list == m_parameterListRules.end()) {
        return;
    }
    list->second->setCost(std::max(list->second->cost(), splitCost));
    // A split after the return type stays dearer than one in the parameters (by
    // `returnTypeExtra`):
    //
    //     static ffi.Pointer<objc.ObjCObjectImpl> _trampoline(
    //       ffi.Pointer<objc.ObjCBlockImpl> block,
    //     ) => block.ref.target
    //         .cast<ffi.NativeFunction<ffi.Pointer<objc.ObjCObjectImpl> Function()>>()
    //         .asFunction<ffi.Pointer<objc.ObjCObjectImpl> Function()>()();
    if (const auto type = m_returnTypeRules.find(returnType);
        returnType && type != m_returnTypeRules.end()) {
        type->second->setCost(
            std::max(type->second->cost(), list->second->cost() + returnTypeExtra));
    }
}

void TallWalk::tallAssignedValue(const DartPattern *value)
{
    tallAssignedValue(value, canBlockSplit(value), false, true, nullptr);
}

const Chunk *TallWalk::tallAssignedValue(const Node *value, bool block, bool headline,
                                         bool callsAreBlocks, const Token *marker,
                                         bool blockTypeTest, Rule *operatorRule)
{
    const auto *expression = dyn_cast<Expression>(value);
    const Chunk *conditionalOutdentSplit = std::exchange(m_conditionalOutdentSplit, nullptr);
    int splitCost = expression ? tallAssignmentCost(expression, callsAreBlocks)
                               : (block ? cost::AssignBlockTall : cost::Assign);
    if (blockTypeTest && callsAreBlocks) {
        splitCost = cost::AssignBlockTall;
    }
    // From 3.8 a conditional rather splits before its `?` and `:` than moves below the
    // operator as a whole.
    // So does one in parentheses:
    //
    //     final prefix = (isFamily
    //         ? options.providerFamilyNamePrefix
    //         : options.providerNamePrefix);
    //
    // Or one awaited in parentheses:
    //
    //     var server = await (securityContext == null
    //         ? HttpServer.bind(address, port)
    //         : HttpServer.bindSecure(address, port, securityContext));
    const Node *conditional = expression ? withoutParentheses(expression) : nullptr;
    const bool headlineConditional =
        headline && versionAtLeast(3, 8) && conditional && isa<ConditionalExpression>(conditional);
    if (headlineConditional && !operatorRule) {
        splitCost += 1;
    }
    // From 3.8 a chain whose target's arguments and last call's arguments both split moves
    // below the operator:
    //
    //     var merged =
    //         configuration(
    //           presets: {'bang': configuration(pauseAfterLoad: true)},
    //         ).merge(
    //           configuration(presets: {'qux': configuration(color: false)}),
    //         );
    //
    // So does one that is a function literal's `=>` body:
    //
    //     (s1) =>
    //         and([
    //           (s) => trimAt(s),
    //         ], s1)?.mapResult((message) {
    //           return message.pieces;
    //         }),
    const bool literalArrowBody =
        !callsAreBlocks && expression && expression != m_declarationArrowBody;
    const Expression *chainTarget =
        (callsAreBlocks || literalArrowBody) && !operatorRule && (block || headline)
            ? operatorChainTarget(expression)
            : nullptr;
    if (!operatorRule && chainTarget) {
        operatorRule = m_arena.rule<ChainAfterOperatorRule>(splitCost);
    }
    Rule *assignRule =
        builder->startRule(operatorRule ? operatorRule : m_arena.rule<Rule>(splitCost));
    if (headlineConditional) {
        m_headlineConditional = {conditional, builder->rule()};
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
    // A function literal's `=>` body that is a cascade of one section moves below the arrow
    // when its section goes on its own line:
    //
    //     () =>
    //         PlatformSelector.parse(literal.stringValue!)
    //           ..validate(_platformVariables),
    if (const auto *cascade = dyn_cast<CascadeExpression>(value);
        cascade && !callsAreBlocks && versionAtLeast(3, 8) && value != m_declarationArrowBody &&
        cascade->cascadeSections().size() == 1 && value->parent() &&
        isa<FunctionExpression>(value->parent()->parent()) &&
        (isa<MethodInvocation>(cascade->target()) ||
         isa<InstanceCreationExpression>(cascade->target()))) {
        m_arrowCascade = {cascade, assignRule};
    }
    if (const auto *literal = dyn_cast<FunctionExpression>(value);
        literal && value == m_declarationArrowBody && operatorRule && operatorRule->isHardened() &&
        isa<ExpressionFunctionBody>(literal->body())) {
        m_curriedArrow = {literal, operatorSplit};
    }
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
                   literal &&
                   (isa<ExpressionFunctionBody>(literal->body()) ||
                    blockFormatOf(literal) == BlockFormat::None) &&
                   !versionAtLeast(3, 13)) {
            // Up to 3.12 so does a function literal with an expression or empty body:
            //
            //     returnValue:
            //         (
            //           _i2.DownloadListener pigeon_instance,
            //           String url,
            //         ) {},
            headlineTarget = literal->parameters();
        } else if (const Expression *chain = awaitedChain(expression); isCallChain(chain)) {
            std::vector<Selector> calls;
            headlineTarget = unwrapTarget(chain, calls);
        } else if (const auto *invocation = dyn_cast<FunctionExpressionInvocation>(expression);
                   invocation && isa<ParenthesizedExpression>(invocation->function())) {
            // So does the callee in parentheses of a function call:
            //
            //     void _trampoline(ffi.Pointer<objc.ObjCBlockImpl> block) =>
            //         (objc.getBlockClosure(block)
            //             as void Function(ffi.Pointer<objc.ObjCObjectImpl>))(block);
            headlineTarget = invocation->function();
        }
        // A line comment after the target splits it from the operator's line.
        if (headlineTarget && hasHangingLineComment(nextToken(headlineTarget->endToken()))) {
            assignRule->harden();
        }
        // The target of a cascade of several sections that splits moves the cascade below
        // the operator even when it splits like a block.
        // Nor does a chain that is a cascade's target, unless it is a chain on a collection,
        // which splits like a block on the operator's line:
        //
        //     List<String> get requiredProperties => <String>{
        //       for (final schema in _schemas) ...schema.requiredProperties ?? [],
        //     }.toList()..sort();
        const auto *cascade = dyn_cast<CascadeExpression>(expression);
        if (headlineTarget && isa<Expression>(headlineTarget) &&
            !(cascade && cascade->cascadeSections().size() > 1) &&
            ((!(cascade && versionAtLeast(3, 8) && isCallChain(cast<Expression>(headlineTarget))) &&
              canBlockSplit(cast<Expression>(headlineTarget), true)) ||
             (cascade && isChainOnBlock(cast<Expression>(headlineTarget))))) {
            headlineTarget = nullptr;
        }
    }
    // So does a chain's target in parentheses that cannot split like a block, the chain
    // splitting like a block after it (from 3.8):
    //
    //     final OutlinedBorder shape =
    //         (theme.dayPeriodShape ?? defaults.dayPeriodShape).copyWith(
    //           side: resolvedSide,
    //         );
    if (block && !headlineTarget && expression && versionAtLeast(3, 8) &&
        isCallChain(awaitedChain(expression))) {
        std::vector<Selector> calls;
        const Expression *target = unwrapTarget(awaitedChain(expression), calls);
        if (isa<ParenthesizedExpression>(target) && !canBlockSplit(target, true)) {
            headlineTarget = target;
        }
    }
    // Type arguments that split at the start of a cascade or chain split the line after the
    // operator too (from 3.8):
    //
    //     static ffi.Pointer<ffi.Void> _fnPtrCallable =
    //         ffi.Pointer.fromFunction<
    //               ffi.Bool Function(ffi.Pointer<objc.ObjCBlockImpl>)
    //             >(_fnPtrTrampoline, false)
    //             .cast();
    if (!headlineTarget && expression && versionAtLeast(3, 8)) {
        if (const auto *cascade = dyn_cast<CascadeExpression>(expression)) {
            headlineTarget = leadingTypeArguments(cascade->target());
        } else if (isCallChain(expression)) {
            std::vector<Selector> calls;
            headlineTarget = leadingTypeArguments(unwrapTarget(expression, calls));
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
    // In a conditional's branch a function literal's blocks indent from the branch's line, and
    // so do the blocks of an assignment's value when the assignment is the branch:
    //
    //     useVariants
    //         ? sendStret(pointer, selector, argument)
    //         : pointer.ref = send(
    //             selector,
    //             argument,
    //           );
    const Node *assignment = value->parent();
    const bool branchAssignment = versionAtLeast(3, 8) && assignment &&
                                  isa<AssignmentExpression>(assignment) && assignment->parent() &&
                                  isa<ConditionalExpression>(assignment->parent());
    const bool inBranch = (!callsAreBlocks || branchAssignment) && !m_branchBuilders.empty() &&
                          m_branchBuilders.back() == builder;
    if (!inBranch) {
        builder->startBlockArgumentNesting();
    }
    const std::size_t firstChunk = builder->chunks().size();
    if (headline && isa<CascadeExpression>(value)) {
        m_headlineCascade = static_cast<const Expression *>(value);
    }
    if (callsAreBlocks && versionAtLeast(3, 8) && isa<CascadeExpression>(value)) {
        m_assignedCascade = {static_cast<const Expression *>(value), assignRule};
    }
    if (block && isa<CascadeExpression>(value)) {
        m_chainOnBlockOperator = {static_cast<const Expression *>(value), assignRule};
    }
    // A chain's target in parentheses holding a chain of its own splits on the operator's
    // line only like a block: a split in that chain moves the value below the operator
    // (from 3.8):
    //
    //     final transitiveDeps =
    //         (await rootModule.computeTransitiveDependencies(buildStep))
    //             .map((m) => m.primarySource)
    //             .toList();
    const Node *blockTarget = nullptr;
    if (!headlineTarget && callsAreBlocks && expression && versionAtLeast(3, 8) &&
        (block || headline)) {
        if (const Expression *chain = awaitedChain(expression); isCallChain(chain)) {
            std::vector<Selector> calls;
            const auto *target = dyn_cast<ParenthesizedExpression>(unwrapTarget(chain, calls));
            const Expression *inner = target ? target->expression() : nullptr;
            if (const auto *await = inner ? dyn_cast<AwaitExpression>(inner) : nullptr) {
                inner = await->expression();
            }
            if (inner && isCallChain(inner)) {
                blockTarget = target;
            }
        }
    }
    token(marker);
    const Node *outerTarget = std::exchange(m_headlineTarget, headlineTarget);
    const std::size_t outerTargetEnd = std::exchange(m_headlineTargetEnd, 0);
    const Node *outerBlockTarget = std::exchange(m_blockHeadlineTarget, blockTarget);
    const std::size_t outerBlockTargetEnd = std::exchange(m_blockHeadlineTargetEnd, 0);
    const bool arrowCallBelow =
        expression && !callsAreBlocks && (block || headline) && arrowBodyCallMovesBelow(expression);
    const Node *outerChainTarget = std::exchange(m_operatorChainTarget, chainTarget);
    const std::size_t outerChainTargetEnd = std::exchange(m_operatorChainTargetEnd, 0);
    // A call whose one argument is a collection too long for any line, without comments,
    // rather moves below the operator and keeps the collection beside its `(` than splits
    // before the collection:
    //
    //     static final TweenSequence<double> _fadeInOpacity =
    //         TweenSequence<double>(<TweenSequenceItem<double>>[
    //           ...
    //         ]);
    if (expression && hugsLongCollection(expression, callsAreBlocks)) {
        m_huggedValueArguments = callArguments(expression);
    }
    visit(value);
    m_huggedValueArguments = nullptr;
    m_headlineCascade = nullptr;
    m_assignedCascade = {};
    m_headlineTarget = outerTarget;
    const std::size_t targetEnd = std::exchange(m_headlineTargetEnd, outerTargetEnd);
    m_blockHeadlineTarget = outerBlockTarget;
    const std::size_t blockTargetEnd = std::exchange(m_blockHeadlineTargetEnd, outerBlockTargetEnd);
    if (blockTarget) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = firstChunk; i < blockTargetEnd && i < chunks.size(); ++i) {
            if (chunks[i]->isBlock || chunks[i]->rule == assignRule) {
                continue;
            }
            if (chunks[i]->rule->isHardened()) {
                assignRule->harden();
            } else {
                chunks[i]->rule->constrainWhenSplit(assignRule);
            }
        }
    }
    m_operatorChainTarget = outerChainTarget;
    const std::size_t chainTargetEnd = std::exchange(m_operatorChainTargetEnd, outerChainTargetEnd);
    if (chainTarget && chainTargetEnd > firstChunk) {
        splitTargetAndCallBelowOperator(expression, firstChunk, chainTargetEnd, assignRule);
    }
    // Up to 3.7 a declaration's `=>` body that is a chain of one call moves below the arrow
    // rather than splits its arguments:
    //
    //     bool _matches(RealCall call) =>
    //         _invocationMatcher.matches(call.invocation);
    if (arrowCallBelow && !assignRule->isHardened()) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = chunks.size(); i > firstChunk; --i) {
            if (chunks[i - 1]->isBlock) {
                if (chunks[i - 1]->rule->isHardened()) {
                    assignRule->harden();
                } else if (chunks[i - 1]->rule != assignRule) {
                    chunks[i - 1]->rule->constrainWhenSplit(assignRule);
                }
                break;
            }
        }
    }
    if (headlineTarget) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = firstChunk; i < targetEnd; ++i) {
            if (chunks[i]->rule == assignRule) {
                continue;
            }
            // A target that always splits (a cascade of several sections in parentheses,
            // adjacent strings) never stays on the operator's line.
            if (chunks[i]->rule->isHardened()) {
                assignRule->harden();
            } else {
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
    // So do a conditional's from 3.8, after `=>` too:
    //
    //     Companion? fromReference(JReference reference) =>
    //         reference.isNull
    //         ? null
    //         : Companion.fromReference(reference);
    if (versionAtLeast(3, 8) && isa<ConditionalExpression>(value)) {
        const auto &chunks = builder->chunks();
        const std::vector<Chunk *> conditionBlocks = std::exchange(m_conditionBlocks, {});
        // Comments on lines of their own before the condition start the value's lines, and
        // the condition's line after them keeps its place:
        //
        //     queryParameters:
        //         // Leave out an empty query.
        //         params.isEmpty ? null : params,
        std::size_t start = firstChunk;
        const Token *first = value->beginToken();
        if (first->commentCount > 0 &&
            m_scan.comments[first->firstComment + first->commentCount - 1].kind ==
                CommentKind::Line) {
            while (start < chunks.size() &&
                   (chunks[start]->text.startsWith(u"//") ||
                    chunks[start]->text.startsWith(u"/*") || chunks[start]->text.isEmpty())) {
                ++start;
            }
            start = std::min(start + 1, chunks.size());
        }
        for (std::size_t i = start; i < chunks.size(); ++i) {
            if (chunks[i]->outdentWhenSplit ||
                std::find(conditionBlocks.begin(), conditionBlocks.end(), chunks[i]) !=
                    conditionBlocks.end()) {
                continue;
            }
            chunks[i]->outdentWhenSplit =
                conditionalOutdentSplit ? conditionalOutdentSplit : operatorSplit;
            chunks[i]->outdent = indent::Expression;
        }
    }
    if (callsAreBlocks && (isa<BinaryExpression>(value) || isa<LogicalOrPattern>(value) ||
                           isa<LogicalAndPattern>(value))) {
        const auto &chunks = builder->chunks();
        const bool commentsLineUp = versionAtLeast(3, 8);
        // The line after comments before the value keeps its place.
        std::size_t afterLeadingComments = firstChunk;
        if (value->beginToken()->commentCount > 0) {
            while (afterLeadingComments < chunks.size() &&
                   (chunks[afterLeadingComments]->text.startsWith(u"//") ||
                    chunks[afterLeadingComments]->text.startsWith(u"/*") ||
                    chunks[afterLeadingComments]->text.isEmpty())) {
                ++afterLeadingComments;
            }
            afterLeadingComments = std::min(afterLeadingComments + 1, chunks.size());
        }
        for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
            // From 3.8 so do operands after comments on their own lines:
            //
            //     skip:
            //         isLinux ||
            //         // Not yet on macOS.
            //         isMacOS,
            if (chunks[i]->indentUnlessSplit ||
                (chunks[i]->rule->isHardened() && (!commentsLineUp || i < afterLeadingComments))) {
                continue;
            }
            // A line with an indentation of its own (a nested conditional's in an operand's
            // branch) lines up by as much.
            if (chunks[i]->extraIndent != 0) {
                if (!chunks[i]->outdentWhenSplit) {
                    chunks[i]->outdentWhenSplit = operatorSplit;
                    chunks[i]->outdent = indent::Expression;
                }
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

bool TallWalk::isTallBlockCall(const Selector &selector) const
{
    const auto *invocation = dyn_cast<MethodInvocation>(selector.node);
    return invocation && blockArgumentIndex(invocation->argumentList()->arguments()) >= 0;
}

void TallWalk::chooseTallBlockCall(CallChain &chain, std::vector<Selector> &calls) const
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

bool TallWalk::targetSplitsAlone(const Expression *target) const
{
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
    // A multi-line string is no block here: the chain after it starts its own line.
    if (!canBlockSplit(target, true) || isMultilineString(target)) {
        return false;
    }
    return !(versionAtLeast(3, 13) && hasSingleElement(target));
}

int TallWalk::blockCallsCost(const CallChain &chain) const
{
    // A collection in the last call rather stays whole than splits like a block while a
    // target that may split alone can split instead:
    //
    //     check(
    //       deepCollectionEquals(l, l),
    //     ).isNotNull().deepEquals(['exceeds the depth limit of 1000']);
    if (!chain.targetSplitsAlone || chain.targetRatherKeepsTogether ||
        chain.blockCalls.size() != 1) {
        return 0;
    }
    const auto *call = dyn_cast<MethodInvocation>(chain.blockCalls[0].node);
    if (!call) {
        return 0;
    }
    const auto arguments = call->argumentList()->arguments();
    const int index = blockArgumentIndex(arguments);
    return index >= 0 && blockFormatOf(arguments[index]) == BlockFormat::Collection
               ? cost::Normal + 1
               : 0;
}

bool TallWalk::targetRatherKeepsTogether(const Expression *target) const
{
    // From 3.13 a target with one argument or element rather splits the chain, but splits
    // itself where the chain's split would leave it too long:
    //
    //     final libraries = (await Future.wait(
    //       sources.where((s) => s.package != r'$sdk').map(readLibrary),
    //     )).where((l) => l.isImportable);
    return versionAtLeast(3, 13) && hasSingleElement(target) && canBlockSplit(target, true) &&
           !isMultilineString(target);
}

void TallWalk::writeTallCallChain(CallChain &chain, bool splitOnTarget)
{
    // From 3.8 a chain of properties alone rather moves to the next line than splits.
    const bool onlyProperties = chain.calls.empty() && !chain.hasBlockCalls;
    // Before calls the split before the properties costs nothing more: it splits only with
    // the calls' split, a full split costing as much as one after the properties:
    //
    //     check((Subject<Map<String, Object>> it) => it['some\nlong\nkey'])
    //         .description
    //         .deepEquals(["  contains a value for 'some", '  long', "  key'"]);
    chain.tallPropertyRule = m_arena.rule<Rule>(
        onlyProperties ? std::max(chainSplitCost(chain),
                                  versionAtLeast(3, 8) ? cost::Normal + 1 : cost::Normal)
                       : 0);
    if (splitOnTarget) {
        builder->startLazyRule(chain.tallPropertyRule);
    }
    visitChainTarget(chain);
    if (!splitOnTarget) {
        builder->startRule(chain.tallPropertyRule);
    }
    // The target's blocks indent with the chain when its calls split, whether or not the
    // properties before them do:
    //
    //     parseFunctionInfo(
    //           context,
    //         ).params
    //         .map((param) => param.name)
    //         .toList(),
    const bool callsFollow = !chain.calls.empty() || chain.hasBlockCalls;
    for (const Selector &property : chain.properties) {
        Chunk *split = zeroSplit();
        if (!callsFollow) {
            indentTargetBlocks(chain, split);
        }
        writeSelector(chain, property);
    }
    builder->endRule();
    writeChainCalls(chain);
}

void TallWalk::visitTallDirectiveClauses(const NodeList<Configuration> &configurations,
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

bool TallWalk::visitEnumValues(const EnumDeclaration &node)
{
    const auto constants = node.constants();
    if (constants.empty()) {
        return false;
    }
    // The values of an enum without members go like a collection: on one line, or one a
    // line with a trailing comma.
    // A `;` with no members after it goes.
    if (node.members().empty()) {
        if (node.semicolon()) {
            m_droppedTokens.push_back(node.semicolon()->offset);
        }
        // After a primary constructor the values go one a line.
        m_forceCollectionSplitPending = node.primaryConstructor() != nullptr;
        const Token *outerSemicolon = std::exchange(m_droppedSemicolon, node.semicolon());
        visitCollectionLiteral(node.leftBracket(), nodeVector(constants), node.rightBracket(),
                               nullptr, nullptr, -1, false, false, true);
        m_droppedSemicolon = outerSemicolon;
        return true;
    }
    // The values of an enum with members go one a line, the `;` right
    // after the last one (its comma goes, and its comments stay).
    if (node.semicolon()) {
        // From 3.10 a kept trailing comma stays, with the `;` on its own line.
        const bool keepsComma = versionAtLeast(3, 10) && commaKeepsSplit(constants.last());
        beginBody(node.leftBracket(), true);
        for (const EnumConstantDeclaration *constant : constants) {
            if (constant != constants[0]) {
                splitOrTwoNewlines();
            }
            visit(constant);
            if (constant != constants.last() || keepsComma) {
                writeCommaAfter(constant);
            } else if (const Token *comma = commaAfter(constant)) {
                writePrecedingCommentsAndNewlines(comma);
                m_lastToken = comma;
                m_skipped.insert(comma);
            }
        }
        builder->forceRules();
        if (keepsComma) {
            newline();
        }
        token(node.semicolon());
        if (!node.members().empty()) {
            writeBlockCommentsOnLineOf(node.semicolon());
            twoNewlines();
        }
        visitBodyContents(nodeVector(node.members()));
        endBody(node.rightBracket(), true);
        return true;
    }
    return false;
}

void TallWalk::extensionTypeClauses(const ExtensionTypeDeclaration &node)
{
    Rule *representationRule = visitTallRepresentation(*node.representation());
    // In 3.7 the clauses follow the representation as they follow a primary
    // constructor's parameters: a split representation may keep a clause on its `)`
    // line while the clause's types split.
    const bool primaryClauses = !versionAtLeast(3, 8);
    if (primaryClauses) {
        m_primaryParameterRule = representationRule;
    }
    // From 3.8 a split representation splits the clauses like one in the type
    // parameters; from 3.13 it is a parameter list that the clauses may follow.
    if (!versionAtLeast(3, 8) || versionAtLeast(3, 13)) {
        representationRule = nullptr;
    }
    // Before 3.8 a line comment that puts `implements` on a line of its own leaves it
    // unindented.
    const ImplementsClause *implements = node.implementsClause();
    // Block comments on the `)` line stay there; the clause rule alone decides whether
    // `implements` starts the next line.
    if (implements) {
        m_codeJoinsComments = implements->implementsKeyword();
        writeBlockCommentsOnLineOf(node.representation()->rightParenthesis());
        m_codeJoinsComments = nullptr;
    }
    const bool nestClauses = versionAtLeast(3, 8) || !implements ||
                             !hasLineCommentBefore(implements->implementsKeyword());
    if (nestClauses) {
        builder->nestExpression(indent::Expression, true);
    }
    m_bracketAfterClauses = node.leftBracket();
    if (primaryClauses) {
        visitPrimaryClauses(tallClauses(nullptr, nullptr, nullptr, implements));
    } else {
        visitTallClauses(tallClauses(nullptr, nullptr, nullptr, implements), false,
                         typeParameterRule(node.typeParameters()), nullptr, representationRule);
    }
    m_bracketAfterClauses = nullptr;
    if (!nestClauses) {
        builder->nestExpression();
    }
}

void TallWalk::extensionTypeStart(const ExtensionTypeDeclaration &node)
{
    // The header's own words do not indent on the lines that line comments start, only its
    // clauses; comments before `extension` take lines of their own.
    if (hasComments(node.extensionKeyword())) {
        writePrecedingCommentsAndNewlines(node.extensionKeyword(), true, true, 1);
        m_suppressed.insert(node.extensionKeyword());
    }
}

void TallWalk::extensionClauses(const ExtensionDeclaration &node)
{
    std::vector<TallClause> clauses;
    if (const ExtensionOnClause *onClause = node.onClause()) {
        clauses.push_back({onClause->onKeyword(), {onClause->extendedType()}});
    }
    visitTallClauses(clauses, false, typeParameterRule(node.typeParameters()));
}

void TallWalk::classTypeAliasClauses(const ClassTypeAlias &node)
{
    visitTallClauses(tallClauses(nullptr, nullptr, node.withClause(), node.implementsClause()),
                     false, typeParameterRule(node.typeParameters()));
}

void TallWalk::returnTypeThenName(const TypeAnnotation *returnType)
{
    // The name starts its own line, where the return type did, whenever the return type
    // splits.
    Rule *rule = m_arena.rule<Rule>(cost::Normal);
    m_returnTypeRules[returnType] = rule;
    builder->startLazyRule(rule);
    visit(returnType);
    builder->split(false, true);
    builder->endRule();
}

void TallWalk::redirectTarget(const ConstructorName &redirect, Rule *rule)
{
    // Type arguments that split indent from the target's own line, after a split at the `=`.
    builder->startBlockArgumentNesting();
    visit(&redirect);
    builder->endBlockArgumentNesting();
    if (const TypeArgumentList *arguments = redirect.type()->typeArguments()) {
        typeArgumentsSplitRule(*arguments, rule);
    }
}

void TallWalk::typeArgumentsSplitRule(const TypeArgumentList &typeArguments, Rule *rule)
{
    const auto typeRule = m_blockRules.find(typeArguments.leftBracket());
    if (typeRule != m_blockRules.end()) {
        typeRule->second->constrainWhenSplit(rule);
    }
}

void TallWalk::commentsInsideExpression(const Token *token, bool codeMayFollowComment)
{
    m_noBlankLinesAroundComments = token;
    if (codeMayFollowComment) {
        m_codeAfterMultilineComment = token;
    }
}

void TallWalk::commentsInEmptyBody(const Token *rightBracket)
{
    // Comments alone in a block that a line comment splits take a line each.
    if (hasLineCommentBefore(rightBracket)) {
        m_commentsOnOwnLines = rightBracket;
    }
}

void TallWalk::collectionTypeArguments(const TypeArgumentList &typeArguments)
{
    visitGenericList(typeArguments.leftBracket(), typeArguments.rightBracket(),
                     nodeVector(typeArguments.arguments()));
    if (&typeArguments == m_headlineTarget) {
        m_headlineTargetEnd = builder->chunks().size();
    }
}

bool TallWalk::lineCommentsKeepLines(const Node *owner) const
{
    return isa<ListLiteral>(owner) || isa<SetOrMapLiteral>(owner) || isa<RecordLiteral>(owner);
}

void TallWalk::assignedValue(const Expression *value, bool)
{
    builder->nestExpression(indent::Expression, true);
    tallAssignedValue(value, true);
    builder->unnest();
}

void TallWalk::commaAfterFunctionArgument(const Token *comma, bool last)
{
    if (!last) {
        token(comma);
        return;
    }
    // A trailing comma after a block-like argument goes.
    writePrecedingCommentsAndNewlines(comma);
    m_lastToken = comma;
    m_skipped.insert(comma);
}

bool TallWalk::isNamedArgumentCollection(const Expression &node) const
{
    return versionAtLeast(3, 8) && isa<NamedExpression>(node.parent()) &&
           isa<ArgumentList>(node.parent()->parent());
}

void TallWalk::writeTargetAndSelectors(CallChain &chain, bool splitOnTarget)
{
    if (chain.properties.empty()) {
        FormatWalker::writeTargetAndSelectors(chain, splitOnTarget);
    } else {
        writeTallCallChain(chain, splitOnTarget);
    }
}

void TallWalk::chainWritten(const CallChain &chain)
{
    if (chain.root == m_forInChain) {
        for (Rule *rule : {chain.rule, static_cast<Rule *>(chain.tallPropertyRule)}) {
            if (rule) {
                m_forInChainRules.push_back(rule);
            }
        }
    }
    // From 3.8 a chain's target in parentheses holding a chain of its own splits, with the
    // chain after it whole, only like a block: a split in the inner chain splits the outer
    // one too:
    //
    //     (await process.stdoutStream().map((line) => line.trimRight()).join('\n'))
    //         .trim();
    Rule *outerRule =
        chain.tallPropertyRule ? static_cast<Rule *>(chain.tallPropertyRule) : chain.rule;
    const auto *parenthesized = dyn_cast<ParenthesizedExpression>(chain.target);
    const Expression *inner = parenthesized ? parenthesized->expression() : nullptr;
    if (const auto *await = inner ? dyn_cast<AwaitExpression>(inner) : nullptr) {
        inner = await->expression();
    }
    if (versionAtLeast(3, 8) && outerRule && inner && isCallChain(inner)) {
        const auto &chunks = builder->chunks();
        // Only the splits after the `(` count, not the one before the target.
        for (std::size_t i = chain.targetBegin; i < chain.targetEnd && i < chunks.size(); ++i) {
            if (chunks[i]->isBlock || chunks[i]->rule == outerRule ||
                (i == chain.targetBegin && chunks[i]->text.startsWith(u'('))) {
                continue;
            }
            if (chunks[i]->rule->isHardened()) {
                outerRule->harden();
            } else {
                chunks[i]->rule->constrainWhenSplit(outerRule);
            }
        }
    }
    if (chain.root == m_caseChain.first) {
        Rule *caseRule = std::exchange(m_caseChain, {}).second;
        for (Rule *rule : {chain.rule, static_cast<Rule *>(chain.tallPropertyRule)}) {
            if (!rule || rule == caseRule) {
                continue;
            }
            if (rule->isHardened()) {
                caseRule->harden();
            } else {
                rule->constrainWhenSplit(caseRule);
            }
        }
    }
    if (chain.root != m_arrowChain) {
        return;
    }
    for (Rule *rule : {chain.rule, static_cast<Rule *>(chain.tallPropertyRule)}) {
        if (rule) {
            m_arrowChainRules.push_back(rule);
        }
    }
}

int TallWalk::targetSplitCost(const CallChain &chain) const
{
    // A target that may split alone before a block call whose function takes parameters
    // rather keeps its arguments whole, the parameters splitting instead:
    //
    //     when(git.runCommand(any, throwOnError: anyNamed('throwOnError'))).thenAnswer((
    //       Invocation invocation,
    //     ) {
    if (!chain.targetSplitsAlone || chain.hangingCall) {
        return 0;
    }
    const Selector *last =
        chain.hasBlockCalls && chain.blockCalls.size() == 1 && chain.calls.empty()
            ? &chain.blockCalls[0]
        : !chain.hasBlockCalls && chain.calls.size() == 1 ? &chain.calls[0]
                                                          : nullptr;
    const auto *call = last ? dyn_cast<MethodInvocation>(last->node) : nullptr;
    if (!call || !isTallBlockCall(*last)) {
        return 0;
    }
    for (const Expression *argument : call->argumentList()->arguments()) {
        const auto *function = dyn_cast<FunctionExpression>(argument);
        if (function && function->parameters() && !function->parameters()->parameters().empty()) {
            return cost::Normal;
        }
    }
    return 0;
}

bool TallWalk::loneCallBlocksNest() const
{
    // Except in a conditional's branch, whose blocks indent from the branch's line.
    return m_branchBuilders.empty() || m_branchBuilders.back() != builder;
}

void TallWalk::splitBeforeHangingCall(Rule *blockCallRule)
{
    builder->startRule(blockCallRule);
    zeroSplit();
    builder->endRule();
}

void TallWalk::commentBeforeChainEnd(CallChain &chain)
{
    // A line comment between the chain and its statement's `;` ends a line inside the chain,
    // which splits before its calls:
    //
    //     target.property
    //         .method() // comment
    //         ;
    const Token *next = nextToken(chain.root->endToken());
    if (next && next->is(TokenKind::Semicolon) && hasLineCommentBefore(next) &&
        !m_suppressed.count(next)) {
        chain.rule->harden();
        writePrecedingCommentsAndNewlines(next);
        m_suppressed.insert(next);
        builder->write(u"");
    }
}

void TallWalk::catchParameters(const CatchClause &node)
{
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

void TallWalk::switchExpressionBody(const SwitchExpression &node)
{
    // Block comments alone in the body stay between the braces when they fit.
    const bool inlineComments =
        node.cases().empty() && inlineBlockComments(node.leftBracket(), node.rightBracket());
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

Rule *TallWalk::startThenRule(const Statement *then)
{
    // A condition that splits puts a then-statement without braces on its own line; so does
    // any `else` in the chain. Lazy: the line break before the statement is written first,
    // outside the rule.
    return !isa<Block>(then) && !isa<IfStatement>(then) ? builder->startLazyRule() : nullptr;
}

bool TallWalk::invocationSpans(const FunctionExpressionInvocation &node) const
{
    // An invoked function literal's body splits as freely as a bare one's.
    return !isa<FunctionExpression>(node.function());
}

bool TallWalk::splitBeforeBound(const TypeParameter &node)
{
    // The line may split before `extends`, and inside the bound either way; it would
    // rather split inside the bound's type arguments.
    if (builder->splitsPrevented()) {
        return false;
    }
    auto *rule = m_arena.rule<SplitContainingRule>(cost::TallTypeList + 1);
    builder->startRule(rule);
    builder->nestExpression(indent::Expression, true);
    split();
    token(node.extendsKeyword());
    space();
    rule->disableSplitOnInnerRules();
    builder->startBlockArgumentNesting();
    visit(node.bound());
    builder->endBlockArgumentNesting();
    builder->unnest();
    builder->endRule();
    return true;
}

void TallWalk::directiveClauses(const NodeList<Configuration> &configurations,
                                const Token *deferredKeyword, const Token *asKeyword,
                                const SimpleIdentifier *prefix,
                                const NodeList<Combinator> &combinators)
{
    visitTallDirectiveClauses(configurations, deferredKeyword, asKeyword, prefix, combinators);
}

void TallWalk::superParameterType(const TypeAnnotation *type)
{
    // As for `this.` parameters: below a type that splits, unindented.
    visit(type);
    separatorBetweenTypeAndVariable(type);
}

bool TallWalk::assertSplits(const std::vector<const Node *> &arguments, bool inInitializer) const
{
    // An assert's arguments split as any argument list does (an argument that splits like a
    // block keeps the other one beside it, whatever comma follows).
    return assertArgumentsSplit(arguments) ||
           (inInitializer ? commaKeepsSplit(arguments.back()) : hasCommaAfter(arguments.back()));
}

bool TallWalk::caseBodySplitsApart(const Expression *body) const
{
    // From 3.8 a block-like body rather splits inside than moves below the `=>`; so does a
    // thrown one, and a chain on a block-like target. A block-like body splits inside before
    // the line splits after `=>`.
    const auto *thrown = dyn_cast<ThrowExpression>(body);
    return canBlockSplit(body) ||
           (versionAtLeast(3, 8) && thrown && canBlockSplit(thrown->expression())) ||
           (versionAtLeast(3, 8) && isChainOnBlock(body));
}

void TallWalk::binaryOperandEnded(const Node *node)
{
    // A line comment after a binary operand of another binary expression, before the outer
    // operator, ends a line inside the operand, which splits at its own operator; the outer
    // operator starts the next line with the operand's right side:
    //
    //     bytes[0] ==
    //         0x52 // R
    //         &&
    if (!isa<BinaryExpression>(node)) {
        return;
    }
    const Token *next = nextToken(node->endToken());
    const BinaryExpression *outer = nullptr;
    for (const Node *parent = node->parent(); parent && isa<BinaryExpression>(parent);
         parent = parent->parent()) {
        if (cast<BinaryExpression>(parent)->operator_() == next) {
            outer = cast<BinaryExpression>(parent);
            break;
        }
    }
    if (!outer || !hasHangingLineComment(next) || m_suppressed.count(next)) {
        return;
    }
    builder->rule()->harden();
    writePrecedingCommentsAndNewlines(next);
    m_suppressed.insert(next);
    builder->write(u"");
}

Rule *TallWalk::caseRule(const Expression *body, bool bodyApart, bool orBranches)
{
    if (!bodyApart || !versionAtLeast(3, 8)) {
        return nullptr;
    }
    // Splitting the outermost `||` operands one a line costs nothing of its own: it is taken
    // when it lets the body stay whole, not when the body splits anyway.
    if (orBranches) {
        return m_arena.rule<Rule>(0);
    }
    // A chain on a target that splits like a block rather splits its target than moves below
    // the `=>`, as after `=`:
    //
    //     _PredictiveBackPhase.commit => Tween<double>(
    //       begin: 0.0,
    //       end: _lastBounceAnimationValue,
    //     ).animate(_curvedAnimation!),
    //
    // Any other chain splits before its calls only below the `=>`:
    //
    //     null =>
    //       fs.directory(fs.path.fromUri(basedir)).childDirectory('skia_goldens'),
    const bool chainOnBlock = isChainOnBlock(body);
    Rule *rule = m_arena.rule<Rule>(chainOnBlock ? cost::AssignBlockTall : cost::Normal + 1);
    if (!chainOnBlock && isCallChain(body)) {
        m_caseChain = {body, rule};
    }
    return rule;
}

void TallWalk::afterOrBranches(const Token *lastBranch)
{
    // Comments on their own lines before the last operand split the operands, not the line
    // after `=>`:
    //
    //     {'TERM': 'dumb'} ||
    //     // Respect CLICOLOR=0.
    //     {'CLICOLOR': '0'} => false,
    if (hasLineCommentBefore(lastBranch) && !m_suppressed.count(lastBranch)) {
        writePrecedingCommentsAndNewlines(lastBranch);
        m_suppressed.insert(lastBranch);
        if (builder->hasPendingNewline()) {
            builder->write(QStringView());
        }
    }
    // The outermost `||` operands split apart without splitting after `=>`; any other split
    // in the pattern splits there too. Splitting those operands is preferred to splitting
    // after `=>`.
    builder->endRule();
    builder->startRule(m_arena.rule<Rule>(cost::Normal + 1));
}

void TallWalk::ifCasePattern(const CaseClause &clause, const Token *rightParenthesis)
{
    const WhenClause *whenClause = clause.guardedPattern()->whenClause();
    // A delimited pattern may split inside while `case` stays on the condition's line;
    // from 3.13 only without a guard.
    // A guard that splits then splits before `case` too.
    Rule *caseRule = nullptr;
    const DartPattern *pattern = clause.guardedPattern()->pattern();
    // Before 3.8 a line comment between `var` or `final` and the name did not split
    // before `case` either.
    const auto *variable = dyn_cast<DeclaredVariablePattern>(pattern);
    const bool commentAfterKeyword = !versionAtLeast(3, 8) && variable && variable->keyword() &&
                                     !variable->type() && hasLineCommentBefore(variable->name());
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
    const bool commentBeforeParenthesis = !whenClause && hasLineCommentBefore(rightParenthesis) &&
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
        splitBeforeGuard(*whenClause);
    }
}

void TallWalk::adjacentStringList(const AdjacentStrings &node)
{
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
}

void TallWalk::beginNamedArgumentCount(const ArgumentList &node)
{
    NamedArgumentCount count;
    for (const Expression *argument : node.arguments()) {
        if (const auto *named = dyn_cast<NamedExpression>(argument);
            named && !isTrivialArgument(named->expression())) {
            ++count.own;
        }
    }
    m_namedArgumentCounts.push_back(count);
}

int TallWalk::blockArgumentIndex(const NodeList<Expression> &arguments) const
{
    int function = -1;
    int collection = -1;
    for (int i = 0; i < int(arguments.size()); ++i) {
        // A function literal in parentheses invoked where it stands is no block argument:
        //
        //     expect(
        //       (() async {
        //         ...
        //       })(),
        //       completes,
        //     );
        if (invokedInParentheses(arguments[i])) {
            continue;
        }
        switch (blockFormatOf(arguments[i])) {
        case BlockFormat::Function:
            function = function == -1 ? i : -2;
            break;
        case BlockFormat::Collection:
            collection = collection == -1 ? i : -2;
            break;
        case BlockFormat::None:
            break;
        }
    }
    const int candidate = function >= 0 ? function : collection >= 0 ? collection : -1;
    if (candidate < 0 || isa<NamedExpression>(arguments[candidate]) ||
        candidate < int(arguments.size()) - 2) {
        return -1;
    }
    return candidate;
}

bool TallWalk::invokedInParentheses(const Expression *argument)
{
    if (const auto *named = dyn_cast<NamedExpression>(argument)) {
        argument = named->expression();
    }
    while (true) {
        if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(argument)) {
            argument = parenthesized->expression();
        } else if (const auto *await = dyn_cast<AwaitExpression>(argument)) {
            argument = await->expression();
        } else {
            break;
        }
    }
    const auto *invocation = dyn_cast<FunctionExpressionInvocation>(argument);
    return invocation && isa<ParenthesizedExpression>(invocation->function());
}

bool TallWalk::callCanSplit(const Selector &selector) const
{
    const auto *invocation = dyn_cast<MethodInvocation>(selector.node);
    return invocation && canSplit(invocation->argumentList()->arguments(),
                                  invocation->argumentList()->rightParenthesis());
}

bool TallWalk::chainHasCalls(const Expression *expression)
{
    if (!isCallChain(expression)) {
        return false;
    }
    while (expression) {
        if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
            return invocation->target() != nullptr;
        }
        if (const auto *access = dyn_cast<PropertyAccess>(expression)) {
            expression = access->target();
        } else if (const auto *bang = dyn_cast<PostfixExpression>(expression);
                   bang && bang->operator_()->is(TokenKind::Bang)) {
            expression = bang->operand();
        } else {
            return false;
        }
    }
    return false;
}

bool TallWalk::commaKeepsSplit(const Node *last) const
{
    return m_request.preserveTrailingCommas && hasCommaAfter(last);
}

bool TallWalk::commentStartsLine(const Token *token) const
{
    const Token *previous = previousToken(token);
    int line = previous ? endLine(previous) : 0;
    for (int i = 0; i < token->commentCount; ++i) {
        const Comment &c = m_scan.comments[token->firstComment + i];
        if (startLine(c.offset) != line) {
            return true;
        }
        line = startLine(c.end());
    }
    return false;
}

FormatWalker::DirectiveSection TallWalk::directiveSection(const Directive *directive) const
{
    const StringLiteral *uri = nullptr;
    if (const auto *import = dyn_cast<ImportDirective>(directive)) {
        uri = import->uri();
    } else if (const auto *export_ = dyn_cast<ExportDirective>(directive)) {
        uri = export_->uri();
    }
    const auto *simple = uri ? dyn_cast<SimpleStringLiteral>(uri) : nullptr;
    if (!simple || !simple->literal()) {
        return DirectiveSection::None;
    }
    QStringView text = lexeme(simple->literal());
    if (text.startsWith(u'r')) {
        text = text.mid(1);
    }
    while (text.startsWith(u'\'') || text.startsWith(u'"')) {
        text = text.mid(1);
    }
    if (text.startsWith(u"dart:")) {
        return DirectiveSection::Dart;
    }
    if (text.startsWith(u"package:")) {
        return DirectiveSection::Package;
    }
    return DirectiveSection::Other;
}

bool TallWalk::hasSingleElement(const Expression *expression)
{
    while (true) {
        if (const auto *parenthesized = dyn_cast<ParenthesizedExpression>(expression)) {
            expression = parenthesized->expression();
        } else if (const auto *await = dyn_cast<AwaitExpression>(expression)) {
            expression = await->expression();
        } else if (const auto *postfix = dyn_cast<PostfixExpression>(expression)) {
            expression = postfix->operand();
        } else {
            break;
        }
    }
    if (const ArgumentList *arguments = argumentListOf(expression)) {
        return arguments->arguments().size() == 1;
    }
    if (const auto *list = dyn_cast<ListLiteral>(expression)) {
        return list->elements().size() == 1;
    }
    if (const auto *set = dyn_cast<SetOrMapLiteral>(expression)) {
        return set->elements().size() == 1;
    }
    if (const auto *record = dyn_cast<RecordLiteral>(expression)) {
        return record->fields().size() == 1;
    }
    return false;
}

bool TallWalk::inlineBlockComments(const Token *left, const Token *right) const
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

bool TallWalk::isNamedRecordField(const Node *field)
{
    if (const auto *patternField = dyn_cast<PatternField>(field)) {
        return patternField->name() != nullptr;
    }
    return isa<NamedExpression>(field);
}

void TallWalk::soloUnnestedSplit(int splitCost)
{
    builder->startRule(m_arena.rule<Rule>(splitCost));
    builder->split(false, true);
    builder->endRule();
}

void TallWalk::splitRulesSince(std::size_t firstChunk)
{
    const auto &chunks = builder->chunks();
    for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
        if (!chunks[i]->isDummy && !chunks[i]->rule->isHardened()) {
            chunks[i]->rule->harden();
        }
    }
}

void TallWalk::typeTestWithBlockOperand(const Node *expression, const Token *keyword,
                                        const Token *bang, const TypeAnnotation *type)
{
    Rule *assignRule = nullptr;
    if (m_blockTypeTestValue.first == expression->parent()) {
        assignRule = std::exchange(m_blockTypeTestValue, {}).second;
    }
    builder->startSpan();
    builder->nestExpression();
    visit(expression);
    Rule *operatorRule = soloSplit();
    if (assignRule) {
        operatorRule->constrainWhenSplit(assignRule);
    }
    token(keyword);
    token(bang);
    space();
    if (assignRule) {
        builder->startRule(assignRule);
    }
    visit(type);
    if (assignRule) {
        builder->endRule();
    }
    builder->unnest();
    builder->endSpan();
}

void TallWalk::visitPrimaryClauses(const std::vector<TallClause> &clauses)
{
    Rule *parameters = m_primaryParameterRule;
    m_primaryParameterRule = nullptr;
    if (clauses.empty()) {
        return;
    }
    auto *rule = m_arena.rule<PrimaryClauseRule>(parameters != nullptr);
    std::vector<Rule *> inner;
    builder->startRule(rule);
    for (const TallClause &clause : clauses) {
        const Chunk *chunk = split();
        if (&clause == &clauses.front()) {
            rule->setFirst(chunk);
        }
        inner.push_back(visitTallClause(clause));
    }
    builder->endRule();
    if (!parameters) {
        return;
    }
    rule->addConstraint(PrimaryClauseRule::BeforeAll, parameters, Rule::Unsplit);
    rule->addRangeConstraint(PrimaryClauseRule::Inline, PrimaryClauseRule::AfterFirst, parameters,
                             1);
    parameters->addConstraint(1, rule, Rule::MustSplit);
    for (Rule *clauseRule : inner) {
        rule->addConstraint(PrimaryClauseRule::Inline, clauseRule, Rule::Unsplit);
    }
}

void TallWalk::writeCommentsAfterDelimiter(const Token *token)
{
    if (!hasComments(token) || m_suppressed.count(token)) {
        return;
    }
    const QStringView first = m_scan.lexeme(m_scan.comments[token->firstComment]);
    if (first.startsWith(u"///") || (first.startsWith(u"/**") && first != u"/**/")) {
        builder->writeNewline(true);
    }
    writePrecedingCommentsAndNewlines(token);
    m_suppressed.insert(token);
}

Rule *TallWalk::typeParameterRule(const TypeParameterList *list) const
{
    if (!list) {
        return nullptr;
    }
    const auto rule = m_blockRules.find(list->leftBracket());
    return rule != m_blockRules.end() ? rule->second : nullptr;
}

} // namespace pavlune::dart::fmt::walk
