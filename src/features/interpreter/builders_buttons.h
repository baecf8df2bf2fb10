#pragma once

// The builders of the controls of a page: Material buttons, icon and floating action buttons,
// text fields, check boxes, switches and sliders.

#include "features/interpreter/node_context.h"

#include <unordered_map>

namespace pavlune::interpreter {

/// Adds the control builders to the builder table `t`.
void addButtonBuilders(std::unordered_map<QStringView, Builder> &t);

} // namespace pavlune::interpreter
