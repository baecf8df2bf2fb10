#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pavlune::ui {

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

} // namespace pavlune::ui
