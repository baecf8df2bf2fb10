#pragma once

// The inspector's sections that list the flows of the selected widget's events, of the page
// load and of the page's keyboard shortcuts, and open the flow editor on them. Every opening
// reads the callbacks afresh from the source; a refresh reads them too and makes the tiles
// anew only when what they show changed.

#include "core/actions/action_trigger.h"
#include "core/actions/page_load.h"
#include "core/actions/shortcuts.h"
#include "features/flows/flow_editor.h"

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace pavlune::core {
class EditorController;
}

namespace pavlune::flows {

class KeyRecorder;

/// "Ações": the flows of the node's events.
class ActionsPanel : public QWidget
{
    Q_OBJECT

public:
    ActionsPanel(core::EditorController &editor, QString nodeId, QWidget *parent = nullptr);

    /// Shows the node's flows as the source holds them now.
    void refresh();

    /// Opens the flow editor on the present triggers, selecting `index`, or adding `adding`.
    void open(int index, std::optional<core::ActionTrigger> adding = std::nullopt);
    /// The triggers the "Adicionar ação" menu offers.
    std::vector<core::ActionTrigger> missingTriggers() const;
    /// The entries the flow editor gets: one per present trigger, read afresh, and a new one
    /// for `adding`.
    std::vector<FlowEntryPtr>
    entries(std::optional<core::ActionTrigger> adding = std::nullopt) const;

private:
    FlowEntryPtr entry(core::ActionTrigger trigger, core::ActionFlow flow, bool isNew) const;
    QString target() const;

    core::EditorController &m_editor;
    QString m_nodeId;
    /// The tiles, or the note that there are none.
    QVBoxLayout *m_tiles = nullptr;
    /// What the tiles show: the look, then one entry a tile.
    QStringList m_shown;
};

/// "Ao carregar a página" / "Ao carregar o componente".
class PageLoadPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PageLoadPanel(core::EditorController &editor, QWidget *parent = nullptr);
    void open(bool isNew);
    /// The page-load entry, read afresh.
    FlowEntryPtr entry(bool isNew) const;
    /// Shows the page load as the source holds it now.
    void refresh();

private:
    core::EditorController &m_editor;
    QVBoxLayout *m_column;
    QString m_shown;
};

/// "Atalhos de teclado da página".
class ShortcutsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutsPanel(core::EditorController &editor, QWidget *parent = nullptr);
    void open(int index, std::optional<core::KeyCombo> adding = std::nullopt);
    /// The entries of the listed bindings, read afresh, and a new one for `adding`.
    std::vector<FlowEntryPtr> entries(std::optional<core::KeyCombo> adding = std::nullopt) const;
    /// A combination recorded by the key recorder.
    void recorded(const core::KeyCombo &combo);
    /// Shows the page's bindings as the source holds them now.
    void refresh();
    KeyRecorder *recorder() const { return m_recorder; }

private:
    core::EditorController &m_editor;
    QVBoxLayout *m_column;
    KeyRecorder *m_recorder = nullptr;
    QStringList m_shown;
};

} // namespace pavlune::flows
