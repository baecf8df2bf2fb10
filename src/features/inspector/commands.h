#pragma once

// Every command the inspector gives the editor controller, in one place.

#include <QString>

#include <optional>

namespace pavlune::core {
class EditorController;
}

namespace pavlune::inspector::commands {

void setProp(core::EditorController &editor, const QString &nodeId, const QString &key,
             const std::optional<QString> &source);
void setNodeCondition(core::EditorController &editor, const QString &nodeId, const QString &text);
void replaceSource(core::EditorController &editor, const QString &nodeId, const QString &text);
void setIcon(core::EditorController &editor, const QString &nodeId, const QString &source);
void toggleCode(core::EditorController &editor);
void selectParent(core::EditorController &editor);
void removeSelected(core::EditorController &editor);

} // namespace pavlune::inspector::commands
