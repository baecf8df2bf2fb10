/*
 * Builds the right-click menu for the selected node and runs the chosen command. A static entry
 * table, with empty values as dividers, drives showNodeMenu: it takes the selected node from an
 * editor snapshot, adds one action per entry and enables each through nodeMenuEnabled. A triggered
 * action calls runCommand, which runs runMenuCommand under runGuarded and passes a fault report
 * that emits the controller's reported signal only while the controller exists. Commands act on
 * the editor's selection when the action fires, not on the node the menu was opened for.
 */
#include "features/tree/node_menu.h"

#include "base/fault_report.h"
#include "ui/kit/guarded.h"

#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "platform/detached_task.h"
#include "toolkit/material_icons.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/kit/guarded.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QMenu>
#include <QPointer>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace pavlune::tree {

using When = NodeMenuEntry::When;

namespace {

constexpr double fontPixels = 12.5;

/// Runs the command of `value` on the editor's selection.
void runMenuCommand(const QString &value, QWidget *opener, core::EditorController &editor,
                    const FaultReport &report)
{
    // Dispatches on the entry value; the strings must match the table in nodeMenuEntries, and an
    // unknown value does nothing.
    if (value == u"wrap") {
        platform::runDetached(ui::showWrapDialog(opener, editor), "wrap dialog", report);
    } else if (value == u"unwrap") {
        editor.widgets().unwrapSelected();
    } else if (value == u"duplicate") {
        editor.widgets().duplicateSelected();
    } else if (value == u"copy") {
        editor.widgets().copySelected();
    } else if (value == u"cut") {
        // Cut is a copy with the true flag; copy passes none.
        editor.widgets().copySelected(true);
    } else if (value == u"paste") {
        // Paste and both dialogs are coroutines that run detached, so their failures arrive later
        // through report.
        platform::runDetached(editor.widgets().paste(), "paste", report);
    } else if (value == u"up") {
        // −1 moves the selection one place up among its siblings, and 1 moves it one place down.
        editor.widgets().moveSibling(-1);
    } else if (value == u"down") {
        editor.widgets().moveSibling(1);
    } else if (value == u"parent") {
        editor.widgets().selectParent();
    } else if (value == u"code") {
        editor.view().toggleCode(true);
    } else if (value == u"edit") {
        platform::runDetached(ui::showEditNodeCodeDialog(opener, editor), "node code dialog",
                              report);
    } else if (value == u"remove") {
        editor.widgets().removeSelected();
    }
}

/// Runs the command of `value`; a refusal reaches the user as the controller's own do.
void runCommand(const QString &value, QWidget *opener, core::EditorController &editor)
{
    // Detached tasks can call report after the controller is gone, so the report holds a QPointer
    // and drops text once it is null.
    const QPointer<core::EditorController> guard(&editor);
    const FaultReport report = [guard](const QString &text) {
        if (guard) {
            Q_EMIT guard->reported(text);
        }
    };
    ui::runGuarded(opener, editor.console(), "node menu",
                   [&] { runMenuCommand(value, opener, editor, report); });
}

} // namespace

const std::vector<NodeMenuEntry> &nodeMenuEntries()
{
    // Built once, on the first call; the order is the menu's order, and each empty {} entry has an
    // empty value and becomes a divider.
    static const std::vector<NodeMenuEntry> entries = {
        {u"wrap"_s, u"Envolver com…"_s, u"wrap_text"_s, u"Ctrl+Shift+W"_s, When::always},
        {u"unwrap"_s, u"Desembrulhar"_s, u"unfold_less"_s, {}, When::editable},
        {u"duplicate"_s, u"Duplicar"_s, u"copy_all"_s, u"Ctrl+D"_s, When::inList},
        {},
        {u"copy"_s, u"Copiar"_s, u"content_copy"_s, u"Ctrl+C"_s, When::always},
        {u"cut"_s, u"Recortar"_s, u"content_cut"_s, u"Ctrl+X"_s, When::hasParent},
        {u"paste"_s, u"Colar"_s, u"content_paste"_s, u"Ctrl+V"_s, When::always},
        {},
        {u"up"_s, u"Mover para cima"_s, u"arrow_upward"_s, u"Ctrl+↑"_s, When::inList},
        {u"down"_s, u"Mover para baixo"_s, u"arrow_downward"_s, u"Ctrl+↓"_s, When::inList},
        {u"parent"_s, u"Selecionar pai"_s, u"north_west"_s, u"Esc"_s, When::hasParent},
        {},
        {u"code"_s, u"Ver código"_s, u"code"_s, {}, When::always},
        {u"edit"_s, u"Editar código deste widget"_s, u"edit_note"_s, {}, When::always},
        {u"remove"_s, u"Remover"_s, u"delete_outline"_s, u"Delete"_s, When::hasParent},
    };
    return entries;
}

bool nodeMenuEnabled(const NodeMenuEntry &entry, const core::TeskNode &node)
{
    switch (entry.when) {
    case When::always:
        return true;
    case When::editable:
        return node.kind() == core::TeskNodeKind::widget ||
               node.kind() == core::TeskNodeKind::customWidget;
    case When::inList: {
        const core::TeskNode *parent = node.parent();
        // The root has no parent, and a node without a slot name cannot be looked up in its
        // parent, so neither counts as a list item.
        if (!parent || !node.slotName()) {
            return false;
        }
        const core::TeskSlot *slot = parent->slot(*node.slotName());
        return slot && slot->isList;
    }
    case When::hasParent:
        return node.parent() != nullptr;
    }
    // Reached only for a value outside the enumeration, since every listed case returns.
    return false;
}

QMenu *showNodeMenu(QWidget *opener, core::EditorController &editor, QPoint globalPos)
{
    // The snapshot is kept in state so the node pointer taken from it stays valid while the menu
    // is built.
    const auto state = editor.snapshot();
    const core::TeskNode *node = state->selected();
    if (!node) {
        return nullptr;
    }
    auto *menu = new QMenu(opener);
    // The menu deletes itself once closed, so the returned pointer must not be used after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(ui::uiFont(fontPixels));
    const ui::TeskColors &colors = ui::TeskColors::of(opener);
    for (const NodeMenuEntry &entry : nodeMenuEntries()) {
        if (entry.value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        const toolkit::IconData icon =
            toolkit::materialIcon(entry.icon).value_or(ui::iconNamed(entry.icon));
        QAction *action = menu->addAction(
            ui::glyphIcon(icon, colors.icon),
            entry.shortcut.isEmpty() ? entry.label : entry.label + u'\t' + entry.shortcut);
        action->setData(entry.value);
        // The enabled state is fixed for the node selected when the menu opens.
        action->setEnabled(nodeMenuEnabled(entry, *node));
        // The opener as context: a menu that outlives it runs nothing.
        QObject::connect(action, &QAction::triggered, opener,
                         [value = entry.value, opener, editor = QPointer(&editor)] {
                             if (editor) {
                                 runCommand(value, opener, *editor);
                             }
                         });
    }
    // popup returns at once; commands run later from the triggered connections.
    menu->popup(globalPos);
    return menu;
}

} // namespace pavlune::tree
