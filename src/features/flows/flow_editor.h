#pragma once

// The modal flow editor: the triggers (one entry per flow) at the left, the diagram of the
// selected entry's flow in the middle and the selected block's form at the right. Edits change
// the entry's flow in place; only "Salvar" hands it to the project, through the entry's own
// save operation. It is an in-window modal layer that neither Escape nor a click outside
// closes.

#include "core/actions/flow_model.h"
#include "features/flows/flow_canvas.h"
#include "features/flows/new_steps.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace pavlune::core {
class EditorController;
}

namespace pavlune::flows {

/// One flow offered to the flow editor.
struct FlowEntry
{
    QString title;
    /// Edited in place by the editor.
    std::shared_ptr<core::ActionFlow> flow = std::make_shared<core::ActionFlow>();
    /// Writes the flow into the project: returns when the edit was committed, throws a
    /// `Refusal` with the user's message when it was refused.
    std::function<void(const core::ActionFlow &)> onSave;
    /// Removes the flow from the project, with the same contract.
    std::function<void()> onDelete;
    /// The flow is not in the source yet.
    bool isNew = false;
    /// The entry has changes that are not saved.
    bool dirty = false;
};
using FlowEntryPtr = std::shared_ptr<FlowEntry>;
/// Titles offered by "Adicionar gatilho", in menu order, with the factory of each new entry.
using AddableEntries = std::vector<std::pair<QString, std::function<FlowEntryPtr()>>>;

class FlowEditor : public QWidget
{
    Q_OBJECT

public:
    FlowEditor(core::EditorController &editor, QString subtitle, std::vector<FlowEntryPtr> entries,
               int initial, AddableEntries addable, QWidget *parent = nullptr);

    const std::vector<FlowEntryPtr> &entries() const { return m_entries; }
    int index() const { return m_index; }
    FlowEntry *entry() const;
    core::FlowNode *selectedBlock() const { return m_selected; }
    const QString &error() const { return m_error; }

    void selectEntry(int index);
    void selectBlock(core::FlowNode *node);
    /// Adds the entry of an `addable` title and selects it.
    void addEntry(const QString &title);
    /// The titles "Adicionar gatilho" offers now.
    QStringList addableTitles() const;
    /// Deletes the entry's flow from the project; the entry leaves the list when it was done.
    void deleteEntry(int index);
    /// "Salvar".
    void save();
    /// "Fechar": asks once when some entry is dirty; true when the editor may close.
    QCoro::Task<bool> confirmClose();
    /// Marks the selected entry changed, clears the error and redraws.
    void changed();

    core::ActionStep newStep(core::StepKind kind) const;
    core::FlowNodePtr newPeriodic() const;

    /// Called when the editor asks to close (after "Fechar" was confirmed).
    std::function<void()> onClose;

    FlowCanvas *canvas() const { return m_canvas; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QWidget *properties() const { return m_propertiesBody; }
    QWidget *triggers() const { return m_triggers; }

protected:
    void changeEvent(QEvent *event) override;

private:
    /// Shows what the running save or delete threw (call it inside a catch block): a refusal's
    /// message, or for a fault the unexpected-error text, also on the console.
    void showCaught(const char *what);
    void refreshHeader();
    void rebuildTriggers();
    void rebuildCanvas();
    void rebuildProperties();
    QCoro::Task<void> closeRequested();

    core::EditorController &m_editor;
    QString m_subtitle;
    std::vector<FlowEntryPtr> m_entries;
    int m_index = 0;
    AddableEntries m_addable;
    core::FlowNode *m_selected = nullptr;
    QString m_error;
    ProjectFacts m_facts;
    bool m_relooking = false;

    QLabel *m_errorLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QWidget *m_triggers = nullptr;
    QVBoxLayout *m_triggerRows = nullptr;
    QWidget *m_canvasArea = nullptr;
    QPointer<FlowCanvas> m_canvas;
    QScrollArea *m_propertiesScroll = nullptr;
    QPointer<QWidget> m_propertiesBody;
};

/// Opens the flow editor over `opener`'s window; the task ends when the editor closes.
QCoro::Task<void> showFlowEditor(QWidget *opener, core::EditorController &editor,
                                 std::vector<FlowEntryPtr> entries, QString subtitle,
                                 int initial = 0, AddableEntries addable = {});

/// The open flow editor of `window`, if any (for tests and for the editor page).
FlowEditor *openFlowEditor(QWidget *window);

} // namespace pavlune::flows
