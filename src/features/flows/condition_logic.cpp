/*
 * Holds the condition editor's state without widgets: an optional parsed model, a code-mode flag,
 * the code text and an optional error. load enters code mode when the stored text does not parse.
 * setCode checks typed text, toggleMode converts between the two modes, and commit turns the model
 * into Dart text, which it also keeps as the code text.
 */
#include "features/flows/condition_logic.h"

#include "core/model/expression_reader.h"

namespace pavlune::flows {

using namespace Qt::StringLiterals;

bool isOneExpression(const QString &text)
{
    return core::parseExpression(text) != nullptr;
}

void ConditionLogic::load(const QString &stored)
{
    m_model = core::parseCondition(stored);
    m_codeMode = !m_model.has_value();
    m_code = stored;
    m_error.reset();
}

std::optional<QString> ConditionLogic::setCode(const QString &text)
{
    m_code = text;
    // Blank text counts as valid and is reported as typed; generated then shows "true".
    const bool valid = text.trimmed().isEmpty() || isOneExpression(text);
    if (!valid) {
        m_error = u"Código Dart inválido"_s;
        return std::nullopt;
    }
    m_error.reset();
    return text;
}

void ConditionLogic::toggleMode(const QString &stored)
{
    if (m_codeMode) {
        std::optional<core::ConditionModel> parsed = core::parseCondition(m_code);
        if (!parsed) {
            m_error = u"Esta expressão não cabe no editor visual."_s;
            return;
        }
        m_model = std::move(parsed);
        m_codeMode = false;
        m_error.reset();
        return;
    }
    m_code = stored;
    m_codeMode = true;
}

std::optional<QString> ConditionLogic::commit()
{
    if (!m_model) {
        return std::nullopt;
    }
    m_code = m_model->toDart();
    return m_code;
}

QString ConditionLogic::generated(const QString &stored) const
{
    QString code;
    if (m_codeMode) {
        code = m_code;
    } else if (m_model) {
        code = m_model->toDart();
    } else {
        code = stored;
    }
    // Example: when the chosen text is "  ", this returns "true"; otherwise the text is returned
    // without trimming.
    return code.trimmed().isEmpty() ? u"true"_s : code;
}

} // namespace pavlune::flows
