#include "features/inspector/commands.h"

#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"

namespace pavlune::inspector::commands {

void setProp(core::EditorController &editor, const QString &nodeId, const QString &key,
             const std::optional<QString> &source)
{
    editor.widgets().setProp(nodeId, key, source);
}

void setNodeCondition(core::EditorController &editor, const QString &nodeId, const QString &text)
{
    editor.widgets().setNodeCondition(nodeId, text);
}

void replaceSource(core::EditorController &editor, const QString &nodeId, const QString &text)
{
    editor.view().replaceSource(nodeId, text);
}

void setIcon(core::EditorController &editor, const QString &nodeId, const QString &source)
{
    editor.widgets().setIcon(nodeId, source);
}

void toggleCode(core::EditorController &editor)
{
    editor.view().toggleCode();
}

void selectParent(core::EditorController &editor)
{
    editor.widgets().selectParent();
}

void removeSelected(core::EditorController &editor)
{
    editor.widgets().removeSelected();
}

} // namespace pavlune::inspector::commands
