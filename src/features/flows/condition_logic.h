#pragma once

// The condition editor's state apart from its widgets: the visual model or the code text, the
// switch between them, and what each edit reports to the owner.

#include "core/actions/condition.h"

#include <QString>

#include <optional>

namespace pavlune::flows {

class ConditionLogic
{
public:
    /// The model of `stored`, or the code mode when it has none (mixed "&&" and "||", text that
    /// does not parse). The code text becomes `stored`; no error.
    void load(const QString &stored);

    bool codeMode() const { return m_codeMode; }
    /// The visual model; none in code mode when the text did not fit.
    std::optional<core::ConditionModel> &model() { return m_model; }
    const std::optional<core::ConditionModel> &model() const { return m_model; }
    const QString &codeText() const { return m_code; }
    const std::optional<QString> &error() const { return m_error; }

    /// A typed code text: valid when blank or one Dart expression; then it is returned to be
    /// reported as typed, else "Código Dart inválido" becomes the error and nothing is reported.
    std::optional<QString> setCode(const QString &text);
    /// Switches mode. From code: the code text must fit the visual editor, else the code mode
    /// stays with "Esta expressão não cabe no editor visual.". From visual: the code text
    /// becomes `stored`.
    void toggleMode(const QString &stored);
    /// The model's text after a visual edit, to be reported (the code text takes it too); none
    /// without a model.
    std::optional<QString> commit();
    /// The text under "Código gerado": the code text, the model's text, or `stored`; "true" when
    /// that is blank.
    QString generated(const QString &stored) const;

private:
    std::optional<core::ConditionModel> m_model;
    bool m_codeMode = false;
    QString m_code;
    std::optional<QString> m_error;
};

/// True when `text` is exactly one Dart expression.
bool isOneExpression(const QString &text);

} // namespace pavlune::flows
