/*
 * Registers the flow feature's five inspector sections with the properties panel. Each section is
 * a pair: a factory that builds the section's widget from the context's editor and node, and a
 * refresher that the panel later calls with that same widget and a new context. Every refresher
 * casts the widget back to the type its own factory made, so the two halves of each pair must
 * change together. The condition section also writes each edit back to the node through the
 * editor's widget commands.
 */
#include "features/flows/inspector_sections.h"

#include "core/editor/editor_controller.h"
#include "core/editor/flow_commands.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "features/flows/action_panels.h"
#include "features/flows/animations_panel.h"
#include "features/flows/condition_editor.h"
#include "features/inspector/properties_panel.h"
#include "ui/kit/guarded.h"

#include <QPointer>

namespace pavlune::flows {

// In each installSection call the refresher's static_cast trusts that the widget came from the
// factory beside it; giving one half a different type without the other is undefined behaviour.
void installInspectorSections(inspector::PropertiesPanel &panel)
{
    using inspector::HostedSection;
    using inspector::HostedSectionContext;
    // Each section stays while its node stays selected and reads the source again at each
    // change; its tiles are made anew only when what they show changed.
    panel.installSection(
        HostedSection::actions,
        [](const HostedSectionContext &context) -> QWidget * {
            // Only the node's id is kept, and refresh() receives no node, so this panel redraws
            // from the editor and the id alone.
            return new ActionsPanel(context.editor, context.node.id());
        },
        [](QWidget *widget, const HostedSectionContext &) {
            static_cast<ActionsPanel *>(widget)->refresh();
        });
    panel.installSection(
        HostedSection::pageLoad,
        [](const HostedSectionContext &context) -> QWidget * {
            return new PageLoadPanel(context.editor);
        },
        [](QWidget *widget, const HostedSectionContext &) {
            static_cast<PageLoadPanel *>(widget)->refresh();
        });
    panel.installSection(
        HostedSection::shortcuts,
        [](const HostedSectionContext &context) -> QWidget * {
            return new ShortcutsPanel(context.editor);
        },
        [](QWidget *widget, const HostedSectionContext &) {
            static_cast<ShortcutsPanel *>(widget)->refresh();
        });
    panel.installSection(
        HostedSection::animations,
        [](const HostedSectionContext &context) -> QWidget * {
            // This is the only section whose refresher is handed the context's node again.
            return new AnimationsPanel(context.editor, context.node);
        },
        [](QWidget *widget, const HostedSectionContext &context) {
            static_cast<AnimationsPanel *>(widget)->refresh(context.node);
        });
    // The condition's builder stays while its node stays selected: a text written by the
    // builder itself, or from outside (an undo), does not load it afresh.
    panel.installSection(
        HostedSection::condition,
        [](const HostedSectionContext &context) -> QWidget * {
            // The editor pointer and the id are copied into the callback because the context
            // arrives by const reference and is only guaranteed to live for this call.
            core::EditorController *editor = &context.editor;
            const QString id = context.node.id();
            auto *builder = new ConditionBuilder(context.node.label().value_or(QString()), {}, id,
                                                 editor->flows().flowVariables());
            builder->setOnChanged(
                [editor, id, where = QPointer<QWidget>(builder)](const QString &text) {
                    // The write goes through runGuarded with the editor's console and a label
                    // naming this action.
                    ui::runGuarded(where.data(), editor->console(), "inspector: set condition",
                                   [&] { editor->widgets().setNodeCondition(id, text); });
                });
            return builder;
        },
        [](QWidget *widget, const HostedSectionContext &context) {
            static_cast<ConditionBuilder *>(widget)->setSource(
                context.node.label().value_or(QString()), context.node.id());
        });
}

} // namespace pavlune::flows
