/*
 * Makes the starting values of new flow blocks for the open project. ProjectFacts::of reads
 * whether the project is a FlutterFlow one and the class of its app-state file, if any. newStep
 * starts every step with rebuild on and a state class of "FFAppState", then sets the defaults of
 * the chosen kind. newPeriodic chooses between a named timer kept in the page model and a plain
 * periodic timer.
 */
#include "features/flows/new_steps.h"

#include "core/app_state/app_state_file.h"
#include "core/editor/editor_controller.h"

namespace pavlune::flows {

using namespace Qt::StringLiterals;
using core::StepKind;

ProjectFacts ProjectFacts::of(const core::EditorController &editor)
{
    ProjectFacts facts;
    facts.flutterFlow = editor.isFlutterFlowProject();
    // Without an app-state file appStateClass stays empty, and newStep then falls back to
    // "AppState".
    if (const auto appState = editor.appState()) {
        facts.appStateClass = appState->className();
    }
    return facts;
}

core::ActionStep newStep(StepKind kind, const ProjectFacts &project)
{
    core::ActionStep step{.kind = kind};
    step.rebuild = true;
    // Every kind gets this class; only appState steps replace it.
    step.stateClass = u"FFAppState"_s;
    switch (kind) {
    case StepKind::navigate:
    case StepKind::back:
    case StepKind::rebuild:
        step.flutterFlow = project.flutterFlow;
        break;
    case StepKind::appState:
        step.stateClass = project.appStateClass.value_or(u"AppState"_s);
        break;
    case StepKind::wait:
        // A wait keeps its unit in title and its amount in value, the pair the wait form reads
        // back.
        step.title = u"milliseconds"_s;
        step.value = u"1000"_s;
        break;
    case StepKind::cancelTimer:
        // The same timer name newPeriodic gives FlutterFlow projects, so a fresh cancel step
        // matches a fresh periodic block; other projects start with an empty name.
        step.field = project.flutterFlow ? u"_model.instantTimer"_s : QString();
        break;
    case StepKind::bottomSheet:
        step.flutterFlow = project.flutterFlow;
        step.options = {{u"isScrollControlled"_s, u"true"_s},
                        {u"backgroundColor"_s, u"Colors.transparent"_s},
                        {u"enableDrag"_s, u"false"_s}};
        break;
    default:
        break;
    }
    return step;
}

std::shared_ptr<core::FlowPeriodic> newPeriodic(const ProjectFacts &project)
{
    if (project.flutterFlow) {
        // The 1000 and "_model.instantTimer" agree with newStep's wait and cancelTimer defaults.
        return std::make_shared<core::FlowPeriodic>(u"1000"_s, true, u"_model.instantTimer"_s,
                                                    true);
    }
    return std::make_shared<core::FlowPeriodic>(u"1000"_s, false, QString(), false);
}

} // namespace pavlune::flows
