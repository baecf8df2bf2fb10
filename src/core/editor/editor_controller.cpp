/*
 * Holds the open project's editor state and is the path through which file texts change. `apply`
 * runs an operation on one file's parse and refuses results that do not parse. The new text goes
 * to `commit`, which records a history entry and hands the texts to `setTexts`; `undo`, `redo` and
 * formatting call `setTexts` directly. `setTexts` parses, grows the widget names and publishes
 * through `set`, which repairs the selection and holds publication back while a `Transaction` is
 * open. Files long enough to skip inline formatting go `formatLater` → `startFormatting` →
 * `formatOnWorker` → `applyFormatted`, which rewrites the newest history entry's after-text.
 */
#include "core/editor/editor_controller.h"

#include "base/fault_report.h"
#include "base/refusal.h"
#include "base/text_difference.h"
#include "core/actions/widget_events.h"
#include "core/app_state/app_state_file.h"
#include "core/app_state/app_state_wiring.h"
#include "core/backup/backup_service.h"
#include "core/console/console_model.h"
#include "core/editor/app_state_commands.h"
#include "core/editor/asset_commands.h"
#include "core/editor/config_commands.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/flow_commands.h"
#include "core/editor/page_commands.h"
#include "core/editor/state_queries.h"
#include "core/editor/supabase_commands.h"
#include "core/editor/theme_commands.h"
#include "core/editor/version_commands.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/edits/edit_context.h"
#include "core/edits/edit_exception.h"
#include "core/history/daily_version.h"
#include "core/history/version_store.h"
#include "core/model/tesk_node.h"
#include "core/project/project_file_reader.h"
#include "core/project/project_snapshot.h"
#include "core/project/project_worker.h"
#include "core/widget_tree/dart_file_parser.h"
#include "platform/detached_task.h"
#include "platform/folder_watcher.h"
#include "platform/path_rules.h"

#include <QFileInfo>

#include <exception>
#include <tuple>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

// Serves both as the refusal message and as the head of the console line that `apply` writes for
// an edit whose result does not parse.
const QString cancelledEditText = u"Edição cancelada: ela geraria código inválido"_s;
const QString syntaxErrorsText =
    u"Este arquivo tem erros de sintaxe. A edição visual fica bloqueada até corrigir."_s;

// Turns backslashes into forward slashes, so Windows-style paths split on '/' like the others.
QString slashed(const QString &path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

// `lastIndexOf` gives -1 when there is no slash, so `mid(0)` returns the whole name. For example,
// "lib\\pages\\home.dart" becomes "home.dart".
QString baseName(const QString &path)
{
    const QString normal = slashed(path);
    return normal.mid(normal.lastIndexOf(u'/') + 1);
}

} // namespace

// `m_timers` and `m_console` bind to members of `m_services`, which is declared, and so
// initialized, before them. Each area is built last and is given the controller itself.
EditorController::EditorController(EditorServices services, QObject *parent)
    : Notifier<EditorState>(EditorState::empty(), parent), m_services(std::move(services)),
      m_timers(m_services.timers), m_console(m_services.console)
{
    m_widgets = std::make_unique<WidgetCommands>(*this);
    m_flows = std::make_unique<FlowCommands>(*this);
    m_pages = std::make_unique<PageCommands>(*this);
    m_config = std::make_unique<ConfigCommands>(*this);
    m_assets = std::make_unique<AssetCommands>(*this);
    m_theme = std::make_unique<ThemeCommands>(*this);
    m_appState = std::make_unique<AppStateCommands>(*this);
    m_supabase = std::make_unique<SupabaseCommands>(*this);
    m_versions = std::make_unique<VersionCommands>(*this);
    m_view = std::make_unique<ViewCommands>(*this);
}

// A controller whose services hold only the timers and the console.
EditorController::EditorController(platform::TimerSource &timers, ConsoleModel &console,
                                   QObject *parent)
    : EditorController(EditorServices{.timers = timers, .console = console}, parent)
{
}

// Stops every timer the controller started, so none of their callbacks runs on a destroyed
// controller.
EditorController::~EditorController()
{
    stopWatcher();
    for (const platform::TimerId id : std::as_const(m_formatTimers)) {
        m_timers.cancel(id);
    }
    if (m_autoSaveTimer != 0) {
        m_timers.cancel(m_autoSaveTimer);
    }
    cancelHideLoading();
}

// Records how many exceptions were in flight at construction, so the destructor can tell a normal
// exit from one caused by an exception thrown inside the scope.
EditorController::Transaction::Transaction(EditorController &editor)
    : m_editor(editor), m_unwinding(std::uncaught_exceptions())
{
    ++m_editor.m_transactions;
}

// Only the outermost scope publishes, and only when some `set` held a state. `m_held` is emptied
// before publishing, so `state()` gives the published state and a listener's own `set` publishes
// at once, since the scope count is already back to zero.
EditorController::Transaction::~Transaction() noexcept(false)
{
    if (--m_editor.m_transactions > 0 || !m_editor.m_held) {
        return;
    }
    const std::shared_ptr<const EditorState> held = std::move(m_editor.m_held);
    m_editor.m_held.reset();
    // Equal counts mean a normal exit, where a listener's exception may leave this
    // `noexcept(false)` destructor. During unwinding, a second exception escaping it would call
    // `std::terminate`, so it is caught and reported instead.
    if (std::uncaught_exceptions() == m_unwinding) {
        // What a listener throws reaches the command's caller, as it would without the scope.
        m_editor.Notifier<EditorState>::set(*held);
        return;
    }
    try {
        m_editor.Notifier<EditorState>::set(*held);
    } catch (...) {
        // Already unwinding: the first exception goes on, this one is logged.
        reportCaughtException("publishing the editor state", [](const QString &) {});
    }
}

// Inside a `Transaction`, each call replaces the held state, so only the newest one reaches the
// listeners.
void EditorController::set(EditorState next)
{
    EditorState repaired = withSelectionRepaired(std::move(next));
    if (m_transactions > 0) {
        m_held = std::make_shared<const EditorState>(std::move(repaired));
        return;
    }
    Notifier<EditorState>::set(std::move(repaired));
}

bool EditorController::dailyVersionRunning() const
{
    return m_dailyVersion && m_dailyVersion->isChecking();
}

void EditorController::installProject(const ProjectSnapshot &snapshot)
{
    installSnapshot(snapshot, std::nullopt);
}

// Pending format timers are cancelled so none fires against the new project's texts. The history
// is emptied, and a new formatter is built from the pubspec's SDK constraint. Buffers and disk get
// the same texts, so no file starts dirty.
void EditorController::installSnapshot(const ProjectSnapshot &snapshot,
                                       const std::optional<QString> &page, EditorView view)
{
    for (const platform::TimerId id : std::as_const(m_formatTimers)) {
        m_timers.cancel(id);
    }
    m_formatTimers.clear();
    m_undoStack.clear();
    m_formatter =
        CodeFormatter(CodeFormatter::languageVersionFromConstraint(snapshot.pubspec().sdk));

    OrderedMap<QString> texts;
    ParsedFiles parsed;
    OrderedMap<bool> formatted;
    const auto &files = snapshot.files();
    for (size_t i = 0; i < files.size(); ++i) {
        texts.insert(files[i]->path, files[i]->source);
        parsed.insert(files[i]->path, files[i]);
        // A file too long to check while read stays unknown until its first edit.
        if (ProjectSnapshot::formatChecked(*files[i])) {
            // `formatted()` is indexed in parallel with `files()`.
            formatted.insert(files[i]->path, snapshot.formatted()[i]);
        }
    }
    set(EditorState{
        .root = snapshot.root(),
        .pubspec = snapshot.pubspec(),
        .buffers = texts,
        .disk = texts,
        .parsed = std::move(parsed),
        .formatted = std::move(formatted),
        .widgetNames = snapshot.widgetNameSet(),
        .currentClass = page,
        .selectedId = page,
        .view = view,
    });
}

bool EditorController::apply(const QString &label, const Operation &operation,
                             const std::optional<QString> &coalesceKey,
                             const std::optional<QString> &file)
{
    // Selection and commit below publish as one change, and a refusal thrown before them publishes
    // nothing.
    const Transaction transaction(*this);
    // The shared snapshot keeps the old state alive after `commit` replaces it, so `text`, which
    // points into its buffers, stays valid up to the final size test.
    const std::shared_ptr<const EditorState> state = snapshot();
    QString path;
    if (file) {
        path = *file;
    } else if (const WidgetClassInfo *current = state->current()) {
        path = current->path;
    } else {
        return false;
    }
    const QString *text = state->buffers.find(path);
    const auto *heldParse = state->parsed.find(path);
    if (!text || !heldParse || isDeletedMarker(*text)) {
        return false;
    }
    std::shared_ptr<const ParsedFile> parse = *heldParse;
    // The held parse may be of an older text of the file. It is then parsed again from scratch.
    if (!sameText(parse->source, *text)) {
        parse = parseDartFile(path, *text, state->widgetNames);
    }
    if (!parse->problems.empty()) {
        throw Refusal(syntaxErrorsText);
    }

    QElapsedTimer stopwatch;
    stopwatch.start();
    // No flag means the file has not been checked yet. `wasClean` needs a check that found it
    // clean.
    const bool *isClean = state->formatted.find(path);
    const bool wasClean = isClean && *isClean;
    // A file read from the disk whose check has not run (too long to check while the project
    // opened) has its text as read checked on a worker; a clean one is formatted after that.
    // While a run is on its worker (a check of this file, perhaps), the next edit asks again.
    const QString *read = state->disk.find(path);
    // Only an unchecked file whose buffer still equals its disk text is checked, and only when no
    // formatting run is on a worker.
    if (!isClean && read && *read == *text && m_runningFormats == 0) {
        startFormatting(path);
    }
    // Inline formatting is asked for only of a clean file under the limit. A clean file of 15999
    // characters is formatted by the edit; one of 16000 is handed to `formatLater` after the
    // commit.
    const EditContext context(parse, m_formatter, *text,
                              wasClean && text->size() < inlineFormatLimit, appStateLink(path));
    // An `EditException` of the operation is its refusal, in its own words: it passes on.
    std::optional<EditResult> result;
    result.emplace(operation(context));

    // An unchanged text adds no history entry and no revision; only the named node is selected.
    if (result->source == *text) {
        if (result->selectId) {
            select(result->selectId);
        }
        return true;
    }

    const QString &newText = result->source;
    // Only the declarations the edit changed are read again.
    std::shared_ptr<const ParsedFile> newParse =
        reparseDartFile(*parse, newText, state->widgetNames);
    if (!newParse->problems.empty()) {
        const SyntaxProblem &problem = newParse->problems.front();
        // For example: "Edição cancelada…: <label> — home.dart:12: <message>", naming the first
        // syntax problem only.
        m_console.error(cancelledEditText % u": "_s % label % u" — "_s % baseName(path) % u":"_s %
                        QString::number(problem.line) % u": "_s % problem.message);
        throw Refusal(cancelledEditText);
    }

    // The fresh parse is handed on, so `setTexts` takes it instead of parsing the text again.
    commit(FileTexts{{path, newText}}, CommitOptions{.coalesceKey = coalesceKey,
                                                     .selectId = result->selectId,
                                                     .stopwatch = &stopwatch,
                                                     .parses = {std::move(newParse)}});
    // `text` is still the text before the edit, so the size tested is the one `wasClean` was
    // judged on.
    if (wasClean && text->size() >= inlineFormatLimit) {
        formatLater(path);
    }
    return true;
}

std::optional<QString> EditorController::appStatePath() const
{
    return core::appStatePath(state());
}

// Needs both the app-state path and its class. The package name is empty without a pubspec.
std::optional<AppStateLink> EditorController::appStateLink(const QString &path) const
{
    const std::optional<QString> statePath = appStatePath();
    const std::optional<QString> className = appStateClass();
    if (!statePath || !className) {
        return std::nullopt;
    }
    return AppStateLink{.filePath = path,
                        .statePath = *statePath,
                        .className = *className,
                        .packageName = state().pubspec ? state().pubspec->name : QString()};
}

std::optional<QString> EditorController::appStateClass() const
{
    return core::appStateClass(state());
}

// A path with no buffer is recorded with the deleted-file marker as its before-text, so undoing
// the creation of a file deletes it again.
void EditorController::commit(const FileTexts &texts, const CommitOptions &options)
{
    const Transaction transaction(*this);
    const EditorState &current = state();
    HistoryEntry entry;
    for (const auto &[path, text] : texts) {
        const QString *before = current.buffers.find(path);
        entry.before.insert(path, before ? *before : deletedMarker());
    }
    entry.after = texts;
    entry.selectionBefore = current.selectedId;
    entry.selectId = options.selectId;
    entry.coalesceKey = options.coalesceKey;
    entry.time = m_timers.now();
    m_undoStack.push(std::move(entry));
    setTexts(texts, options.selectId, options.currentClass, options.stopwatch, options.parses);
}

// Every installation goes through here: edits, undo, redo, formatting and watch reloads.
void EditorController::setTexts(const FileTexts &texts, const std::optional<QString> &selectId,
                                const std::optional<QString> &currentClass,
                                const QElapsedTimer *stopwatch,
                                const std::vector<std::shared_ptr<const ParsedFile>> &parses)
{
    const Transaction transaction(*this);
    const EditorState &current = state();
    OrderedMap<QString> buffers = current.buffers;
    ParsedFiles parsed = current.parsed;
    OrderedMap<bool> formatted = current.formatted;
    QSet<QString> names = current.widgetNames;
    bool namesGrew = false;
    // The files of `texts` parsed before the names reached their final count.
    QSet<QString> parsedWithFewerNames;

    for (const auto &[path, text] : texts) {
        buffers.insert(path, text);
        // A deleted file keeps the marker as its buffer but loses its parse.
        if (isDeletedMarker(text)) {
            parsed.remove(path);
            continue;
        }
        // A parse sees its own file's widget classes whatever the names it is given, so the
        // file's classes are read from its parse: one parse per text.
        std::shared_ptr<const ParsedFile> parse;
        // Once the names have grown, parses handed in were made with fewer names and are not used.
        if (!namesGrew) {
            const auto given = std::find_if(
                parses.cbegin(), parses.cend(),
                [&filePath = path, &fileText = text](const auto &handed) {
                    return handed && handed->path == filePath && sameText(handed->source, fileText);
                });
            if (given != parses.cend()) {
                parse = *given;
            }
        }
        if (!parse) {
            // Undo and redo read again only the declarations that differ from the parse held.
            const auto *held = current.parsed.find(path);
            // A held parse is used as the base of a partial reparse only when it is of the same
            // path.
            parse = held && *held && (*held)->path == path ? reparseDartFile(**held, text, names)
                                                           : parseDartFile(path, text, names);
        }
        bool grewHere = false;
        for (const WidgetClassInfo &info : parse->classes) {
            if (!info.name.isEmpty() && !names.contains(info.name)) {
                names.insert(info.name);
                grewHere = true;
            }
        }
        // Files earlier in `texts` were parsed without this file's new classes. With texts {a, b}
        // and b declaring a new class, a is marked for parsing again.
        if (grewHere) {
            // The files before this one did not know its classes; this one did.
            for (const auto &[earlier, unused] : texts) {
                if (earlier == path) {
                    break;
                }
                parsedWithFewerNames.insert(earlier);
            }
            namesGrew = true;
        }
        parsed.insert(path, std::move(parse));
        // A file the editor made is clean; one read from the disk keeps its check, or its lack.
        if (!formatted.contains(path) && !current.disk.contains(path)) {
            formatted.insert(path, true);
        }
    }

    // Every parsed file outside `texts`, and each marked one, is parsed again with the full name
    // set. Each parsed path has a buffer, so the lookup finds it.
    if (namesGrew) {
        for (const QString &path : parsed.keys()) {
            if (!texts.contains(path) || parsedWithFewerNames.contains(path)) {
                parsed.insert(path, parseDartFile(path, *buffers.find(path), names));
            }
        }
    }

    EditorStateChanges changes{
        .buffers = std::move(buffers),
        .parsed = std::move(parsed),
        .formatted = std::move(formatted),
        .widgetNames = std::move(names),
        .currentClass = currentClass,
        .selectedId = selectId,
        .revision = current.revision + 1,
        .canUndo = m_undoStack.canUndo(),
        .canRedo = m_undoStack.canRedo(),
    };
    if (stopwatch) {
        // Integer division first truncates to whole microseconds. For example, 2,345,678 ns gives
        // 2345 µs, which gives 2.345 ms.
        changes.lastEditMs = double(stopwatch->nsecsElapsed() / 1000) / 1000.0;
    }
    set(current.copyWith(changes));
    // Undo, redo and formatting restart the auto-save delay too.
    scheduleAutoSave();
}

EditorState EditorController::withSelectionRepaired(EditorState state)
{
    // A current class that no longer exists falls back to the first page, selected as a whole, or
    // to nothing when there are no pages.
    if (state.currentClass && !state.current()) {
        const auto pages = state.pages();
        if (pages.empty()) {
            state.currentClass.reset();
            state.selectedId.reset();
        } else {
            state.currentClass = pages.front()->name;
            state.selectedId = state.currentClass;
        }
        return state;
    }
    const std::shared_ptr<const ParsedFile> file = state.currentFile();
    if (!state.selectedId || !file) {
        return state;
    }
    const QString &selected = *state.selectedId;
    if (file->findNode(selected)) {
        return state;
    }
    // The first segment names the owning class. For "Home/a/b" with b gone, "Home/a" is tried and
    // then "Home". Otherwise the current class itself is selected.
    QStringList segments = selected.split(u'/');
    const WidgetClassInfo *owner = file->findClass(segments.front());
    while (segments.size() > 1) {
        segments.removeLast();
        const QString prefix = segments.join(u'/');
        if (owner && owner->root && owner->root->find(prefix)) {
            state.selectedId = prefix;
            return state;
        }
    }
    state.selectedId = state.current()->name;
    return state;
}

void EditorController::select(const std::optional<QString> &id)
{
    const Transaction transaction(*this);
    // Selecting the id already selected publishes nothing.
    if (id == state().selectedId) {
        return;
    }
    if (!id) {
        set(state().copyWith({.clearSelection = true}));
        return;
    }
    set(state().copyWith({.selectedId = id}));
    if (const TeskNode *node = state().selected(); node && WidgetEvents::isGestureWrapper(*node)) {
        // Only the first child is taken; a wrapper without children stays selected.
        for (const TeskNode &child : node->children()) {
            set(state().copyWith({.selectedId = child.id()}));
            break;
        }
    }
}

void EditorController::undo()
{
    // A change that created a file has the marker as its before-text, so undoing it deletes the
    // file.
    const std::optional<HistoryEntry> entry = m_undoStack.undo();
    if (entry) {
        setTexts(entry->before, entry->selectionBefore);
    }
}

void EditorController::redo()
{
    const std::optional<HistoryEntry> entry = m_undoStack.redo();
    if (entry) {
        setTexts(entry->after, entry->selectId);
    }
}

// Each call restarts the 400 ms delay for that path, so a run of edits is formatted once, after
// the last one.
void EditorController::formatLater(const QString &path)
{
    if (const auto it = m_formatTimers.constFind(path); it != m_formatTimers.cend()) {
        m_timers.cancel(*it);
    }
    m_formatTimers.insert(path, m_timers.startSingleShot(formatDelay, [this, path] {
        // The timer's entry is removed before formatting starts, so `m_formatTimers` holds only
        // timers still waiting.
        m_formatTimers.remove(path);
        startFormatting(path);
    }));
}

// Takes the buffer as it is when the timer fires. A missing or deleted file is skipped without
// counting a run.
void EditorController::startFormatting(const QString &path)
{
    const QString *text = state().buffers.find(path);
    if (!text || isDeletedMarker(*text)) {
        return;
    }
    std::optional<QVersionNumber> version;
    if (state().pubspec) {
        version = CodeFormatter::languageVersionFromConstraint(state().pubspec->sdk);
    }
    // Raised here and lowered by `Running` in `formatOnWorker`, however the run ends.
    ++m_runningFormats;
    // The report callback does nothing once the controller is gone.
    platform::runDetached(formatOnWorker(QPointer<EditorController>(this), path, *text, version),
                          "deferred formatting",
                          [self = QPointer<EditorController>(this)](const QString &report) {
                              if (self) {
                                  Q_EMIT self->reported(report);
                              }
                          });
}

QCoro::Task<void> EditorController::formatOnWorker(QPointer<EditorController> self, QString path,
                                                   QString text,
                                                   std::optional<QVersionNumber> languageVersion)
{
    // A file whose check is still to run: `text` is checked, not formatted.
    const bool unchecked = self && !self->state().formatted.contains(path);
    std::optional<bool> clean;
    std::optional<QString> formatted;
    {
        // Counts the run as finished however it ends.
        struct Running
        {
            QPointer<EditorController> self;
            ~Running()
            {
                if (self) {
                    --self->m_runningFormats;
                }
            }
        } running{self};
        // Captures copies and builds its own formatter, so the worker touches no state of the
        // controller. `first` carries a check's verdict; `second` carries a formatted text, which
        // may be empty.
        auto work = [text, languageVersion, unchecked] {
            const CodeFormatter formatter(languageVersion);
            std::pair<std::optional<bool>, std::optional<QString>> outcome;
            if (unchecked) {
                outcome.first = formatter.isFormatted(text);
            } else {
                outcome.second = formatter.tryFormat(text);
            }
            return outcome;
        };
        // The task is named: GCC 12 may destroy temporaries of a co_await expression twice.
        QCoro::Task<std::pair<std::optional<bool>, std::optional<QString>>> task =
            runOnWorker(WorkerLane::Formatting, std::move(work));
        std::tie(clean, formatted) = co_await task;
    }
    if (!self) {
        co_return;
    }
    // No verdict means this was a formatting run.
    if (!clean) {
        self->applyFormatted(path, text, formatted);
        co_return;
    }
    // The verdict is stored only when no flag has appeared since the run began.
    if (!self->state().formatted.contains(path)) {
        OrderedMap<bool> flags = self->state().formatted;
        flags.insert(path, *clean);
        self->set(self->state().copyWith({.formatted = std::move(flags)}));
    }
    // Edited since: a clean file's edits are formatted as any clean file's are.
    const QString *buffer = self->state().buffers.find(path);
    // A clean file edited while it was being checked has its newer text formatted after the usual
    // delay.
    if (*clean && buffer && *buffer != text && !isDeletedMarker(*buffer)) {
        self->formatLater(path);
    }
}

void EditorController::applyFormatted(const QString &path, const QString &text,
                                      const std::optional<QString> &formatted)
{
    const QString *buffer = state().buffers.find(path);
    // The result is dropped when formatting gave nothing, changed nothing, the file is gone, or
    // the buffer moved on since `text` was taken.
    if (!formatted || *formatted == text || !buffer || *buffer != text) {
        return;
    }
    // The newest history entry's after-text becomes the formatted text, so one undo takes back
    // both the edit and the formatting.
    m_undoStack.replaceLastAfter(path, text, *formatted);
    setTexts(FileTexts{{path, *formatted}}, state().selectedId);
}

QStringList EditorController::projectDartFiles() const
{
    const std::optional<QString> &root = state().root;
    if (!root) {
        return {};
    }
    const platform::PathRules rules = platform::nativePathRules();
    QStringList files;
    // Folders are listed in this fixed order; missing ones are skipped.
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
            // A file that cannot be made relative to the root keeps its own path. Backslashes
            // become '/' either way.
            QString relative = platform::paths::relative(file, *root, rules).value_or(file);
            relative.replace(u'\\', u'/');
            files.append(relative);
        }
    }
    return files;
}

std::optional<QString> EditorController::mainPath() const
{
    return core::mainPath(state());
}

std::optional<QString> EditorController::libDir() const
{
    return core::libDir(state());
}

OrderedMap<QString> EditorController::liveBuffers() const
{
    return core::liveBuffers(state());
}

} // namespace pavlune::core
