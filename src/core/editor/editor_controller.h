#pragma once

#include "base/notifier.h"
#include "core/console/problem.h"
#include "core/editor/editor_services.h"
#include "core/editor/editor_state.h"
#include "core/editor/turn_queue.h"
#include "core/editor/undo_stack.h"
#include "core/format/code_formatter.h"
#include "platform/frame_scheduler.h"
#include "platform/timer_source.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QElapsedTimer;

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::platform {
class FolderWatch;
struct FolderEvent;
} // namespace pavlune::platform

namespace pavlune::core {

class AppStateCommands;
class AssetCommands;
class BackupService;
class ConfigCommands;
class DailyVersionScheduler;
class EditContext;
class FlowCommands;
class PageCommands;
class ProjectSnapshot;
class SupabaseCommands;
class ThemeCommands;
class VersionCommands;
class VersionStore;
class ViewCommands;
class WidgetCommands;
struct AppStateLink;
struct EditResult;
struct LoadProgress;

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

/// The one controller of the open project: the document core. It owns the `EditorState`, the
/// undo history and the small notifiers that belong to the project, and it is the single way
/// file texts change:
///
/// - `apply` runs a visual edit (an operation on an `EditContext`) on one file, refuses results
///   that do not parse, and records the change;
/// - `commit` records any other change of whole file texts in the history and installs them;
/// - `setTexts` installs texts without touching the history (undo, redo, formatting, reloads).
///
/// Every installation keeps the state's invariants: each live buffer has a parse of exactly its
/// text, the widget names only grow, and every published state has its selection repaired
/// (`withSelectionRepaired`).
///
/// The commands of the screens live in areas reached from here (`widgets()`, `flows()`,
/// `pages()`, `config()`, `assets()`, `theme()`, `appState()`, `supabase()`, `versions()`,
/// `view()`), each in its own header; a screen includes the area it uses.
///
/// Failures: a command either completes (returns normally) or throws a `Refusal` whose message
/// the user reads; screens call commands inside the screen kit's guard. Work the controller
/// starts by itself (auto-save, deferred formatting, the disk watch, the analysis) reports its
/// refusals through `reported`.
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

    /// Holds the controller's publications until the outermost scope ends, which publishes the
    /// newest state once (when anything changed): a command made of several steps reaches the
    /// listeners as one change. `state()` and `snapshot()` give the newest state meanwhile.
    /// Scopes nest; every command of the core and the areas opens one.
    class Transaction
    {
    public:
        explicit Transaction(EditorController &editor);
        /// Publishes when it ends the outermost scope; what a listener throws passes on unless
        /// the scope ends by an exception already.
        ~Transaction() noexcept(false);
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        EditorController &m_editor;
        int m_unwinding;
    };

    explicit EditorController(EditorServices services, QObject *parent = nullptr);
    /// A controller without watch, frames, settings, data folder or SDK.
    EditorController(platform::TimerSource &timers, ConsoleModel &console,
                     QObject *parent = nullptr);
    /// Cancels every pending formatting and timer; a formatting run still on its worker is
    /// dropped, and a save waiting for its turn ends with false.
    ~EditorController() override;

    /// The newest state, also inside a `Transaction` before it is published.
    const EditorState &state() const { return m_held ? *m_held : Notifier<EditorState>::state(); }
    /// The newest state as a shared snapshot (see `state`).
    std::shared_ptr<const EditorState> snapshot() const
    {
        return m_held ? m_held : Notifier<EditorState>::snapshot();
    }

    /// The console the controller writes to; screens report there what their commands refused.
    ConsoleModel &console() const { return m_console; }

    // --- Areas -------------------------------------------------------------------------------

    /// Widget edits and drop targets (core/editor/widget_commands.h).
    WidgetCommands &widgets() { return *m_widgets; }
    /// Flows on widget events, shortcuts and page loads (core/editor/flow_commands.h).
    FlowCommands &flows() { return *m_flows; }
    /// Pages and custom code (core/editor/page_commands.h).
    PageCommands &pages() { return *m_pages; }
    /// App configuration and platforms (core/editor/config_commands.h).
    ConfigCommands &config() { return *m_config; }
    /// Assets and dependencies (core/editor/asset_commands.h).
    AssetCommands &assets() { return *m_assets; }
    /// Theme colours (core/editor/theme_commands.h).
    ThemeCommands &theme() { return *m_theme; }
    /// The app state (core/editor/app_state_commands.h).
    AppStateCommands &appState() { return *m_appState; }
    /// The Supabase connection and tables (core/editor/supabase_commands.h).
    SupabaseCommands &supabase() { return *m_supabase; }
    /// Versions (core/editor/version_commands.h).
    VersionCommands &versions() { return *m_versions; }
    /// The view and the code workspace (core/editor/view_commands.h).
    ViewCommands &view() { return *m_view; }
    const WidgetCommands &widgets() const { return *m_widgets; }
    const FlowCommands &flows() const { return *m_flows; }
    const PageCommands &pages() const { return *m_pages; }
    const ConfigCommands &config() const { return *m_config; }
    const AssetCommands &assets() const { return *m_assets; }
    const ThemeCommands &theme() const { return *m_theme; }
    const AppStateCommands &appState() const { return *m_appState; }
    const SupabaseCommands &supabase() const { return *m_supabase; }
    const VersionCommands &versions() const { return *m_versions; }
    const ViewCommands &view() const { return *m_view; }

    // --- Opening, closing and saving ---------------------------------------------------------

    /// Closes the open project and opens the one in `path`: reads it on a worker (the overlay
    /// shows the progress), shows the app's home page (else the first page by name), records
    /// the project first among the recent ones and hides the overlay two frames later. Gives
    /// false when reading it failed: then no project is open, the state's `loadError` and an
    /// error line of the console say why. Opening the project that is open reopens it: the
    /// view shown stays, and `reopening` holds until the project is read again.
    QCoro::Task<bool> openProject(QString path);
    /// True while `openProject` reads the open project again. The states published meanwhile
    /// (no project, then loading) are steps of that one command: the screens keep what they
    /// show until the project is back.
    bool reopening() const { return m_reopening; }
    /// Stops everything that belongs to the open project and installs the empty state.
    QCoro::Task<void> closeProject();

    /// Writes every dirty file (see editor_controller_save.cpp): backs it up before its first
    /// write in this opening, formats it first when the settings ask and it was formatter-clean,
    /// and deletes the files deleted in the editor. Saves run one at a time, each on the state
    /// it finds when its turn comes. A file changed on disk by another program since it was
    /// read is not overwritten: it stays dirty and becomes a conflict. Gives false without a
    /// project or when a file was held back by a conflict; true otherwise, also when nothing
    /// was dirty. A failed write throws a `Refusal` "Erro ao salvar: " and why (the files after
    /// it stay dirty). After a save that wrote something, `saved` is emitted.
    QCoro::Task<bool> save();

    // --- Writes held back while the user types ---------------------------------------------

    /// A screen that holds a write back while the user types (a field's debounce) hands it
    /// here until it runs; `save` runs every held write first, so a save right after the last
    /// key writes that key too. Gives the hold's id for `releaseWrite`.
    quint64 holdWrite(std::function<void()> write);
    /// The held write `id` ran or was dropped by its screen.
    void releaseWrite(quint64 id);
    /// Runs every held write now, oldest hold first (a screen that replaces its pending write
    /// holds it anew, so the order is that of the last change of each field). Each write
    /// reports its own refusals.
    void flushHeldWrites();
    /// How many writes are held.
    std::size_t heldWrites() const { return m_heldWrites.size(); }

    /// Installs a freshly read project: its texts as both buffers and disk texts, its parses,
    /// formatter-clean flags and widget names, a formatter for its language version, and an
    /// empty history. Nothing is selected and no class is current. Opening a project reads the
    /// snapshot (`loadProject`) and hands it here.
    void installProject(const ProjectSnapshot &snapshot);

    // --- The edit path -----------------------------------------------------------------------

    /// Runs a visual edit on `file` (by default the file of the current class) and records it.
    /// Returns false, with nothing changed and nothing said, when there is no such file or it
    /// is deleted. Throws a `Refusal`, with nothing changed, when its text has syntax errors,
    /// when the operation refuses (`EditException`, its own words), or when the result would
    /// not parse (a console line names the edit, the file and the line). An operation that
    /// changes nothing only selects the node it names. `label` names the edit in the console.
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
        /// Parses of texts of the change, made by the caller (see `setTexts`).
        std::vector<std::shared_ptr<const ParsedFile>> parses;
    };

    /// Records the change to `texts` (path → new whole text; the deleted-file marker deletes a
    /// file) as one history entry and installs the texts. No parse check: commands that write
    /// whole files use this directly. `parses` may hand on parses of some of the texts made by
    /// the caller (against the state's widget names), which are then not parsed again.
    void commit(const FileTexts &texts, const CommitOptions &options);
    void commit(const FileTexts &texts) { commit(texts, CommitOptions{}); }

    /// Installs `texts` without touching the history: parses them (taking a parse of `parses`
    /// whose path and text match instead), grows the widget names and then re-parses every
    /// other file with them, raises the revision and mirrors the history's flags. `selectId`
    /// and `currentClass` replace the state's when given.
    void setTexts(const FileTexts &texts, const std::optional<QString> &selectId,
                  const std::optional<QString> &currentClass = std::nullopt,
                  const QElapsedTimer *stopwatch = nullptr,
                  const std::vector<std::shared_ptr<const ParsedFile>> &parses = {});

    /// `state` with the current class and the selection repaired, as every publication has
    /// them: a vanished current class falls back to the first page (selected as a whole), a
    /// vanished node to the longest prefix of its id that still names a node, else to the
    /// class itself.
    static EditorState withSelectionRepaired(EditorState state);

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
    const BackupService *backups() const { return m_backups.get(); }
    /// The open project's version history; none without a project or a data folder.
    const VersionStore *versionStore() const { return m_versionStore.get(); }
    /// A save is waiting for the auto-save delay to end.
    bool autoSavePending() const { return m_autoSaveTimer != 0; }
    /// The daily automatic version's check is running (one at a time: an hourly tick that
    /// comes while one runs is skipped).
    bool dailyVersionRunning() const;
    /// Formatting runs started and not finished yet.
    int runningFormats() const { return m_runningFormats; }

    // --- Queries every area shares -----------------------------------------------------------

    /// The held path of the app-state file: the first file ending in "/lib/app_state.dart"
    /// that declares `FFAppState` or `AppState`; none otherwise.
    std::optional<QString> appStatePath() const;
    /// "AppState" or "FFAppState", as the app-state file declares it; none without one.
    std::optional<QString> appStateClass() const;
    /// The held file `path` and the app-state file, as an edit of `path` needs them to wire a
    /// new text to the app state; none without an app-state file whose class can be read.
    std::optional<AppStateLink> appStateLink(const QString &path) const;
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

    /// The services the controller was given.
    const EditorServices &services() const { return m_services; }
    /// The user's settings as they are now (the defaults without a settings service).
    Settings settings() const;
    /// Raised by every opening and closing, so that work started for one project (a read, a
    /// save) can tell that the project it worked for is gone.
    quint64 opening() const { return m_opening; }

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

    // --- Notifiers ---------------------------------------------------------------------------

    /// The node under the mouse, shared by the canvas and the outline.
    ValueNotifier<std::optional<QString>> hoveredId;
    /// Drives the project-loading overlay; none hides it.
    ValueNotifier<std::optional<LoadingProgress>> loadingProgress;
    /// The code analysis runs.
    ValueNotifier<bool> analyzing{false};

Q_SIGNALS:
    /// A refusal of work the controller started by itself (the auto-save, the deferred
    /// formatting, the disk watch): the application shows it as it shows a command's refusal.
    void reported(const QString &text);
    /// A save wrote files and succeeded (the run controller hot-reloads a running app).
    void saved();

private:
    friend class EditorArea;

    /// Replaces the state with `next`, its selection repaired: published at once, or when the
    /// outermost `Transaction` ends.
    void set(EditorState next);

    /// What `closeProject` does, keeping `m_reopening`.
    void closeCurrent();
    void installSnapshot(const ProjectSnapshot &snapshot, const std::optional<QString> &page,
                         EditorView view = EditorView::build);
    void releaseProject();
    void hideLoadingAfterFrames();
    void cancelHideLoading();
    void scheduleAutoSave();

    void formatLater(const QString &path);
    void startFormatting(const QString &path);
    void applyFormatted(const QString &path, const QString &text,
                        const std::optional<QString> &formatted);
    static QCoro::Task<void> formatOnWorker(QPointer<EditorController> self, QString path,
                                            QString text,
                                            std::optional<QVersionNumber> languageVersion);

    /// A file the watch looked at: whether it is there, and its text when it could be read.
    struct WatchedFile
    {
        QString path;
        bool exists = false;
        std::optional<QString> text;
        /// For a read on a worker: the text the editor knew on disk when the read began.
        std::optional<QString> known;
    };
    /// Reads `paths` for the watch; a text equal to the one beside it in `known` comes back as
    /// that very text, sharing its memory.
    static std::vector<WatchedFile> readWatched(const QStringList &paths,
                                                const std::vector<QString> &known);
    /// Takes what the watch read into the state as it is now.
    void applyWatched(const std::vector<WatchedFile> &files);
    static QCoro::Task<void> readWatchedOnWorker(QPointer<EditorController> self, QStringList paths,
                                                 std::vector<QString> known);

    void onFolderEvent(const platform::FolderEvent &event);
    void addPending(const QString &path);
    /// Looks at the pending files `watchDelay` from now (a look already waiting starts over).
    void scheduleWatchLook();
    /// The known files (buffers and disk texts) at `folder` or below it.
    QStringList knownFilesWithin(const QString &folder) const;
    QString projectRelative(const QString &path) const;
    /// Empties the project data of the pages (assets, pubspec, configuration, versions).
    void clearProjectData();
    /// Lists the project's versions again, without waiting for git.
    void listVersionsDetached();

    EditorServices m_services;
    platform::TimerSource &m_timers;
    ConsoleModel &m_console;
    UndoStack m_undoStack;
    CodeFormatter m_formatter;
    /// Open `Transaction` scopes, and the state they hold back from publication.
    int m_transactions = 0;
    std::shared_ptr<const EditorState> m_held;
    QHash<QString, platform::TimerId> m_formatTimers;
    int m_runningFormats = 0;

    std::unique_ptr<platform::FolderWatch> m_watch;
    /// The lib folder being watched, canonical.
    QString m_watchedLib;
    platform::TimerId m_watchDebounce = 0;
    /// The files reported since the last look, in the order of their first report.
    QStringList m_pendingPaths;
    QSet<QString> m_pendingSet;
    /// Looks of the watch whose reads run on a worker, not ended yet; and the watch's round,
    /// raised when it stops, so that a look that ends after it is dropped.
    int m_watchReadsAway = 0;
    quint64 m_watchRound = 0;
    /// What the running save wrote so far (path → text, or the marker for a deletion), until
    /// it merges them into the state: the watch takes these for the editor's own writes.
    QHash<QString, QString> m_savedTexts;
    /// The folders that saves of this project made for new files; a save that deletes the
    /// last file of one removes it again (and those above it that it made).
    QSet<QString> m_madeFolders;

    int m_analyzeGeneration = 0;
    /// The project folder for which a missing SDK was last reported, so it is said once.
    std::optional<QString> m_missingSdkReportedFor;

    quint64 m_opening = 0;
    /// Set while `openProject` reopens the open project: its pages keep their data, and the
    /// screens what they show, until the reopened project's is read.
    bool m_reopening = false;
    std::unique_ptr<BackupService> m_backups;
    std::unique_ptr<VersionStore> m_versionStore;
    std::unique_ptr<DailyVersionScheduler> m_dailyVersion;
    platform::FrameCallbackId m_hideFrame = 0;
    platform::TimerId m_autoSaveTimer = 0;
    TurnQueue m_saves;
    /// The writes held back by screens, by hold id (ids grow, so the map is in hold order).
    std::map<quint64, std::function<void()>> m_heldWrites;
    quint64 m_nextHold = 1;

    std::unique_ptr<WidgetCommands> m_widgets;
    std::unique_ptr<FlowCommands> m_flows;
    std::unique_ptr<PageCommands> m_pages;
    std::unique_ptr<ConfigCommands> m_config;
    std::unique_ptr<AssetCommands> m_assets;
    std::unique_ptr<ThemeCommands> m_theme;
    std::unique_ptr<AppStateCommands> m_appState;
    std::unique_ptr<SupabaseCommands> m_supabase;
    std::unique_ptr<VersionCommands> m_versions;
    std::unique_ptr<ViewCommands> m_view;
};

} // namespace pavlune::core
