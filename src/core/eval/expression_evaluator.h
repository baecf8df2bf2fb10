#pragma once

#include "core/eval/eval_env.h"
#include "core/eval/eval_value.h"
#include "core/model/tesk_expr.h"
#include "toolkit/color.h"

#include <QString>
#include <QStringView>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace pavlune::core {

/// The value of `expression` in `env`. `type` is the expected type name of the value
/// ("EdgeInsets", "Alignment"), used only to resolve dot shorthands (`.all(8)`, `.center`); an
/// empty view means none. A missing expression, anything outside the understood vocabulary and
/// any failure inside the evaluation give the unknown value; nothing is thrown and the scope is
/// not changed.
EvalValue evalExpr(const ExprPtr &expression, const EvalEnv &env, QStringView type = {});

/// `evalExpr` without an expected type, as a `T`: the result when it is a `T`; an integer as a
/// real number when `T` is `double`; a finite real number truncated towards zero when `T` is
/// `qint64`; a swatch of that kind when `T` is `MaterialColor` or `MaterialAccentColor`; none
/// otherwise (the unknown value included). With `T` = `EvalValue` the result itself.
template <class T> std::optional<T> evalAs(const ExprPtr &expression, const EvalEnv &env)
{
    EvalValue value = evalExpr(expression, env);
    if constexpr (std::is_same_v<T, EvalValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, toolkit::MaterialColor> ||
                         std::is_same_v<T, toolkit::MaterialAccentColor>) {
        const toolkit::Color *color = value.template as<toolkit::Color>();
        return color ? T::from(*color) : std::nullopt;
    } else {
        if (const T *held = value.template as<T>()) {
            return *held;
        }
        if constexpr (std::is_same_v<T, double>) {
            if (const qint64 *integer = value.template as<qint64>()) {
                return static_cast<double>(*integer);
            }
        }
        if constexpr (std::is_same_v<T, qint64>) {
            const double *real = value.template as<double>();
            if (real && std::isfinite(*real)) {
                const double whole = std::trunc(*real);
                if (whole >= 9223372036854775807.0) {
                    return std::numeric_limits<qint64>::max();
                }
                if (whole <= -9223372036854775808.0) {
                    return std::numeric_limits<qint64>::min();
                }
                return static_cast<qint64>(whole);
            }
        }
        return std::nullopt;
    }
}

/// The expected type of the named argument `argument` of a call whose type name is `owner`
/// ("EdgeInsets.only" counts as "EdgeInsets"): "StackFit", "FlexFit" or "BoxFit" for `fit`,
/// "TextDecoration", "InputDecoration" or "BoxDecoration" for `decoration`, "WrapAlignment" or
/// "Alignment" for `alignment`, else the argument's type in a fixed table of 33 names; none
/// for any other argument.
std::optional<QString> expectedTypeFor(QStringView owner, QStringView argument);

} // namespace pavlune::core
