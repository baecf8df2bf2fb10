#pragma once

// The inspector's sections that the flow editor's feature provides: "Ações", the page load,
// the page's keyboard shortcuts and "Animações".

namespace pavlune::inspector {
class PropertiesPanel;
}

namespace pavlune::flows {

/// Installs the factories of the sections into `panel`.
void installInspectorSections(inspector::PropertiesPanel &panel);

} // namespace pavlune::flows
