/*
 * Builds the entries of the flow editor's variable picker from Dart source text. pageStateVars
 * parses a file and passes each top-level class whose name ends with "Model" to readModelClass.
 * readModelClass drops fields by their type and by their name, using one shared list of
 * widget-state words. customFunctionVars turns each function from publicFunctionsIn into a call
 * expression. label maps a group to its heading by the enum's numeric value.
 */
#include "core/actions/flow_variables.h"

#include "core/actions/custom_actions.h"
#include "dart/ast.h"
#include "dart/parser.h"

#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::dart;

// Words that mark a page-model field as widget state rather than a value.
const std::array<QString, 7> &widgetStateWords()
{
    static const std::array<QString, 7> words = {u"Controller"_s, u"FocusNode"_s, u"Model"_s,
                                                 u"Mask"_s,       u"Timer"_s,     u"Validator"_s,
                                                 u"Stream"_s};
    return words;
}

// Matches anywhere in the text and is case-sensitive, so types such as "TextEditingController?" or
// "List<Timer>" are excluded.
bool containsWidgetStateWord(QStringView text)
{
    const auto &words = widgetStateWords();
    return std::any_of(words.begin(), words.end(),
                       [text](const QString &word) { return text.contains(word); });
}

// Names are matched only at their end: "emailController" is skipped while "timerCount" is kept.
bool endsWithWidgetStateWord(QStringView text)
{
    const auto &words = widgetStateWords();
    return std::any_of(words.begin(), words.end(),
                       [text](const QString &word) { return text.endsWith(word); });
}

void readModelClass(const ClassDeclaration &model, std::vector<FlowVar> &out)
{
    for (const ClassMember *member : model.members()) {
        const auto *field = dyn_cast<FieldDeclaration>(member);
        const VariableDeclarationList *list = field ? field->fields() : nullptr;
        if (!list || field->isStatic()) {
            continue;
        }
        // A declaration with no written type, such as "var count = 0;", gets the type "var".
        const QString type = list->type() ? list->type()->source().toString() : u"var"_s;
        if (containsWidgetStateWord(type)) {
            continue;
        }
        // Each variable of one declaration, as in "int a, b;", becomes its own entry sharing the
        // declared type.
        for (const VariableDeclaration *variable : list->variables()) {
            const QString name = variable->lexeme(variable->name()).toString();
            if (name.isEmpty() || name.startsWith(u'_') || endsWithWidgetStateWord(name)) {
                continue;
            }
            out.push_back(
                {.group = VarGroup::page, .name = name, .type = type, .code = u"_model."_s + name});
        }
    }
}

} // namespace

QString label(VarGroup group)
{
    static const std::array<QString, kVarGroupCount> labels = {
        u"App State"_s, u"Estado da página"_s, u"Parâmetros do widget"_s,
        u"Funções personalizadas"_s};
    // at() throws std::out_of_range for a value outside the four labels, and the labels must stay
    // in the enum's order.
    return labels.at(static_cast<std::size_t>(group));
}

std::vector<FlowVar> pageStateVars(const QString &text)
{
    const auto tree = parseCompilationUnit(text);
    std::vector<FlowVar> vars;
    const CompilationUnit *unit = tree->unit();
    // Without a compilation unit there is nothing to read, so the result is empty.
    if (!unit) {
        return vars;
    }
    for (const CompilationUnitMember *member : unit->declarations()) {
        const auto *model = dyn_cast<ClassDeclaration>(member);
        // Only top-level classes are checked, by suffix, so "HomePageModel" matches and a class
        // named just "Model" does too.
        if (model && model->lexeme(model->name()).endsWith(u"Model")) {
            readModelClass(*model, vars);
        }
    }
    return vars;
}

std::vector<FlowVar> customFunctionVars(const QString &text)
{
    std::vector<FlowVar> vars;
    for (const DeclaredFunction &function : publicFunctionsIn(text)) {
        vars.push_back({.group = VarGroup::function,
                        .name = function.name,
                        .type = function.returnType.isEmpty() ? u"dynamic"_s : function.returnType,
                        .code = u"functions."_s + function.name + u'(' +
                                function.params.join(u", "_s) + u')'});
    }
    return vars;
}

} // namespace pavlune::core
