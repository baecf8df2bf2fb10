#include "core/widget_tree/tree_mover.h"

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace pavlune::core {

void TreeMover::check(SourceSpan span, QStringView source) const
{
    if (!span.fitsIn(m_text.size())) {
        throw TreeNotMoved{};
    }
    if (m_checked && QStringView(m_text).mid(span.offset, span.length) != source) {
        throw TreeNotMoved{};
    }
}

ExprOrigin TreeMover::origin(const TeskExpr &expr) const
{
    const SourceSpan span(expr.offset() + m_delta, static_cast<int>(expr.source().size()));
    check(span, expr.source());
    return {m_text, span, span.offset};
}

ExprPtr TreeMover::expr(const TeskExpr &model)
{
    ExprOrigin at = origin(model);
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
        return std::make_shared<ExprFunction>(std::move(at), function->params(),
                                              function->isAsync(), function->body(),
                                              function->isBlock());
    }
    case ExprKind::Unknown:
        return std::make_shared<ExprUnknown>(std::move(at));
    }
    throw TreeNotMoved{};
}

std::unique_ptr<TeskNode> TreeMover::node(const TeskNode &from)
{
    TeskNodeFields fields;
    fields.id = from.id();
    fields.kind = from.kind();
    fields.type = from.type();
    fields.span = moved(from.span());
    check(fields.span, from.source());
    fields.file = from.file();
    fields.text = m_text;
    fields.props.reserve(from.props().size());
    for (const TeskProp &prop : from.props()) {
        fields.props.push_back(
            {prop.name, moved(prop.argSpan), moved(prop.valueSpan), expr(prop.expr)});
    }
    fields.slots.reserve(from.slots().size());
    for (const TeskSlot &slot : from.slots()) {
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

/// The walk of `summarizeTree`: the bounds of every span it meets, and the types it looks for.
class Summarizer
{
public:
    TreeSummary result() const
    {
        TreeSummary summary;
        if (m_begin <= m_end) {
            summary.extent = SourceSpan::fromRange(m_begin, m_end);
        }
        summary.scaffold = m_scaffold;
        summary.app = m_app;
        return summary;
    }

    void node(const TeskNode &node)
    {
        m_scaffold = m_scaffold || node.type() == u"Scaffold"_s;
        m_app = m_app || node.type() == u"MaterialApp"_s || node.type() == u"MaterialApp.router"_s;
        add(node.span());
        add(node.argListSpan());
        add(node.conditionSpan());
        for (const TeskProp &prop : node.props()) {
            add(prop.argSpan);
            add(prop.valueSpan);
            expr(prop.expr);
        }
        for (const TeskSlot &slot : node.slots()) {
            add(slot.argSpan);
            add(slot.valueSpan);
            add(slot.listSpan);
            for (const auto &child : slot.nodes) {
                this->node(*child);
            }
            for (const ListOp &op : slot.listOps) {
                if (op.node) {
                    this->node(*op.node);
                }
            }
        }
    }

private:
    void add(SourceSpan span)
    {
        m_begin = std::min(m_begin, span.offset);
        m_end = std::max(m_end, span.end());
    }
    void add(const std::optional<SourceSpan> &span)
    {
        if (span) {
            add(*span);
        }
    }

    void expr(const ExprPtr &model) { expr(model.get()); }
    void expr(const TeskExpr &model) { expr(&model); }
    void expr(const TeskExpr *model)
    {
        if (!model) {
            return;
        }
        add(SourceSpan(model->offset(), static_cast<int>(model->source().size())));
        switch (model->kind()) {
        case ExprKind::Call: {
            const auto *call = model->as<ExprCall>();
            expr(call->receiver());
            for (const ExprPtr &arg : call->args()) {
                expr(arg);
            }
            for (const auto &[name, value] : call->named()) {
                expr(value);
            }
            add(call->argsSpan());
            for (const auto &[key, span] : call->argSpans()) {
                add(span);
            }
            break;
        }
        case ExprKind::Property:
            expr(model->as<ExprProperty>()->targetPtr());
            break;
        case ExprKind::Index:
            expr(model->as<ExprIndex>()->target());
            expr(model->as<ExprIndex>()->index());
            break;
        case ExprKind::List:
            for (const ExprPtr &item : model->as<ExprList>()->items()) {
                expr(item);
            }
            break;
        case ExprKind::Arithmetic:
            expr(model->as<ExprArithmetic>()->left());
            expr(model->as<ExprArithmetic>()->right());
            break;
        case ExprKind::Conditional:
            expr(model->as<ExprConditional>()->condition());
            expr(model->as<ExprConditional>()->then());
            expr(model->as<ExprConditional>()->otherwise());
            break;
        case ExprKind::Literal:
        case ExprKind::Interpolation:
        case ExprKind::Ref:
        case ExprKind::Function:
        case ExprKind::Unknown:
            break;
        }
    }

    int m_begin = INT_MAX;
    int m_end = INT_MIN;
    bool m_scaffold = false;
    bool m_app = false;
};

} // namespace

TreeSummary summarizeTree(const TeskNode &root)
{
    Summarizer walk;
    walk.node(root);
    return walk.result();
}

} // namespace pavlune::core
