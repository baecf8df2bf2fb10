#pragma once

// The editor of a boolean condition: visual clauses (first value, comparison, second value,
// negation) that all or any must hold, or the condition as code; each new text is reported.

#include "core/actions/flow_variables.h"
#include "features/flows/condition_logic.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pavlune::ui {
class SyncedTextField;
}

namespace pavlune::flows {

class ConditionEditor : public QWidget
{
    Q_OBJECT

public:
    struct Binding
    {
        /// The condition text now stored.
        std::function<QString()> read;
        std::function<void(const QString &)> onChanged;
        /// Called after every change, reported or not.
        std::function<void()> onAfter;
        /// Called with a typed text that is not one Dart expression, which `onChanged` does
        /// not get; an owner that must not keep the last valid text in its place stores it.
        std::function<void(const QString &)> onInvalid;
    };

    ConditionEditor(Binding binding, QString identity, std::vector<core::FlowVar> variables,
                    QWidget *parent = nullptr);

    /// A new owner: loads afresh only when `identity` (the block, the node id) differs from the
    /// one shown.
    void rebind(Binding binding, const QString &identity);

    const ConditionLogic &logic() const { return m_logic; }
    /// The code field (code mode only).
    ui::SyncedTextField *codeField() const { return m_codeField; }
    QLabel *generatedLabel() const { return m_generated; }
    /// The mode switch's button.
    QPushButton *modeButton() const { return m_modeButton; }

private:
    void rebuild();
    void commit();
    void codeEdited(const QString &text);
    void refreshGenerated();

    Binding m_binding;
    QString m_identity;
    std::vector<core::FlowVar> m_variables;
    ConditionLogic m_logic;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    ui::SyncedTextField *m_codeField = nullptr;
    QLabel *m_generated = nullptr;
    QPushButton *m_modeButton = nullptr;
};

/// The inspector's condition of a conditional node: reloads only when another node is shown.
class ConditionBuilder : public ConditionEditor
{
    Q_OBJECT

public:
    ConditionBuilder(QString source, std::function<void(const QString &)> onChanged, QString nodeId,
                     std::vector<core::FlowVar> variables, QWidget *parent = nullptr);
    /// The node's stored condition now; a new node id loads it afresh.
    void setSource(QString source, QString nodeId);
    /// Where each new condition text goes.
    void setOnChanged(std::function<void(const QString &)> onChanged);

private:
    Binding binding();

    QString m_source;
    std::function<void(const QString &)> m_onChanged;
    QString m_nodeId;
};

} // namespace pavlune::flows
