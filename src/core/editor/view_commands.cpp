// What the editor shows (main view, code panel, current class, code workspace file, canvas-only
// visibility), the two edits that come from typed code, and the path helpers the commands
// share.

#include "core/editor/view_commands.h"

#include "core/editor/class_map.h"
#include "core/editor/deleted_marker.h"
#include "core/edits/widget_ops.h"
#include "core/project/project_file_reader.h"
#include "platform/path_rules.h"

#include <QFileInfo>

namespace pavlune::core {

using namespace Qt::StringLiterals;

void ViewCommands::setView(EditorView view)
{
    const Transaction transaction(m_editor);
    // Each view command replaces the state with a copy that differs only in the named fields.
    setState(state().copyWith({.view = view}));
}

void ViewCommands::toggleCode(std::optional<bool> show)
{
    const Transaction transaction(m_editor);
    // With no argument the panel flips, e.g. shown becomes hidden.
    setState(state().copyWith({.showCode = show.value_or(!state().showCode)}));
}

void ViewCommands::openCodeFile(const std::optional<QString> &path)
{
    const Transaction transaction(m_editor);
    setState(state().copyWith({.view = EditorView::code, .codeFile = path}));
}

void ViewCommands::openClass(const QString &name)
{
    const Transaction transaction(m_editor);
    // An unknown class name leaves the current class and selection as they are.
    if (!classMap(state())->contains(name)) {
        return;
    }
    // The class is also selected, by its own name as id.
    setState(state().copyWith({.currentClass = name, .selectedId = name}));
}

void ViewCommands::setPreviewVisibility(const QString &id, bool visible)
{
    const Transaction transaction(m_editor);
    OrderedMap<bool> overrides = state().previewVisibility;
    // A later override for the same id replaces the earlier one.
    overrides.insert(id, visible);
    setState(state().copyWith({.previewVisibility = std::move(overrides)}));
}

void ViewCommands::setFileText(const QString &path, const QString &text)
{
    const Transaction transaction(m_editor);
    const QString *buffer = state().buffers.find(path);
    // The same text commits nothing; an unheld path is committed as a new file text.
    if (buffer && *buffer == text) {
        return;
    }
    // The per-file key merges typing in one file into one undo step while changes come less than
    // 1500 ms apart.
    commit(FileTexts{{path, text}}, CommitOptions{.coalesceKey = u"file:"_s + path});
}

bool ViewCommands::replaceSource(const QString &id, const QString &code)
{
    const Transaction transaction(m_editor);
    // The replacement runs through apply under the label "Editar código", and its result is
    // returned.
    return apply(u"Editar código"_s, [id, code](const EditContext &context) {
        return WidgetOps::replaceSource(context, id, code);
    });
}

} // namespace pavlune::core
