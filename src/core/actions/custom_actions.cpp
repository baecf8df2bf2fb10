/*
 * Parses a Dart file's text into a syntax tree and lists its top-level functions whose names do
 * not start with "_", with each one's return type text and parameter names. customActionsIn builds
 * on that list and keeps only names and parameters.
 */
#include "core/actions/custom_actions.h"

#include "dart/ast.h"
#include "dart/parser.h"

namespace pavlune::core {

using namespace pavlune::dart;

std::vector<DeclaredFunction> publicFunctionsIn(const QString &text)
{
    const auto tree = parseCompilationUnit(text);
    std::vector<DeclaredFunction> functions;
    const CompilationUnit *unit = tree->unit();
    // A tree without a compilation unit gives an empty list.
    if (!unit) {
        return functions;
    }
    for (const CompilationUnitMember *member : unit->declarations()) {
        const auto *function = dyn_cast<FunctionDeclaration>(member);
        // A declaration that is not a function gets an empty name, so the test below skips it just
        // as it skips private functions.
        const QStringView name = function ? function->lexeme(function->name()) : QStringView();
        if (name.isEmpty() || name.startsWith(u'_')) {
            continue;
        }
        DeclaredFunction declared{.name = name.toString(),
                                  .returnType = function->returnType()
                                                    ? function->returnType()->source().toString()
                                                    : QString(),
                                  .params = {}};
        const FunctionExpression *expression = function->functionExpression();
        if (expression && expression->parameters()) {
            for (const FormalParameter *parameter : expression->parameters()->parameters()) {
                const QStringView parameterName = parameter->lexeme(parameter->nameToken());
                // A parameter without a name token is left out of the list.
                if (!parameterName.isEmpty()) {
                    declared.params.append(parameterName.toString());
                }
            }
        }
        functions.push_back(std::move(declared));
    }
    return functions;
}

std::vector<CustomActionInfo> customActionsIn(const QString &text)
{
    std::vector<CustomActionInfo> actions;
    // The list is a temporary, so its names and parameters can be moved out.
    for (DeclaredFunction &function : publicFunctionsIn(text)) {
        actions.push_back({.name = std::move(function.name), .params = std::move(function.params)});
    }
    return actions;
}

} // namespace pavlune::core
