// The short style's own layouts.

#include "dart/format_short_walk.h"

namespace pavlune::dart::fmt::walk {

ShortWalk::ShortWalk(const SyntaxTree &tree, const ShortStyleRequest &request)
    : FormatWalker(tree, request, false)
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
