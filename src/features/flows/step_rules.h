#pragma once

// The rules of the step forms, apart from their widgets: which cards, modes and redraw choices
// a form offers, and the new step each choice gives. Every function returns a new value; a
// step is never changed in place.

#include "core/actions/action_step.h"
#include "core/actions/custom_actions.h"
#include "core/actions/flow_model.h"
#include "core/supabase/supa_table.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace pavlune::flows {

// --- State updates ----------------------------------------------------------------------------

/// The cards of an app-state or page-state step: its updates, else its single legacy
/// assignment, else one blank update, so that there is always a card.
std::vector<core::StateUpdate> workingUpdates(const core::ActionStep &step);
/// The step with `updates` as its assignments and the legacy field and value emptied.
core::ActionStep withUpdates(const core::ActionStep &step, std::vector<core::StateUpdate> updates);

/// The label of an update mode in the form ("Definir valor").
QString modeLabel(core::UpdateMode mode);
/// The modes offered for a variable of `type` ("bool", "int", empty when unknown), in menu
/// order; `current` is offered in any case.
std::vector<core::UpdateMode> modeOptions(const QString &type, core::UpdateMode current);

/// One choice of the "Atualização da tela" field: its key and label.
struct RebuildOption
{
    QString key;
    QString label;
};
/// The current redraw choice: "none" when the step does not redraw, else its redraw call or
/// the kind's default ("update" for app state, "safe" for page state).
QString rebuildChoice(const core::ActionStep &step);
/// The choices offered to the step, in menu order.
std::vector<RebuildOption> rebuildOptions(const core::ActionStep &step);
/// The step after choosing `key`: "none" stops the redraw and keeps the call, any other key
/// redraws with that call.
core::ActionStep withRebuildChoice(const core::ActionStep &step, const QString &key);

// --- Navigation and custom actions ------------------------------------------------------------

/// The call a navigation step writes, for the help line of "Permitir voltar".
QString navigateCall(const core::ActionStep &step);

/// The step after choosing the custom action `action`: its name, and its parameters as the
/// arguments when there were none.
core::ActionStep withCustomAction(const core::ActionStep &step,
                                  const core::CustomActionInfo &action);

// --- Supabase ---------------------------------------------------------------------------------

/// The known table that the step names, by table name or by FlutterFlow table class.
const core::SupaTable *stepTable(const core::ActionStep &step,
                                 const std::vector<core::SupaTable> &tables);
/// A fresh query on `table`: the operation and the result target kept, everything else at its
/// default. The FlutterFlow table class is set only with a FlutterFlow Supabase setup.
core::ActionStep withTable(const core::ActionStep &step, const core::SupaTable &table,
                           bool flutterFlowSetup);
/// The row data after the entry at `index` took `column`: same order; a column held twice
/// becomes one entry at the first place with the later value.
core::StepOptions withColumn(const core::StepOptions &options, int index, const QString &column);
/// The row data after the entry at `index` took the typed `column`: the entry changes in place
/// and none merges, so that typing never drops a field (a column held twice is refused by
/// `missingValue`).
core::StepOptions withTypedColumn(const core::StepOptions &options, int index,
                                  const QString &column);
/// The row data with `column` set to `value` (appended when new).
core::StepOptions withValue(const core::StepOptions &options, const QString &column,
                            const QString &value);
/// "Adicionar campo": a new entry with an empty value for the first column not yet held, else
/// "coluna".
core::StepOptions withNewField(const core::StepOptions &options, const QStringList &columns);
/// "Adicionar filtro": a filter on "id" when the table has it, else on its first column, else
/// on no column; operator eq, no value.
core::QueryFilter newFilter(const QStringList &columns);
/// The warning that an update or a delete without a filter gets; none otherwise.
std::optional<QString> filterWarning(const core::ActionStep &step);

// --- Periodic blocks --------------------------------------------------------------------------

/// The timer name as the form shows it: the word after "_model.", else the whole name.
QString shownTimerName(const QString &name);
/// The name stored for a typed text: "_model." and a single word, else the trimmed text.
QString storedTimerName(const QString &typed);

// --- Values a step cannot do without ----------------------------------------------------------

/// What the user must still choose before `step` can be written ("escolha a página"): the page
/// of a navigation, the component of a bottom sheet, the custom action, every state update's
/// variable, the Supabase table, the timer to stop; a column that two fields of a Supabase row
/// share. None when nothing is missing.
std::optional<QString> missingValue(const core::ActionStep &step);

struct MissingValue
{
    core::FlowNode *node;
    /// The block named as the canvas numbers it: "Ação 2 (Navegar para): escolha a página."
    QString message;
};
/// The first action block of `nodes`, in reading order, that lacks a value.
std::optional<MissingValue> firstMissingValue(const core::FlowNodes &nodes);

} // namespace pavlune::flows
