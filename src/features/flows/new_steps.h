#pragma once

// The fresh blocks the flow editor makes for the open project: a new step of each kind and a
// new periodic block, with defaults that follow the project's idiom.

#include "core/actions/flow_model.h"

#include <QString>

#include <memory>
#include <optional>

namespace pavlune::core {
class EditorController;
}

namespace pavlune::flows {

/// What the defaults of new blocks depend on.
struct ProjectFacts
{
    bool flutterFlow = false;
    /// The class of the project's app-state file ("AppState", "FFAppState"), if it has one.
    std::optional<QString> appStateClass;

    static ProjectFacts of(const core::EditorController &editor);
};

/// A new step of `kind` with the defaults of the kind for the project.
core::ActionStep newStep(core::StepKind kind, const ProjectFacts &project);

/// A new periodic block with an empty body: FlutterFlow's instant timer stored in the page model
/// and started at once in a FlutterFlow project, else a plain periodic timer stored nowhere.
std::shared_ptr<core::FlowPeriodic> newPeriodic(const ProjectFacts &project);

} // namespace pavlune::flows
