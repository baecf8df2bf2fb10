#pragma once

// The step kinds as the flow editor shows them: label, icon and menu group of each kind, and
// the one-line detail of a step on its block.

#include "core/actions/action_step.h"

#include <QString>

#include <array>
#include <vector>

namespace pavlune::flows {

/// The label of a kind in the insert menu, the kind field and on blocks ("Navegar para").
QString kindLabel(core::StepKind kind);
/// The Material icon name of a kind ("open_in_new").
QString kindIconName(core::StepKind kind);

/// One group of the insert menu: its title and its kinds in menu order.
struct KindGroup
{
    QString title;
    std::vector<core::StepKind> kinds;
};

/// The six groups of the insert menu, in menu order; flattened they give the order of the kind
/// field.
const std::vector<KindGroup> &kindGroups();
/// Every kind in the order of `kindGroups`.
std::vector<core::StepKind> kindsInMenuOrder();

/// The detail line of an action block: what the step does in a few words; empty for the kinds
/// without one (back, rebuild, unfocus).
QString stepDetail(const core::ActionStep &step);

} // namespace pavlune::flows
