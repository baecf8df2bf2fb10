/*
 * Implements two editors that follow an outside value: a text field, single-line or multi-line
 * depending on its options, and a number field that parses what the user types. Both report only
 * the user's edits through callbacks, and both ignore outside values while focused, so typing is
 * never overwritten. Fonts are set through a property that the look's style sheet matches, and the
 * text field's error label is created lazily below the editor.
 */
#include "ui/widgets/fields.h"

#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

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

namespace {

QFont fieldFont(bool monospace)
{
    if (!monospace) {
        return uiFont(SyncedTextField::fontPixels);
    }
    // The one family, on purpose without the fallbacks of the monospace style.
    QFont font(QStringLiteral("Cascadia Mono"));
    font.setPointSizeF(pointsOfLogicalPixels(SyncedTextField::fontPixels));
    return font;
}

/// Gives a field's part one of the fonts the look's style sheet names by the "fieldFont"
/// property ("body", "mono", "note"): a page of many fields is then styled by the one sheet
/// instead of a sheet of each field's own.
void setFieldFont(QWidget *widget, const char *kind, const QFont &font)
{
    widget->setFont(font);
    widget->setProperty("fieldFont", QString::fromLatin1(kind));
}

} // namespace

void setWidgetFont(QWidget *widget, const QFont &font)
{
    widget->setFont(font);
    // Unlike setFieldFont, this gives the widget a style sheet of its own with the first family
    // (or family() when the list is empty) and the point size, which outranks sheets set on
    // ancestors.
    widget->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2pt;")
                              .arg(font.families().value(0, font.family()))
                              .arg(font.pointSizeF()));
}

SyncedTextField::SyncedTextField(const QString &value, Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QFont font = fieldFont(m_options.monospace);
    // A maxLines of 0 or less counts as 1, which selects the single-line editor.
    const int maxLines = std::max(1, m_options.maxLines);
    if (maxLines == 1) {
        m_line = new QLineEdit(value, this);
        setFieldFont(m_line, m_options.monospace ? "mono" : "body", font);
        m_line->setPlaceholderText(m_options.hint);
        // textEdited fires only for the user's typing and not for setText, so outside updates are
        // not echoed back to onChanged.
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_options.onChanged) {
                m_options.onChanged(text);
            }
        });
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_options.onSubmitted) {
                m_options.onSubmitted(m_line->text());
            }
        });
        layout->addWidget(m_line);
    } else {
        m_lines = new QPlainTextEdit(value, this);
        setFieldFont(m_lines, m_options.monospace ? "mono" : "body", font);
        m_lines->setPlaceholderText(m_options.hint);
        m_lines->setTabChangesFocus(true);
        // Room for one line at least and the maximum at most; the editor scrolls beyond.
        const QFontMetricsF metrics(font);
        const int frame = 2 * (m_lines->frameWidth() + int(m_lines->document()->documentMargin()));
        m_lines->setMinimumHeight(int(std::ceil(metrics.lineSpacing())) + frame);
        // For example, with a line spacing of 15.2 px and maxLines 3, the editor is at most
        // ceil(45.6) = 46 px plus the frame and at least 16 px plus the frame.
        m_lines->setMaximumHeight(int(std::ceil(metrics.lineSpacing() * maxLines)) + frame);
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] {
            // Only the user's edits are reported; setText blocks the editor's signals.
            if (m_options.onChanged) {
                m_options.onChanged(m_lines->toPlainText());
            }
        });
        layout->addWidget(m_lines);
    }
    if (!m_options.errorText.isEmpty()) {
        setErrorText(m_options.errorText);
    }
}

QLabel *SyncedTextField::errorLabel() const
{
    // Made the first time an error is shown or asked for: most fields never show one.
    if (m_error == nullptr) {
        m_error = new QLabel(const_cast<SyncedTextField *>(this));
        m_error->setWordWrap(true);
        setFieldFont(m_error, "note", uiFont(11));
        m_error->hide();
        layout()->addWidget(m_error);
    }
    return m_error;
}

void SyncedTextField::setValue(const QString &value)
{
    // A focused editor keeps what the user is typing, and an equal value is skipped so the cursor
    // and selection are not reset.
    if (editor()->hasFocus() || value == text()) {
        return;
    }
    setText(value);
}

void SyncedTextField::setErrorText(const QString &text)
{
    m_options.errorText = text;
    if (text.isEmpty() && m_error == nullptr) {
        return;
    }
    errorLabel()->setText(text);
    m_error->setVisible(!text.isEmpty());
}

QString SyncedTextField::text() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

QWidget *SyncedTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : m_lines;
}

void SyncedTextField::setText(const QString &text)
{
    if (m_line) {
        m_line->setText(text);
        return;
    }
    // Blocking signals keeps setPlainText's textChanged from reaching onChanged, matching the
    // single-line editor, where setText emits no textEdited.
    const QSignalBlocker blocker(m_lines);
    m_lines->setPlainText(text);
}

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
    if (m_edit->hasFocus()) {
        return;
    }
    const QString shown = displayText(value);
    // Text is compared rather than numbers, so a field left showing "2,5" is rewritten to "2.5" by
    // the next setValue once focus is gone.
    if (shown != m_edit->text()) {
        m_edit->setText(shown);
    }
}

QString NumberField::text() const
{
    return m_edit->text();
}

QString NumberField::displayText(Value value)
{
    // An absent value shows as an empty field, and parse maps empty text back to the same absent
    // value.
    if (!value) {
        return {};
    }
    const double number = *value;
    if (std::isinf(number)) {
        return QStringLiteral("∞");
    }
    // Whole numbers print without decimals, so 3.0 shows as 3. Other numbers use the shortest text
    // that reads back to the same double, so 0.1 shows as 0.1.
    if (number == std::round(number)) {
        return QString::number(number, 'f', 0);
    }
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

std::optional<NumberField::Value> NumberField::parse(const QString &text, bool integer)
{
    // Commas become dots, so "2,5" parses as 2.5; surrounding spaces are dropped.
    const QString cleaned = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (cleaned.isEmpty()) {
        // There are three outcomes: an empty Value clears the number, a filled Value sets it, and
        // nullopt means the text is not a number yet, so nothing is reported.
        return Value{};
    }
    if (cleaned == QStringLiteral("∞") ||
        cleaned.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0) {
        return Value{std::numeric_limits<double>::infinity()};
    }
    bool ok = false;
    if (integer) {
        // Integer fields reject "2.5" and "1e3" instead of rounding them, so the value changes
        // only on whole numbers.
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
    const std::optional<Value> parsed = parse(text, m_integer);
    // Unparsable text, such as "-" typed at the start of a negative number, stays in the field
    // without calling onChanged.
    if (parsed && m_onChanged) {
        m_onChanged(*parsed);
    }
}

} // namespace pavlune::ui
