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
        /// A field of several lines is as tall as its text, one line up to `maxLines`, one
        /// line as tall as a one-line field; the editor scrolls beyond.
        bool fitsLines = false;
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

    /// The height of a one-line field in the look, whatever its font: the body font's line
    /// inside the padding and border that the look gives `field`.
    static int oneLineHeight(const QWidget *field);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setText(const QString &text);
    void fitHeight();

    Options m_options;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    mutable QLabel *m_error = nullptr;
};

} // namespace pavlune::ui
