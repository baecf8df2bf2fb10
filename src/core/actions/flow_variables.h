#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace pavlune::core {

/// The groups of the flow editor's variable picker, in the order they are shown.
enum class VarGroup : std::uint8_t {
    appState, ///< fields of the app-state class
    page,     ///< fields of the page's model
    param,    ///< constructor parameters of the page widget
    function, ///< the project's custom functions
};

inline constexpr int kVarGroupCount = 4;

/// The group's heading in the picker ("Estado da página").
QString label(VarGroup group);

/// One entry of the variable picker.
struct FlowVar
{
    VarGroup group = VarGroup::appState;
    /// The name shown.
    QString name;
    /// The declared type as written; "var" or "dynamic" when the declaration names none.
    QString type;
    /// The Dart expression inserted when the entry is picked ("_model.name").
    QString code;

    bool operator==(const FlowVar &) const = default;
};

/// The page-state variables of a page's model file: the fields of every top-level class whose
/// name ends with "Model", in file order, except static fields, names beginning with "_", and
/// fields that hold widget state (controllers, focus nodes, models, masks, timers, validators,
/// streams). Each is picked as "_model." and its name. A file with syntax errors still gives
/// what could be read.
std::vector<FlowVar> pageStateVars(const QString &text);

/// The project's custom functions: every top-level function whose name does not begin with
/// "_", in file order, picked as a call with its own parameter names as placeholders
/// ("functions.total(items, tax)").
std::vector<FlowVar> customFunctionVars(const QString &text);

} // namespace pavlune::core
