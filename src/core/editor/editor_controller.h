#pragma once

#include "base/notifier.h"
#include "core/actions/action_trigger.h"
#include "core/actions/animation_map.h"
#include "core/actions/custom_actions.h"
#include "core/actions/flow_model.h"
#include "core/actions/flow_variables.h"
#include "core/actions/page_load.h"
#include "core/actions/shortcuts.h"
#include "core/app_config/app_config.h"
#include "core/app_config/ff_splash.h"
#include "core/app_config/native_splash.h"
#include "core/app_state/app_state_file.h"
#include "core/assets/asset_item.h"
#include "core/backup/backup_service.h"
#include "core/console/problem.h"
#include "core/editor/drop_target.h"
#include "core/editor/editor_state.h"
#include "core/editor/turn_queue.h"
#include "core/editor/undo_stack.h"
#include "core/edits/edit_context.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/format/code_formatter.h"
#include "core/history/daily_version.h"
#include "core/history/project_version.h"
#include "core/history/version_store.h"
#include "core/project/project_snapshot.h"
#include "core/project/pubspec_deps.h"
#include "core/settings/settings.h"
#include "core/supabase/supa_table.h"
#include "core/theme/theme_colors.h"
#include "toolkit/color.h"

#include "core/supabase/supabase_config.h"
#include "core/supabase/supabase_schema_fetch.h"

#include "core/supabase/supabase_config.h"
#include "platform/frame_scheduler.h"
#include "platform/timer_source.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::platform {
class Clipboard;
class FolderWatch;
class FolderWatcher;
class FrameScheduler;
struct FolderEvent;
} // namespace pavlune::platform

namespace pavlune::core {

class ConsoleModel;

/// What the project-loading overlay shows: a fraction (none for an indefinite wait) and a text.
struct LoadingProgress
{
    std::optional<double> fraction;
    QString text;

    friend bool operator==(const LoadingProgress &, const LoadingProgress &) = default;
};

/// What the overlay shows for one progress report of the project loader: "Lendo arquivos (n
/// de m)" over the first tenth of the bar, "Analisando páginas e componentes (n de m)" over the
/// next 85 hundredths; no fraction when the stage has no files.
LoadingProgress loadingProgressOf(const LoadProgress &report);

/// What the controller needs from outside the project's model. Whatever is referenced must
/// outlive the controller; an absent optional service switches its feature off.
struct EditorServices
{
    platform::TimerSource &timers;
    ConsoleModel &console;
    /// Watches the open project's lib folder; none: no disk watch.
    platform::FolderWatcher *folderWatcher = nullptr;
    /// Hides the loading overlay after the opened page was drawn; none: at once.
    platform::FrameScheduler *frames = nullptr;
    /// The user's settings as they are now; none: the defaults.
    std::function<Settings()> settings;
    /// Stores changed settings (the recent projects when a project opens); none: not stored.
    std::function<void(const Settings &)> updateSettings;
    /// The application's data folder, home of "backups" and "history"; empty: no backups and
    /// no versions.
    QString appDataDir;
    /// Locates the Flutter SDK for the code analysis; none: no analysis.
    std::function<QCoro::Task<std::optional<FlutterSdk>>()> sdk;
    /// The system clipboard (plain text) of copy, cut and paste; none: only `clipboardSource`.
    platform::Clipboard *clipboard = nullptr;
};

/// The one controller of the open project. It owns the `EditorState`, the undo history and the
/// small notifiers that belong to the project, and it is the single way file texts change:
///
/// - `apply` runs a visual edit (an operation on an `EditContext`) on one file, refuses results
///   that do not parse, and records the change;
/// - `commit` records any other change of whole file texts in the history and installs them;
/// - `setTexts` installs texts without touching the history (undo, redo, formatting, reloads).
///
/// Every installation keeps the state's invariants: each live buffer has a parse of exactly its
/// text, the widget names only grow, and the selection is repaired (`fixSelection`).
///
/// Files that were formatter-clean are formatted by the edit itself when shorter than
/// `inlineFormatLimit` characters; longer ones are formatted `formatDelay` after their last
/// edit on a worker thread, and the result replaces the edit's after-text in the history, so
/// one undo takes back both.
///
/// `openProject` reads a project folder on a worker while `loadingProgress` drives the loading
/// overlay, installs it, and starts what belongs to an open project (backups, the version store
/// with its daily version, the platform list, the Supabase tables, the recent projects);
/// `closeProject` takes all of that down again. `save` writes the dirty files, one save at a
/// time (editor_controller_save.cpp).
///
/// The user hears from the controller through `message` (short notices) and the console.
class EditorController : public Notifier<EditorState>
{
    Q_OBJECT

public:
    using Operation = std::function<EditResult(const EditContext &)>;

    /// Files this long or longer are formatted after the edit, off the UI thread.
    static constexpr qsizetype inlineFormatLimit = 16000;
    static constexpr std::chrono::milliseconds formatDelay{400};
    /// The delay between the last change and the auto-save.
    static constexpr std::chrono::milliseconds autoSaveDelay{1000};

    explicit EditorController(EditorServices services, QObject *parent = nullptr);
    /// A controller without watch, frames, settings, data folder or SDK.
    EditorController(platform::TimerSource &timers, ConsoleModel &console,
                     QObject *parent = nullptr);
    /// Cancels every pending formatting and timer; a formatting run still on its worker is
    /// dropped, and a save waiting for its turn ends with false.
    ~EditorController() override;

    /// The console the controller writes to; screens report there what their commands refused.
    ConsoleModel &console() const { return m_console; }

    /// Closes the open project and opens the one in `path`: reads it on a worker (the overlay
    /// shows the progress), shows the app's home page (else the first page by name), records
    /// the project first among the recent ones and hides the overlay two frames later. Gives
    /// false when reading it failed: then no project is open, the state's `loadError` and an
    /// error line of the console say why.
    QCoro::Task<bool> openProject(QString path);
    /// Stops everything that belongs to the open project and installs the empty state.
    QCoro::Task<void> closeProject();

    /// Writes every dirty file (see editor_controller_save.cpp): backs it up before its first
    /// write in this opening, formats it first when the settings ask and it was formatter-clean,
    /// and deletes the files deleted in the editor. Saves run one at a time, each on the state
    /// it finds when its turn comes. A file changed on disk by another program since it was
    /// read is not overwritten: it stays dirty and becomes a conflict. Gives false without a
    /// project, when a write failed (the files after it stay dirty; the console and `message`
    /// say "Erro ao salvar: " and why) or when a file was held back by a conflict; true
    /// otherwise, also when nothing was dirty.
    QCoro::Task<bool> save();
    /// Awaited at the end of every save that wrote something and succeeded.
    std::function<QCoro::Task<void>()> onSaved;

    /// Publishes the project's known Supabase tables: FlutterFlow's generated table classes,
    /// else the schema last downloaded for the configured project, else none.
    void loadSupabaseSchema();

    /// Installs a freshly read project: its texts as both buffers and disk texts, its parses,
    /// formatter-clean flags and widget names, a formatter for its language version, and an
    /// empty history. Nothing is selected and no class is current. Opening a project reads the
    /// snapshot (`loadProject`) and hands it here.
    void installProject(const ProjectSnapshot &snapshot);

    /// Runs a visual edit on `file` (by default the file of the current class) and records it.
    /// Returns false, with nothing changed, when the file is missing or deleted, when its text
    /// has syntax errors (the user is told), when the operation refuses (its message goes to
    /// the user), or when the result would not parse (a console line and a notice). An
    /// operation that changes nothing only selects the node it names. `label` names the edit
    /// in the console. Exceptions other than `EditException` pass through.
    bool apply(const QString &label, const Operation &operation,
               const std::optional<QString> &coalesceKey = std::nullopt,
               const std::optional<QString> &file = std::nullopt);

    /// Options of `commit`.
    struct CommitOptions
    {
        std::optional<QString> coalesceKey;
        /// The next current class and selection, when given.
        std::optional<QString> currentClass;
        std::optional<QString> selectId;
        /// The stopwatch of a visual edit; its time becomes `lastEditMs`.
        const QElapsedTimer *stopwatch = nullptr;
    };

    /// Records the change to `texts` (path → new whole text; the deleted-file marker deletes a
    /// file) as one history entry and installs the texts. No parse check: commands that write
    /// whole files use this directly.
    void commit(const FileTexts &texts, const CommitOptions &options);
    void commit(const FileTexts &texts) { commit(texts, CommitOptions{}); }

    /// Installs `texts` without touching the history: parses them (reusing `apply`'s parse),
    /// grows the widget names and then re-parses every other file with them, raises the
    /// revision, mirrors the history's flags, and repairs the selection. `selectId` and
    /// `currentClass` replace the state's when given.
    void setTexts(const FileTexts &texts, const std::optional<QString> &selectId,
                  const std::optional<QString> &currentClass = std::nullopt,
                  const QElapsedTimer *stopwatch = nullptr);

    /// Repairs the current class and the selection after the texts changed: a vanished current
    /// class falls back to the first page (selected as a whole), a vanished node to the longest
    /// prefix of its id that still names a node, else to the class itself.
    void fixSelection();

    /// Selects node `id` (none clears the selection). Selecting a gesture wrapper that only
    /// carries events selects its child instead (once; nested wrappers are not followed).
    void select(const std::optional<QString> &id);

    /// Reinstalls the before-texts of the newest change and its selection.
    void undo();
    /// Reinstalls the after-texts of the newest undone change and its selection.
    void redo();

    const UndoStack &undoStack() const { return m_undoStack; }
    const CodeFormatter &formatter() const { return m_formatter; }
    /// The backups of this opening; none before the first opening or without a data folder.
    const BackupService *backups() const { return m_backups ? &*m_backups : nullptr; }
    /// The open project's version history; none without a project or a data folder.
    const VersionStore *versions() const { return m_versions ? &*m_versions : nullptr; }
    /// A save is waiting for the auto-save delay to end.
    bool autoSavePending() const { return m_autoSaveTimer != 0; }

    /// The held path of the app-state file: the first file ending in "/lib/app_state.dart"
    /// that declares `FFAppState` or `AppState`; none otherwise.
    std::optional<QString> appStatePath() const;
    /// "AppState" or "FFAppState", as the app-state file declares it; none without one.
    std::optional<QString> appStateClass() const;

    /// Formatting runs started and not finished yet.
    int runningFormats() const { return m_runningFormats; }

    // --- Disk watch and conflicts ------------------------------------------------------------

    /// How long the watch waits after the last change of a Dart file before it looks at the
    /// files.
    static constexpr std::chrono::milliseconds watchDelay{250};

    /// Watches `root`/lib and everything below it for changes made by other programs. Changed
    /// Dart files are looked at `watchDelay` after the last change: a file whose buffer equals
    /// its disk text is reloaded (or leaves the project when it is gone), one with unsaved
    /// edits becomes a conflict. The editor's own writes find the disk text unchanged and are
    /// ignored. Without a lib folder, without a folder watcher in the services, or when the
    /// watch cannot be started, nothing is watched. A running watch is stopped first.
    void startWatcher(const QString &root);
    /// Ends the watch, the pending delay and the changes waiting for it: nothing seen so far
    /// reaches the state.
    void stopWatcher();
    /// Looks at every file reported since the last look, in the order of their first report
    /// (runs by itself `watchDelay` after the last change).
    void flushWatch();
    /// The whole file read as UTF-8 (as the project loader reads it); none when it cannot be
    /// read or is not valid UTF-8.
    static std::optional<QString> readSafe(const QString &file);
    /// Settles a conflict of the state: `reload` takes the disk text (or drops the file when it
    /// is gone), otherwise the editor's text stays and the file is dirty until the next save
    /// writes it. A conflict the state no longer holds is ignored. The history is not touched.
    void resolveConflict(const FileConflictPtr &conflict, bool reload);
    /// The watch is running.
    bool isWatching() const;

    // --- Code analysis -----------------------------------------------------------------------

    /// Runs the SDK's code analysis over the project's lib folder and publishes its
    /// diagnostics as the console's analysis problems, when this run is still the newest and
    /// the same project is still open when it ends. `afterSave`: a run that finds more errors
    /// than were published when it started marks them as caused by the edit and says so in
    /// the console. Without an SDK nothing runs (the console says so once per project); an SDK
    /// whose tool cannot be started leaves one console line. Never throws.
    QCoro::Task<void> analyzeProject(bool afterSave = false);
    /// Starts `analyzeProject` without waiting for it.
    void startAnalysis(bool afterSave);
    /// Keeps any running analysis from publishing, clears `analyzing` and the published
    /// problems.
    void cancelAnalysis();
    /// The syntax errors of every parse, in the order of the parses, as problems.
    std::vector<Problem> syntaxProblems() const;
    /// Raised by every analysis run and by `cancelAnalysis`: only the newest run publishes.
    int analyzeGeneration() const { return m_analyzeGeneration; }

    // --- View and code workspace -------------------------------------------------------------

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
    /// code that is not an expression is refused with a message. False when refused.
    bool replaceSource(const QString &id, const QString &code);

    /// The Dart files of the project's lib, test, integration_test, test_driver and bin
    /// folders (in this order, each listed recursively following links), as paths relative to
    /// the project folder written with "/". Empty without a project.
    QStringList projectDartFiles() const;
    /// The key of `buffers` that names the project's lib/main.dart (also when its buffer is the
    /// deleted-file marker); none without a project or such a key.
    std::optional<QString> mainPath() const;
    /// The project's lib folder; none without a project.
    std::optional<QString> libDir() const;
    /// The buffers without the files deleted in the editor, in the order of `buffers`.
    OrderedMap<QString> liveBuffers() const;

    /// The node under the mouse, shared by the canvas and the outline.
    ValueNotifier<std::optional<QString>> hoveredId;
    /// Drives the project-loading overlay; none hides it.
    ValueNotifier<std::optional<LoadingProgress>> loadingProgress;
    ValueNotifier<int> assetsRevision{0};
    ValueNotifier<std::vector<SupaTable>> supabaseTables;
    ValueNotifier<QString> supabaseSchemaNote;
    ValueNotifier<int> pubspecRevision{0};
    ValueNotifier<int> versionsRevision{0};
    ValueNotifier<int> appConfigRevision{0};
    ValueNotifier<QSet<QString>> platforms;
    ValueNotifier<bool> analyzing{false};

    // --- Pages and custom code ----------------------------------------------------------------

    /// Each of these installs all the files it changes in one commit (one undo step, no parse
    /// check, no coalescing); names typed by the user become identifiers through `asciiFold`
    /// and `pascalCase`, so only ASCII letters and digits reach the code.

    /// Creates lib/pages/<snake name>.dart with a page class named after `name` (a leading
    /// digit gets the prefix "P", and the name ends in "Page") and shows it. None, with a
    /// message, when the name gives no class name, when the class already exists, or when a
    /// file of that path already exists; none without a project.
    std::optional<QString> createPage(const QString &name);
    /// Renames class `className` to the class name made from `newName` (keeping a "Page"
    /// suffix) in every file of the project; a file named after the class moves to the new
    /// name, and the imports of it follow. The new name is selected.
    void renamePage(const QString &className, const QString &newName);
    /// Removes class `className`: cut out of its file (with its State class) when the file
    /// declares other widget classes, otherwise the file is deleted and the import lines of it
    /// leave the other files.
    void deletePage(const QString &className);
    /// Makes class `className` the `home` of the app's `MaterialApp` (an edit named "Página
    /// inicial" on the app's file) and imports its file there.
    void setHomePage(const QString &className);
    /// The class the app's `MaterialApp` shows as `home`; none when there is none.
    std::optional<QString> homeClass() const;
    /// Appends a function stub named after `name` to lib/flutter_flow/custom_functions.dart and
    /// opens that file in the code view. Gives its path; none when nothing was created.
    std::optional<QString> createCustomFunction(const QString &name);
    /// Creates lib/custom_code/actions/<snake name>.dart with an action stub (with the
    /// FlutterFlow header in a FlutterFlow export), exports it from the folder's index.dart and
    /// opens it in the code view. Gives its path; none when nothing was created.
    std::optional<QString> createCustomAction(const QString &name);

    /// "formatar cpf" → "formatarCpf": `pascalCase` of `asciiFold`, its first character
    /// lower-cased; the other letters keep their case.
    static QString camelIdentifier(const QString &text);
    /// `text` as a single-quoted Dart string literal: backslashes doubled, quotes and dollar
    /// signs escaped.
    static QString dartStringLiteral(const QString &text);

    // --- Widget edit commands ---------------------------------------------------------------

    /// Sets argument `key` of node `nodeId` (a name, "#0" for the first positional one, or a
    /// dotted name) to the source `source`, or removes it when none. Changes of one property of
    /// one node in quick succession undo as one step. A value that uses `AppColors.` makes the
    /// page import the project's colour file, as an undo step of its own.
    void setProp(const QString &nodeId, const QString &key, const std::optional<QString> &source);
    /// Inserts the widget `source` at `target`. True when the edit was committed, or when it
    /// changed nothing and only selected.
    bool insertAt(const DropTarget &target, const QString &source);
    /// Inserts the widget `source` where a palette tap puts it (`smartTarget`); without such a
    /// place the user is told to select a widget that takes children.
    void insertSmart(const QString &source);
    /// Moves node `nodeId` to `target`. True as for `insertAt`.
    bool moveTo(const QString &nodeId, const DropTarget &target);
    /// Moves the selected node one place up (negative) or down (otherwise) within its list; the
    /// first item does not move up nor the last down, and a node outside a list stays.
    void moveSibling(int delta);
    /// Inserts a copy of the selected list item right after it.
    void duplicateSelected();
    /// Removes the selected node together with the gesture wrappers that only made it tappable.
    /// The root of the class is never removed.
    void removeSelected();
    /// Wraps the selected node in a call of `wrapper` (a widget type) with the wrapper's default
    /// arguments.
    void wrapSelected(const QString &wrapper);
    /// Puts the children of the selected node in its place.
    void unwrapSelected();
    /// Keeps the selected node's source as `clipboardSource` and writes it to the clipboard;
    /// with `cut`, removes the node afterwards as `removeSelected` does.
    void copySelected(bool cut = false);
    /// Inserts the clipboard's text (else `clipboardSource`) as `insertSmart` does; a text that
    /// is not a Dart expression is refused with a message.
    QCoro::Task<void> paste();
    /// Selects the parent of the selected node; at the root, clears the selection.
    void selectParent();
    /// Gives node `nodeId` the icon `iconSource` ("Icons.x" or "FontAwesomeIcons.x"), turning an
    /// `Icon` into an `FaIcon` or back when the icon's family needs it. A Font Awesome icon makes
    /// the page import font_awesome_flutter.
    void setIcon(const QString &nodeId, const QString &iconSource);
    /// The project's pubspec depends on font_awesome_flutter.
    bool hasFontAwesome() const;
    /// Rewrites the condition of the conditional node `nodeId` (a `?:` or a collection `if`) to
    /// the trimmed `text`, "true" when blank. The text is written as typed, unchecked.
    void setNodeCondition(const QString &nodeId, const QString &text);
    /// The animation entries of the current class's file by key; empty without one.
    AnimationMap currentAnimations() const;
    /// Sets argument `arg` of effect `effectIndex` of animation entry `key` of the current
    /// class's file to the source `value`; an entry, effect or argument that does not exist
    /// changes nothing.
    void setAnimationArg(const QString &key, int effectIndex, const QString &arg,
                         const QString &value);
    /// Where a widget goes when no place was pointed at: inside the selected node (else the
    /// class's root) when it takes a child, else right after it or after the nearest ancestor
    /// that is a list item; none when there is no such place.
    std::optional<DropTarget> smartTarget() const;
    /// Where a new child of `node` goes (appended), or none when it takes no new child.
    static std::optional<DropTarget> acceptsChild(const TeskNode &node);
    /// The source of the node most recently copied or cut; none before the first copy. It lives
    /// as long as the controller, across projects.
    const std::optional<QString> &clipboardSource() const { return m_clipboardSource; }

    // --- App configuration, assets and dependencies -------------------------------------------

    /// The platform folders a project may have, in the order of `AppConfig::platforms`:
    /// android, ios, web, macos, windows, linux.
    static const QStringList &platformFolders();

    /// The identity of the app as the project's files on disk hold it; none without a project.
    /// Errors of reading the files reach the caller.
    std::optional<AppConfig> readAppConfig() const;
    /// The native splash settings, with the package flag from pubspec.yaml; none without a
    /// project or without either settings file.
    std::optional<NativeSplash> readNativeSplash() const;
    /// FlutterFlow's code splash as lib/main.dart and the navigation file on disk hold it.
    std::optional<FfSplash> readFfSplash() const;
    /// The project has platform folder `name`.
    bool hasPlatform(const QString &name) const;

    /// Saves, then calls `stage` with a plan reading the files on disk; a plan that changes
    /// nothing gives 0 and nothing else happens. Otherwise takes an automatic version "Antes
    /// de: <label>" (its failure is ignored), backs up every file the plan writes or moves,
    /// applies the plan, reopens the project keeping the view, raises `appConfigRevision` and
    /// gives the number of changed files. A failed save stops everything with the message
    /// `unsavedFilesText` (0): reopening would drop the unsaved edits. Refusals of `stage` and
    /// of the plan reach the caller.
    QCoro::Task<int> applyAppConfig(QString label, std::function<void(AppConfigPlan &)> stage);
    /// Sets the native splash's colour (and image: copied into assets/splash under a free
    /// name), adding the generator package first when the pubspec lacks it, and runs the
    /// generator. False without a project or settings, without an SDK when the package is
    /// missing, when adding it fails, when the save fails, or when the generator fails.
    QCoro::Task<bool> setNativeSplash(QString colour,
                                      std::optional<QString> imageFile = std::nullopt);
    /// Sets FlutterFlow's code splash: the colour (Dart source), the delay and the image (added
    /// as an asset first). Gives the number of changed files.
    QCoro::Task<int> setFfSplash(std::optional<QString> color = std::nullopt,
                                 std::optional<qint64> durationMs = std::nullopt,
                                 std::optional<QString> imageFile = std::nullopt);
    /// Writes the app icons of the platforms present (or the web icons) from the picture at
    /// `imagePath`, after an automatic version. Gives the number of images written. Errors of
    /// reading, decoding and writing reach the caller.
    QCoro::Task<int> generateIcons(QString imagePath, bool web);
    /// Runs `flutter create` for one of `platformFolders`, removes the files it added beside
    /// the platform folder, keeps the app's package id on a new Android folder, and reopens the
    /// project on the app settings view. True when the tool succeeded.
    QCoro::Task<bool> addPlatform(QString platform);
    /// Moves the platform folder (one of `platformFolders`) into the backups and refreshes
    /// `platforms`. True when it was moved.
    QCoro::Task<bool> removePlatform(QString platform);

    /// Copies each file into the asset folder of its kind under a free name, declares the
    /// folders in pubspec.yaml, and gives the new asset paths ("assets/images/logo.png").
    QCoro::Task<QStringList> addAssets(QStringList files);
    /// Keeps a copy of the asset in the removed-assets folder of the data folder, then deletes
    /// it. An item that does not name a file below the project's assets folder is refused with
    /// `AssetException`.
    QCoro::Task<void> removeAsset(AssetItem asset);
    /// The project-relative paths ("/" separators) of the held files whose text contains
    /// `text`, in the order of the buffers.
    QStringList assetUsages(const QString &text) const;
    /// Puts the image asset `assetPath` ("assets/images/logo.png") into the page: a selected
    /// `Image.asset` takes it as its path (`setProp`), otherwise a new `Image.asset` of it goes
    /// where `insertSmart` puts a widget. Then the build view is shown.
    void useImageAsset(const QString &assetPath);
    /// The project's asset files; empty without a project.
    QList<AssetItem> listProjectAssets() const;
    /// The dependencies declared in pubspec.yaml on disk; empty without one.
    QList<PubDep> readDependencies() const;
    /// Sets the package to `constraint` in `section` of pubspec.yaml. False when nothing
    /// changed, on a name that is not a package name or on a pubspec that cannot be edited
    /// (both said in the console).
    bool setDependency(DepSection section, const QString &name, const QString &constraint);
    /// Removes the package from `section` of pubspec.yaml; false when nothing changed.
    bool removeDependency(DepSection section, const QString &name);
    /// The project's pubspec.yaml; none without a project.
    std::optional<QString> pubspecPath() const;
    /// Runs `flutter pub add` for the package (`--dev` for a development dependency) and
    /// refreshes the pubspec summary. Gives the exit code; none without a project or an SDK,
    /// when the tool cannot start, or for a name that is not a package name (said in the
    /// console). One runs at a time: a second waits until the first has ended.
    QCoro::Task<std::optional<int>> pubAdd(QString name, bool dev = false);
    /// Runs `flutter pub get`; the exit code, none as for `pubAdd`.
    QCoro::Task<std::optional<int>> pubGet();

    /// What a configuration command says when the open files could not be saved first.
    static QString unsavedFilesText();

private:
    std::optional<QString> readProjectText(const QString &relativePath) const;
    QCoro::Task<std::optional<FlutterSdk>> locateSdk();
    /// Saves before a command that changes files on disk; false (said in the console and by
    /// `message`) when the save failed.
    QCoro::Task<bool> saveBeforeChange();
    /// Records an automatic version; failures are ignored.
    QCoro::Task<void> autoVersion(QString label);
    /// After a change of the pubspec's name, moves the project's history and backup folders of
    /// the data folder to the new name's (unless it has them already).
    void followRenamedProject(const QString &root);
    /// `applyAppConfig`, with none for a failed save.
    QCoro::Task<std::optional<int>> applyStaged(QString label,
                                                std::function<void(AppConfigPlan &)> stage);
    /// Runs "pub add" with `arguments` in its turn; none when the tool cannot start.
    QCoro::Task<std::optional<int>> runPubAdd(FlutterSdk sdk, QString root, QStringList arguments);
    bool rewritePubspec(const std::function<QString(const QString &)> &rewrite,
                        const QString &label);
    /// Reads the pubspec summary into the state again and raises `pubspecRevision`.
    void refreshPubspec();

    TurnQueue m_pubAdds;

public:
    // --- Theme colours and app state ---------------------------------------------------------

    /// The place of the app theme's seed colour: the held file, the expression written there
    /// and its span in that file.
    struct SeedColor
    {
        QString path;
        QString source;
        SourceSpan span;

        friend bool operator==(const SeedColor &, const SeedColor &) = default;
    };

    /// The project's lib/theme/app_colors.dart (held or not); none without a project.
    std::optional<QString> appColorsPath() const;
    /// The first held file ending in "/lib/flutter_flow/flutter_flow_theme.dart", as held.
    std::optional<QString> flutterFlowThemePath() const;
    /// The colours class of the held app_colors.dart; none when it is not held, deleted in the
    /// editor or declares no `AppColors`. Reads the buffers, so unsaved edits count.
    std::optional<AppColorsFile> appColors() const;
    /// The held FlutterFlow theme file, read as `appColors` reads its file.
    std::optional<FlutterFlowThemeFile> flutterFlowTheme() const;
    /// The app state is `FFAppState` or a FlutterFlow theme file is held.
    bool isFlutterFlowProject() const;
    /// The colours the colour pickers offer, by the expression a page writes for each
    /// ("FlutterFlowTheme.of(context).primary", "AppColors.primary"), in the file's order:
    /// the first mode of a FlutterFlow theme, else the constants of `AppColors`.
    OrderedMap<toolkit::Color> projectColors() const;
    /// The value of `colorSchemeSeed:` or `seedColor:` in the `theme` argument of the app's
    /// `MaterialApp`; none when there is no such argument.
    std::optional<SeedColor> seedColor() const;
    /// Writes `argb` as the seed colour; nothing without one. Quick changes merge into one
    /// undo step.
    void setSeedColor(std::uint32_t argb);
    /// Adds the colour `name` (turned into a lower camel-case identifier) valued `argb` to the
    /// FlutterFlow theme, else to `AppColors` (creating app_colors.dart when it is missing).
    /// Gives the expression for the new colour; none when the name makes no identifier or is
    /// taken (the user is told) or no project is open.
    std::optional<QString> themeAddColor(const QString &name, std::uint32_t argb);
    /// Sets the colour `name` of `mode` ("Tema claro", "Tema escuro") of the FlutterFlow theme,
    /// or, without a mode or such a theme, of `AppColors`. An unknown name changes nothing.
    void themeSetColor(const std::optional<QString> &mode, const QString &name, std::uint32_t argb);
    /// Removes the colour `name` from the theme; the pages that use it are left as they are.
    void themeRemoveColor(const QString &name);
    /// How many references to the colour `name` ("AppColors.name",
    /// "FlutterFlowTheme.of(context).name") the held texts contain.
    int colorUsages(const QString &name) const;

    /// The parse of the app-state file's held text; none without one.
    std::optional<AppStateFile> appState() const;
    /// Creates lib/app_state.dart from the editor's template and puts its scope around the app
    /// in lib/main.dart, as one undo step. False without a project or when the project already
    /// has an app-state file.
    bool enableAppState();
    /// Adds the app-state variable `name`; a taken name, or one that cannot name a Dart field,
    /// is refused with a message.
    void appStateAdd(const QString &name, const QString &type, const QString &initial,
                     bool persisted);
    /// Changes the initial value of the variable `name`; an unknown name changes nothing.
    void appStateSetDefault(const QString &name, const QString &initial);
    /// Removes the variable `name` and its helper members; its uses in pages stay.
    void appStateRemove(const QString &name);
    /// Per file (relative to the project folder) with a read of the app-state variable `name`,
    /// the number of reads, in the order of the buffers.
    OrderedMap<int> appStateUsagesOf(const QString &name) const;

    // --- Supabase and versions --------------------------------------------------------------

    /// Where the schema downloads go: the Management API with the system's authorities unless
    /// changed (tests give a local server).
    SupabaseApiOptions supabaseApi;

    /// Writes `url` and `anonKey` (both trimmed) into the project, as one undoable change
    /// written by the next save: the editor's lib/supabase_config.dart (the existing one, or a
    /// new one when the project has none or initialises Supabase inline), and, for a project
    /// without any configuration, the initialisation at the start of `main`. Then adds the
    /// supabase_flutter package when the pubspec lacks it (`flutter pub add`; without an SDK
    /// the dependency "^2.8.0" is written into pubspec.yaml) and publishes the known tables.
    /// Gives the Portuguese refusal, or nothing on success: no project, a URL that is not an
    /// https address of a Supabase cloud project, an anon key shorter than 20 characters, a
    /// FlutterFlow project (connected in FlutterFlow), a failed `pub add` (the configuration
    /// stays).
    QCoro::Task<std::optional<QString>> connectSupabase(QString url, QString anonKey);
    /// A personal access token is stored for the configured project's reference.
    bool hasSupabaseToken() const;
    /// Deletes the stored token of the configured project's reference (the cached schema
    /// stays).
    void forgetSupabaseToken();
    /// Downloads the configured project's schema with `token` (trimmed), else with the stored
    /// one, caches it, stores a given token once it worked, and publishes the tables with the
    /// note "Esquema online (n tabelas)". Gives the Portuguese refusal, or nothing on success;
    /// a failed download changes nothing. No token ever appears in a message or a console line.
    QCoro::Task<std::optional<QString>>
    refreshSupabaseSchema(std::optional<QString> token = std::nullopt);

    /// Saves the open files and records them as a version named `message`. True when a version
    /// was recorded, false without a project or when nothing changed since the last version.
    /// Throws `GitException` when the files could not be saved (no version is recorded) and
    /// when git fails.
    QCoro::Task<bool> saveVersion(QString message);
    /// Saves the open files, makes the project's files those of `version` (the store records a
    /// version before and after), reopens the project and shows the versions view. Throws
    /// `GitException` when the files could not be saved, before anything is restored, and
    /// when git fails (the project is then not reopened).
    QCoro::Task<void> restoreVersion(ProjectVersion version);
    /// Runs the SDK's `dart` with `arguments` in the project folder, its output into the
    /// console. True on exit code 0; false without a project, without an SDK (the console says
    /// so) or when it cannot start.
    QCoro::Task<bool> runDart(QStringList arguments);
    /// The daily automatic version's check is running (one at a time: an hourly tick that
    /// comes while one runs is skipped).
    bool dailyVersionRunning() const { return m_dailyVersion && m_dailyVersion->isChecking(); }

private:
    /// The Supabase settings found in the live buffers, and their project reference.
    std::optional<SupabaseConfig> supabaseSettings() const;
    std::optional<QString> supabaseRef() const;

public:
    // --- Flow commands -----------------------------------------------------------------------

    /// Hangs `flow` on the event `trigger` of node `nodeId` of the current class (edit
    /// "Fluxo " and the trigger's label), then adds what the flow's code needs (`afterFlow`).
    /// False when the edit was refused; the user was told why.
    bool setActionFlow(const QString &nodeId, ActionTrigger trigger, const ActionFlow &flow);
    /// Takes the flow of `trigger` off node `nodeId` (edit "Remover ação"); false when refused.
    bool removeAction(const QString &nodeId, ActionTrigger trigger);
    /// Binds `combo` to `flow` on the current page (edit "Atalho " and the combination's
    /// label), the flow written with all its fields, then `afterFlow`. Nothing without a
    /// current class; false when nothing was applied.
    bool setShortcutFlow(const KeyCombo &combo, const ActionFlow &flow);
    /// Removes the binding of `combo` from the current page (edit "Remover atalho"); nothing
    /// without a current class. False when nothing was applied.
    bool removeShortcut(const KeyCombo &combo);
    /// The page-load state of the current class's file; none without a current class or a
    /// text of its file. A page-load flow is offered only when it has a State class.
    std::optional<PageLoad> pageLoad() const;
    /// Writes `flow` as the page-load callback of the current page (async, one unnamed
    /// parameter, the redraw protocol only where a step stores into the page model), formats
    /// the file (unformatted when that fails) and records it as a change that keeps the
    /// selection; then `afterFlow`. Nothing without a page whose State class is known.
    void setPageLoadFlow(const ActionFlow &flow);
    /// Takes the page-load callback out of the current page and formats the file, recorded as
    /// one change that keeps the selection; a file that stays the same records nothing.
    void removePageLoad();
    /// The values offered by the flow editor's pickers: app state, page state (from the page
    /// model file beside the class's file), the class's parameters, custom functions.
    std::vector<FlowVar> flowVariables() const;
    /// The custom actions of every file of the "Custom actions" code group, in group order.
    std::vector<CustomActionInfo> customActions() const;
    /// The project's Supabase connection as the live buffers hold it.
    std::optional<SupabaseConfig> supabaseConfig() const;
    /// A run of `addUrlLauncher` has not ended yet.
    bool addingPackage() const { return m_addingPackage; }
    /// The page-model file of the class file `classFile`: the same folder, the name without a
    /// trailing "_widget.dart" (else ".dart") followed by "_model.dart".
    static QString pageModelPath(const QString &classFile);

private:
    /// Adds what the code of `flow` needs beside the edit: the imports of its steps
    /// (`afterSteps`), the timer imports of its periodic blocks and the `InstantTimer` fields
    /// of the page model; recorded as "import" changes that keep the selection.
    void afterFlow(const ActionFlow &flow);
    /// Adds to the current class's file the imports of navigated pages and of Supabase that
    /// `steps` need (one "import" change when the text changed), and starts `addUrlLauncher`
    /// when a step opens a URL and the pubspec does not list url_launcher.
    void afterSteps(const std::vector<ActionStep> &steps);
    /// Runs "flutter pub add url_launcher" in the project folder, its output in the console; on
    /// success reads the pubspec summary afresh. One run at a time: a call while one runs
    /// returns at once. No history entry.
    QCoro::Task<void> addUrlLauncher();

    bool m_addingPackage = false;

public:
Q_SIGNALS:
    /// A short notice for the user.
    void message(const QString &text);

private:
    void installSnapshot(const ProjectSnapshot &snapshot, const std::optional<QString> &page);
    void releaseProject();
    void hideLoadingAfterFrames();
    void cancelHideLoading();
    void scheduleAutoSave();
    Settings settings() const;

    QString wireAppState(const QString &path, const QString &text) const;
    void formatLater(const QString &path);
    void startFormatting(const QString &path);
    void applyFormatted(const QString &path, const QString &text,
                        const std::optional<QString> &formatted);
    static QCoro::Task<void> formatOnWorker(QPointer<EditorController> self, QString path,
                                            QString text,
                                            std::optional<QVersionNumber> languageVersion);

    EditorServices m_services;
    platform::TimerSource &m_timers;
    ConsoleModel &m_console;
    UndoStack m_undoStack;
    CodeFormatter m_formatter;
    /// The parse made by `apply`'s check, handed once to the `setTexts` that follows.
    std::shared_ptr<const ParsedFile> m_lastParsed;
    QHash<QString, platform::TimerId> m_formatTimers;
    int m_runningFormats = 0;

    void onFolderEvent(const platform::FolderEvent &event);
    void addPending(const QString &path);
    /// The known files (buffers and disk texts) at `folder` or below it.
    QStringList knownFilesWithin(const QString &folder) const;
    QString projectRelative(const QString &path) const;

    std::unique_ptr<platform::FolderWatch> m_watch;
    /// The lib folder being watched, canonical.
    QString m_watchedLib;
    platform::TimerId m_watchDebounce = 0;
    /// The files reported since the last look, in the order of their first report.
    QStringList m_pendingPaths;
    QSet<QString> m_pendingSet;

    int m_analyzeGeneration = 0;
    /// The project folder for which a missing SDK was last reported, so it is said once.
    std::optional<QString> m_missingSdkReportedFor;

    /// Raised by every opening and closing, so that work started for one project (a read, a
    /// save) can tell that the project it worked for is gone.
    quint64 m_opening = 0;
    std::optional<BackupService> m_backups;
    std::optional<VersionStore> m_versions;
    std::unique_ptr<DailyVersionScheduler> m_dailyVersion;
    platform::FrameCallbackId m_hideFrame = 0;
    platform::TimerId m_autoSaveTimer = 0;
    TurnQueue m_saves;

    /// Makes the current class's file import the project file `targetPath`, as an undo step of
    /// its own.
    void ensureImportOf(const std::optional<QString> &targetPath);
    /// Adds the import `uri` to the current class's file, as an undo step of its own.
    void ensureImportUri(const QString &uri);
    std::optional<QString> m_clipboardSource;
};

} // namespace pavlune::core
