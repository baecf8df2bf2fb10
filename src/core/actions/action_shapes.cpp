/*
 * Shape tests that match Dart syntax as written, with nothing resolved; a null input answers
 * nothing or false. typeOf and argsOf accept both instance creations and invocations without a
 * target. named finds a labelled argument. stringArg runs a literal through the expression reader
 * and keeps only a plain string result. textWidget and isEmptyCallback build their checks from
 * these.
 */
#include "core/actions/action_shapes.h"

#include "core/model/expression_reader.h"
#include "core/model/tesk_expr.h"
#include "dart/ast.h"
#include "dart/source_printer.h"
#include "dart/syntax_tree.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

using namespace pavlune::dart;

QString ActionShapes::source(const Node *node)
{
    return SourcePrinter::print(node);
}

QStringView ActionShapes::methodName(const MethodInvocation *invocation)
{
    // Both the invocation and its name node may be null; either gives an empty view.
    return invocation && invocation->methodName() ? invocation->methodName()->name()
                                                  : QStringView();
}

const Expression *ActionShapes::named(const ArgumentList *arguments, QStringView name)
{
    if (!arguments) {
        return nullptr;
    }
    for (const Expression *argument : arguments->arguments()) {
        // Positional arguments fail the cast and are skipped; the first matching label wins, so a
        // repeated name gives its first value.
        const auto *namedArgument = dyn_cast<NamedExpression>(argument);
        if (namedArgument && namedArgument->name() && namedArgument->name()->label() &&
            namedArgument->name()->label()->name() == name) {
            return namedArgument->expression();
        }
    }
    return nullptr;
}

std::optional<QString> ActionShapes::typeOf(const Expression *expression)
{
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
        const QString name = creationName(*creation);
        // Only the part before the first point counts: a constructor name Page.named gives Page,
        // and a name without a point is kept whole.
        const auto point = name.indexOf(u'.');
        return point < 0 ? name : name.left(point);
    }
    if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
        // Only a bare call such as Page() counts; a call with a target or an operator has no type.
        if (!invocation->target() && !invocation->operator_() && invocation->methodName()) {
            return invocation->methodName()->name().toString();
        }
    }
    return std::nullopt;
}

const ArgumentList *ActionShapes::argsOf(const Expression *expression)
{
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
        return creation->argumentList();
    }
    if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
        return invocation->argumentList();
    }
    return nullptr;
}

std::optional<QString> ActionShapes::stringArg(const Expression *expression)
{
    // Only these two node kinds can be plain strings; any other expression is refused before the
    // reader runs.
    if (!isa<SimpleStringLiteral>(expression) && !isa<AdjacentStrings>(expression)) {
        return std::nullopt;
    }
    // The expression reader resolves escapes and joins adjacent simple strings; adjacent
    // strings with an interpolation among them come back as an interpolation.
    const ExprPtr model = exprFromAst(*expression, expression->tree().text());
    // A null model or a result that is not a literal, such as an interpolation, gives nothing.
    const auto *literal = model ? model->as<ExprLiteral>() : nullptr;
    if (!literal) {
        return std::nullopt;
    }
    // A literal holding a value of another type gives nothing.
    if (const auto *text = std::get_if<QString>(&literal->value())) {
        return *text;
    }
    return std::nullopt;
}

std::optional<QString> ActionShapes::textWidget(const Expression *expression)
{
    const ArgumentList *arguments = nullptr;
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
        if (creationName(*creation) == u"Text") {
            arguments = creation->argumentList();
        }
    } else if (const auto *invocation = dyn_cast<MethodInvocation>(expression)) {
        if (!invocation->target() && !invocation->operator_() && invocation->methodName() &&
            invocation->methodName()->name() == u"Text") {
            arguments = invocation->argumentList();
        }
    }
    // A creation or call with another name leaves arguments null and gives nothing, as does an
    // empty argument list.
    if (!arguments || arguments->arguments().empty()) {
        return std::nullopt;
    }
    // Only the first argument is read; a first argument that is not a plain string gives nothing.
    return stringArg(arguments->arguments().first());
}

bool ActionShapes::isEmptyCallback(const MethodInvocation *invocation, QStringView name)
{
    // Exactly one argument is required, so setState(() {}, x) fails.
    if (!invocation || !invocation->methodName() || invocation->methodName()->name() != name ||
        !invocation->argumentList() || invocation->argumentList()->arguments().size() != 1) {
        return false;
    }
    const auto *function = dyn_cast<FunctionExpression>(invocation->argumentList()->arguments()[0]);
    const auto *body = function ? dyn_cast<BlockFunctionBody>(function->body()) : nullptr;
    // An arrow body, or a block holding any statement, fails.
    return body && body->block() && body->block()->statements().empty();
}

} // namespace pavlune::core
