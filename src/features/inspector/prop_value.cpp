/*
 * Finds the argument expression behind one inspector property of a node and, where a typed editor
 * can show it, evaluates it. propExpression picks the expression from a Container's decoration
 * call, from a named argument inside the call passed to the first part of a dotted name, or from
 * the argument under the property's key. readProp evaluates that expression with an expected type
 * and drops the value, keeping only the expression, when isDynamicSource says it must stay as
 * source. fieldSource prepares the same expression's text for an expression field.
 */
#include "features/inspector/prop_value.h"

#include "core/eval/expression_evaluator.h"
#include "core/model/tesk_node.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::inspector {

namespace {

core::ExprPtr namedArgument(const core::ExprPtr &call, QStringView name)
{
    // A null expression or one that is not a call gives null, so a missing outer argument falls
    // through to "absent" without further checks.
    const auto *asCall = call ? call->as<core::ExprCall>() : nullptr;
    if (asCall == nullptr) {
        return nullptr;
    }
    // Only named arguments are searched and the first with a matching name wins; positional
    // arguments never match.
    for (const auto &[argName, value] : asCall->named()) {
        if (argName == name) {
            return value;
        }
    }
    return nullptr;
}

core::ExprPtr nodeArgument(const core::TeskNode &node, QStringView name)
{
    const core::TeskProp *prop = node.prop(name);
    return prop ? prop->expr : nullptr;
}

} // namespace

core::EvalEnv inspectorEnv(const toolkit::ThemeData &projectTheme)
{
    return core::EvalEnv({.theme = projectTheme, .screenSize = {390, 844}});
}

core::ExprPtr propExpression(const core::TeskNode &node, const core::PropSpec &prop)
{
    if (prop.inDecoration && node.baseType() == u"Container") {
        const core::ExprPtr decoration = nodeArgument(node, u"decoration");
        if (decoration && decoration->is<core::ExprCall>()) {
            return namedArgument(decoration, prop.name);
        }
        // With no decoration call, only "color" falls back to the Container's own argument; every
        // other decoration property reads as absent.
        return prop.name == u"color" ? nodeArgument(node, u"color") : nullptr;
    }
    const qsizetype dot = prop.name.indexOf(u'.');
    // dot > 0 sends a name with no dot, or one starting with a dot, to the plain key;
    // "padding.top" looks up the "padding" argument and then its named "top".
    if (dot > 0) {
        return namedArgument(nodeArgument(node, QStringView(prop.name).left(dot)),
                             QStringView(prop.name).mid(dot + 1));
    }
    return nodeArgument(node, prop.key());
}

PropValue readProp(const core::TeskNode &node, const core::PropSpec &prop, const core::EvalEnv &env)
{
    PropValue result;
    result.expr = propExpression(node, prop);
    if (!result.expr) {
        return result;
    }
    QString type = prop.enumType;
    if (type.isEmpty()) {
        // lastIndexOf gives -1 when there is no dot, so mid(0) keeps the whole name;
        // "border.width" gives "width".
        const QStringView last = QStringView(prop.name).mid(prop.name.lastIndexOf(u'.') + 1);
        type = core::expectedTypeFor(node.type(), last).value_or(QString());
    }
    core::EvalValue value = core::evalExpr(result.expr, env, type);
    // The expression is kept while the value is dropped, so the row still shows the argument's
    // source instead of reporting it absent.
    if (value.isUnknown() || result.expr->is<core::ExprInterpolation>() ||
        isDynamicSource(result.expr->source(), prop.type)) {
        return result;
    }
    result.value = std::move(value);
    return result;
}

QString fieldSource(const core::ExprPtr &expr)
{
    if (!expr) {
        return {};
    }
    const QString indent = expr->lineIndent();
    QStringList lines = expr->sourceText().split(u'\n');
    // Starts at 1 because the first line begins at the expression itself, not at its line's
    // indentation.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!indent.isEmpty() && lines[i].startsWith(indent)) {
            lines[i].remove(0, indent.size());
        }
    }
    return lines.join(u'\n');
}

bool isDynamicSource(QStringView source, core::PropType type)
{
    // Anchored at both ends, so "Theme.of(context).colorScheme.primary.withOpacity(.5)" fails the
    // match and then counts as dynamic through "Theme.of".
    static const QRegularExpression schemeRole(uR"(^Theme\.of\(context\)\.colorScheme\.\w+$)"_s);
    if (type == core::PropType::color && schemeRole.match(source.toString()).hasMatch()) {
        return false;
    }
    return source.contains(u"Theme.of") || source.contains(u"MediaQuery") ||
           source.contains(u"widget.");
}

} // namespace pavlune::inspector
