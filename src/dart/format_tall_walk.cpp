// The tall style's own layouts: the visits and hooks where it departs from the short style.

#include "dart/format_tall_walk.h"

namespace pavlune::dart::fmt::walk {

TallWalk::TallWalk(const SyntaxTree &tree, const ShortStyleRequest &request)
    : FormatWalker(tree, request)
{
    // From 3.13 a token may hang past the page width with the string or comment before it.
    m_rootBuilder.setSoftOverflow(versionAtLeast(3, 13));
    m_rootBuilder.setCountsBlockOverflow(true);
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

void TallWalk::visitParenthesizedExpression(const ParenthesizedExpression &node)
{
    // Comments that start the line after `(` and the expression below them line up with the
    // `(`:
    //
    //     ? (
    //       // A comment.
    //       kIsWeb ? Image.network(path) : Image.file(File(path)))
    const Token *first = node.expression()->beginToken();
    if (first->commentCount == 0 ||
        startLine(m_scan.comments[first->firstComment].offset) == endLine(node.leftParenthesis())) {
        FormatWalker::visitParenthesizedExpression(node);
        return;
    }
    token(node.leftParenthesis());
    visit(node.expression());
    token(node.rightParenthesis());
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
    // A pattern that splits like a block splits last, as in a declaration.
    if (canBlockSplit(node.pattern())) {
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

namespace {

bool nestsUnder(const NestingLevel *level, const NestingLevel *ancestor)
{
    for (; level; level = level->parent) {
        if (level == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

// A chain of conditionals in else branches is written flat, every `?` and `:` at one
// indentation; nested conditionals split. From 3.8 a branch's own lines indent past its `?` or
// `:`.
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
    // A line comment after a condition that is a chain of properties or a type test ends a
    // line inside it, which splits there:
    //
    //     : Platform
    //           .isFuchsia // Signals don't exist on Fuchsia.
    //     ? const Stream<Never>.empty()
    auto splitBeforeComment = [this](const ConditionalExpression &conditional, std::size_t start) {
        const Expression *condition = conditional.condition();
        if (!hasHangingLineComment(conditional.question()) ||
            !(isa<PrefixedIdentifier>(condition) || isa<PropertyAccess>(condition) ||
              isa<IsExpression>(condition) || isa<AsExpression>(condition))) {
            return;
        }
        const auto &chunks = builder->chunks();
        for (std::size_t i = chunks.size(); i > start; --i) {
            if (!chunks[i - 1]->isBlock) {
                chunks[i - 1]->rule->harden();
                return;
            }
        }
    };
    const std::size_t conditionStart = builder->chunks().size();
    visit(node.condition());
    splitBeforeComment(node, conditionStart);
    // A line comment after the condition on its line splits it from the `=` too (comments on
    // lines of their own before the `?` do not).
    if (assignRule && hasHangingLineComment(node.question())) {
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
    const NestingLevel *branchNesting = nullptr;
    if (branchIndent) {
        builder->nestExpression(indent::Block, true);
        builder->startBlockArgumentNesting();
        branchNesting = builder->blockArgumentNesting();
        m_operandNestings.insert(branchNesting);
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
        // A cascade of several sections in parentheses indents its sections from the
        // branch's line, as a block would:
        //
        //     kIsWeb
        //         ? (paints
        //             ..rrect()
        //             ..circle(color: hoverColor))
        //         : (paints..circle(color: hoverColor)),
        const auto *parenthesized = dyn_cast<ParenthesizedExpression>(operand);
        const auto *cascade =
            parenthesized ? dyn_cast<CascadeExpression>(parenthesized->expression()) : nullptr;
        bool cascadeBlock = cascade && cascade->cascadeSections().size() > 1;
        visit(operand);
        if (branchIndent) {
            // Blocks indent from the branch's line already, and their closing brackets
            // line up with it. What follows a block (a nested conditional's `:`, the next
            // call of a chain) indents like the rest of the branch.
            const auto &chunks = builder->chunks();
            for (std::size_t i = first; i < chunks.size(); ++i) {
                // A block whose brackets follow an operand's nesting (an operator's operand,
                // a nested conditional) does not hang from the branch's line: it indents
                // with the rest of the branch.
                if (chunks[i]->isBlock && m_operandNestings.count(chunks[i]->nesting) &&
                    !nestsUnder(chunks[i]->nesting, branchNesting)) {
                    chunks[i]->extraIndent += indent::Block;
                    continue;
                }
                if (!chunks[i]->isBlock ||
                    (cascadeBlock && !chunks[i]->argument && !chunks[i]->children.empty())) {
                    cascadeBlock = cascadeBlock && !chunks[i]->isBlock;
                    chunks[i]->extraIndent += indent::Block;
                }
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
        const std::size_t elseConditionStart = builder->chunks().size();
        branch(conditional->colon(), elseConditional->condition());
        splitBeforeComment(*elseConditional, elseConditionStart);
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

// The header's own lines (after comments) are not indented.
void TallWalk::visitGenericTypeAlias(const GenericTypeAlias &node)
{
    visitNodes(
        node.metadata(), [this] { newline(); }, [this] { newline(); });
    typeAliasHeader(node.typedefKeyword(), node.name(), node.typeParameters(), node.equals());
    // In 3.7 any type, and up to 3.12 a function type or one with type arguments, moves below
    // the `=` when it splits; otherwise it splits like a block after it.
    builder->nestExpression(indent::Expression, true);
    if (versionAtLeast(3, 13) || (versionAtLeast(3, 8) && !isa<GenericFunctionType>(node.type()) &&
                                  !isa<NamedType>(node.type()))) {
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
    Chunk *inSplit = split();
    token(inKeyword);
    space();
    // From 3.8 so does a collection followed by properties:
    //
    //     for (var item in {
    //       'host.xz:path/to/repo.git/': 'ssh://host.xz/path/to/repo.git/',
    //     }.entries) {
    const Expression *collection = iterable;
    while (const auto *access = dyn_cast<PropertyAccess>(collection)) {
        if (!access->target() || access->isCascaded()) {
            break;
        }
        collection = access->target();
    }
    const bool block = canBlockSplit(iterable, true) ||
                       (versionAtLeast(3, 8) && collection != iterable &&
                        (isa<ListLiteral>(collection) || isa<SetOrMapLiteral>(collection)) &&
                        blockFormatOf(collection) != BlockFormat::None);
    // From 3.8 an iterable that can split like a block rather does so than moves below the
    // loop variable:
    //
    //     for (final ModuleRecord module1 in findSourceModules(
    //       withoutIgnored: withoutIgnored,
    //     )) {
    // A chain of several calls on a target that cannot split like a block still moves below:
    //
    //     for (final File file
    //         in (await root.list().toList())
    //             .whereType<File>()
    //             .where((File file) => isCatalog(file))) {
    bool chainOnWholeTarget = false;
    if (isCallChain(iterable)) {
        std::vector<Selector> selectors;
        const Expression *target = unwrapTarget(iterable, selectors);
        const auto calls = std::count_if(selectors.begin(), selectors.end(),
                                         [](const Selector &s) { return !s.isProperty(); });
        chainOnWholeTarget = calls > 1 && !(target && canBlockSplit(target, true));
    }
    if (block && !chainOnWholeTarget && versionAtLeast(3, 8) && !inSplit->rule->isHardened()) {
        inSplit->rule->setCost(4);
    }
    if (block) {
        builder->endRule();
    }
    // Such a chain splits before `in` whenever it splits before its calls, even when its last
    // call then splits like a block:
    //
    //     for (var packageName
    //         in (map['packages'] as List).cast<Map<String, dynamic>>().map(
    //           (e) => e['package'] as String?,
    //         )) {
    const Expression *outerForInChain =
        std::exchange(m_forInChain, block && chainOnWholeTarget ? iterable : nullptr);
    std::vector<Rule *> outerForInChainRules = std::exchange(m_forInChainRules, {});
    const std::size_t iterableStart = builder->chunks().size();
    visit(iterable);
    for (Rule *rule : m_forInChainRules) {
        if (!inSplit->isDummy && rule != inSplit->rule) {
            rule->constrainWhenSplit(inSplit->rule);
        }
    }
    m_forInChain = outerForInChain;
    m_forInChainRules = std::move(outerForInChainRules);
    // After a split before `in` the iterable's blocks indent from the `in` line:
    //
    //     for (final (int? offset, String label)
    //         in <(int? offset, String label)>[
    //           (start, 'StartOffset'),
    //         ])
    // (A chain's blocks indent with the chain already.)
    if (block && !chainOnWholeTarget) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = iterableStart; i < chunks.size(); ++i) {
            if (chunks[i]->isBlock && !chunks[i]->argument && !inSplit->isDummy) {
                chunks[i]->argument = inSplit;
            }
        }
    }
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
        // A string in triple quotes that stays on one line is no block.
        const auto *expression = cast<Expression>(argument);
        if (isMultilineString(expression) &&
            startLine(expression->beginToken()) == endLine(expression->endToken())) {
            return false;
        }
        return blockFormatOf(expression) != BlockFormat::None;
    });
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
    // From 3.8 a declaration's multi-line string body starts on its own line when a line
    // break follows one of its interpolations (as after `=`); one without stays:
    //
    //     String get mainPrologue =>
    //         '''
    //     import 'package:$path/intl.dart';
    //     ''';
    const Node *owner = node.parent();
    if (owner && isa<FunctionExpression>(owner)) {
        owner = owner->parent();
    }
    const auto *interpolation = dyn_cast<StringInterpolation>(node.expression());
    const bool declaration =
        owner && (isa<MethodDeclaration>(owner) || isa<FunctionDeclaration>(owner) ||
                  isa<ConstructorDeclaration>(owner));
    //
    // So does a declaration's string in plain quotes whose interpolation holds a multi-line
    // string:
    //
    //     String write() =>
    //         '[${_results.entries.map((entry) => """{
    //       "name": "${entry.key}"
    //     }""").join(',')}]';
    const bool spansLines =
        declaration && interpolation && !isMultilineString(interpolation) &&
        startLine(interpolation->beginToken()) != endLine(interpolation->endToken());
    const bool stringOnItsLine =
        versionAtLeast(3, 8) && owner &&
        ((isMultilineString(node.expression()) &&
          (declaration ? interpolation && lineBreakAfterInterpolation(interpolation)
                       : literalStringBodyOnItsLine(node))) ||
         spansLines);
    // From 3.8 a function literal with an arrow body of its own starts on its own line too:
    //
    //     Middleware addMiddleware(Middleware other) =>
    //         (Handler handler) => this(other(handler));
    const auto *function = dyn_cast<FunctionExpression>(node.expression());
    const bool curried =
        versionAtLeast(3, 8) && function && isa<ExpressionFunctionBody>(function->body());
    // A conditional body of a function literal that is itself a declaration's `=>` body
    // lines its `?` and `:` up with the literal, on the line after the first `=>`:
    //
    //     Handler _checkToken(Handler innerHandler) =>
    //         (request) => request.url.queryParameters['token'] == token
    //         ? innerHandler(request)
    //         : Response.forbidden('');
    if (m_curriedArrow.first && m_curriedArrow.first == node.parent() &&
        isa<ConditionalExpression>(node.expression())) {
        m_conditionalOutdentSplit = m_curriedArrow.second;
    }
    const Expression *outerBody =
        std::exchange(m_declarationArrowBody, declaration ? node.expression() : nullptr);
    tallAssignedValue(node.expression(), false, nullptr,
                      stringOnItsLine || curried ? m_arena.hardRule() : nullptr);
    m_declarationArrowBody = outerBody;
    token(node.semicolon());
}

bool TallWalk::literalStringBodyOnItsLine(const ExpressionFunctionBody &body) const
{
    // So does a function literal's multi-line string whose text starts on the line after its
    // quotes, unless the literal is inside an interpolation:
    //
    //     (yaml) =>
    //         '''
    //     $yaml
    //     ''',
    if (!isa<FunctionExpression>(body.parent())) {
        return false;
    }
    const QStringView first = lexeme(body.expression()->beginToken());
    const qsizetype quotes =
        first.indexOf(u"'''") >= 0 ? first.indexOf(u"'''") : first.indexOf(u"\"\"\"");
    const QStringView rest = first.mid(quotes + 3);
    const qsizetype lineEnd = rest.indexOf(u'\n');
    if (quotes < 0 || lineEnd < 0 || !rest.left(lineEnd).trimmed().isEmpty()) {
        return false;
    }
    for (const Node *node = body.parent(); node; node = node->parent()) {
        if (isa<InterpolationExpression>(node)) {
            return false;
        }
    }
    return true;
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
        visitInlineArgumentList(node, nestExpression);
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

void TallWalk::typeTest(const Node *expression, const Token *keyword, const Token *bang,
                        const TypeAnnotation *type)
{
    if (versionAtLeast(3, 13)) {
        typeTestWithBlockOperand(expression, keyword, bang, type);
        return;
    }
    builder->startSpan();
    builder->nestExpression();
    Rule *rule = builder->startLazyRule(m_arena.rule<Rule>());
    builder->startBlockArgumentNesting();
    m_operandNestings.insert(builder->blockArgumentNesting());
    visit(expression);
    // Up to 3.12 an operand holding a multi-line string (a call's argument) ends its line:
    //
    //     final map =
    //         jsonDecode('''
    //     {"a": 1}
    //     ''')
    //             as Map<String, dynamic>;
    if (holdsMultilineString(expression)) {
        rule->harden();
    }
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

bool TallWalk::holdsMultilineString(const Node *node) const
{
    const Token *end = node->endToken();
    for (const Token *token = node->beginToken(); token; token = nextToken(token)) {
        if (token->has(Token::Triple) && lexeme(token).contains(u'\n')) {
            return true;
        }
        if (token == end) {
            break;
        }
    }
    return false;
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
        // From 3.8 the target's own splits indent with the sections:
        //
        //     task = session.dataTaskWithRequest(
        //         request,
        //       )
        //       ..priority = 0.2
        //       ..resume();
        // A chain of several selectors as the target splits as a chain does.
        const auto *targetCall = dyn_cast<MethodInvocation>(node.target());
        const bool chainTarget = targetCall && targetCall->target() &&
                                 isCallChain(targetCall->target()) &&
                                 !isChainOnBlock(node.target());
        visitSplitCascade(node, false, versionAtLeast(3, 8) && !chainTarget);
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

void TallWalk::separatorBetweenTypeAndVariable(const TypeAnnotation *type, bool isSolo)
{
    // The line splits after any type that splits.
    if (!type) {
        return;
    }
    if (isSolo) {
        soloUnnestedSplit();
    } else {
        Chunk *split = builder->split(false, true);
        if (m_nestedParameterType == type && !split->isDummy) {
            split->nesting = builder->blockArgumentNesting();
        }
    }
}

void TallWalk::visitConstructorFieldInitializer(const ConstructorFieldInitializer &node)
{
    builder->nestExpression();
    token(node.thisKeyword());
    token(node.period());
    visit(node.fieldName());
    // A line comment before the constructor's body stays with the last initializer's value,
    // which then goes on its own line; the body's `;` or `{` follows on the line below, as
    // far in as the value.
    const Token *body = nextToken(node.endToken());
    if (body && (body->is(TokenKind::Semicolon) || body->is(TokenKind::OpenCurly)) &&
        hasLineCommentBefore(body) && !canBlockSplit(node.expression())) {
        space();
        token(node.equals());
        builder->nestExpression(indent::Expression, true);
        const Chunk *operatorSplit = tallAssignedValue(node.expression(), true);
        operatorSplit->rule->harden();
        writeCommentsStartingLineOf(body, true);
        builder->unnest();
        builder->unnest();
        return;
    }
    visitAssignment(node.equals(), node.expression());
    builder->unnest();
}

void TallWalk::visitDefaultFormalParameter(const DefaultFormalParameter &node)
{
    // Up to 3.12 the line splits after the `=` of a function-typed parameter whose parameters
    // split, unless the value splits like a block, and the whole parameter then indents.
    // So does a parameter whose type is a function type:
    //
    //     String Function(
    //           String methodName,
    //         )
    //         onCreateApiCall =
    //         _createFlutterApiMethodCall,
    const auto *function = dyn_cast<FunctionTypedFormalParameter>(node.parameter());
    const FormalParameterList *functionParameters = function ? function->parameters() : nullptr;
    bool noMetadata = function && function->metadata().empty();
    if (const auto *simple = dyn_cast<SimpleFormalParameter>(node.parameter())) {
        if (const auto *type =
                simple->type() ? dyn_cast<GenericFunctionType>(simple->type()) : nullptr) {
            // (After comments the parameter starts its own line, not indented.)
            functionParameters = type->parameters();
            noMetadata = simple->metadata().empty() && node.beginToken()->commentCount == 0;
        }
    }
    if (!versionAtLeast(3, 13) && node.separator() && functionParameters && noMetadata &&
        !canBlockSplit(node.defaultValue(), true)) {
        builder->nestExpression(indent::Expression, true);
        builder->startBlockArgumentNesting();
        const auto *simple = dyn_cast<SimpleFormalParameter>(node.parameter());
        const TypeAnnotation *outerType =
            std::exchange(m_nestedParameterType, simple ? simple->type() : nullptr);
        visit(node.parameter());
        m_nestedParameterType = outerType;
        builder->endBlockArgumentNesting();
        Rule *rule = m_arena.rule<Rule>(assignmentCost(node.defaultValue()));
        auto list = m_parameterListRules.find(functionParameters);
        if (list != m_parameterListRules.end()) {
            list->second->constrainWhenSplit(rule);
        }
        builder->startRule(rule);
        if (node.separator()->is(TokenKind::Eq)) {
            space();
        }
        token(node.separator());
        split();
        visit(node.defaultValue());
        builder->endRule();
        builder->unnest();
        return;
    }
    m_parameterMetadataRule = nullptr;
    visit(node.parameter());
    Rule *metadataRule = std::exchange(m_parameterMetadataRule, nullptr);
    if (!node.separator()) {
        return;
    }
    // A value that splits like a block stays after the `=` or `:`.
    if (node.separator()->is(TokenKind::Eq)) {
        space();
    }
    token(node.separator());
    builder->nestExpression(indent::Expression, true);
    const Chunk *valueSplit = tallAssignedValue(node.defaultValue(), true);
    builder->unnest();
    // The line splits after the parameter's metadata before it splits after the `=`:
    //
    //     @Deprecated('Only for internal use.')
    //     this.generateForPackageObjectiveC = false,
    if (metadataRule && valueSplit && !valueSplit->rule->isHardened() &&
        !metadataRule->isHardened()) {
        valueSplit->rule->constrainWhenSplit(metadataRule);
    }
}

void TallWalk::visitLibraryDirective(const LibraryDirective &node)
{
    visitDirectiveMetadata(node);
    // A name that a comment pushed to the next line does not indent.
    token(node.libraryKeyword());
    visit(node.name(), [this] { space(); }, {});
    token(node.semicolon());
}

void TallWalk::visitFormalParameterList(const FormalParameterList &node, bool)
{
    const auto parameters = node.parameters();
    if (!parameters.empty()) {
        visitTrailingCommaParameterList(node);
        return;
    }
    if (hasComments(node.rightParenthesis())) {
        // Comments alone in the parentheses split like a block's contents.
        token(node.leftParenthesis());
        builder->startRule();
        builder = startTallBlock();
        writePrecedingCommentsAndNewlines(node.rightParenthesis());
        builder = builder->endBlock(false);
        builder->endRule();
        writeText(lexeme(node.rightParenthesis()), node.rightParenthesis());
        return;
    }
    softToken(node.leftParenthesis());
    softToken(node.rightParenthesis());
}

void TallWalk::visitTrailingCommaParameterList(const FormalParameterList &node)
{
    const auto parameters = node.parameters();
    const bool force = commaKeepsSplit(parameters.last());
    Rule *listRule = force ? m_arena.hardRule() : m_arena.rule<Rule>();
    const FormalParameter *lastRequired = beginParameterBlock(node, listRule);
    bool afterDelimiter = true;
    for (const FormalParameter *parameter : parameters) {
        // A blank line of the input between two parameters stays.
        keepBlankLineBefore(builder->split(false, !afterDelimiter), parameter, parameters.first());
        // So does one before the comments of the first parameter after `{` or `[`.
        const bool afterSection = afterDelimiter && parameter != parameters.first();
        if (const Token *begin = parameter->beginToken();
            afterSection && begin->commentCount > 0 &&
            startLine(m_scan.comments[begin->firstComment].offset) - endLine(previousToken(begin)) <
                2) {
            m_noBlankBeforeComments = begin;
        }
        afterDelimiter = false;
        builder->setBlankAfterBracket(afterSection);
        visit(parameter);
        builder->setBlankAfterBracket(false);
        const Token *leftDelimiter = parameter == lastRequired ? node.leftDelimiter() : nullptr;
        if (parameter == parameters.last()) {
            tallTrailingComma(parameter, node.rightDelimiter() ? node.rightParenthesis() : nullptr);
        } else if (tallParameterComma(parameter, leftDelimiter)) {
            lastRequired = nullptr;
            afterDelimiter = true;
            continue;
        }
        if (leftDelimiter) {
            space();
            // Comments before the `[` or `{` follow it, inside the section.
            writeText(lexeme(leftDelimiter), leftDelimiter);
            writeCommentsAfterDelimiter(leftDelimiter);
            lastRequired = nullptr;
            afterDelimiter = true;
        }
    }
    const Token *firstDelimiter =
        node.rightDelimiter() ? node.rightDelimiter() : node.rightParenthesis();
    // Comments between the optional section and the `)` go inside the section.
    const Token *outerDelimiter = firstDelimiter != node.rightParenthesis() &&
                                          hasComments(node.rightParenthesis()) &&
                                          !m_suppressed.count(node.rightParenthesis())
                                      ? node.rightParenthesis()
                                      : nullptr;
    bool commentsBeforeDelimiter = false;
    if (hasComments(firstDelimiter) || outerDelimiter) {
        builder->writeNewline();
        commentsBeforeDelimiter = writePrecedingCommentsAndNewlines(firstDelimiter);
        if (outerDelimiter) {
            commentsBeforeDelimiter =
                writePrecedingCommentsAndNewlines(outerDelimiter) || commentsBeforeDelimiter;
            m_suppressed.insert(outerDelimiter);
        }
    }
    endParameterBlock(node, firstDelimiter, force || commentsBeforeDelimiter);
}

void TallWalk::visitCompilationUnit(const CompilationUnit &node)
{
    visit(node.scriptTag());
    const auto directives = node.directives();
    int first = 0;
    if (!directives.empty() && isa<LibraryDirective>(directives[0])) {
        visit(directives[0]);
        writeBlockCommentsOnLineOf(directives[0]->endToken());
        twoNewlines();
        first = 1;
    }
    // From 3.13 imports and exports of different kinds of URI are kept apart.
    const bool separatesSections = versionAtLeast(3, 13);
    DirectiveSection previousSection = DirectiveSection::None;
    for (int i = first; i < directives.size(); ++i) {
        const DirectiveSection section = directiveSection(directives[i]);
        if (i > 0) {
            writeBlockCommentsOnLineOf(directives[i - 1]->endToken());
        }
        if (i > first) {
            if (separatesSections && section != DirectiveSection::None &&
                previousSection != DirectiveSection::None && section != previousSection) {
                twoNewlines();
            } else {
                oneOrTwoNewlines();
            }
        }
        previousSection = section;
        writeOwnLineComments(directives[i]->beginToken());
        visit(directives[i]);
    }
    // From 3.13 blank lines go around mixins and extension types too.
    visitDeclarations(node, versionAtLeast(3, 13));
}

void TallWalk::visitRecordTypeAnnotation(const RecordTypeAnnotation &node)
{
    const RecordTypeAnnotationNamedFields *namedFields = node.namedFields();
    const auto positional = node.positionalFields();
    if (!beginRecordType(node)) {
        return;
    }
    // The trailing comma is the formatter's own, shown when the fields split; a lone
    // positional field keeps its comma on one line too.
    const Node *lastField = nullptr;
    if (namedFields && !namedFields->fields().empty()) {
        lastField = namedFields->fields().last();
    } else if (!namedFields && !positional.empty()) {
        lastField = positional.last();
    }
    const bool keepsComma = !namedFields && positional.size() == 1;
    auto fieldComma = [&](const Node *field) {
        if (field == lastField && !keepsComma) {
            tallTrailingComma(field, namedFields ? node.rightParenthesis() : nullptr);
        } else if (field == lastField) {
            elementComma(field, lastField, keepsComma);
        } else {
            elementComma(field, nullptr, false);
        }
    };
    for (const auto *field : positional) {
        builder->split(false, field != positional.first());
        visit(field);
        fieldComma(field);
    }
    const Token *firstClosingDelimiter = node.rightParenthesis();
    if (namedFields) {
        const auto fields = namedFields->fields();
        if (!positional.empty()) {
            // Comments before the `{` follow it, and so does a line comment after it.
            space();
            writeText(lexeme(namedFields->leftBracket()), namedFields->leftBracket());
            writeCommentsAfterDelimiter(namedFields->leftBracket());
            if (!fields.empty() && hasLineCommentBefore(fields.first()->beginToken()) &&
                !commentStartsLine(fields.first()->beginToken())) {
                writeCommentsAfterDelimiter(fields.first()->beginToken());
            }
        }
        for (const auto *field : fields) {
            builder->split(false, field != fields.first());
            visit(field);
            fieldComma(field);
        }
        firstClosingDelimiter = namedFields->rightBracket();
    }
    // Comments between the named fields and the `)` go inside the braces.
    const Token *outerDelimiter = namedFields && hasComments(node.rightParenthesis()) &&
                                          !m_suppressed.count(node.rightParenthesis())
                                      ? node.rightParenthesis()
                                      : nullptr;
    if (hasComments(firstClosingDelimiter) || outerDelimiter) {
        newline();
        writePrecedingCommentsAndNewlines(firstClosingDelimiter);
        if (outerDelimiter) {
            writePrecedingCommentsAndNewlines(outerDelimiter);
            m_suppressed.insert(outerDelimiter);
        }
    }
    const bool force = lastField && !keepsComma && commaKeepsSplit(lastField);
    endRecordType(node, firstClosingDelimiter, force);
}

void TallWalk::visitNamedType(const NamedType &node)
{
    // The line never splits after a prefix (nor in `new Class.named()`).
    if (const ImportPrefixReference *prefix = node.importPrefix()) {
        token(prefix->name());
        token(prefix->period());
        token(node.name());
    } else {
        token(node.name());
    }
    visit(node.typeArguments());
    token(node.question());
}

void TallWalk::visitNullAwareElement(const NullAwareElement &node)
{
    token(node.question());
    // A comment between the `?` and its value keeps no blank line before it.
    m_noBlankLinesAroundComments = node.value()->beginToken();
    visit(node.value());
}

void TallWalk::visitBinaryExpression(const BinaryExpression &node)
{
    // The operands of a relational pattern's operand that starts a line of its own after a
    // line comment line up.
    const bool ownLine =
        isa<RelationalPattern>(node.parent()) && hasLineCommentBefore(node.beginToken());
    const bool nest = !isa<ExpressionFunctionBody>(node.parent()) && !ownLine;
    visitBinary(&node, binaryPrecedence(node.operator_()->kind), nest);
}

void TallWalk::visitObjectPattern(const ObjectPattern &node)
{
    visit(node.type());
    // The fields split when the type arguments do.
    const TypeArgumentList *typeArguments = node.type()->typeArguments();
    if (typeArguments && !node.fields().empty()) {
        auto typeRule = m_blockRules.find(typeArguments->leftBracket());
        if (typeRule != m_blockRules.end()) {
            Rule *fieldsRule = m_arena.rule<Rule>();
            typeRule->second->constrainWhenSplit(fieldsRule);
            m_blockRules[node.leftParenthesis()] = fieldsRule;
        }
    }
    visitCollectionLiteral(node.leftParenthesis(), nodeVector(node.fields()),
                           node.rightParenthesis());
}

void TallWalk::visitPatternVariableDeclaration(const PatternVariableDeclaration &node)
{
    visitMetadata(node.metadata());
    builder->nestExpression();
    token(node.keyword());
    space();
    tallPatternAssignment(node.pattern(), node.equals(), node.expression());
    builder->unnest();
}

void TallWalk::visitMapPatternEntry(const MapPatternEntry &node)
{
    builder->nestExpression();
    visit(node.key());
    token(node.separator());
    tallAssignedValue(node.value());
    builder->unnest();
}

void TallWalk::visitInterpolationExpression(const InterpolationExpression &node)
{
    builder->preventSplit();
    token(node.leftBracket());
    // The line after a comment at the start of the interpolation is not indented.
    const Token *first = node.expression()->beginToken();
    if (hasLineCommentBefore(first) && !m_suppressed.count(first)) {
        writeCommentsStartingLineOf(first, false);
    }
    // Inside a multi-line string, a block in the interpolation indents from the line's
    // own indentation by what the expressions around it add, whether their splits were
    // taken before the string or not.
    const bool detached = isMultilineString(node.parent());
    NestingLevel *outer = detached ? builder->startDetachedNesting() : nullptr;
    if (detached) {
        builder->startBlockArgumentNesting();
    }
    // An interpolation written on one line keeps its blocks on it, however long.
    const bool oneLine =
        startLine(node.expression()->beginToken()) == endLine(node.expression()->endToken());
    if (oneLine) {
        builder->startUnsplitBlocks();
    }
    builder->startSpan();
    visit(node.expression());
    builder->endSpan();
    if (oneLine) {
        builder->endUnsplitBlocks();
    }
    if (detached) {
        builder->endBlockArgumentNesting();
        builder->endDetachedNesting(outer);
    }
    token(node.rightBracket());
    builder->endPreventSplit();
}

void TallWalk::visitNamedNode(const Token *name, const Token *colon, const Node *node, Rule *)
{
    // A collection after a line comment that ends the `:`'s line starts the next line at the
    // argument's own indentation, as it would on the `:`'s line:
    //
    //     gestureRecognizers: //
    //     <Factory<OneSequenceGestureRecognizer>>{
    //       Factory<OneSequenceGestureRecognizer>(() => EagerGestureRecognizer()),
    //     },
    const auto *expression = dyn_cast<Expression>(node);
    const bool unnested = expression && isCollectionLiteral(expression) &&
                          hasHangingLineComment(expression->beginToken());
    if (!unnested) {
        builder->nestExpression();
    }
    builder->startSpan();
    token(name);
    token(colon);
    if (expression) {
        // A named argument splits after its `:` as an assignment splits after its `=`.
        tallAssignedValue(expression, true);
        builder->endSpan();
        if (!unnested) {
            builder->unnest();
        }
        return;
    }
    space();
    visit(node);
    builder->endSpan();
    builder->unnest();
}

void TallWalk::visitMapLiteralEntry(const MapLiteralEntry &node)
{
    builder->nestExpression();
    token(node.keyQuestion());
    // The entry's own line break and the comments before it come before the key.
    const Token *begin = node.key()->beginToken();
    if (hasComments(begin) && !m_suppressed.count(begin)) {
        writePrecedingCommentsAndNewlines(begin);
        m_suppressed.insert(begin);
    }
    if (builder->hasPendingNewline()) {
        builder->write(QStringView());
    }
    const std::size_t keyStart = builder->chunks().size();
    visit(node.key());
    token(node.separator());
    // The value splits after the `:` as an assignment's value after its `=`, and so does it
    // when the key splits.
    std::vector<Rule *> keyRules;
    const auto &chunks = builder->chunks();
    for (std::size_t i = keyStart; i < chunks.size(); ++i) {
        Rule *rule = chunks[i]->rule;
        if (std::find(keyRules.begin(), keyRules.end(), rule) == keyRules.end()) {
            keyRules.push_back(rule);
        }
    }
    // From 3.8 a call or collection after a key that splits splits too, rather than staying
    // on the key's last line:
    //
    //     const StyleOption(
    //       weight: FontWeight.w100,
    //     ): AssetRef(
    //       'a long digest',
    //       97596,
    //     ),
    Rule *valueRule = nullptr;
    const Token *valueBracket = nullptr;
    if (versionAtLeast(3, 8)) {
        const ArgumentList *arguments = nullptr;
        if (const auto *call = dyn_cast<MethodInvocation>(node.value())) {
            arguments = call->argumentList();
        } else if (const auto *creation = dyn_cast<InstanceCreationExpression>(node.value())) {
            arguments = creation->argumentList();
        }
        if (arguments && !arguments->arguments().empty() &&
            blockArgumentIndex(arguments->arguments()) < 0) {
            valueBracket = arguments->leftParenthesis();
        } else if (const auto *list = dyn_cast<ListLiteral>(node.value());
                   list && !list->elements().empty()) {
            valueBracket = list->leftBracket();
        } else if (const auto *map = dyn_cast<SetOrMapLiteral>(node.value());
                   map && !map->elements().empty()) {
            valueBracket = map->leftBracket();
        }
    }
    if (valueBracket && !keyRules.empty() && !m_blockRules.count(valueBracket)) {
        valueRule = m_arena.rule<Rule>();
        m_blockRules[valueBracket] = valueRule;
    }
    const std::vector<Rule *> splitKeyRules = valueRule ? keyRules : std::vector<Rule *>();
    // A key that splits like a block keeps the value on its last line:
    //
    //     (
    //       TimePrecision.hour,
    //       DateTimeLength.long,
    //     ): '8',
    if (!canBlockSplit(node.key(), true)) {
        m_rulesForcingAssignSplit = std::move(keyRules);
    }
    const Chunk *separatorSplit = tallAssignedValue(node.value(), true, node.valueQuestion());
    if (valueRule) {
        m_blockRules.erase(valueBracket);
        for (Rule *rule : splitKeyRules) {
            if (rule == valueRule || rule == separatorSplit->rule) {
                continue;
            }
            if (rule->isHardened()) {
                valueRule->harden();
            } else {
                rule->constrainWhenSplit(valueRule);
            }
        }
    }
    // A line comment after the value's `?` splits after the `:` too.
    if (node.valueQuestion() && hasLineCommentBefore(node.value()->beginToken())) {
        separatorSplit->rule->harden();
    }
    builder->unnest();
}

void TallWalk::visitGenericList(const Token *leftBracket, const Token *rightBracket,
                                const std::vector<const Node *> &nodes)
{
    // Type arguments and parameters split like a block, one a line and without a trailing
    // comma, and only when nothing cheaper fits; inside an interpolation they stay inline.
    if (builder->splitsPrevented()) {
        FormatWalker::visitGenericList(leftBracket, rightBracket, nodes);
        return;
    }
    m_blockRules[leftBracket] = m_arena.rule<Rule>(cost::TallTypeList);
    beginBody(leftBracket);
    for (const Node *node : nodes) {
        builder->split(false, node != nodes.front());
        visit(node);
        if (node != nodes.back()) {
            token(typeListComma(node));
        }
    }
    endBody(rightBracket);
}

void TallWalk::visitConstructorInitializers(const FormalParameterList *parameterList,
                                            const Token *separator,
                                            const NodeList<ConstructorInitializer> &initializers)
{
    // All on the signature's line; the `:` on the next line and one initializer per
    // line below it; or, when the parameter list splits, the `:` after its closing
    // bracket and the initializers aligned below the first.
    // The rule of the constructor's own list, not of a function-typed parameter's inside it.
    Rule *listRule = m_parameterListRule;
    if (const auto own = m_parameterListRules.find(parameterList);
        own != m_parameterListRules.end()) {
        listRule = own->second;
    }
    auto *rule =
        m_arena.rule<InitializerRule>(listRule != nullptr, listRule && listRule->isHardened());
    builder->startRule(rule);
    builder->indent(indent::Block);
    const Chunk *colon = split();
    rule->setColon(colon);
    token(separator);
    space();
    // A line comment on the line after the `:` moves up behind it.
    const Token *first = initializers.first()->beginToken();
    if (first->commentCount > 0 && m_scan.comments[first->firstComment].kind == CommentKind::Line) {
        m_commentsJoinPreviousLine = first;
    }
    builder->indent(indent::Block);
    const bool named = parameterList && parameterList->rightDelimiter() != nullptr;
    const std::size_t firstChunk = builder->chunks().size();
    for (int i = 0; i < initializers.size(); ++i) {
        if (i > 0) {
            const Token *comma = previousToken(initializers[i]->beginToken());
            if (hasLineCommentBefore(comma)) {
                // The comma goes before line comments that precede it.
                writeText(lexeme(comma), comma);
                writePrecedingCommentsAndNewlines(comma);
                m_skipped.insert(comma);
            } else {
                token(comma);
            }
            // A blank line of the input between two initializers stays.
            keepBlankLineBefore(split(), initializers[i], initializers.first());
        }
        visit(initializers[i]);
    }
    // Behind `})` or `])` on the signature's line the initializers start one column
    // further in, and so does every line of theirs.
    if (named) {
        const auto &chunks = builder->chunks();
        for (std::size_t i = firstChunk; i < chunks.size(); ++i) {
            if (chunks[i] == colon) {
                continue;
            }
            // A line that indents already by its own condition (an operand of a binary value
            // below `=`) takes the column as one less while the `:` starts its own line.
            if (chunks[i]->indentUnlessSplit || chunks[i]->extraIndent != 0) {
                if (chunks[i]->indentUnlessSplit && !chunks[i]->outdentWhenSplit) {
                    chunks[i]->indent += 1;
                    chunks[i]->outdentWhenSplit = colon;
                    chunks[i]->outdent = 1;
                } else if (!chunks[i]->indentUnlessSplit) {
                    // A line with an indentation of its own in every layout (a conditional
                    // branch's operand) keeps it and moves by the column too.
                    chunks[i]->indent += chunks[i]->extraIndent;
                    chunks[i]->indentUnlessSplit = colon;
                    chunks[i]->extraIndent = 1;
                }
                continue;
            }
            chunks[i]->indentUnlessSplit = colon;
            chunks[i]->extraIndent = 1;
        }
    }
    builder->unindent();
    builder->unindent();
    builder->endRule();
    // A multi-line string in the initializers splits them from the signature's line:
    //
    //     SymbolIdCollisionError(ParsedSymbol symbol1, ParsedSymbol symbol2)
    //       : super('''
    //     Two different symbols have the same ID:
    //     ''');
    if (std::any_of(initializers.begin(), initializers.end(),
                    [this](const ConstructorInitializer *initializer) {
                        return holdsMultilineString(initializer);
                    })) {
        rule->requireSplit();
    }
    if (listRule && !listRule->isHardened()) {
        // Asking for any split (the other value is ruled out below) still holds once the
        // list's contents harden it and it is laid out apart from the initializers.
        listRule->addConstraint(1, rule, Rule::MustSplit);
        rule->addConstraint(1, listRule, 1);
        rule->addConstraint(2, listRule, 0);
    }
}

void TallWalk::classClauses(const ClassDeclaration &node)
{
    const auto clauses =
        tallClauses(node.extendsClause(), nullptr, node.withClause(), node.implementsClause());
    if (node.primaryConstructor()) {
        visitPrimaryClauses(clauses);
    } else {
        visitTallClauses(clauses, node.extendsClause() != nullptr,
                         typeParameterRule(node.typeParameters()));
    }
}

void TallWalk::mixinClauses(const MixinDeclaration &node)
{
    visitTallClauses(tallClauses(nullptr, node.onClause(), nullptr, node.implementsClause()),
                     node.onClause() != nullptr, typeParameterRule(node.typeParameters()));
}

void TallWalk::enumClauses(const EnumDeclaration &node)
{
    const auto clauses = tallClauses(nullptr, nullptr, node.withClause(), node.implementsClause());
    if (node.primaryConstructor()) {
        visitPrimaryClauses(clauses);
        return;
    }
    // The values split when the header does.
    Rule *bodyRule = nullptr;
    if (node.leftBracket() && node.members().empty() && !node.constants().empty()) {
        bodyRule = m_arena.rule<Rule>();
        m_blockRules[node.leftBracket()] = bodyRule;
    }
    visitTallClauses(clauses, false, typeParameterRule(node.typeParameters()), bodyRule);
}

bool TallWalk::holdsPoolsBefore(std::uint32_t pool) const
{
    return FormatWalker::holdsPoolsBefore(pool) || inPoolBefore(m_caseChain.second, pool) ||
           !m_arrowChainRules.empty() || !m_forInChainRules.empty();
}

void TallWalk::forgetPoolsBefore(std::uint32_t pool)
{
    FormatWalker::forgetPoolsBefore(pool);
    std::erase_if(m_returnTypeRules,
                  [pool](const auto &entry) { return inPoolBefore(entry.second, pool); });
}

void TallWalk::annotationEnded(const Annotation &annotation)
{
    // A doc comment after an annotation, before the next one or the declaration or directive,
    // follows it without a blank line.
    m_noBlankBeforeComments = nextToken(annotation.endToken());
}

} // namespace pavlune::dart::fmt::walk

namespace pavlune::dart::fmt {

std::optional<LayoutResult> formatTallStyle(const SyntaxTree &tree, const Node &node,
                                            const ShortStyleRequest &request)
{
    return walk::formatWith<walk::TallWalk>(tree, node, request);
}

} // namespace pavlune::dart::fmt
