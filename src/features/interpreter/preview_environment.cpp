/*
 * Builds the environment a previewed page is evaluated in. projectEnvironmentInputs gathers what
 * the editor state holds for every page. pageArguments finds the first call of the page's class in
 * the project and evaluates its arguments in the fixed environment. pageEnvironment lays those
 * arguments over the class's constants, alongside the device's own screen. Call sites are cached
 * per parsed file in a process-wide map behind a mutex, so an unchanged file is walked only once.
 */
#include "features/interpreter/preview_environment.h"

#include "core/editor/state_queries.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "features/interpreter/interpreter.h"

#include <QHash>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace pavlune::interpreter {

namespace {

// The first call of each class (no named constructor) in `expr` reached through calls only:
// not inside a list, a closure or a conditional expression. A class seen already keeps its
// first call.
void collectCallSites(const core::TeskExpr &expr, QHash<QString, const core::ExprCall *> &sites)
{
    // Only calls are walked, so calls inside a list, a closure or a conditional expression are
    // never reached.
    const auto *call = expr.as<core::ExprCall>();
    if (call == nullptr) {
        return;
    }
    // A call with no type or with a named constructor is not recorded, but its arguments are still
    // walked.
    if (call->type() && !call->ctor() && !sites.contains(*call->type())) {
        sites.insert(*call->type(), call);
    }
    // Named arguments are walked before positional ones, so a class called in both keeps the call
    // found in a named argument.
    for (const auto &[argName, arg] : call->named()) {
        if (arg) {
            collectCallSites(*arg, sites);
        }
    }
    for (const core::ExprPtr &arg : call->args()) {
        if (arg) {
            collectCallSites(*arg, sites);
        }
    }
}

// The first call site of every class in one file's trees, in the order of its classes, their
// nodes and the nodes' properties. A parsed file never changes, so each file is walked once
// while it lives: after an edit only the edited file is walked again.
struct FileCallSites
{
    // Lets a dead file be told apart from a new file that later takes the same address as the map
    // key.
    std::weak_ptr<const core::ParsedFile> file;
    // Each pointer here points at a call inside `file`'s expressions.
    QHash<QString, const core::ExprCall *> sites;
};

QHash<QString, const core::ExprCall *> callSitesIn(const core::ParsedFile &file)
{
    QHash<QString, const core::ExprCall *> sites;
    for (const core::WidgetClassInfo &info : file.classes) {
        if (!info.root) {
            continue;
        }
        for (const core::TeskNode &node : info.root->descendants()) {
            for (const core::TeskProp &prop : node.props()) {
                if (prop.expr) {
                    collectCallSites(*prop.expr, sites);
                }
            }
        }
    }
    return sites;
}

// The first call of the page's class in the project's files, in their order.
const core::ExprCall *findCallSite(const PageEnvironmentInputs &inputs)
{
    // One cache and one lock serve every caller, whatever thread it runs on.
    static std::mutex lock;
    static std::unordered_map<const core::ParsedFile *, FileCallSites> known;
    const std::scoped_lock held(lock);
    bool walked = false;
    const core::ExprCall *site = nullptr;
    for (const auto &file : inputs.files) {
        auto found = known.find(file.get());
        // A missing entry, or one left by a dead file at the same address, is rebuilt from the
        // live file.
        if (found == known.end() || found->second.file.expired()) {
            found =
                known.insert_or_assign(file.get(), FileCallSites{file, callSitesIn(*file)}).first;
            walked = true;
        }
        // The first file that calls the page ends the search, so later files are not walked in
        // this call. `inputs.page` must be non-null here.
        site = found->second.sites.value(inputs.page->name);
        if (site != nullptr) {
            break;
        }
    }
    // Dead entries are pruned only after some walk, so they stay in the map until then.
    if (walked) {
        std::erase_if(known, [](const auto &entry) { return entry.second.file.expired(); });
    }
    return site;
}

} // namespace

PageEnvironmentInputs projectEnvironmentInputs(const core::EditorState &state)
{
    PageEnvironmentInputs inputs;
    inputs.files.reserve(std::size_t(state.parsed.size()));
    for (const auto &[path, parsed] : state.parsed) {
        inputs.files.push_back(parsed);
    }
    // The theme is dereferenced without a check; the palette, below, stays empty when
    // previewPalette returns null.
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
    // Constants and arguments see this size whatever the device, so their values do not change
    // with the previewed screen.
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
    // Positional parameters take the call's positional arguments in order, and `position` advances
    // only when one is used. For example, parameters (a, {b}, c) with the call `Page(x, y, b: z)`
    // give a = x, b = z and c = y.
    for (const core::WidgetParam &param : inputs.page->params) {
        core::ExprPtr expr;
        if (site != nullptr && param.isNamed) {
            for (const auto &[name, arg] : site->named()) {
                // There is no break, so if a name is passed twice, the last argument wins.
                if (name == param.name) {
                    expr = arg;
                }
            }
        } else if (site != nullptr && position < site->args().size()) {
            expr = site->args()[position++];
        }
        // A default is used both when no call exists and when the call leaves the parameter out.
        if (!expr && param.defaultSource) {
            expr = core::parseExpression(*param.defaultSource);
        }
        if (!expr) {
            continue;
        }
        core::EvalValue value = core::evalExpr(expr, fixed);
        // Unknown results are dropped, so the parameter stays unbound rather than bound to an
        // unknown value.
        if (!value.isUnknown()) {
            values.insert_or_assign(param.name, std::move(value));
        }
    }
    return values;
}

core::EvalEnv pageEnvironment(const PageEnvironmentInputs &inputs)
{
    // Constants and arguments are evaluated in the fixed environment, while the result carries the
    // device's own screen size. Arguments overwrite constants of the same name.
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
