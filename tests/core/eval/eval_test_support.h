#pragma once

#include "core/eval/eval_value.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pavlune::core {

inline void PrintTo(const EvalValue &value, std::ostream *out)
{
    *out << value.toString().toStdString();
}

namespace evaltest {

/// The value of `text`, read as one free-standing expression, in `env`.
inline EvalValue evalText(const QString &text, const EvalEnv &env = EvalEnv::defaults(),
                          QStringView type = {})
{
    const ExprPtr expression = parseExpression(text);
    EXPECT_TRUE(expression) << "does not read as an expression: " << text.toStdString();
    return evalExpr(expression, env, type);
}

} // namespace evaltest

} // namespace pavlune::core
