#pragma once

#include "base/notifier.h"
#include "core/edits/edit_context.h"
#include "core/editor/editor_state.h"
#include "core/editor/undo_stack.h"
#include "core/console/problem.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/format/code_formatter.h"
#include "core/settings/settings.h"
#include "core/supabase/supa_table.h"
#include "platform/timer_source.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::platform {
class FolderWatcher;
class FrameScheduler;
} // namespace pavlune::platform

namespace pavlune::core {

class ConsoleModel;
class ProjectSnapshot;

/// What the project-loading overlay shows: a fraction (none for an indefinite wait) and a text.
struct LoadingProgress
{
    std::optional<double> fraction;
    QString text;

    friend bool operator==(const LoadingProgress &, const LoadingProgress &) = default;
};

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
/// The user hears from the controller through `message` (short notices) and the console.
class EditorController : public Notifier<EditorState>
{
    Q_OBJECT

public:
    using Operation = std::function<EditResult(const EditContext &)>;

    /// Files this long or longer are formatted after the edit, off the UI thread.
    static constexpr qsizetype inlineFormatLimit = 16000;
    static constexpr std::chrono::milliseconds formatDelay{400};

    explicit EditorController(EditorServices services, QObject *parent = nullptr);
    /// A controller without watch, frames, settings, data folder or SDK.
    EditorController(platform::TimerSource &timers, ConsoleModel &console,
                     QObject *parent = nullptr);
    /// Cancels every pending formatting; a formatting run still on its worker is dropped.
    ~EditorController() override;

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

    /// The held path of the app-state file: the first file ending in "/lib/app_state.dart"
    /// that declares `FFAppState` or `AppState`; none otherwise.
    std::optional<QString> appStatePath() const;
    /// "AppState" or "FFAppState", as the app-state file declares it; none without one.
    std::optional<QString> appStateClass() const;

    /// Formatting runs started and not finished yet.
    int runningFormats() const { return m_runningFormats; }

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

Q_SIGNALS:
    /// A short notice for the user.
    void message(const QString &text);

private:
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
};

} // namespace pavlune::core
