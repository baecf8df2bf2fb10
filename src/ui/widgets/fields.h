#pragma once

// The inspector's input fields. Both take a value from outside (setValue, called whenever the
// owner has a new one) but never under the user's hands: while the field has the focus the
// text the user is typing stays, and the outside value shows only once the focus has left and
// the owner sets a value again.

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pavlune::ui {

/// Gives the widget that font (family and size) over the application's style sheet, which
/// otherwise sets the body font on every widget and wins over QWidget::setFont.
void setWidgetFont(QWidget *widget, const QFont &font);

/// A text field, one line or several. Edits and submissions are passed on unchanged.
class SyncedTextField : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString hint;
        bool monospace = false;
        /// The field shows at least one line and at most this many; 1 gives a one-line field
        /// where Enter submits, more a multi-line field where Enter starts a new line.
        int maxLines = 1;
        QString errorText;
        std::function<void(const QString &)> onChanged;
        std::function<void(const QString &)> onSubmitted;
    };

    static constexpr double fontPixels = 12;

    SyncedTextField(const QString &value, Options options, QWidget *parent = nullptr);

    /// The owner's new value: shown unless the field has the focus or already shows it.
    void setValue(const QString &value);
    void setErrorText(const QString &text);

    QString text() const;
    /// The editor that takes the keys: a QLineEdit for one line, else a QPlainTextEdit.
    QWidget *editor() const;
    /// The line under the field that shows the error text.
    QLabel *errorLabel() const;

private:
    void setText(const QString &text);

    Options m_options;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    mutable QLabel *m_error = nullptr;
};

/// A number field. The owner's value is a number or nothing; the user's text is reported as a
/// number, as nothing when cleared, and not at all while it does not parse.
class NumberField : public QWidget
{
    Q_OBJECT

public:
    using Value = std::optional<double>;

    static constexpr double fontPixels = 12;

    NumberField(Value value, std::function<void(Value)> onChanged, QString hint = {},
                bool integer = false, QWidget *parent = nullptr);

    /// The owner's new value: shown unless the field has the focus or already shows it.
    void setValue(Value value);

    QString text() const;
    QLineEdit *editor() const { return m_edit; }

    /// How a value is shown: nothing empty, either infinity "∞", a whole number without a
    /// decimal part, any other number in its shortest exact decimal form.
    static QString displayText(Value value);

    /// What a typed text means: an empty text (after trimming) nothing, "∞" or "inf" in any case
    /// positive infinity, else a whole number (integer fields) or a decimal number, with ","
    /// taken as the decimal point. The outer empty optional is a text that does not parse.
    static std::optional<Value> parse(const QString &text, bool integer);

private:
    void edited(const QString &text);

    std::function<void(Value)> m_onChanged;
    bool m_integer;
    QLineEdit *m_edit;
};

} // namespace pavlune::ui
