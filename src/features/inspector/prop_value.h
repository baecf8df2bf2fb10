#pragma once

// How the inspector reads one property of a node: the argument's expression and, when it can be
// shown by a typed editor, its value.

#include "core/eval/eval_env.h"
#include "core/eval/eval_value.h"
#include "core/model/tesk_expr.h"
#include "core/schema/widget_spec.h"
#include "toolkit/theme_data.h"

#include <QString>
#include <QStringView>

namespace pavlune::core {
class TeskNode;
}

namespace pavlune::inspector {

/// The current value of a property: the argument's expression (null when the call does not pass
/// it) and its value (none when the argument is absent, cannot be evaluated, or is left to the
/// expression field: a string with interpolation or a dynamic source).
struct PropValue
{
    core::ExprPtr expr;
    core::EvalValue value;

    bool isAbsent() const { return expr == nullptr; }
    bool hasValue() const { return !value.isNone(); }
};

/// The scope in which the inspector evaluates arguments: the project's theme, a screen of
/// 390 × 844, no palette, no app colours, no variables.
core::EvalEnv inspectorEnv(const toolkit::ThemeData &projectTheme);

/// The expression of `prop` on `node`: a Container's decoration property inside its
/// `BoxDecoration` call (a Container without such a call answers "color" with its own colour
/// argument), a dotted name inside the call passed to its first part, else the argument under
/// the property's key.
core::ExprPtr propExpression(const core::TeskNode &node, const core::PropSpec &prop);

/// Reads `prop` of `node`, evaluating in `env`, the expected type being the property's enum
/// type or the argument's type for the node's type.
PropValue readProp(const core::TeskNode &node, const core::PropSpec &prop,
                   const core::EvalEnv &env);

/// The source of `expr` as an expression field shows it: the lines after the first without the
/// indentation of the line the expression starts on, so that code cut from an indented file
/// lines up in the field. Empty for no expression.
QString fieldSource(const core::ExprPtr &expr);

/// True when `source` stays an expression for a property of `type`: it reads `Theme.of`,
/// `MediaQuery` or `widget.`, except a colour that is exactly a role of the theme's colour
/// scheme (`Theme.of(context).colorScheme.primary`).
bool isDynamicSource(QStringView source, core::PropType type);

} // namespace pavlune::inspector
