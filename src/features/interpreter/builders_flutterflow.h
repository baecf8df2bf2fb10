#pragma once

// The builders of the page's outer frame (the app widget, PreferredSize, the navigation bars)
// and of FlutterFlow's own widgets.

#include "features/interpreter/node_context.h"

#include <unordered_map>

namespace pavlune::interpreter {

/// Adds the app, navigation and FlutterFlow widget builders to the builder table.
void addFlutterFlowBuilders(std::unordered_map<QStringView, Builder> &table);

} // namespace pavlune::interpreter
