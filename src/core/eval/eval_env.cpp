/*
 * Builds evaluation scopes whose theme, localised theme, palette and app colours sit behind shared
 * pointers, so deriving a scope for a nested body copies only its variables and pointers. Name
 * lookups walk from a scope up its parent chain.
 */
#include "core/eval/eval_env.h"

namespace pavlune::core {

struct EvalEnv::Shared
{
    std::optional<toolkit::ThemeData> theme;
};

namespace {

// Built once on first use and shared by every scope given no theme, so the fallback theme is
// localised only once.
const std::shared_ptr<const toolkit::ThemeData> &defaultLocalizedTheme()
{
    static const auto theme =
        std::make_shared<const toolkit::ThemeData>(toolkit::ThemeData::fallback().localized());
    return theme;
}

const std::shared_ptr<const AppColorMap> &noAppColors()
{
    static const auto colors = std::make_shared<const AppColorMap>();
    return colors;
}

} // namespace

EvalEnv::EvalEnv(EvalEnvFields fields)
    : m_screenSize(fields.screenSize), m_vars(std::move(fields.vars)),
      m_parent(std::move(fields.parent))
{
    if (fields.theme) {
        // Localising here, once per given theme, lets `localizedTheme()` stay a plain accessor.
        m_localizedTheme = std::make_shared<const toolkit::ThemeData>(fields.theme->localized());
        m_shared = std::make_shared<const Shared>(Shared{std::move(fields.theme)});
    } else {
        m_localizedTheme = defaultLocalizedTheme();
    }
    if (fields.palette) {
        m_palette = std::make_shared<const FlutterFlowPalette>(std::move(*fields.palette));
    }
    // An empty map reuses the one shared empty map instead of allocating one per scope.
    m_appColors = fields.appColors.empty()
                      ? noAppColors()
                      : std::make_shared<const AppColorMap>(std::move(fields.appColors));
}

const EvalEnv &EvalEnv::defaults()
{
    static const EvalEnv scope;
    return scope;
}

const std::optional<toolkit::ThemeData> &EvalEnv::theme() const
{
    // A reference is returned, so the absent case needs a static that outlives the call.
    static const std::optional<toolkit::ThemeData> none;
    return m_shared ? m_shared->theme : none;
}

EvalValue EvalEnv::lookup(QStringView name) const
{
    // The nearest scope holding the name wins, even when its value is none, so inner variables
    // shadow outer ones.
    for (const EvalEnv *scope = this; scope; scope = scope->m_parent.get()) {
        const auto found = scope->m_vars.find(name);
        if (found != scope->m_vars.end()) {
            return found->second;
        }
    }
    return {};
}

bool EvalEnv::has(QStringView name) const
{
    for (const EvalEnv *scope = this; scope; scope = scope->m_parent.get()) {
        if (scope->m_vars.contains(name)) {
            return true;
        }
    }
    return false;
}

EvalEnv EvalEnv::fresh(EvalVars vars) const
{
    // The copy shares every pointer member; only the variables are replaced and the chain is cut.
    EvalEnv scope(*this);
    scope.m_vars = std::move(vars);
    scope.m_parent.reset();
    return scope;
}

EvalEnv EvalEnv::nested(std::shared_ptr<const EvalEnv> parent, EvalVars vars)
{
    // Without a parent the scope starts from all defaults; with one it inherits the parent's
    // theme, size, palette and colours before the parent is linked.
    EvalEnv scope = parent ? parent->fresh(std::move(vars)) : EvalEnv({.vars = std::move(vars)});
    scope.m_parent = std::move(parent);
    return scope;
}

} // namespace pavlune::core
