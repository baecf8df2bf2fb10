#include "features/interpreter/preview_environment.h"

#include "core/editor/state_queries.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "features/interpreter/interpreter.h"

namespace pavlune::interpreter {

namespace {

// The first call of `name` (no named constructor) reached through calls only: not inside a
// list, a closure or a conditional expression.
const core::ExprCall *findCallSite(const core::TeskExpr &expr, const QString &name)
{
    const auto *call = expr.as<core::ExprCall>();
    if (call == nullptr) {
        return nullptr;
    }
    if (call->type() == name && !call->ctor()) {
        return call;
    }
    for (const auto &[argName, arg] : call->named()) {
        if (arg) {
            if (const core::ExprCall *found = findCallSite(*arg, name)) {
                return found;
            }
        }
    }
    for (const core::ExprPtr &arg : call->args()) {
        if (arg) {
            if (const core::ExprCall *found = findCallSite(*arg, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

const core::ExprCall *findCallSite(const PageEnvironmentInputs &inputs)
{
    for (const auto &file : inputs.files) {
        for (const core::WidgetClassInfo &info : file->classes) {
            if (!info.root) {
                continue;
            }
            for (const core::TeskNode &node : info.root->descendants()) {
                for (const core::TeskProp &prop : node.props()) {
                    if (prop.expr) {
                        if (const core::ExprCall *found =
                                findCallSite(*prop.expr, inputs.page->name)) {
                            return found;
                        }
                    }
                }
            }
        }
    }
    return nullptr;
}

} // namespace

PageEnvironmentInputs projectEnvironmentInputs(const core::EditorState &state)
{
    PageEnvironmentInputs inputs;
    inputs.files.reserve(std::size_t(state.parsed.size()));
    for (const auto &[path, parsed] : state.parsed) {
        inputs.files.push_back(parsed);
    }
    inputs.theme = *core::projectTheme(state);
    if (const std::shared_ptr<const core::FlutterFlowPalette> palette =
            core::previewPalette(state)) {
        inputs.palette = *palette;
    }
    inputs.appColors = *core::previewAppColors(state);
    return inputs;
}

core::EvalEnv fixedEnvironment(const std::optional<toolkit::ThemeData> &theme)
{
    core::EvalEnvFields fields;
    fields.theme = theme;
    fields.screenSize = {390, 844};
    return core::EvalEnv(std::move(fields));
}

core::EvalVars pageArguments(const PageEnvironmentInputs &inputs, const core::EvalEnv &fixed)
{
    core::EvalVars values;
    if (inputs.page == nullptr || inputs.page->params.empty()) {
        return values;
    }
    const core::ExprCall *site = findCallSite(inputs);
    std::size_t position = 0;
    for (const core::WidgetParam &param : inputs.page->params) {
        core::ExprPtr expr;
        if (site != nullptr && param.isNamed) {
            for (const auto &[name, arg] : site->named()) {
                if (name == param.name) {
                    expr = arg;
                }
            }
        } else if (site != nullptr && position < site->args().size()) {
            expr = site->args()[position++];
        }
        if (!expr && param.defaultSource) {
            expr = core::parseExpression(*param.defaultSource);
        }
        if (!expr) {
            continue;
        }
        core::EvalValue value = core::evalExpr(expr, fixed);
        if (!value.isUnknown()) {
            values.insert_or_assign(param.name, std::move(value));
        }
    }
    return values;
}

core::EvalEnv pageEnvironment(const PageEnvironmentInputs &inputs)
{
    const core::EvalEnv fixed = fixedEnvironment(inputs.theme);
    core::EvalEnvFields fields;
    fields.theme = inputs.theme;
    fields.screenSize = inputs.screenSize;
    fields.palette = inputs.palette;
    fields.appColors = inputs.appColors;
    if (inputs.page != nullptr) {
        fields.vars = classConstants(*inputs.page, fixed);
        for (auto &[name, value] : pageArguments(inputs, fixed)) {
            fields.vars.insert_or_assign(name, std::move(value));
        }
    }
    return core::EvalEnv(std::move(fields));
}

} // namespace pavlune::interpreter
