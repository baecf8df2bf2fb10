/*
 * Wraps one line edit that shows an optional number and reports the user's edits through a
 * callback. Values go out through displayText and typed text comes back through parse in edited,
 * which calls the owner only when the text parses. While the user has the focus, updates from the
 * owner leave the text alone.
 */
#include "ui/widgets/number_field.h"

#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/widget_parts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pavlune::ui {

NumberField::NumberField(Value value, std::function<void(Value)> onChanged, QString hint,
                         bool integer, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_integer(integer),
      m_edit(new QLineEdit(displayText(value), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFieldFont(m_edit, "body", uiFont(fontPixels));
    m_edit->setPlaceholderText(hint);
    connect(m_edit, &QLineEdit::textEdited, this, &NumberField::edited);
}

void NumberField::setValue(Value value)
{
    // An update from the owner would replace half-typed text and move the cursor, so it is dropped
    // while the user types.
    if (m_edit->hasFocus()) {
        return;
    }
    const QString shown = displayText(value);
    if (shown != m_edit->text()) {
        m_edit->setText(shown);
    }
}

void NumberField::setValueText(const QString &text)
{
    if (!m_edit->hasFocus() && text != m_edit->text()) {
        m_edit->setText(text);
    }
}

QString NumberField::text() const
{
    return m_edit->text();
}

QString NumberField::displayText(Value value)
{
    if (!value) {
        return {};
    }
    const double number = *value;
    if (std::isinf(number)) {
        return QStringLiteral("∞");
    }
    // A whole value such as 3.0 shows as "3", and 1e20 as all 21 digits; 2.5 takes the shortest
    // form "2.5".
    if (number == std::round(number)) {
        return QString::number(number, 'f', 0);
    }
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

std::optional<NumberField::Value> NumberField::parse(const QString &text, bool integer)
{
    // " 2,5 " reads as 2.5 in a decimal field; in an integer field the comma becomes "." and the
    // text fails.
    const QString cleaned = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (cleaned.isEmpty()) {
        return Value{};
    }
    if (cleaned == QStringLiteral("∞") ||
        cleaned.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0) {
        return Value{std::numeric_limits<double>::infinity()};
    }
    bool ok = false;
    if (integer) {
        // Base 10 only, so "1.0" fails here; the result is widened to double, which is exact only
        // up to 2^53.
        const qlonglong whole = cleaned.toLongLong(&ok, 10);
        if (ok) {
            return Value{double(whole)};
        }
        return std::nullopt;
    }
    const double number = cleaned.toDouble(&ok);
    // Qt reads "nan" as a number; no field holds one.
    if (ok && !std::isnan(number)) {
        return Value{number};
    }
    return std::nullopt;
}

void NumberField::edited(const QString &text)
{
    // Text such as "-" or "1e" does not parse, so the owner keeps its last value until the text is
    // a number again.
    const std::optional<Value> parsed = parse(text, m_integer);
    if (parsed && m_onChanged) {
        m_onChanged(*parsed);
    }
}

} // namespace pavlune::ui
