/*
 * Reads a preview node's properties and slots for the widget builders. Each typed getter evaluates
 * the property's expression in the scope's environment and narrows the result, giving none when
 * the property is absent or its value is unknown. v is the common path for d and style, and i goes
 * through d. text and cb read the property themselves, and text falls back to the expression's
 * source when evaluation gives nothing usable. child, kids and markInner hand back to the
 * interpreter with the same scope, and scrollController keeps one controller per node id in the
 * scope.
 */
#include "features/preview/node_context.h"

#include "core/eval/expression_evaluator.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace pavlune::preview {

// The expected type registered for this node type and property steers the evaluation; when none is
// known an empty string is passed. An unknown result counts as absent, so callers see the same
// none as for a missing property.
std::optional<core::EvalValue> NodeContext::v(QStringView name) const
{
    const core::TeskProp *prop = node.prop(name);
    if (prop == nullptr)
        return std::nullopt;
    const std::optional<QString> expected = core::expectedTypeFor(node.type(), name);
    core::EvalValue value = core::evalExpr(prop->expr, *scope.env, expected.value_or(QString()));
    if (value.isUnknown())
        return std::nullopt;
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
    if (!number)
        return std::nullopt;
    // NaN or an infinity has no integer, so it throws instead of returning; finite values are
    // truncated toward zero, e.g. 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(*number))
        throw std::domain_error("número sem valor inteiro: " + std::to_string(*number));
    return static_cast<int>(std::trunc(*number));
}

std::optional<bool> NodeContext::b(QStringView name) const
{
    return as<bool>(name);
}

std::optional<toolkit::TextStyle> NodeContext::style(QStringView name) const
{
    const std::optional<core::EvalValue> value = v(name);
    if (!value)
        return std::nullopt;
    if (const auto *style = value->as<toolkit::TextStyle>())
        return *style;
    return std::nullopt;
}

QString NodeContext::text(QStringView name) const
{
    const core::TeskProp *prop = node.prop(name);
    if (prop == nullptr)
        return {};
    // Evaluated without an expected type. The fallbacks run in order: a string value, any other
    // known non-none value as text, an interpolation's own text, the comment text of a localised
    // key, and finally the expression's source.
    const core::EvalValue value = core::evalExpr(prop->expr, *scope.env);
    if (const QString *string = value.as<QString>())
        return *string;
    if (!value.isUnknown() && !value.isNone())
        return value.toString();
    if (const auto *interpolation = prop->expr->as<core::ExprInterpolation>())
        return interpolation->text();
    // A FlutterFlow export's localised text carries the text it stands for in a comment after
    // its key: `FFLocalizations.of(context).getText('k3y' /* Entrar */)`.
    static const QRegularExpression localised(
        QStringLiteral(R"re(\.getText\(\s*(['"])[^'"]*\1\s*/\*\s*(.*?)\s*\*/)re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString source = prop->expr->sourceText();
    if (const QRegularExpressionMatch match = localised.match(source); match.hasMatch())
        return match.captured(2);
    // Runs of whitespace, newlines included, become one space before truncateText shortens the
    // source with the limits 22 and 24.
    source.replace(space, QStringLiteral(" "));
    return truncateText(source, 22, 24);
}

std::function<void()> NodeContext::cb(QStringView name) const
{
    const core::TeskProp *prop = node.prop(name);
    if (prop == nullptr)
        return {};
    // An empty function stands for no handler: the property is absent or is a null literal.
    // Anything else yields a callable that does nothing, so a wired callback can be told apart
    // from a missing one.
    if (const auto *literal = prop->expr->as<core::ExprLiteral>(); literal && literal->isNull())
        return {};
    return [] {};
}

WidgetPtr NodeContext::child(QStringView name) const
{
    const core::TeskSlot *slot = node.slot(name);
    // Only the first node of the slot is built; any later nodes are ignored.
    if (slot == nullptr || slot->nodes.empty())
        return nullptr;
    return interpreter.build(*slot->nodes.front(), scope);
}

std::vector<WidgetPtr> NodeContext::kids(QStringView name) const
{
    return interpreter.children(node.slot(name), scope);
}

WidgetPtr NodeContext::markInner(WidgetPtr widget)
{
    // Without markIds the widget comes back untouched and marked stays false.
    if (!scope.markIds)
        return widget;
    marked = true;
    return interpreter.mark(node, std::move(widget), scope);
}

WidgetPtr placeholderPanel(const NodeContext &ctx, const toolkit::IconData &icon,
                           const QString &title)
{
    using namespace engine;
    const core::EvalEnv &env = *ctx.scope.env;
    std::optional<toolkit::Color> themed;
    if (env.palette())
        themed = env.palette()->color(u"secondaryText");
    // The palette's secondaryText colour when a palette exists, else the fixed fallback; it tints
    // the icon, the title and, at 40% opacity, the border.
    const toolkit::Color colour = themed.value_or(toolkit::Color(0xFF94A3B8u));
    toolkit::TextStyle titleStyle;
    titleStyle.color = colour;
    titleStyle.fontSize = 12;
    auto content = std::make_shared<Column>(std::vector<WidgetPtr>{
        make<Icon>(icon, std::nullopt, colour), make<SizedBox>(std::nullopt, 6.0),
        make<Text>(title, titleStyle)});
    content->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    auto panel = std::make_shared<Container>(std::move(content));
    panel->width = ctx.d(u"width");
    // Width stays unset when the node has none; height falls back to 160.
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
    // No controller without a controller map or when ids are not marked. Otherwise the map entry
    // for the node id is created on first use, so every later build of the same node gets the same
    // controller object.
    if (scope.scrollControllers == nullptr || !scope.markIds)
        return {};
    engine::ScrollControllerPtr &held = (*scope.scrollControllers)[node.id()];
    if (!held)
        held = std::make_shared<engine::ScrollController>();
    return held;
}

} // namespace pavlune::preview
