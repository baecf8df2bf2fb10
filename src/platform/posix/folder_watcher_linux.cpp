// Folder watching on Linux through inotify. inotify watches one folder at a time, so a watch
// of a tree keeps one inotify watch per folder below its root: it adds them for folders that
// appear (and reports what such a folder already holds, since whatever was written there
// before its watch existed has no events), drops them for folders that go away, and walks the
// tree again when the kernel's queue overflowed.
#ifdef __linux__

#include "platform/folder_watcher.h"
#include "platform/path_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pavlune::platform {

namespace {

constexpr uint32_t folderMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR | IN_EXCL_UNLINK;

QString childPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'/')) {
        return folder + name;
    }
    return folder + u'/' + name;
}

QFileInfoList listFolder(const QString &folder)
{
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// True when both paths lead (through links) to the same folder on the same device.
bool sameFolder(const QString &a, const QString &b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

class InotifyFolderWatch final : public FolderWatch
{
public:
    // Takes over `fd`, an inotify instance opened non-blocking and close-on-exec.
    InotifyFolderWatch(int fd, QString root, FolderListener listener)
        : m_fd(fd), m_root(std::move(root)), m_listener(std::move(listener))
    {
    }

    ~InotifyFolderWatch() override
    {
        *m_alive = false;
        closeInstance();
    }

    // Watches the root and every folder below it; false when the root cannot be watched.
    bool start()
    {
        QList<FolderEvent> unused;
        watchTree(m_root, false, unused);
        const auto root = m_watchOf.find(m_root);
        if (root == m_watchOf.end()) {
            return false;
        }
        m_rootWatch = root->second;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this] { readEvents(); });
        return true;
    }

    const QString &root() const override { return m_root; }

    bool isActive() const override { return m_fd >= 0 && !m_stopped; }

    void stop() override
    {
        m_stopped = true;
        closeInstance();
    }

private:
    // Closing the instance removes every inotify watch of it and drops its queued events.
    void closeInstance()
    {
        if (m_notifier) {
            m_notifier->setEnabled(false);
            // Safe also while the notifier is emitting: it guards its own emission.
            m_notifier.reset();
        }
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        m_folderOf.clear();
        m_watchOf.clear();
    }

    void readEvents()
    {
        // inotify never splits an event across reads; the buffer holds many events of the
        // longest name.
        alignas(inotify_event) char buffer[64 * 1024];
        QList<FolderEvent> events;
        bool rootGone = false;
        while (!rootGone && m_fd >= 0) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break; // EAGAIN: drained
            }
            for (ssize_t offset = 0; offset < n && !rootGone;) {
                inotify_event event;
                std::memcpy(&event, buffer + offset, sizeof event);
                const char *name = buffer + offset + sizeof event;
                offset += ssize_t(sizeof event) + event.len;
                rootGone = handle(event, event.len > 0 ? name : nullptr, events);
            }
        }
        if (rootGone) {
            closeInstance();
        }
        deliver(folder_events::withoutRepeats(events));
    }

    // Turns one inotify event into folder events and keeps the watches in step with the
    // tree. True when the event says that the root itself went away.
    bool handle(const inotify_event &event, const char *name, QList<FolderEvent> &out)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            out.append({FolderEventKind::Rescan, m_root});
            resynchronise();
            return false;
        }
        const auto known = m_folderOf.constFind(event.wd);
        if (known == m_folderOf.constEnd()) {
            return false; // a watch dropped earlier in this batch
        }
        const QString folder = *known;
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
            if (event.wd == m_rootWatch) {
                // Renamed or deleted: either way the paths below it are no longer true.
                out.append({FolderEventKind::Removed, m_root});
                return true;
            }
            if (event.mask & IN_IGNORED) {
                forgetWatch(event.wd);
            }
            // A subfolder's own deletion or move is reported through its parent.
            return false;
        }
        if (!name) {
            return false; // something about the folder itself, such as its attributes
        }
        const QString path = childPath(folder, QFile::decodeName(name));
        const bool isFolder = event.mask & IN_ISDIR;
        if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
            out.append({FolderEventKind::Created, path});
            // A link to a folder is no folder to inotify, but it is followed.
            if (isFolder || QFileInfo(path).isDir()) {
                watchTree(path, true, out);
            }
        } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
            out.append({FolderEventKind::Removed, path});
            // A folder moved elsewhere keeps its watches unless they are removed, and would
            // go on reporting under the old paths.
            forgetTree(path);
        } else if (!isFolder && (event.mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB))) {
            out.append({FolderEventKind::Modified, path});
        }
        return false;
    }

    // Adds a watch to `folder`; false when it has one already under another name that still
    // leads there (a second link to it, or a link back up), or cannot have one.
    bool addWatch(const QString &folder, QSet<int> &visited)
    {
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), folderMask);
        if (wd < 0 || visited.contains(wd)) {
            return false;
        }
        visited.insert(wd);
        const auto known = m_folderOf.constFind(wd);
        if (known != m_folderOf.constEnd() && *known != folder) {
            if (sameFolder(*known, folder)) {
                return false;
            }
            m_watchOf.erase(*known); // its old name is gone: missed while the queue overflowed
        }
        const auto previous = m_watchOf.find(folder);
        if (previous != m_watchOf.end() && previous->second != wd) {
            // The name now leads to another folder than the one watched under it.
            inotify_rm_watch(m_fd, previous->second);
            m_folderOf.remove(previous->second);
        }
        m_folderOf.insert(wd, folder);
        m_watchOf[folder] = wd;
        return true;
    }

    // Watches `top` and every folder below it, each folder before its contents are listed,
    // so that an entry written meanwhile is listed, has an event, or both. With
    // `reportContents`, everything below `top` is reported as created, in listing order.
    void watchTree(const QString &top, bool reportContents, QList<FolderEvent> &out)
    {
        QSet<int> visited;
        if (!addWatch(top, visited)) {
            return;
        }
        struct Frame
        {
            QString path;
            QFileInfoList entries;
            qsizetype next = 0;
        };
        std::vector<Frame> stack;
        stack.push_back({top, listFolder(top)});
        while (!stack.empty()) {
            Frame &frame = stack.back();
            if (frame.next >= frame.entries.size()) {
                stack.pop_back();
                continue;
            }
            const QFileInfo entry = frame.entries[frame.next++];
            const QString path = childPath(frame.path, entry.fileName());
            if (reportContents) {
                out.append({FolderEventKind::Created, path});
            }
            if (entry.isDir() && addWatch(path, visited)) {
                stack.push_back({path, listFolder(path)}); // `frame` is not used after this
            }
        }
    }

    // Drops the watches of `top` and of every folder below it.
    void forgetTree(const QString &top)
    {
        std::vector<int> dropped;
        if (const auto it = m_watchOf.find(top); it != m_watchOf.end()) {
            dropped.push_back(it->second);
        }
        // The names below `top` form one range of the ordered map.
        const QString prefix = top + u'/';
        for (auto it = m_watchOf.lower_bound(prefix);
             it != m_watchOf.end() && it->first.startsWith(prefix); ++it) {
            dropped.push_back(it->second);
        }
        for (const int wd : dropped) {
            inotify_rm_watch(m_fd, wd);
            forgetWatch(wd);
        }
    }

    void forgetWatch(int wd)
    {
        const auto it = m_folderOf.find(wd);
        if (it == m_folderOf.end()) {
            return;
        }
        const auto named = m_watchOf.find(*it);
        if (named != m_watchOf.end() && named->second == wd) {
            m_watchOf.erase(named);
        }
        m_folderOf.erase(it);
    }

    // After lost events: folders that are gone lose their watches, folders that are new get
    // one. Nothing is reported beyond the rescan itself.
    void resynchronise()
    {
        std::vector<int> gone;
        for (const auto &[folder, wd] : m_watchOf) {
            if (!QFileInfo(folder).isDir()) {
                gone.push_back(wd);
            }
        }
        for (const int wd : gone) {
            inotify_rm_watch(m_fd, wd);
            forgetWatch(wd);
        }
        QList<FolderEvent> unused;
        watchTree(m_root, false, unused);
    }

    void deliver(const QList<FolderEvent> &events)
    {
        // The listener may stop or destroy this watch: then nothing of it is touched again.
        const std::shared_ptr<bool> alive = m_alive;
        const FolderListener listener = m_listener;
        for (const FolderEvent &event : events) {
            if (!*alive || m_stopped) {
                return;
            }
            listener(event);
        }
    }

    int m_fd = -1;
    const QString m_root;
    const FolderListener m_listener;
    int m_rootWatch = -1;
    bool m_stopped = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, QString> m_folderOf;   // watch descriptor -> folder
    std::map<QString, int> m_watchOf; // folder -> watch descriptor, ordered by name
    const std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class InotifyFolderWatcher final : public FolderWatcher
{
public:
    std::unique_ptr<FolderWatch> watch(const QString &folder, FolderListener listener) override
    {
        const QString root = canonicalPath(folder);
        if (folder.isEmpty() || !QFileInfo(root).isDir()) {
            return nullptr;
        }
        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        auto watch = std::make_unique<InotifyFolderWatch>(fd, root, std::move(listener));
        if (!watch->start()) {
            return nullptr;
        }
        return watch;
    }
};

} // namespace

FolderWatcher &systemFolderWatcher()
{
    static InotifyFolderWatcher watcher;
    return watcher;
}

} // namespace pavlune::platform

#endif
