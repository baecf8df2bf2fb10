#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace pavlune::core {

/// One custom action of the project, as the flow editor's action menu offers it.
struct CustomActionInfo
{
    /// The function's name, which the action step calls.
    QString name;
    /// The names of its parameters, positional and named alike, in declaration order.
    QStringList params;

    bool operator==(const CustomActionInfo &) const = default;
};

/// A top-level function of a project file, as the action and variable pickers see it.
struct DeclaredFunction
{
    QString name;
    /// The declared return type as written; empty when the declaration names none.
    QString returnType;
    /// The parameter names, positional and named alike, in declaration order.
    QStringList params;
};

/// Every top-level function of a file whose name does not begin with "_", in file order. The
/// text is parsed with its syntax errors ignored, so a broken file gives what could be read.
std::vector<DeclaredFunction> publicFunctionsIn(const QString &text);

/// The custom actions of one custom-action file: every top-level function whose name does not
/// begin with "_", in file order. A file with syntax errors still gives what could be read.
std::vector<CustomActionInfo> customActionsIn(const QString &text);

} // namespace pavlune::core
