/*
 * Copies a node tree with every position moved by `m_delta`, and summarises what widget types a
 * tree holds. `node` rebuilds each field of a node, shifting its spans and text offset, and
 * recurses into slot children and list-op nodes; `expr` rebuilds each expression model with its
 * origin moved and its subexpressions copied the same way. The file path and held text are carried
 * over unchanged, so the text must stand at its new place. `summarizeTree` walks a tree once,
 * accumulating whether it contains a Scaffold or a MaterialApp.
 */
#include "core/widget_tree/tree_mover.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

ExprPtr TreeMover::expr(const TeskExpr &model)
{
    // Only positions change: each kind keeps its values, names and operators and has its
    // subexpressions copied recursively.
    ExprOrigin at = model.movedOrigin(m_delta);
    switch (model.kind()) {
    case ExprKind::Literal:
        return std::make_shared<ExprLiteral>(std::move(at), model.as<ExprLiteral>()->value());
    case ExprKind::Interpolation:
        return std::make_shared<ExprInterpolation>(std::move(at),
                                                   model.as<ExprInterpolation>()->text());
    case ExprKind::Ref:
        return std::make_shared<ExprRef>(std::move(at), model.as<ExprRef>()->parts());
    case ExprKind::Call: {
        const auto *call = model.as<ExprCall>();
        ExprCallParts parts;
        parts.type = call->type();
        parts.ctor = call->ctor();
        parts.receiver = expr(call->receiver());
        parts.method = call->method();
        parts.args.reserve(call->args().size());
        for (const ExprPtr &arg : call->args()) {
            parts.args.push_back(expr(arg));
        }
        parts.named.reserve(call->named().size());
        for (const auto &[name, value] : call->named()) {
            parts.named.emplace_back(name, expr(value));
        }
        // The argument-list span and each argument's span are shifted along with the arguments
        // themselves.
        parts.argsSpan = moved(call->argsSpan());
        parts.argSpans.reserve(call->argSpans().size());
        for (const auto &[key, span] : call->argSpans()) {
            parts.argSpans.emplace_back(key, moved(span));
        }
        return std::make_shared<ExprCall>(std::move(at), std::move(parts));
    }
    case ExprKind::Property: {
        const auto *property = model.as<ExprProperty>();
        return std::make_shared<ExprProperty>(std::move(at), expr(property->targetPtr()),
                                              property->name());
    }
    case ExprKind::Index: {
        const auto *index = model.as<ExprIndex>();
        return std::make_shared<ExprIndex>(std::move(at), expr(index->target()),
                                           expr(index->index()));
    }
    case ExprKind::List: {
        std::vector<ExprPtr> items;
        for (const ExprPtr &item : model.as<ExprList>()->items()) {
            items.push_back(expr(item));
        }
        return std::make_shared<ExprList>(std::move(at), std::move(items));
    }
    case ExprKind::Arithmetic: {
        const auto *arithmetic = model.as<ExprArithmetic>();
        return std::make_shared<ExprArithmetic>(
            std::move(at), arithmetic->op(),
            arithmetic->left() ? expr(*arithmetic->left()) : nullptr, expr(arithmetic->right()));
    }
    case ExprKind::Conditional: {
        const auto *conditional = model.as<ExprConditional>();
        return std::make_shared<ExprConditional>(std::move(at), expr(conditional->condition()),
                                                 expr(conditional->then()),
                                                 expr(conditional->otherwise()));
    }
    case ExprKind::Function: {
        const auto *function = model.as<ExprFunction>();
        // Parameters and body are reused as they stand; only the function's own origin is shifted.
        return std::make_shared<ExprFunction>(std::move(at), function->params(),
                                              function->isAsync(), function->body(),
                                              function->isBlock());
    }
    case ExprKind::Unknown:
        return std::make_shared<ExprUnknown>(std::move(at));
    }
    // Reached only for a kind value outside the listed enumerators, which becomes an unknown
    // expression at the moved origin.
    return std::make_shared<ExprUnknown>(std::move(at));
}

std::unique_ptr<TeskNode> TreeMover::node(const TeskNode &from)
{
    TeskNodeFields fields;
    fields.id = from.id();
    fields.kind = from.kind();
    fields.type = from.type();
    fields.span = moved(from.span());
    fields.file = from.file();
    fields.text = from.text();
    // The slice offset moves by the same delta as the spans, so a shifted span still indexes the
    // same characters of the unchanged held text.
    fields.textOffset = from.textOffset() + m_delta;
    fields.props.reserve(from.props().size());
    for (const TeskProp &prop : from.props()) {
        fields.props.push_back(
            {prop.name, moved(prop.argSpan), moved(prop.valueSpan), expr(prop.expr)});
    }
    fields.slots.reserve(from.slots().size());
    for (const TeskSlot &slot : from.slots()) {
        // Child nodes and list ops start empty and are copied recursively below, since they own
        // their nodes.
        TeskSlot copy{.name = slot.name,
                      .isList = slot.isList,
                      .nodes = {},
                      .argSpan = moved(slot.argSpan),
                      .valueSpan = moved(slot.valueSpan),
                      .listSpan = moved(slot.listSpan),
                      .builderParams = slot.builderParams,
                      .listOps = {}};
        copy.nodes.reserve(slot.nodes.size());
        for (const auto &child : slot.nodes) {
            copy.nodes.push_back(node(*child));
        }
        for (const ListOp &op : slot.listOps) {
            // A list op without a node stays without one.
            copy.listOps.push_back({op.op, op.node ? node(*op.node) : nullptr});
        }
        fields.slots.push_back(std::move(copy));
    }
    fields.argListSpan = moved(from.argListSpan());
    fields.label = from.label();
    fields.isCollectionElement = from.isCollectionElement();
    fields.animations = from.animations();
    fields.conditionSpan = moved(from.conditionSpan());
    return TeskNode::make(std::move(fields));
}

namespace {

void summarize(const TeskNode &node, TreeSummary &summary)
{
    // The flags are ORed in and the walk never stops early, so a Scaffold anywhere, in a slot or a
    // list-op argument, sets `scaffold`.
    summary.scaffold = summary.scaffold || node.type() == u"Scaffold"_s;
    summary.app =
        summary.app || node.type() == u"MaterialApp"_s || node.type() == u"MaterialApp.router"_s;
    for (const TeskSlot &slot : node.slots()) {
        for (const auto &child : slot.nodes) {
            summarize(*child, summary);
        }
        for (const ListOp &op : slot.listOps) {
            if (op.node) {
                summarize(*op.node, summary);
            }
        }
    }
}

} // namespace

TreeSummary summarizeTree(const TeskNode &root)
{
    // Both flags start false and are set by a single full walk from the root, which itself counts.
    TreeSummary summary;
    summarize(root, summary);
    return summary;
}

} // namespace pavlune::core
