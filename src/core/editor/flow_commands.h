#pragma once

#include "core/actions/action_trigger.h"
#include "core/actions/custom_actions.h"
#include "core/actions/flow_model.h"
#include "core/actions/flow_variables.h"
#include "core/actions/page_load.h"
#include "core/actions/shortcuts.h"
#include "core/editor/editor_area.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

/// Flows on widget events, keyboard shortcuts and page loads. A flow command that returns has
/// committed its edit; a refused one throws and changes nothing.
class FlowCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// Hangs `flow` on the event `trigger` of node `nodeId` of the current class (edit
    /// "Fluxo " and the trigger's label), then adds what the flow's code needs (`afterFlow`).
    /// Returns once committed; throws a `Refusal` without a current page, or with the edit's
    /// own refusal.
    void setActionFlow(const QString &nodeId, ActionTrigger trigger, const ActionFlow &flow);
    /// Takes the flow of `trigger` off node `nodeId` (edit "Remover ação"); refused as
    /// `setActionFlow`.
    void removeAction(const QString &nodeId, ActionTrigger trigger);
    /// Binds `combo` to `flow` on the current page (edit "Atalho " and the combination's
    /// label), the flow written with all its fields, then `afterFlow`. Refused as
    /// `setActionFlow`.
    void setShortcutFlow(const KeyCombo &combo, const ActionFlow &flow);
    /// Removes the binding of `combo` from the current page (edit "Remover atalho"); refused as
    /// `setActionFlow`.
    void removeShortcut(const KeyCombo &combo);
    /// The page-load state of the current class's file; none without a current class or a
    /// text of its file. A page-load flow is offered only when it has a State class.
    std::optional<PageLoad> pageLoad() const;
    /// Writes `flow` as the page-load callback of the current page (async, one unnamed
    /// parameter, the redraw protocol only where a step stores into the page model), formats
    /// the file (unformatted when that fails) and records it as a change that keeps the
    /// selection; then `afterFlow`. Refused without a current page or without its State class.
    void setPageLoadFlow(const ActionFlow &flow);
    /// Takes the page-load callback out of the current page and formats the file, recorded as
    /// one change that keeps the selection; a file that stays the same records nothing. Refused
    /// without a current page.
    void removePageLoad();
    /// The values offered by the flow editor's pickers: app state, page state (from the page
    /// model file beside the class's file), the class's parameters, custom functions.
    std::vector<FlowVar> flowVariables() const;
    /// The custom actions of every file of the "Custom actions" code group, in group order.
    std::vector<CustomActionInfo> customActions() const;
    /// A run of `addUrlLauncher` has not ended yet.
    bool addingPackage() const { return m_addingPackage; }
    /// The page-model file of the class file `classFile`: the same folder, the name without a
    /// trailing "_widget.dart" (else ".dart") followed by "_model.dart".
    static QString pageModelPath(const QString &classFile);

private:
    /// Adds what the code of `flow` needs beside the edit: the imports of its steps
    /// (`afterSteps`), the timer imports of its periodic blocks and the `InstantTimer` fields
    /// of the page model; recorded as "import" changes that keep the selection.
    void afterFlow(const ActionFlow &flow);
    /// Adds to the current class's file the imports of navigated pages and of Supabase that
    /// `steps` need (one "import" change when the text changed), and starts `addUrlLauncher`
    /// when a step opens a URL and the pubspec does not list url_launcher.
    void afterSteps(const std::vector<ActionStep> &steps);
    /// Runs "flutter pub add url_launcher" in the project folder, its output in the console; on
    /// success reads the pubspec summary afresh. One run at a time: a call while one runs
    /// returns at once. No history entry.
    QCoro::Task<void> addUrlLauncher();

    bool m_addingPackage = false;
};

} // namespace pavlune::core
