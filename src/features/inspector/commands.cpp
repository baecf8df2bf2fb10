#include "features/inspector/commands.h"

#include "core/editor/editor_controller.h"

namespace pavlune::inspector::commands {

void setProp(core::EditorController &editor, const QString &nodeId, const QString &key,
             const std::optional<QString> &source)
{
    editor.setProp(nodeId, key, source);
}

void setNodeCondition(core::EditorController &editor, const QString &nodeId, const QString &text)
{
    editor.setNodeCondition(nodeId, text);
}

void replaceSource(core::EditorController &editor, const QString &nodeId, const QString &text)
{
    editor.replaceSource(nodeId, text);
}

void setIcon(core::EditorController &editor, const QString &nodeId, const QString &source)
{
    editor.setIcon(nodeId, source);
}

void toggleCode(core::EditorController &editor)
{
    editor.toggleCode();
}

void selectParent(core::EditorController &editor)
{
    editor.selectParent();
}

void removeSelected(core::EditorController &editor)
{
    editor.removeSelected();
}

} // namespace pavlune::inspector::commands
