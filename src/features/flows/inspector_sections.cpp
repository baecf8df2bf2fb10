#include "features/flows/inspector_sections.h"

#include "core/model/tesk_node.h"
#include "features/flows/action_panels.h"
#include "features/flows/animations_panel.h"
#include "features/inspector/properties_panel.h"

namespace pavlune::flows {

void installInspectorSections(inspector::PropertiesPanel &panel)
{
    using inspector::HostedSection;
    using inspector::HostedSectionContext;
    panel.installSection(HostedSection::actions,
                         [](const HostedSectionContext &context) -> QWidget * {
                             return new ActionsPanel(context.editor, context.node.id());
                         });
    panel.installSection(HostedSection::pageLoad,
                         [](const HostedSectionContext &context) -> QWidget * {
                             return new PageLoadPanel(context.editor);
                         });
    panel.installSection(HostedSection::shortcuts,
                         [](const HostedSectionContext &context) -> QWidget * {
                             return new ShortcutsPanel(context.editor);
                         });
    panel.installSection(HostedSection::animations,
                         [](const HostedSectionContext &context) -> QWidget * {
                             return new AnimationsPanel(context.editor, context.node);
                         });
}

} // namespace pavlune::flows
