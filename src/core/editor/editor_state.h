#pragma once

#include "core/editor/editor_view.h"
#include "core/editor/file_conflict.h"
#include "core/editor/ordered_map.h"
#include "core/project/project_pubspec_info.h"
#include "core/widget_tree/parsed_file.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace pavlune::core {

/// Parses keyed by file path.
using ParsedFiles = OrderedMap<std::shared_ptr<const ParsedFile>>;

/// The fields `EditorState::copyWith` may change. An absent value keeps the field; only
/// `clearSelection` can take the selection back to none.
struct EditorStateChanges
{
    std::optional<PubspecInfo> pubspec;
    std::optional<OrderedMap<QString>> buffers;
    std::optional<OrderedMap<QString>> disk;
    std::optional<ParsedFiles> parsed;
    std::optional<OrderedMap<bool>> formatted;
    std::optional<QSet<QString>> widgetNames;
    std::optional<QString> currentClass;
    std::optional<QString> selectedId;
    /// Makes the selection none, whatever `selectedId` says.
    bool clearSelection = false;
    std::optional<int> revision;
    std::optional<bool> canUndo;
    std::optional<bool> canRedo;
    std::optional<bool> showCode;
    std::optional<std::vector<FileConflictPtr>> conflicts;
    std::optional<double> lastEditMs;
    std::optional<EditorView> view;
    std::optional<QString> codeFile;
    std::optional<OrderedMap<bool>> previewVisibility;
};

/// The snapshot of the open project. A state is never changed once published: every change
/// builds a new one (with `copyWith`, or from scratch when a project opens or closes) that
/// replaces the old as a whole. Build one with designated initializers, each field defaulting
/// to its value in the empty state.
///
/// Kept by every operation that installs a state: each path of `buffers` whose text is not the
/// deleted-file marker has a parse of exactly that text in `parsed`, and a marker buffer has
/// none; `disk` names only files that exist on disk as far as the editor knows (or holds the
/// marker for a file deleted on disk whose editor text the user kept); `canUndo` and `canRedo`
/// mirror the undo history whenever texts are installed.
///
/// The derived views are computed on each call. Class and node pointers they return live in
/// the state's parses and stay valid as long as some state holds those parses.
struct EditorState
{
    /// The project folder, normalised; none when no project is open.
    std::optional<QString> root;
    std::optional<PubspecInfo> pubspec;
    /// True only in the state published while a project is being read.
    bool loading = false;
    /// The failure of the last attempt to open a project, in the state that failure installs.
    std::optional<QString> loadError;
    /// File path → current text of every Dart file; the deleted-file marker for a file deleted
    /// in the editor and not yet saved.
    OrderedMap<QString> buffers;
    /// File path → text last read from disk or last written to it.
    OrderedMap<QString> disk;
    /// File path → parse of the current buffer text.
    ParsedFiles parsed;
    /// File path → formatter-clean when read (true for files the editor made; absent: unknown).
    OrderedMap<bool> formatted;
    /// The widget classes declared in the project, handed to every parse.
    QSet<QString> widgetNames;
    /// The page or component shown on the canvas.
    std::optional<QString> currentClass;
    /// The selected node's id: a "/"-separated path that starts with the class name.
    std::optional<QString> selectedId;
    /// Raised by one by every change of the file texts.
    int revision = 0;
    bool canUndo = false;
    bool canRedo = false;
    /// The code view beside the canvas is open.
    bool showCode = false;
    /// Files changed on disk while their buffers held unsaved edits, in order of detection.
    std::vector<FileConflictPtr> conflicts;
    /// Duration of the last visual edit, in milliseconds with fraction.
    std::optional<double> lastEditMs;
    EditorView view = EditorView::build;
    /// The file shown in the code workspace.
    std::optional<QString> codeFile;
    /// Node id → shown or hidden on the canvas only, overriding conditions and `Visibility`.
    OrderedMap<bool> previewVisibility;

    /// The state with no project: every field at its default.
    static const EditorState &empty();

    /// A copy with the given fields changed; `root`, `loading` and `loadError` always carry
    /// over.
    EditorState copyWith(const EditorStateChanges &changes) const;

    /// Every widget class of every parse by name, in the order of `parsed` and of each file's
    /// classes; a later class of a name already seen takes that name's place.
    OrderedMap<const WidgetClassInfo *> classes() const;
    /// The class named `currentClass`, or null.
    const WidgetClassInfo *current() const;
    /// The parse of the file that declares `current`, or null.
    std::shared_ptr<const ParsedFile> currentFile() const;
    /// The node `selectedId` of `currentFile`, or null.
    const TeskNode *selected() const;
    /// The pages (classes with a `Scaffold`) of design files and of `lib/main.dart`, sorted
    /// by name.
    std::vector<const WidgetClassInfo *> pages() const;
    /// The classes of design files that are not pages, sorted by name.
    std::vector<const WidgetClassInfo *> components() const;
    /// The paths of `buffers` whose text differs from their disk text, in the order of
    /// `buffers`. A missing disk text differs from any text, except that a deleted-file marker
    /// buffer without a disk text is a file that never reached the disk and is not dirty.
    QStringList dirtyFiles() const;
    bool isDirty() const;
    /// The pubspec's name; else the last segment of `root`; else "".
    QString projectName() const;
    /// The code workspace's files in groups ("App", "Custom functions", "Custom actions",
    /// "Custom widgets"): the non-deleted paths of `buffers` in ordinal order, each in the
    /// first group it matches; groups in the order of their first file, empty ones left out.
    OrderedMap<QStringList> codeFiles() const;

    /// False for the project's generated and support code (under lib/flutter_flow, custom_code,
    /// backend or auth, and lib's main, app_state, index and app_constants files); a backslash
    /// reads as "/".
    static bool isDesignFile(const QString &path);
};

} // namespace pavlune::core
