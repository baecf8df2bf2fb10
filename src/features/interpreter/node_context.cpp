/*
 * Implements what a builder reads of its node. Each argument accessor evaluates the property's
 * expression in the scope's environment, using the catalogue's expected type for that node type
 * and argument, then narrows the result, giving none for absent or unknown values. Child accessors
 * pass slots back to the interpreter's build and children, so nested nodes go through the same
 * cache and markers. Widget constructor calls found inside argument values become transient nodes
 * and are built unmarked. The file also draws the placeholder panel and hands out per-node scroll
 * controllers kept in the scope's map.
 */
#include "features/interpreter/node_context.h"

#include "core/eval/expression_evaluator.h"
#include "core/model/tesk_expr.h"
#include "core/model/widget_display_name.h"
#include "core/schema/widget_catalogue.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace pavlune::interpreter {

std::optional<core::EvalValue> NodeContext::v(QStringView name) const
{
    const core::TeskProp *prop = node.prop(name);
    if (prop == nullptr) {
        return std::nullopt;
    }
    const std::optional<QString> expected = core::expectedTypeFor(node.type(), name);
    // When the catalogue knows an expected type for this node type and argument, it is passed to
    // the evaluator; otherwise an empty type name is passed.
    core::EvalValue value = core::evalExpr(prop->expr, *scope.env, expected.value_or(QString()));
    if (value.isUnknown()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> NodeContext::d(QStringView name) const
{
    const std::optional<core::EvalValue> value = v(name);
    return value ? value->number() : std::nullopt;
}

std::optional<int> NodeContext::i(QStringView name) const
{
    const std::optional<double> number = d(name);
    if (!number) {
        return std::nullopt;
    }
    // Infinity and NaN have no integer to truncate to, so they throw rather than give none. A
    // finite value truncates towards zero: -2.7 gives -2 and 3.9 gives 3.
    if (!std::isfinite(*number)) {
        throw std::domain_error("número sem valor inteiro: " + std::to_string(*number));
    }
    return static_cast<int>(std::trunc(*number));
}

std::optional<bool> NodeContext::b(QStringView name) const
{
    return as<bool>(name);
}

std::optional<toolkit::TextStyle> NodeContext::style(QStringView name) const
{
    const std::optional<core::EvalValue> value = v(name);
    if (!value) {
        return std::nullopt;
    }
    if (const auto *style = value->as<toolkit::TextStyle>()) {
        return *style;
    }
    return std::nullopt;
}

QString NodeContext::text(QStringView name) const
{
    const core::TeskProp *prop = node.prop(name);
    if (prop == nullptr) {
        return {};
    }
    // Evaluated without an expected type, unlike v().
    const core::EvalValue value = core::evalExpr(prop->expr, *scope.env);
    if (const QString *string = value.as<QString>()) {
        return *string;
    }
    // Only a value that is neither unknown nor none is turned into text. A null or uncomputable
    // value falls through to the source-based forms below.
    if (!value.isUnknown() && !value.isNone()) {
        return value.toString();
    }
    if (const auto *interpolation = prop->expr->as<core::ExprInterpolation>()) {
        return interpolation->text();
    }
    // A FlutterFlow export's localised text carries the text it stands for in a comment after
    // its key: `FFLocalizations.of(context).getText('k3y' /* Entrar */)`.
    static const QRegularExpression localised(
        QStringLiteral(R"re(\.getText\(\s*(['"])[^'"]*\1\s*/\*\s*(.*?)\s*\*/)re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString source = prop->expr->sourceText();
    if (const QRegularExpressionMatch match = localised.match(source); match.hasMatch()) {
        return match.captured(2);
    }
    // The last fallback is the expression's source with each whitespace run collapsed to one
    // space, so a call split over lines reads as one line before truncateText shortens it.
    source.replace(space, QStringLiteral(" "));
    return core::truncateText(source, 22, 24);
}

std::function<void()> NodeContext::cb(QStringView name) const
{
    const core::TeskProp *prop = node.prop(name);
    if (prop == nullptr) {
        return {};
    }
    // A literal null counts as no handler, the same as an absent argument. Any other expression,
    // even one that cannot be evaluated, gives a non-empty handler that does nothing, so callers
    // can tell the two apart by testing the function.
    if (const auto *literal = prop->expr->as<core::ExprLiteral>(); literal && literal->isNull()) {
        return {};
    }
    return [] {
    };
}

WidgetPtr NodeContext::child(QStringView name) const
{
    const core::TeskSlot *slot = node.slot(name);
    // Only the first node of the slot is built; when the slot holds several nodes, the rest are
    // ignored here.
    if (slot == nullptr || slot->nodes.empty()) {
        return nullptr;
    }
    return interpreter.build(*slot->nodes.front(), scope);
}

std::vector<WidgetPtr> NodeContext::kids(QStringView name) const
{
    // node.slot gives null when the node has no such slot, and that null is passed on to
    // children().
    return interpreter.children(node.slot(name), scope);
}

namespace {

bool startsUpper(const std::optional<QString> &name)
{
    return name && !name->isEmpty() && name->front().isUpper();
}

// The node of a widget constructor call found inside an argument's value: its own source as
// the node's text, the arguments that hold widgets (by the catalogue's slots, or `child` for a
// widget it does not know) as slots, the others as properties. Null for an expression that is
// no such call.
std::unique_ptr<core::TeskNode> nodeOfCall(const core::TeskExpr &expr,
                                           const ProjectClasses *projectClasses)
{
    const auto *call = expr.as<core::ExprCall>();
    // Only a free call whose type starts with an upper-case letter counts as a constructor. A
    // method call on a receiver, or a call to a lower-case name, gives null.
    if (call == nullptr || call->receiver() || !startsUpper(call->type())) {
        return nullptr;
    }
    // The catalogue is searched with the qualified name first and the bare type second. The node
    // keeps the qualified name as its type either way.
    const QString type = call->qualifiedName().value_or(QString());
    const core::WidgetSpec *entry = core::specFor(type);
    if (entry == nullptr) {
        entry = core::specFor(*call->type());
    }
    core::TeskNodeFields fields;
    // The node is a custom widget only when the catalogue knows neither name and the project has a
    // class of that bare type.
    fields.kind =
        entry == nullptr && projectClasses != nullptr && projectClasses->contains(*call->type())
            ? core::TeskNodeKind::customWidget
            : core::TeskNodeKind::widget;
    fields.type = type;
    fields.text = expr.sourceText();
    // The node's span starts at zero over its own text, so the argument spans below are offsets
    // into that text.
    fields.span = core::SourceSpan(0, int(fields.text.size()));
    // Where an argument lies within the call's own text; nothing when it lies elsewhere.
    const auto within = [&](const core::TeskExpr &inner) {
        // Example: with the call at offset 100 and an argument of 5 characters at 110, the span is
        // (10, 5), kept only if 15 fits within the call's text length.
        const int offset = inner.offset() - expr.offset();
        const int length = int(inner.source().size());
        return offset >= 0 && offset + length <= fields.span.length
                   ? core::SourceSpan(offset, length)
                   : core::SourceSpan();
    };
    int position = 0;
    for (const core::ExprPtr &arg : call->args()) {
        core::TeskProp prop;
        // Positional arguments become properties named by position: the first is "#0", the second
        // "#1".
        prop.name = u'#' + QString::number(position++);
        prop.argSpan = prop.valueSpan = within(*arg);
        prop.expr = arg;
        fields.props.push_back(std::move(prop));
    }
    for (const auto &[name, value] : call->named()) {
        const core::SlotSpec *slotEntry = entry != nullptr ? entry->slot(name) : nullptr;
        // An argument is a single-child slot when the catalogue says so. For a widget the
        // catalogue lacks, only `child` is.
        const bool single =
            slotEntry != nullptr ? slotEntry->isSingle() : entry == nullptr && name == u"child";
        const auto *list = value->as<core::ExprList>();
        core::TeskSlot slot;
        slot.name = name;
        slot.valueSpan = within(*value);
        if (single) {
            // A single slot whose value is not itself a constructor call stays empty, and the
            // argument then falls through to a property below.
            if (std::unique_ptr<core::TeskNode> inner = nodeOfCall(*value, projectClasses)) {
                slot.nodes.push_back(std::move(inner));
            }
        } else if (slotEntry != nullptr && slotEntry->isList && list != nullptr) {
            slot.isList = true;
            for (const core::ExprPtr &item : list->items()) {
                if (std::unique_ptr<core::TeskNode> inner = nodeOfCall(*item, projectClasses)) {
                    slot.nodes.push_back(std::move(inner));
                }
            }
        }
        // A list slot is kept even with no widget items, so `children: []` stays a slot. Any other
        // argument that yielded no nodes becomes a property holding its expression.
        if (!slot.nodes.empty() || slot.isList) {
            fields.slots.push_back(std::move(slot));
            continue;
        }
        core::TeskProp prop;
        prop.name = name;
        prop.argSpan = prop.valueSpan = within(*value);
        prop.expr = value;
        fields.props.push_back(std::move(prop));
    }
    return core::TeskNode::make(std::move(fields));
}

} // namespace

WidgetPtr NodeContext::widgetOf(const core::ExprPtr &expr) const
{
    if (!expr) {
        return nullptr;
    }
    const std::unique_ptr<core::TeskNode> inner = nodeOfCall(*expr, scope.projectClasses);
    if (!inner) {
        return nullptr;
    }
    // Unmarked, the build bypasses the widget cache, which keys nodes by their ids.
    return interpreter.build(*inner, scope.child({}, false));
}

WidgetPtr NodeContext::markInner(WidgetPtr widget)
{
    // With markers off, nothing is wrapped and `marked` stays false.
    if (!scope.markIds) {
        return widget;
    }
    marked = true;
    return interpreter.mark(node, std::move(widget), scope);
}

WidgetPtr placeholderPanel(const NodeContext &ctx, const toolkit::IconData &icon,
                           const QString &title)
{
    using namespace engine;
    const core::EvalEnv &env = *ctx.scope.env;
    std::optional<toolkit::Color> themed;
    // Without a palette, or when it lacks that colour, the fixed fallback colour is used.
    if (env.palette()) {
        themed = env.palette()->color(u"secondaryText");
    }
    const toolkit::Color colour = themed.value_or(toolkit::Color(0xFF94A3B8u));
    toolkit::TextStyle titleStyle;
    titleStyle.color = colour;
    titleStyle.fontSize = 12;
    auto content = std::make_shared<Column>(
        std::vector<WidgetPtr>{make<Icon>(icon, std::nullopt, colour),
                               make<SizedBox>(std::nullopt, 6.0), make<Text>(title, titleStyle)});
    // With the minimum main-axis size, the column takes only its content's height, and the
    // container's centre alignment places it in the middle of the panel.
    content->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    auto panel = std::make_shared<Container>(std::move(content));
    panel->width = ctx.d(u"width");
    panel->height = ctx.d(u"height").value_or(160);
    panel->constraints = BoxConstraints{120, kInfinity, 80, kInfinity};
    panel->alignment = Alignment::center();
    toolkit::BoxDecoration decoration;
    decoration.border = toolkit::Border::all(colour.withOpacity(0.4), 1);
    decoration.borderRadius = toolkit::BorderRadius::circular(8);
    panel->decoration = decoration;
    return panel;
}

engine::ScrollControllerPtr NodeContext::scrollController() const
{
    // Copies built with markers off, as widgetOf builds them, get no controller, so they never
    // share one with the marked node of the same id.
    if (scope.scrollControllers == nullptr || !scope.markIds) {
        return {};
    }
    // operator[] inserts an empty entry on first use, which is then filled. Later passes for the
    // same id find the same controller in the canvas-held map.
    engine::ScrollControllerPtr &held = (*scope.scrollControllers)[node.id()];
    if (!held) {
        held = std::make_shared<engine::ScrollController>();
    }
    return held;
}

} // namespace pavlune::interpreter
