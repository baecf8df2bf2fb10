#pragma once

#include "core/codec/flutter_flow_palette.h"
#include "core/eval/eval_value.h"
#include "toolkit/color.h"
#include "toolkit/size.h"
#include "toolkit/theme_data.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace pavlune::core {

class EvalEnv;

/// Hashes names for maps that are searched with a `QStringView`.
struct EvalNameHash
{
    using is_transparent = void;
    size_t operator()(QStringView name) const noexcept { return qHash(name); }
};

/// Variables by name; a variable may hold none.
using EvalVars = std::unordered_map<QString, EvalValue, EvalNameHash, std::equal_to<>>;
/// Colours reached as `AppColors.<name>`.
using AppColorMap = std::unordered_map<QString, toolkit::Color, EvalNameHash, std::equal_to<>>;

/// The fields of a scope, to build one by name: `EvalEnv({.screenSize = {360, 640}})`.
struct EvalEnvFields
{
    /// The project's theme; none stands for the toolkit's default theme.
    std::optional<toolkit::ThemeData> theme;
    /// The size that `MediaQuery` reports.
    toolkit::Size screenSize{390, 844};
    /// The colours behind `FlutterFlowTheme.of(context)`.
    std::optional<FlutterFlowPalette> palette;
    AppColorMap appColors;
    EvalVars vars;
    /// The enclosing scope, consulted for names that `vars` lacks.
    std::shared_ptr<const EvalEnv> parent;
};

/// The scope in which argument expressions are evaluated: theme, screen size, FlutterFlow
/// palette, app colours and variables, with an optional enclosing scope. Immutable once built;
/// copies share their maps and themes.
class EvalEnv
{
public:
    explicit EvalEnv(EvalEnvFields fields = {});

    /// The scope with every field at its default, built once and shared.
    static const EvalEnv &defaults();

    /// The theme given to the scope, if any.
    const std::optional<toolkit::ThemeData> &theme() const;
    toolkit::Size screenSize() const { return m_screenSize; }
    /// The palette, if any.
    const std::shared_ptr<const FlutterFlowPalette> &palette() const { return m_palette; }
    const AppColorMap &appColors() const { return *m_appColors; }
    const EvalVars &vars() const { return m_vars; }
    const std::shared_ptr<const EvalEnv> &parent() const { return m_parent; }

    /// The theme as `Theme.of(context)` gives it: the scope's theme, or the default theme,
    /// localised for an English-like locale. Computed once per theme and shared.
    const std::shared_ptr<const toolkit::ThemeData> &localizedTheme() const
    {
        return m_localizedTheme;
    }

    /// The value of `name` in `vars` when `vars` holds it (even when it is none), else the
    /// parent's; none at the end of the chain.
    EvalValue lookup(QStringView name) const;
    /// True when `vars` or a scope up the chain holds `name`.
    bool has(QStringView name) const;

    /// A scope with this one's theme, screen size, palette and app colours, the given
    /// variables and no parent.
    EvalEnv fresh(EvalVars vars) const;
    /// A nested scope (a loop body, a list item, a builder): this one's theme, screen size,
    /// palette and app colours, the given variables, and `parent` as its enclosing scope.
    static EvalEnv nested(std::shared_ptr<const EvalEnv> parent, EvalVars vars);

private:
    struct Shared;

    std::shared_ptr<const Shared> m_shared; // the given theme, if any
    toolkit::Size m_screenSize;
    std::shared_ptr<const FlutterFlowPalette> m_palette;
    std::shared_ptr<const AppColorMap> m_appColors;
    EvalVars m_vars;
    std::shared_ptr<const EvalEnv> m_parent;
    std::shared_ptr<const toolkit::ThemeData> m_localizedTheme;
};

} // namespace pavlune::core
