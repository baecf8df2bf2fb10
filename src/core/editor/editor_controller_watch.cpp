// The disk watch of the open project: changes that other programs make to the Dart files under
// lib are reloaded into the state, or become conflicts when the editor holds unsaved edits of
// the file.

#include "core/editor/editor_controller.h"

#include "base/text_difference.h"
#include "core/console/console_model.h"
#include "core/editor/asset_commands.h"
#include "core/editor/config_commands.h"
#include "core/editor/deleted_marker.h"
#include "core/project/project_file_reader.h"
#include "core/project/project_loader.h"
#include "core/project/project_worker.h"
#include "core/widget_tree/dart_file_parser.h"
#include "platform/detached_task.h"
#include "platform/folder_watcher.h"
#include "platform/path_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace pavlune::core {

using namespace Qt::StringLiterals;

void EditorController::startWatcher(const QString &root)
{
    stopWatcher();
    assets().watchAssets(root);
    const platform::PathRules rules = platform::nativePathRules();
    const QString lib = platform::canonicalPath(platform::paths::join(root, u"lib"_s, rules));
    if (!m_services.folderWatcher || !QFileInfo(lib).isDir()) {
        return;
    }
    m_watchedLib = lib;
    m_watch = m_services.folderWatcher->watch(
        lib, [this](const platform::FolderEvent &event) { onFolderEvent(event); });
}

void EditorController::stopWatcher()
{
    assets().stopWatching();
    if (m_watch) {
        m_watch->stop();
        m_watch.reset();
    }
    if (m_watchDebounce != 0) {
        m_timers.cancel(m_watchDebounce);
        m_watchDebounce = 0;
    }
    m_pendingPaths.clear();
    m_pendingSet.clear();
    ++m_watchRound;
    m_watchReadsAway = 0;
}

bool EditorController::isWatching() const
{
    return m_watch && m_watch->isActive();
}

QStringList EditorController::knownFilesWithin(const QString &folder) const
{
    const platform::PathRules rules = platform::nativePathRules();
    const EditorState &current = state();
    QStringList result;
    QSet<QString> seen;
    const auto take = [&](const QString &path) {
        if (!seen.contains(path) && (platform::paths::isWithin(folder, path, rules) ||
                                     platform::paths::equal(folder, path, rules))) {
            seen.insert(path);
            result.append(path);
        }
    };
    for (const auto &[path, text] : current.buffers) {
        take(path);
    }
    for (const auto &[path, text] : current.disk) {
        take(path);
    }
    return result;
}

void EditorController::onFolderEvent(const platform::FolderEvent &event)
{
    const QString path = platform::canonicalPath(event.path);
    bool relevant = false;
    switch (event.kind) {
    case platform::FolderEventKind::Rescan: {
        // Events were lost: every file of the project under lib may have changed, and files may
        // have appeared that were never reported.
        for (const QString &known : knownFilesWithin(m_watchedLib)) {
            if (isProjectDartFile(known)) {
                addPending(known);
                relevant = true;
            }
        }
        if (QFileInfo(m_watchedLib).isDir()) {
            for (const QString &file : listFilesFollowingLinks(m_watchedLib)) {
                if (isProjectDartFile(file)) {
                    addPending(platform::canonicalPath(file));
                    relevant = true;
                }
            }
        }
        break;
    }
    case platform::FolderEventKind::Removed:
        if (isProjectDartFile(path)) {
            addPending(path);
            relevant = true;
        }
        // A folder that went away (deleted, or renamed) takes the files below it along without
        // an event of their own for each.
        for (const QString &known : knownFilesWithin(path)) {
            if (isProjectDartFile(known)) {
                addPending(known);
                relevant = true;
            }
        }
        break;
    case platform::FolderEventKind::Created:
    case platform::FolderEventKind::Modified:
        if (isProjectDartFile(path)) {
            addPending(path);
            relevant = true;
        }
        break;
    }
    if (!relevant) {
        return;
    }
    scheduleWatchLook();
}

void EditorController::scheduleWatchLook()
{
    if (m_watchDebounce != 0) {
        m_timers.cancel(m_watchDebounce);
    }
    m_watchDebounce = m_timers.startSingleShot(watchDelay, [this] {
        m_watchDebounce = 0;
        flushWatch();
    });
}

void EditorController::addPending(const QString &path)
{
    if (!m_pendingSet.contains(path)) {
        m_pendingSet.insert(path);
        m_pendingPaths.append(path);
    }
}

std::optional<QString> EditorController::readSafe(const QString &file)
{
    try {
        return readUtf8File(file);
    } catch (const ProjectFileException &) {
        return std::nullopt;
    }
}

QString EditorController::projectRelative(const QString &path) const
{
    const std::optional<QString> &root = state().root;
    if (!root) {
        return path;
    }
    return platform::paths::relative(path, *root, platform::nativePathRules()).value_or(path);
}

void EditorController::flushWatch()
{
    const QStringList paths = m_pendingPaths;
    m_pendingPaths.clear();
    m_pendingSet.clear();
    if (m_watchDebounce != 0) {
        m_timers.cancel(m_watchDebounce);
        m_watchDebounce = 0;
    }
    if (paths.isEmpty()) {
        return;
    }

    // A long file is read on the files' worker: reading and decoding megabytes would hold the
    // editor up after each of its own saves, which are most of what the watch sees of it. Once
    // one look reads on the worker, the looks after it wait their turn there too, so that they
    // end in the order they began.
    const EditorState &now = state();
    bool onWorker = m_watchReadsAway > 0;
    std::vector<QString> known;
    known.reserve(size_t(paths.size()));
    for (const QString &path : paths) {
        const QString *disk = now.disk.find(path);
        const QString *buffer = now.buffers.find(path);
        onWorker = onWorker || (disk && disk->size() >= inlineFormatLimit) ||
                   (buffer && buffer->size() >= inlineFormatLimit);
        known.push_back(disk ? *disk : QString());
    }
    if (!onWorker) {
        applyWatched(readWatched(paths, known));
        return;
    }
    ++m_watchReadsAway;
    platform::runDetached(
        readWatchedOnWorker(QPointer<EditorController>(this), paths, std::move(known)),
        "reading changed files", [self = QPointer<EditorController>(this)](const QString &report) {
            if (self) {
                Q_EMIT self->reported(report);
            }
        });
}

std::vector<EditorController::WatchedFile>
EditorController::readWatched(const QStringList &paths, const std::vector<QString> &known)
{
    std::vector<WatchedFile> files;
    files.reserve(size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        WatchedFile file{paths[i]};
        file.exists = QFileInfo(file.path).isFile();
        if (file.exists) {
            file.text = readSafe(file.path);
            if (file.text && size_t(i) < known.size() && *file.text == known[size_t(i)]) {
                file.text = known[size_t(i)];
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}

QCoro::Task<void> EditorController::readWatchedOnWorker(QPointer<EditorController> self,
                                                        QStringList paths,
                                                        std::vector<QString> known)
{
    const quint64 round = self->m_watchRound;
    std::vector<WatchedFile> files;
    try {
        // Named: GCC 12 may destroy temporaries of a co_await expression twice.
        QCoro::Task<std::vector<WatchedFile>> reading =
            runOnWorker(WorkerLane::Files, [paths, known] { return readWatched(paths, known); });
        files = co_await reading;
    } catch (const WorkerDroppedException &) {
        // The application is going away.
    }
    if (!self || self->m_watchRound != round) {
        co_return;
    }
    --self->m_watchReadsAway;
    for (size_t i = 0; i < files.size() && i < known.size(); ++i) {
        files[i].known = known[i];
    }
    self->applyWatched(files);
}

void EditorController::applyWatched(const std::vector<WatchedFile> &files)
{
    const std::shared_ptr<const EditorState> taken = snapshot();
    OrderedMap<QString> buffers = taken->buffers;
    OrderedMap<QString> disk = taken->disk;
    ParsedFiles parsed = taken->parsed;
    std::vector<FileConflictPtr> conflicts = taken->conflicts;
    QStringList reloaded;
    bool changed = false;

    bool lookAgain = false;
    for (const WatchedFile &file : files) {
        const QString &path = file.path;
        const std::optional<QString> &read = file.text;
        if (file.exists && !read) {
            continue;
        }
        const QString *diskText = taken->disk.find(path);
        if (file.known && !sameText(*file.known, diskText ? *diskText : QString())) {
            // A save ended while the file was read: what was read may be older than what the
            // editor now knows is on disk. The file is looked at again.
            addPending(path);
            lookAgain = true;
            continue;
        }
        if (const auto saving = m_savedTexts.constFind(path); saving != m_savedTexts.cend()) {
            // Written by the running save, which records it when it ends.
            if (read ? sameText(*saving, *read) : isDeletedMarker(*saving)) {
                continue;
            }
        }
        if ((!diskText && !read) || (diskText && read && sameText(*diskText, *read))) {
            // The disk is back to what the editor knows (a folder that went away came back): a
            // conflict about the state in between is over.
            changed = std::erase_if(conflicts,
                                    [&](const FileConflictPtr &conflict) {
                                        return conflict->path == path;
                                    }) > 0 ||
                      changed;
            continue;
        }
        const QString *buffer = taken->buffers.find(path);
        const bool unsaved =
            (buffer || diskText) && (!buffer || !diskText || !sameText(*buffer, *diskText));
        const bool bufferOnDisk =
            buffer && (read ? sameText(*buffer, *read) : isDeletedMarker(*buffer));
        if (unsaved && bufferOnDisk) {
            // The disk holds the editor's text: the file is saved, and no conflict is left.
            std::erase_if(conflicts,
                          [&](const FileConflictPtr &conflict) { return conflict->path == path; });
            if (read) {
                disk.insert(path, *read);
            } else {
                disk.remove(path);
                buffers.remove(path);
                parsed.remove(path);
            }
        } else if (unsaved) {
            std::erase_if(conflicts,
                          [&](const FileConflictPtr &conflict) { return conflict->path == path; });
            conflicts.push_back(makeFileConflict(path, read.value_or(deletedMarker())));
        } else if (!read) {
            buffers.remove(path);
            disk.remove(path);
            parsed.remove(path);
            reloaded.append(path);
        } else {
            buffers.insert(path, *read);
            disk.insert(path, *read);
            parsed.insert(path, parseDartFile(path, *read, taken->widgetNames));
            reloaded.append(path);
        }
        changed = true;
    }

    if (lookAgain && m_watchDebounce == 0) {
        scheduleWatchLook();
    }
    if (!changed) {
        return;
    }
    set(taken->copyWith({
        .buffers = std::move(buffers),
        .disk = std::move(disk),
        .parsed = std::move(parsed),
        .revision = taken->revision + 1,
        .conflicts = std::move(conflicts),
    }));
    bool splashFile = false;
    for (const QString &path : std::as_const(reloaded)) {
        m_console.info(u"Recarregado do disco: "_s + projectRelative(path));
        const QString relative = QDir::fromNativeSeparators(projectRelative(path));
        splashFile = splashFile || relative == u"lib/main.dart"_s ||
                     relative == u"lib/flutter_flow/nav/nav.dart"_s;
    }
    if (splashFile) {
        // The code splash of the app configuration lives in these two files.
        config().refreshAppConfig();
    }
}

void EditorController::resolveConflict(const FileConflictPtr &conflict, bool reload)
{
    const std::shared_ptr<const EditorState> current = snapshot();
    std::vector<FileConflictPtr> conflicts = current->conflicts;
    const auto held = std::find(conflicts.begin(), conflicts.end(), conflict);
    if (!conflict || held == conflicts.end()) {
        return;
    }
    conflicts.erase(held);
    const QString &path = conflict->path;

    if (!reload) {
        OrderedMap<QString> disk = current->disk;
        disk.insert(path, conflict->kept);
        set(current->copyWith({.disk = std::move(disk), .conflicts = std::move(conflicts)}));
        return;
    }

    // The disk as it is now: it may have changed again since the conflict was found (a folder
    // that went away may be back), and reloading never drops a file that is there.
    QString fromDisk = conflict->diskText;
    if (QFileInfo(path).isFile()) {
        if (const std::optional<QString> read = readSafe(path)) {
            fromDisk = *read;
        } else if (isDeletedMarker(fromDisk)) {
            // There, but unreadable: the editor keeps what it holds until it can read it.
            set(current->copyWith({.conflicts = std::move(conflicts)}));
            return;
        }
    } else {
        fromDisk = deletedMarker();
    }
    OrderedMap<QString> buffers = current->buffers;
    OrderedMap<QString> disk = current->disk;
    ParsedFiles parsed = current->parsed;
    if (isDeletedMarker(fromDisk)) {
        buffers.remove(path);
        disk.remove(path);
        parsed.remove(path);
    } else {
        buffers.insert(path, fromDisk);
        disk.insert(path, fromDisk);
        parsed.insert(path, parseDartFile(path, fromDisk, current->widgetNames));
    }
    set(current->copyWith({
        .buffers = std::move(buffers),
        .disk = std::move(disk),
        .parsed = std::move(parsed),
        .revision = current->revision + 1,
        .conflicts = std::move(conflicts),
    }));
}

} // namespace pavlune::core
