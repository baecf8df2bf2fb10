#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace pavlune::ui {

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
    /// The owner's value as written (an integer literal longer than a double holds exactly),
    /// under the same rule.
    void setValueText(const QString &text);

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
