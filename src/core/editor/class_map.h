#pragma once

#include "core/editor/editor_state.h"

#include <memory>

namespace pavlune::core {

/// The widget classes of every parse of `state` by name, as `EditorState::classes` gives them,
/// shared instead of copied: the map is built once per set of parses, and a project of
/// thousands of classes is asked for it on every page the canvas builds. The class pointers
/// live as long as some state holds the parses.
using ClassMap = OrderedMap<const WidgetClassInfo *>;
std::shared_ptr<const ClassMap> classMap(const EditorState &state);

} // namespace pavlune::core
