#pragma once

// The forms of the flow editor's properties column: one per step kind, the Supabase query's
// and the periodic block's. A form keeps nothing: each edit reports a new step (or, for a
// periodic block, changes the block in place) and says whether the form's shape changed, so
// that the owner builds the form again only then and never under the user's typing.

#include "core/actions/flow_model.h"

#include <QWidget>

#include <functional>

namespace pavlune::core {
class EditorController;
}

namespace pavlune::flows {

/// A new step from a form; `reshape` asks for the form to be built again.
using StepReport = std::function<void(core::ActionStep step, bool reshape)>;
/// The step a form edits, read again at every edit: each control changes the step as it is
/// then, with what the other controls of the form wrote into it before.
using StepSource = std::function<core::ActionStep()>;

/// The form of an action block's step.
QWidget *buildStepFields(core::EditorController &editor, StepSource current, StepReport report);
/// The form of a Supabase step.
QWidget *buildSupabaseFields(core::EditorController &editor, StepSource current, StepReport report);
/// The form of a periodic block, which it changes in place before calling `onChanged`.
QWidget *buildPeriodicFields(core::FlowPeriodic &periodic,
                             std::function<void(bool reshape)> onChanged);

} // namespace pavlune::flows
