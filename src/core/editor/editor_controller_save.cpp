// Saving: the dirty files of the open project go to disk, one save at a time, and the result is
// merged into the state that the editor holds by then.

#include "core/editor/editor_controller.h"

#include "base/fault_report.h"
#include "base/refusal.h"
#include "core/backup/backup_service.h"
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/format/declaration_format.h"
#include "core/project/project_file_reader.h"
#include "core/project/project_worker.h"
#include "core/widget_tree/dart_file_parser.h"
#include "platform/detached_task.h"
#include "platform/path_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>

#include <qcoro/qcorotask.h>

#include <coroutine>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

// A file of the project could not be written, deleted or its folder made. The message is a
// complete sentence that names the file.
class SaveException : public Refusal
{
public:
    using Refusal::Refusal;
};

// `co_await NextLoopTurn{}` lets the event loop run once: a save gives way between files, so
// the editor stays responsive while many files are written, and edits may come in meanwhile.
struct NextLoopTurn
{
    bool await_ready() const noexcept { return !QCoreApplication::instance(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// What the file at `path` holds now: its text, the deleted-file marker when it does not exist,
// or for bytes that are not UTF-8 text their `undecodableDiskText`.
QString textOnDisk(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        return deletedMarker();
    }
    try {
        return readUtf8File(path);
    } catch (const ProjectFileException &) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? undecodableDiskText(file.readAll())
                                              : deletedMarker();
    }
}

// The conflict of a file found on disk as `found`: bytes that are not UTF-8 are shown as read
// leniently, and keeping the editor's text records exactly those bytes.
FileConflictPtr conflictOf(const QString &path, const QString &found)
{
    if (!found.startsWith(QChar(u'\0')) || isDeletedMarker(found)) {
        return makeFileConflict(path, found);
    }
    QFile file(path);
    const QString lenient =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : deletedMarker();
    return makeFileConflict(path, lenient, found);
}

// Whether the file at `path` starts with the UTF-8 byte-order mark. The editor's texts leave
// it out (as Dart's own reading does); a save puts it back, so that no byte outside an edit
// changes.
bool startsWithByteOrderMark(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == "\xEF\xBB\xBF";
}

// Writes `text` as UTF-8 to `path` through a temporary file beside it that then replaces the
// file, so a failed write leaves the old file whole; a byte-order mark the file began with
// stays. `shown` names the file in messages. Adds to `made` the folders it had to make.
void writeTextFile(const QString &path, const QString &text, const QString &shown,
                   QSet<QString> &made)
{
    const QString folder = QFileInfo(path).absolutePath();
    QStringList missing;
    for (QString f = folder; !QFileInfo::exists(f) && f != QFileInfo(f).absolutePath();
         f = QFileInfo(f).absolutePath()) {
        missing.append(f);
    }
    if (!QDir().mkpath(folder)) {
        throw SaveException(u"Não foi possível criar a pasta de "_s % shown %
                            u" (um arquivo ocupa o lugar dela ou falta permissão)."_s);
    }
    for (const QString &f : std::as_const(missing)) {
        made.insert(f);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (QFileInfo::exists(path) && !QFileInfo(path).isWritable()) {
            throw SaveException(u"O arquivo "_s % shown % u" está protegido contra gravação."_s);
        }
        throw SaveException(u"Sem permissão para gravar "_s % shown % u"."_s);
    }
    QByteArray bytes = text.toUtf8();
    if (startsWithByteOrderMark(path)) {
        bytes.prepend("\xEF\xBB\xBF");
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw SaveException(u"Não foi possível gravar "_s % shown %
                            u" (o disco pode estar cheio)."_s);
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError) {
            throw SaveException(u"Não foi possível substituir "_s % shown %
                                u"; ele pode estar aberto em outro programa."_s);
        }
        throw SaveException(u"Não foi possível gravar "_s % shown %
                            u" (o disco pode estar cheio)."_s);
    }
}

// `text` formatted, when only some of its declarations changed since `formatted` (the file's
// text on disk, formatted) and those can be formatted alone; `parse` is the parse of `text`.
std::optional<QString> formattedChange(const CodeFormatter &formatter, const QString &text,
                                       const ParsedFile *parse, const QString &formatted)
{
    if (!parse || parse->source != text || !parse->problems.empty()) {
        return std::nullopt;
    }
    const std::optional<SourceSpan> region =
        changedDeclarations(formatted, text, parse->declarations);
    return region ? formatDeclarations(formatter, text, *region) : std::nullopt;
}

// The same characters in the same memory: two copies of one text.
bool sameData(const QString &a, const QString &b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

// What a save found on disk, and whether it is the editor's text (`buffer`) or the text the
// editor last knew on disk (`expected`). Equal texts come back as those very texts, sharing
// their memory.
struct DiskRead
{
    QString text;
    bool isBuffer = false;
    bool isExpected = false;
};

// Reads `path` for a save and compares it with `buffer` and `expected`: on a worker for a long
// file, so that neither the reading nor the comparisons of megabytes hold the editor up.
DiskRead readDisk(const QString &path, const QString &buffer, const QString &expected)
{
    DiskRead read{textOnDisk(path)};
    read.isBuffer = read.text == buffer;
    // Whether it is the text known on disk matters only for a text that is not the editor's.
    read.isExpected = !read.isBuffer && read.text == expected;
    if (read.isBuffer) {
        read.text = buffer;
    } else if (read.isExpected) {
        read.text = expected;
    }
    return read;
}

QCoro::Task<void> ignoringResult(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

} // namespace

quint64 EditorController::holdWrite(std::function<void()> write)
{
    const quint64 id = m_nextHold++;
    m_heldWrites.emplace(id, std::move(write));
    return id;
}

void EditorController::releaseWrite(quint64 id)
{
    m_heldWrites.erase(id);
}

void EditorController::flushHeldWrites()
{
    // A write releases its own hold, and may hold another one: run the ones held now.
    std::vector<quint64> ids;
    ids.reserve(m_heldWrites.size());
    for (const auto &[id, write] : m_heldWrites) {
        ids.push_back(id);
    }
    for (const quint64 id : ids) {
        const auto found = m_heldWrites.find(id);
        if (found == m_heldWrites.end()) {
            continue;
        }
        const std::function<void()> write = std::move(found->second);
        m_heldWrites.erase(found);
        write();
    }
}

QCoro::Task<bool> EditorController::save()
{
    // What the user typed just before asking for the save belongs to it.
    flushHeldWrites();
    const QPointer<EditorController> self(this);
    TurnQueue::Turn turn = co_await m_saves.next();
    if (!turn || !self) {
        co_return false;
    }
    const std::shared_ptr<const EditorState> start = snapshot();
    if (!start->root) {
        co_return false;
    }
    const QStringList dirty = start->dirtyFiles();
    if (dirty.isEmpty()) {
        co_return true;
    }

    const quint64 opening = m_opening;
    const QString root = *start->root;
    const platform::PathRules rules = platform::nativePathRules();
    const auto shown = [&root, rules](const QString &path) {
        return platform::paths::relative(path, root, rules).value_or(path);
    };
    const bool formatOnSave = settings().formatOnSave;
    // Whether the project closed while the save waited: nothing of it is merged any more.
    const auto closedMeanwhile = [&] {
        if (self && m_opening == opening) {
            return false;
        }
        if (self) {
            m_savedTexts.clear();
        }
        return true;
    };

    OrderedMap<QString> written;      // path → text written, or the marker for a deletion
    OrderedMap<QString> savedBuffers; // path → the buffer text that was saved
    OrderedMap<QString> adopted;      // path → a disk text found equal to the buffer
    QStringList writtenPaths;
    std::vector<FileConflictPtr> heldBack;
    std::optional<QString> failure;
    QStringList backupFailures;

    try {
        for (const QString &path : dirty) {
            co_await NextLoopTurn{};
            if (closedMeanwhile()) {
                co_return false;
            }
            const QString &buffer = *start->buffers.find(path);

            // A file that another program changed since the editor last read or wrote it is
            // not overwritten: the user chooses which text to keep. A project folder that is
            // gone is such a change of every file in it; nothing recreates it. A long file is
            // read (and later written) on a worker: the editor goes on meanwhile, and what is
            // typed then stays to be saved.
            const QString *read = state().disk.find(path);
            const bool longFile =
                buffer.size() >= inlineFormatLimit || (read && read->size() >= inlineFormatLimit);
            const bool rootGone = !QFileInfo(root).isDir();
            const QString *knownBefore = state().disk.find(path);
            const QString expectedBefore = knownBefore ? *knownBefore : deletedMarker();
            DiskRead found{deletedMarker()};
            if (!rootGone && longFile) {
                QCoro::Task<DiskRead> reading =
                    runOnWorker(WorkerLane::Files, [path, buffer, expectedBefore] {
                        return readDisk(path, buffer, expectedBefore);
                    });
                found = co_await reading;
                if (closedMeanwhile()) {
                    co_return false;
                }
            } else if (!rootGone) {
                found = readDisk(path, buffer, expectedBefore);
            } else {
                found.isBuffer = found.text == buffer;
                found.isExpected = found.text == expectedBefore;
            }
            const QString *known = state().disk.find(path);
            const QString expected = known ? *known : deletedMarker();
            if (!found.isBuffer && !sameData(expected, expectedBefore)) {
                found.isExpected = found.text == expected;
            }
            if (found.isBuffer) {
                // The disk holds the editor's text already: saved, whoever wrote it.
                adopted.insert(path, found.text);
                continue;
            }
            if (!found.isExpected || rootGone) {
                heldBack.push_back(conflictOf(path, found.text));
                m_console.warn(u"Não salvo: "_s % shown(path) %
                               u" foi alterado fora do editor. Escolha qual versão manter."_s);
                continue;
            }

            if (m_backups) {
                // The user asked for the save: a copy that cannot be made is said, not a reason
                // to keep the edit off the disk. A long file is copied on a worker.
                try {
                    if (!longFile) {
                        m_backups->backupBeforeWrite(path);
                    } else if (const std::optional<BackupService::Copy> copy =
                                   m_backups->prepareCopy(path)) {
                        QCoro::Task<std::optional<QString>> copying = runOnWorker(
                            WorkerLane::Files, [copy = *copy]() -> std::optional<QString> {
                                try {
                                    BackupService::makeCopy(copy);
                                } catch (const BackupException &error) {
                                    return error.message();
                                }
                                return std::nullopt;
                            });
                        const std::optional<QString> copyFailure = co_await copying;
                        if (closedMeanwhile()) {
                            co_return false;
                        }
                        m_backups->finishCopy(*copy, !copyFailure);
                        if (copyFailure) {
                            backupFailures.append(*copyFailure);
                        }
                    }
                } catch (const BackupException &error) {
                    backupFailures.append(error.message());
                }
            }
            if (isDeletedMarker(buffer)) {
                if (QFileInfo::exists(path) && !QFile::remove(path)) {
                    throw SaveException(u"Não foi possível apagar "_s % shown(path) %
                                        u" (ele pode estar aberto em outro programa)."_s);
                }
                // The folders an earlier save made for this file go with it when nothing else
                // came into them.
                for (QString folder = QFileInfo(path).absolutePath();
                     m_madeFolders.contains(folder) && QDir().rmdir(folder);
                     folder = QFileInfo(folder).absolutePath()) {
                    m_madeFolders.remove(folder);
                }
                written.insert(path, deletedMarker());
                m_savedTexts.insert(path, deletedMarker());
                continue;
            }
            QString text = buffer;
            const bool *clean = start->formatted.find(path);
            if (formatOnSave && clean && *clean) {
                if (buffer.size() < inlineFormatLimit) {
                    text = m_formatter.tryFormat(buffer).value_or(buffer);
                } else {
                    // A clean file's text on disk is formatted: of a long one, the declarations
                    // edited since are formatted alone, or the whole text when that cannot be
                    // told from them, on a worker.
                    const auto *parse = start->parsed.find(path);
                    auto work = [formatter = m_formatter, buffer, expected,
                                 parsed = parse ? *parse : nullptr] {
                        std::optional<QString> result =
                            formattedChange(formatter, buffer, parsed.get(), expected);
                        if (!result) {
                            result = formatter.tryFormat(buffer);
                        }
                        // A text that formatting left as it was is the buffer itself: the
                        // merge below and every later look at what is unsaved then tell it
                        // without reading it through.
                        if (result && *result == buffer) {
                            result = buffer;
                        }
                        return result;
                    };
                    QCoro::Task<std::optional<QString>> task =
                        runOnWorker(WorkerLane::Files, std::move(work));
                    text = (co_await task).value_or(buffer);
                    if (closedMeanwhile()) {
                        co_return false;
                    }
                }
            }
            // Recorded before the write: a look of the watch before the merge below knows it
            // as ours.
            m_savedTexts.insert(path, text);
            if (longFile) {
                QCoro::Task<QSet<QString>> writing =
                    runOnWorker(WorkerLane::Files, [path, text, shownPath = shown(path)] {
                        QSet<QString> folders;
                        writeTextFile(path, text, shownPath, folders);
                        return folders;
                    });
                const QSet<QString> made = co_await writing;
                if (!self) {
                    co_return false;
                }
                m_madeFolders.unite(made);
            } else {
                writeTextFile(path, text, shown(path), m_madeFolders);
            }
            written.insert(path, text);
            savedBuffers.insert(path, buffer);
            writtenPaths.append(path);
        }
    } catch (...) {
        reportCaughtException("saving", [&failure](const QString &text) { failure = text; });
    }

    // Merge what was written into the state as it is now: edits made during the save keep
    // their newer text and stay dirty.
    {
        const EditorState &now = state();
        OrderedMap<QString> disk = now.disk;
        OrderedMap<QString> buffers = now.buffers;
        ParsedFiles parsed = now.parsed;
        // A save that leaves every text as it was (the disk now holds them) is no change of the
        // texts: the screens that follow them are not built again.
        bool textsChanged = false;
        m_savedTexts.clear();
        for (const auto &[path, text] : adopted) {
            if (isDeletedMarker(text)) {
                disk.remove(path);
                if (const QString *held = buffers.find(path); held && isDeletedMarker(*held)) {
                    buffers.remove(path);
                    textsChanged = true;
                }
            } else {
                disk.insert(path, text);
            }
        }
        for (const auto &[path, text] : written) {
            if (isDeletedMarker(text)) {
                disk.remove(path);
                if (const QString *held = buffers.find(path); held && isDeletedMarker(*held)) {
                    buffers.remove(path);
                    textsChanged = true;
                }
                continue;
            }
            disk.insert(path, text);
            const QString &saved = *savedBuffers.find(path);
            const QString *held = buffers.find(path);
            if (text != saved && held && *held == saved) {
                // Formatting changed the text: the editor takes the formatted text, and so
                // does the history, so that redo after undo brings it back.
                buffers.insert(path, text);
                // Only the declarations that formatting changed are read again.
                const auto *before = parsed.find(path);
                parsed.insert(path, before && *before && (*before)->path == path
                                        ? reparseDartFile(**before, text, now.widgetNames)
                                        : parseDartFile(path, text, now.widgetNames));
                m_undoStack.replaceLastAfter(path, saved, text);
                textsChanged = true;
            }
        }
        // At most one conflict per file: a file written now has none left, and a file held back
        // keeps the conflict about what its disk holds now, in place of an older one.
        std::vector<FileConflictPtr> conflicts = now.conflicts;
        std::erase_if(conflicts, [&](const FileConflictPtr &held) {
            return written.contains(held->path) || adopted.contains(held->path);
        });
        for (const FileConflictPtr &conflict : heldBack) {
            const auto same = std::find_if(
                conflicts.begin(), conflicts.end(),
                [&conflict](const FileConflictPtr &held) { return held->path == conflict->path; });
            if (same == conflicts.end()) {
                conflicts.push_back(conflict);
            } else if ((*same)->diskText != conflict->diskText) {
                *same = conflict;
            }
        }
        set(now.copyWith({.buffers = std::move(buffers),
                          .disk = std::move(disk),
                          .parsed = std::move(parsed),
                          .revision = now.revision + (textsChanged ? 1 : 0),
                          .conflicts = std::move(conflicts)}));
    }

    for (const QString &message : std::as_const(backupFailures)) {
        m_console.warn(u"Salvo sem backup: "_s % message);
    }
    if (failure) {
        throw Refusal(u"Erro ao salvar: "_s % *failure);
    }
    if (!backupFailures.isEmpty()) {
        Q_EMIT reported(u"Salvo, mas sem backup: "_s % backupFailures.front());
    }

    if (!written.isEmpty()) {
        QStringList names;
        for (const QString &path : std::as_const(writtenPaths)) {
            names.append(shown(path));
        }
        m_console.success(u"Salvo: "_s % names.join(u", "_s));
    }
    // The next save may write while the analysis and the reload run.
    turn.end();
    if (!written.isEmpty()) {
        startAnalysis(true);
    }
    if (!written.isEmpty()) {
        Q_EMIT saved();
    }
    co_return heldBack.empty();
}

void EditorController::scheduleAutoSave()
{
    if (!settings().autoSave) {
        return;
    }
    if (m_autoSaveTimer != 0) {
        m_timers.cancel(m_autoSaveTimer);
    }
    m_autoSaveTimer = m_timers.startSingleShot(autoSaveDelay, [this] {
        m_autoSaveTimer = 0;
        platform::runDetached(ignoringResult(save()), "auto-save",
                              [self = QPointer<EditorController>(this)](const QString &text) {
                                  if (self) {
                                      Q_EMIT self->reported(text);
                                  }
                              });
    });
}

} // namespace pavlune::core
