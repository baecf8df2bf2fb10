#pragma once

// The small pieces every flow-editor form is made of: captions, switches, text fields,
// drop-downs and the value picker with its value dialog.

#include "core/actions/flow_variables.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace pavlune::ui {
class SyncedTextField;
}

namespace pavlune::flows {

/// A caption line: 11.5, muted, 12 above and 6 below.
QWidget *formLabel(const QString &text);
/// A note in the muted colour (size 12 unless given).
QLabel *formNote(const QString &text, double size = 12, bool hint = false);
/// A dense switch row: the label at 12.5 and, with `help`, a second line at 11.
QWidget *formSwitch(const QString &label, bool value, std::function<void(bool)> onToggle,
                    const QString &help = {});
/// A text field: `lines` 1 for one line; monospace for code.
ui::SyncedTextField *formField(const QString &value, const QString &hint, int lines, bool monospace,
                               std::function<void(const QString &)> onChanged);

/// A drop-down of (label, value) items showing `current` (none: no item, with `hint`); a
/// choice of the user is reported. It is as narrow as its column: a long label is cut with an
/// ellipsis.
QComboBox *formCombo(const std::vector<std::pair<QString, QVariant>> &items,
                     const std::optional<QVariant> &current, const QString &hint,
                     std::function<void(const QVariant &)> onChosen);

/// The control for a value of a flow block: shows the current Dart source readably and offers
/// the project's variables of `groups`, true and false, and a dialog for any value.
class ValuePicker : public QPushButton
{
    Q_OBJECT

public:
    ValuePicker(QString value, std::vector<core::FlowVar> variables, QString placeholder,
                std::vector<core::VarGroup> groups, std::function<void(const QString &)> onChanged,
                QWidget *parent = nullptr);

    /// Opens the menu under the control (as a click does); the menu while open.
    QMenu *openMenu();
    /// The "Valor fixo / código…" choice: the dialog, then the report.
    QCoro::Task<void> askAndReport();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_value;
    /// The face's whole text, cut with an ellipsis to the width there is.
    QString m_face;
    std::vector<core::FlowVar> m_variables;
    QString m_placeholder;
    std::vector<core::VarGroup> m_groups;
    std::function<void(const QString &)> m_onChanged;
};

/// The value dialog: a field with the current text, the text mode check box, "Cancelar" and
/// "OK". OK gives the entry when it is empty or one Dart expression; otherwise the dialog stays
/// open with "Código Dart inválido" under the field. None when cancelled.
QCoro::Task<std::optional<QString>> askValue(QWidget *opener, QString current);

} // namespace pavlune::flows
