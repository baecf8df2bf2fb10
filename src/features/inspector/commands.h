#pragma once

// Every command the inspector gives the editor controller, in one place. Each runs guarded: a
// refusal shows its message over the window of `where` (when it still lives) and in the
// console; nothing the controller throws goes on into Qt's event loop or a timer.

#include <QString>

#include <optional>

class QWidget;

namespace pavlune::core {
class EditorController;
}

namespace pavlune::inspector::commands {

void setProp(QWidget *where, core::EditorController &editor, const QString &nodeId,
             const QString &key, const std::optional<QString> &source);
void setNodeCondition(QWidget *where, core::EditorController &editor, const QString &nodeId,
                      const QString &text);
/// True when the node's source was replaced.
bool replaceSource(QWidget *where, core::EditorController &editor, const QString &nodeId,
                   const QString &text);
void setIcon(QWidget *where, core::EditorController &editor, const QString &nodeId,
             const QString &source);
void toggleCode(QWidget *where, core::EditorController &editor);
void selectParent(QWidget *where, core::EditorController &editor);
void removeSelected(QWidget *where, core::EditorController &editor);

} // namespace pavlune::inspector::commands
