// What the editor shows (main view, code panel, current class, code workspace file, canvas-only
// visibility), the two edits that come from typed code, and the path helpers the commands
// share.

#include "core/editor/editor_controller.h"

#include "core/editor/deleted_marker.h"
#include "core/edits/widget_ops.h"
#include "core/project/project_file_reader.h"
#include "platform/path_rules.h"

#include <QFileInfo>

namespace pavlune::core {

using namespace Qt::StringLiterals;

void EditorController::setView(EditorView view)
{
    set(state().copyWith({.view = view}));
}

// With no argument the code panel flips to the opposite of its current state; a given value is set
// as it is.
void EditorController::toggleCode(std::optional<bool> show)
{
    set(state().copyWith({.showCode = show.value_or(!state().showCode)}));
}

void EditorController::openCodeFile(const std::optional<QString> &path)
{
    set(state().copyWith({.view = EditorView::code, .codeFile = path}));
}

void EditorController::openClass(const QString &name)
{
    // A name that no parsed class holds leaves the state unchanged; a known class becomes current
    // and is also selected, with its name as the selected id.
    if (!state().classes().contains(name)) {
        return;
    }
    set(state().copyWith({.currentClass = name, .selectedId = name}));
}

void EditorController::setPreviewVisibility(const QString &id, bool visible)
{
    // The map is copied so the state before keeps its own overrides; inserting an id that is
    // already there replaces its value.
    OrderedMap<bool> overrides = state().previewVisibility;
    overrides.insert(id, visible);
    set(state().copyWith({.previewVisibility = std::move(overrides)}));
}

void EditorController::setFileText(const QString &path, const QString &text)
{
    const QString *buffer = state().buffers.find(path);
    // Text equal to the held buffer makes no commit, so typing that changes nothing adds no
    // revision.
    if (buffer && *buffer == text) {
        return;
    }
    // The coalesce key is per path (for example "file:" followed by the path of lib/a.dart), so
    // commits of one file share a key and those of different files do not.
    commit(FileTexts{{path, text}}, CommitOptions{.coalesceKey = u"file:"_s + path});
}

bool EditorController::replaceSource(const QString &id, const QString &code)
{
    return apply(u"Editar código"_s, [id, code](const EditContext &context) {
        return WidgetOps::replaceSource(context, id, code);
    });
}

QStringList EditorController::projectDartFiles() const
{
    const std::optional<QString> &root = state().root;
    // With no project open there is nothing to list.
    if (!root) {
        return {};
    }
    const platform::PathRules rules = platform::nativePathRules();
    QStringList files;
    for (const QString &folder :
         {u"lib"_s, u"test"_s, u"integration_test"_s, u"test_driver"_s, u"bin"_s}) {
        const QString path = platform::paths::join(*root, folder, rules);
        if (!QFileInfo(path).isDir()) {
            continue;
        }
        for (const QString &file : listFilesFollowingLinks(path)) {
            if (!file.endsWith(u".dart"_s)) {
                continue;
            }
            // A path that cannot be made relative to the root is kept as listed; backslashes
            // become slashes, so lib\a.dart reads lib/a.dart.
            QString relative = platform::paths::relative(file, *root, rules).value_or(file);
            relative.replace(u'\\', u'/');
            files.append(relative);
        }
    }
    return files;
}

std::optional<QString> EditorController::mainPath() const
{
    const std::optional<QString> &root = state().root;
    if (!root) {
        return std::nullopt;
    }
    const platform::PathRules rules = platform::nativePathRules();
    const QString main = platform::paths::join({*root, u"lib"_s, u"main.dart"_s}, rules);
    // The buffer's own key is returned rather than the joined path; when main.dart is not among
    // the buffers the result is none.
    for (const auto &[path, text] : state().buffers) {
        if (platform::paths::equal(path, main, rules)) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> EditorController::libDir() const
{
    const std::optional<QString> &root = state().root;
    if (!root) {
        return std::nullopt;
    }
    // The folder is not checked to exist.
    return platform::paths::join(*root, u"lib"_s, platform::nativePathRules());
}

OrderedMap<QString> EditorController::liveBuffers() const
{
    OrderedMap<QString> live;
    for (const auto &[path, text] : state().buffers) {
        // Buffers holding the deleted marker stand for files deleted in the editor and are left
        // out.
        if (!isDeletedMarker(text)) {
            live.insert(path, text);
        }
    }
    return live;
}

} // namespace pavlune::core
