#pragma once

#include "core/editor/editor_area.h"
#include "core/editor/editor_view.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

/// The view and the code workspace: which main view shows, the code panel and its file, the class
/// on the canvas, preview visibility, and the code editor's texts.
class ViewCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// None of these raise the revision or touch the history.
    void setView(EditorView view);
    /// Opens (true) or closes (false) the code panel; none flips it.
    void toggleCode(std::optional<bool> show = std::nullopt);
    /// Shows the code workspace with `path` (none keeps the file it shows).
    void openCodeFile(const std::optional<QString> &path);
    /// Shows class `name` with its root node selected; an unknown name changes nothing.
    void openClass(const QString &name);
    /// Shows (true) or hides (false) node `id` on the canvas only.
    void setPreviewVisibility(const QString &id, bool visible);

    /// Installs the text typed into the code editor for `path`, without a parse check. Typing
    /// into one file merges into one history entry while the pauses stay short. The same text
    /// records nothing.
    void setFileText(const QString &path, const QString &text);
    /// Replaces the code of node `id` of the current class by `code` (one Dart expression);
    /// code that is not an expression is refused. False when there is no current file.
    bool replaceSource(const QString &id, const QString &code);
};

} // namespace pavlune::core
