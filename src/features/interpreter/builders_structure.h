#pragma once

// The builders of the page's frame (Scaffold, AppBar, Drawer), of cards, dividers and list
// tiles, and of the scroll views and lists.

#include "features/interpreter/node_context.h"

#include <unordered_map>

namespace pavlune::interpreter {

/// Adds the page-structure and list builders to the builder table.
void addStructureBuilders(std::unordered_map<QStringView, Builder> &table);

} // namespace pavlune::interpreter
