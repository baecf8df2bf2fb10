/*
 * Turns one property change on a widget call into at most one SourceEdit, then passes it through
 * the context's shared finishing steps. For a Container, properties flagged as living in the
 * decoration go into its BoxDecoration. A plain key is set or removed in the node's own argument
 * list. A dotted key "head.rest" is edited inside the call that is head's value. If head's value
 * is some other expression, it is wrapped in a copyWith. If head is absent, a constructor is
 * chosen from a fixed table. When no edit results, the source comes back unchanged.
 */
#include "core/edits/property_edits.h"

#include "core/edits/edit_exception.h"
#include "core/edits/widget_ops.h"
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "dart/ast.h"
#include "dart/parser.h"

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

/// Whether a selector written right after `source` applies to the whole expression: true for
/// primaries and postfix chains (identifiers, calls, property reads, index reads, `x!`,
/// literals, parentheses), false for anything with an operator of lower precedence.
bool takesSelector(const QString &source)
{
    using namespace dart;
    const std::shared_ptr<const SyntaxTree> tree = dart::parseExpression(source);
    const Node *root = tree->root();
    if (tree->hasErrors() || !root) {
        return false;
    }
    switch (root->kind()) {
    case NodeKind::SimpleIdentifier:
    case NodeKind::PrefixedIdentifier:
    case NodeKind::PropertyAccess:
    case NodeKind::MethodInvocation:
    case NodeKind::FunctionExpressionInvocation:
    case NodeKind::InstanceCreationExpression:
    case NodeKind::IndexExpression:
    case NodeKind::ParenthesizedExpression:
    case NodeKind::NullLiteral:
    case NodeKind::BooleanLiteral:
    case NodeKind::IntegerLiteral:
    case NodeKind::DoubleLiteral:
    case NodeKind::SimpleStringLiteral:
    case NodeKind::StringInterpolation:
    case NodeKind::AdjacentStrings:
    case NodeKind::ListLiteral:
    case NodeKind::SetOrMapLiteral:
    case NodeKind::RecordLiteral:
    case NodeKind::ThisExpression:
    case NodeKind::DotShorthandPropertyAccess:
    case NodeKind::DotShorthandInvocation:
    case NodeKind::DotShorthandConstructorInvocation:
        return true;
    case NodeKind::PostfixExpression: {
        const auto *postfix = cast<PostfixExpression>(root);
        // Only the null assertion `x!` counts; other postfix operators fall to false.
        return root->lexeme(postfix->operator_()) == u"!";
    }
    default:
        return false;
    }
}

/// The edit of a nested argument's call site: `rest` removed (value absent; nothing when
/// the call lacks it) or set.
std::optional<SourceEdit> nestedEdit(const EditContext &ctx, const CallSite &site,
                                     const QString &rest, const std::optional<QString> &value)
{
    // An absent value means removal; removing a missing argument yields no edit.
    if (!value) {
        return site.remove(ctx.layout(), rest);
    }
    return site.set(ctx.layout(), rest, *value);
}

EditResult finished(const EditContext &ctx, const std::optional<SourceEdit> &edit,
                    const QString &id)
{
    // Without an edit the source is returned as is, with no repair, formatting or app-state
    // wiring; the node stays selected.
    if (!edit) {
        return EditResult(ctx.source(), id);
    }
    return EditResult(ctx.finish({*edit}), id);
}

/// The call site of the value of argument `head` of `node` when that value is a call.
std::optional<CallSite> nestedCall(const TeskNode &node, const QString &head)
{
    if (const TeskProp *prop = node.prop(head)) {
        // A property whose value is not a call gives no call site; slots are not tried then.
        if (const auto *call = prop->expr->as<ExprCall>()) {
            return CallSite::ofExpr(*call);
        }
        return std::nullopt;
    }
    // A widget in a child slot is a call as well.
    if (const TeskSlot *slot = node.slot(head); slot && slot->argSpan && slot->nodes.size() == 1) {
        const TeskNode &child = *slot->nodes.front();
        if (child.argListSpan()) {
            return CallSite::ofNode(child);
        }
    }
    return std::nullopt;
}

/// The edits of a dotted key `head.rest`.
std::optional<SourceEdit> setNested(const EditContext &ctx, const TeskNode &node,
                                    const CallSite &site, const QString &head, const QString &rest,
                                    const std::optional<QString> &value)
{
    if (const std::optional<CallSite> nested = nestedCall(node, head)) {
        return nestedEdit(ctx, *nested, rest, value);
    }
    if (!value) {
        // Removing `rest` under a head whose value is not a call changes nothing.
        return std::nullopt;
    }
    const CallArg *headArg = site.arg(head);
    if (!headArg) {
        const std::optional<QString> constructor = nestedPropertyConstructor(head, node.type());
        if (!constructor) {
            throw EditException(u"Não sei criar \""_s + head + u"\" para "_s + node.type() +
                                u"."_s);
        }
        // With no head argument a new call is built: head "style", type "Text", rest "fontSize",
        // value "14" gives "style: TextStyle(fontSize: 14)".
        return site.set(ctx.layout(), head, *constructor + u'(' + rest + u": "_s + *value + u')');
    }
    const QString headSource = headArg->valueSpan.of(ctx.source());
    // An existing non-call value, such as a variable, keeps its text and is extended by copyWith.
    return site.set(ctx.layout(), head, copyWithValue(headSource, rest, *value));
}

/// The edits of a Container property that lives in its BoxDecoration.
std::optional<SourceEdit> setContainerDecoration(const EditContext &ctx, const TeskNode &node,
                                                 const QString &key,
                                                 const std::optional<QString> &value)
{
    const CallSite site = CallSite::ofNode(node);
    if (site.arg(u"decoration")) {
        const TeskProp *prop = node.prop(u"decoration");
        const auto *call = prop ? prop->expr->as<ExprCall>() : nullptr;
        // An existing decoration is edited only when it is a literal BoxDecoration call.
        if (!call || call->qualifiedName() != u"BoxDecoration") {
            throw EditException(
                u"A decoração deste Container é uma expressão; edite pelo código."_s);
        }
        return nestedEdit(ctx, CallSite::ofExpr(*call), key, value);
    }
    // Without a decoration, `color` stays the Container's own argument.
    if (key == u"color") {
        return nestedEdit(ctx, site, key, value);
    }
    if (!value) {
        return std::nullopt;
    }
    if (const CallArg *color = site.arg(u"color")) {
        // An existing Container `color` moves into the new BoxDecoration in its place: "color: c"
        // with key border, value b becomes "decoration: BoxDecoration(color: c, border: b)".
        return SourceEdit(color->argSpan.offset, color->argSpan.length,
                          u"decoration: BoxDecoration(color: "_s +
                              color->valueSpan.of(ctx.source()) + u", "_s + key + u": "_s + *value +
                              u')');
    }
    return site.set(ctx.layout(), u"decoration"_s,
                    u"BoxDecoration("_s + key + u": "_s + *value + u')');
}

} // namespace

std::optional<QString> nestedPropertyConstructor(QStringView head, QStringView type)
{
    // Keyed by (argument name, widget type).
    static const std::vector<std::pair<std::pair<QString, QString>, QString>> table = {
        {{u"decoration"_s, u"TextField"_s}, u"InputDecoration"_s},
        {{u"decoration"_s, u"Container"_s}, u"BoxDecoration"_s},
        {{u"style"_s, u"Text"_s}, u"TextStyle"_s},
        {{u"style"_s, u"ElevatedButton"_s}, u"ElevatedButton.styleFrom"_s},
        {{u"style"_s, u"FilledButton"_s}, u"FilledButton.styleFrom"_s},
        {{u"style"_s, u"OutlinedButton"_s}, u"OutlinedButton.styleFrom"_s},
        {{u"style"_s, u"TextButton"_s}, u"TextButton.styleFrom"_s},
    };
    const auto lookup = [&](QStringView t) -> std::optional<QString> {
        for (const auto &[k, constructor] : table) {
            if (k.first == head && k.second == t) {
                return constructor;
            }
        }
        return std::nullopt;
    };
    if (std::optional<QString> found = lookup(type)) {
        return found;
    }
    const qsizetype dot = type.indexOf(u'.');
    // A named constructor retries with its type alone: "ElevatedButton.icon" finds
    // "ElevatedButton.styleFrom".
    if (dot >= 0) {
        if (std::optional<QString> found = lookup(type.left(dot))) {
            return found;
        }
    }
    // Any other `style` falls back to TextStyle.
    if (head == u"style") {
        return u"TextStyle"_s;
    }
    return std::nullopt;
}

QString copyWithValue(const QString &headSource, const QString &rest, const QString &value)
{
    const QString head = takesSelector(headSource) ? headSource : u'(' + headSource + u')';
    // Any text containing "Theme.of" gets the null-aware "?.copyWith(".
    const QString selector =
        headSource.contains(u"Theme.of"_s) ? u"?.copyWith("_s : u".copyWith("_s;
    // "Theme.of(context).textTheme.bodyMedium" with rest "color", value "c" gives
    // "Theme.of(context).textTheme.bodyMedium?.copyWith(color: c)".
    return head + selector + rest + u": "_s + value + u')';
}

EditResult WidgetOps::setProp(const EditContext &ctx, const QString &id, const QString &key,
                              const std::optional<QString> &value)
{
    const TeskNode &node = ctx.node(id);
    const WidgetSpec *widgetSpec = specFor(node.type());
    const PropSpec *prop = widgetSpec ? widgetSpec->prop(key) : nullptr;
    // Decoration properties of a Container are routed before any dotted-key splitting.
    if (node.baseType() == u"Container" && prop && prop->inDecoration) {
        return finished(ctx, setContainerDecoration(ctx, node, key, value), id);
    }

    const CallSite site = CallSite::ofNode(node);
    // The search starts at 1, so a leading dot never splits; "style.fontSize" gives head "style",
    // rest "fontSize", and "a.b.c" passes "b.c" as one name.
    const qsizetype dot = key.indexOf(u'.', 1);
    if (dot < 0) {
        return finished(ctx, nestedEdit(ctx, site, key, value), id);
    }
    const QString head = key.left(dot);
    const QString rest = key.mid(dot + 1);
    return finished(ctx, setNested(ctx, node, site, head, rest, value), id);
}

} // namespace pavlune::core
