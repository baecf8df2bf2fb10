#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace pavlune::platform {

// What happened to a path below a watched folder.
enum class FolderEventKind {
    // A file or folder appeared, by creation or as the new name of a move or rename. A folder
    // that appears is followed by a `Created` event for everything already inside it, since
    // what was written there before the watch reached it has no events of its own.
    Created,
    // The contents or attributes of a file changed. One write may give several of these.
    Modified,
    // A file or folder went away, by deletion or as the old name of a move or rename. A folder
    // takes everything that was below it along, whether or not each of those has an event of
    // its own. When the path is the watched folder itself, the watch has ended (see
    // `FolderWatch::isActive`).
    Removed,
    // Events were lost (the system's queue overflowed): anything below `path`, which is the
    // watched folder, may have changed. The watch goes on.
    Rescan,
};

// One change. `path` is in canonical form (`canonicalPath`): the watched folder's canonical
// path followed by the names below it, so it equals the key the project loader gives the same
// file. Events are not filtered: every kind of file is reported.
struct FolderEvent
{
    FolderEventKind kind = FolderEventKind::Modified;
    QString path;

    bool operator==(const FolderEvent &) const = default;
};

// "created /p/lib/a.dart": for test messages and logs.
QString describe(const FolderEvent &event);

using FolderListener = std::function<void(const FolderEvent &event)>;

// One running watch of a folder and everything below it. Destroying it stops it.
class FolderWatch
{
public:
    virtual ~FolderWatch() = default;

    // The watched folder, in canonical form.
    virtual const QString &root() const = 0;

    // True until `stop` is called or the watched folder goes away.
    virtual bool isActive() const = 0;

    // Ends the watch: from here on the listener is not called again, also not for changes
    // that happened before and were not delivered yet. The listener may call it (and may
    // destroy the watch) from within an event; the events after that one are dropped.
    virtual void stop() = 0;
};

// Starts folder watches. The program uses `systemFolderWatcher()`; tests of its users drive a
// `ManualFolderWatcher` by hand.
class FolderWatcher
{
public:
    virtual ~FolderWatcher() = default;

    // Watches `folder` (any form; it is made canonical) and every folder below it, also those
    // created later, following links to folders. Events reach `listener` on the calling
    // thread, from its event loop, in the order they happened, and never from within this
    // call: what the folder holds when the watch starts is not reported. Null when the watch
    // cannot be started (an empty path, a folder that does not exist or is no folder, the
    // system refuses): then there is no watch, and nothing else happens.
    virtual std::unique_ptr<FolderWatch> watch(const QString &folder, FolderListener listener) = 0;
};

// The watcher of this machine: inotify on Linux, ReadDirectoryChangesW on Windows. It keeps no
// state of its own; each watch holds its own system resources.
FolderWatcher &systemFolderWatcher();

namespace folder_events {

// `Created` events for everything below `folder` (files and folders, following links to
// folders, each folder entered once), each folder's entries in name order and each folder
// followed by its own contents. Appended to `out`.
void appendContents(const QString &folder, QList<FolderEvent> &out);

// `events` without the entries that repeat the one just before them.
QList<FolderEvent> withoutRepeats(const QList<FolderEvent> &events);

} // namespace folder_events

} // namespace pavlune::platform
