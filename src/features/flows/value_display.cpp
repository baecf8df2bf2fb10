/*
 * Works out what the value picker shows for a stored value and what the value dialog gives back
 * for a typed entry. `valueFace` checks the trimmed value against the offered variables first,
 * then against a literal pattern, and falls back to the expression's display form or the
 * placeholder. `valueEntry` turns the field text into the stored value and refuses anything that
 * is not one expression.
 */
#include "features/flows/value_display.h"

#include "core/actions/condition.h"
#include "core/codec/dart_writer.h"
#include "features/flows/condition_logic.h"

#include <QRegularExpression>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

QString groupIconName(core::VarGroup group)
{
    switch (group) {
    case core::VarGroup::appState:
        return u"data_object"_s;
    case core::VarGroup::page:
        return u"web_asset"_s;
    case core::VarGroup::param:
        return u"input"_s;
    case core::VarGroup::function:
        return u"functions"_s;
    }
    return {};
}

ValueFace valueFace(const QString &value, const std::vector<core::FlowVar> &variables,
                    const QString &placeholder)
{
    // Matches integers and decimals with an optional minus, single- or double-quoted text, true,
    // false and null. "-3.5" and "'ok'" match; "3." does not, because a dot needs digits after it.
    static const QRegularExpression literal(uR"(^(-?\d+(\.\d+)?|'.*'|".*"|true|false|null)$)"_s);
    const QString t = value.trimmed();
    // Variables are tried before the literal pattern, and the match is on the exact trimmed code.
    // A variable whose code also looks like a literal therefore shows by group and name.
    for (const core::FlowVar &variable : variables) {
        if (variable.code == t) {
            return {groupIconName(variable.group),
                    core::label(variable.group) + u" › "_s + variable.name, t, false};
        }
    }
    if (!t.isEmpty()) {
        if (literal.match(t).hasMatch()) {
            return {u"edit_outlined"_s, t, t, false};
        }
        return {u"code"_s, core::prettyExpr(t), t, false};
    }
    // Only a value that is blank after trimming gets the placeholder and the muted flag.
    return {u"add"_s, placeholder, placeholder, true};
}

std::optional<QString> valueEntry(const QString &text, bool textMode)
{
    const QString entry = textMode ? core::DartWriter::string(text) : text.trimmed();
    // An empty entry is returned as a value, not as none, so the caller clears the stored value
    // instead of treating it as refused.
    if (entry.isEmpty()) {
        return entry;
    }
    if (!isOneExpression(entry)) {
        return std::nullopt;
    }
    return entry;
}

} // namespace pavlune::flows
