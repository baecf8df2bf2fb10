#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pavlune::dart {
class ArgumentList;
class Expression;
class MethodInvocation;
class Node;
} // namespace pavlune::dart

namespace pavlune::core {

/// Shape tests on the unresolved syntax tree, shared by the readers of action statements and
/// of Supabase queries. Nothing is resolved: names, targets, argument names and literal values
/// are compared as written. Every function answers nothing (or false) for a null input.
class ActionShapes
{
public:
    /// The parser's normalised printing of a node (empty for null): comparisons of source
    /// texts ignore the user's spacing.
    static QString source(const dart::Node *node);

    /// The method name of an invocation as written; empty for null.
    static QStringView methodName(const dart::MethodInvocation *invocation);

    /// The value of the named argument `name`, or null.
    static const dart::Expression *named(const dart::ArgumentList *arguments, QStringView name);

    /// The class name of an instance creation (up to the first point of its constructor
    /// name), or the method name of an invocation without target; nothing for anything else
    /// (`Page.named()` has a target, so it has no type).
    static std::optional<QString> typeOf(const dart::Expression *expression);

    /// The argument list of an instance creation or a method invocation, else null.
    static const dart::ArgumentList *argsOf(const dart::Expression *expression);

    /// The value of a plain string: a simple string literal gives the string it denotes
    /// (escapes resolved), adjacent simple literals their values joined; an interpolation or
    /// anything else gives nothing.
    static std::optional<QString> stringArg(const dart::Expression *expression);

    /// For `Text(...)` (created or invoked without target, at least one argument) the plain
    /// string of its first argument; else nothing.
    static std::optional<QString> textWidget(const dart::Expression *expression);

    /// True when the invocation is named `name` and its only argument is a function literal
    /// whose block body holds no statement (`setState(() {})`).
    static bool isEmptyCallback(const dart::MethodInvocation *invocation, QStringView name);
};

} // namespace pavlune::core
