/*
 * Wraps each inspector action in `ui::runGuarded`, with a label that names the action in the
 * console. Every wrapper runs one call on the controller's widget commands or view commands. Only
 * `replaceSource` reports back, telling the caller whether the source was replaced.
 */
#include "features/inspector/commands.h"

#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "ui/kit/guarded.h"

namespace pavlune::inspector::commands {

void setProp(QWidget *where, core::EditorController &editor, const QString &nodeId,
             const QString &key, const std::optional<QString> &source)
{
    // The lambda captures by reference. The key and the source are read when the guarded call runs
    // the lambda.
    ui::runGuarded(where, editor.console(), "inspector: set property",
                   [&] { editor.widgets().setProp(nodeId, key, source); });
}

void setNodeCondition(QWidget *where, core::EditorController &editor, const QString &nodeId,
                      const QString &text)
{
    ui::runGuarded(where, editor.console(), "inspector: set condition",
                   [&] { editor.widgets().setNodeCondition(nodeId, text); });
}

bool replaceSource(QWidget *where, core::EditorController &editor, const QString &nodeId,
                   const QString &text)
{
    // This starts false, so a call that throws and is caught by the guard reports that nothing was
    // replaced.
    bool applied = false;
    // The view's own result is written into `applied`. `CodeNodeEditor::apply` uses true to drop
    // its remembered file text.
    ui::runGuarded(where, editor.console(), "inspector: replace source",
                   [&] { applied = editor.view().replaceSource(nodeId, text); });
    return applied;
}

void setIcon(QWidget *where, core::EditorController &editor, const QString &nodeId,
             const QString &source)
{
    ui::runGuarded(where, editor.console(), "inspector: set icon",
                   [&] { editor.widgets().setIcon(nodeId, source); });
}

// Takes no node id: it acts on the controller's view as a whole.
void toggleCode(QWidget *where, core::EditorController &editor)
{
    ui::runGuarded(where, editor.console(), "inspector: toggle code",
                   [&] { editor.view().toggleCode(); });
}

// `selectParent` and `removeSelected` both act on the controller's current selection, not on a
// given node.
void selectParent(QWidget *where, core::EditorController &editor)
{
    ui::runGuarded(where, editor.console(), "inspector: select parent",
                   [&] { editor.widgets().selectParent(); });
}

void removeSelected(QWidget *where, core::EditorController &editor)
{
    ui::runGuarded(where, editor.console(), "inspector: remove",
                   [&] { editor.widgets().removeSelected(); });
}

} // namespace pavlune::inspector::commands
