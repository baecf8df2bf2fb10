#include "platform/relayed_folder_watch.h"

#include "platform/path_rules.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace pavlune::platform {

// The road from the producer's thread to the watch's. Reports are posted to a receiver object
// on the watch's thread; closing deletes the receiver, which also discards the reports posted
// but not delivered yet, and after that `send` does nothing.
class RelayedFolderWatch::Channel
{
public:
    explicit Channel(RelayedFolderWatch *watch)
        : m_watch(watch), m_receiver(std::make_unique<QObject>())
    {
    }

    // Called on the producer's thread.
    void send(std::vector<RawFolderChange> changes)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_receiver) {
            return;
        }
        // The watch is alive while the receiver is: it closes the channel before it dies.
        QMetaObject::invokeMethod(
            m_receiver.get(),
            [watch = m_watch, changes = std::move(changes)] { watch->receive(changes); },
            Qt::QueuedConnection);
    }

    // Called on the watch's thread, where the receiver lives.
    void close()
    {
        std::unique_ptr<QObject> receiver;
        {
            const std::lock_guard lock(m_mutex);
            receiver = std::move(m_receiver);
        }
    }

private:
    RelayedFolderWatch *const m_watch;
    std::mutex m_mutex;
    std::unique_ptr<QObject> m_receiver;
};

RelayedFolderWatch::RelayedFolderWatch(QString root, FolderListener listener)
    : m_root(std::move(root)), m_listener(std::move(listener)),
      m_channel(std::make_shared<Channel>(this))
{
}

RelayedFolderWatch::~RelayedFolderWatch()
{
    *m_alive = false;
    release();
}

RawChangeSink RelayedFolderWatch::sink()
{
    return [channel = m_channel](std::vector<RawFolderChange> changes) {
        channel->send(std::move(changes));
    };
}

void RelayedFolderWatch::attach(std::unique_ptr<RawChangeSource> source)
{
    m_source = std::move(source);
}

void RelayedFolderWatch::stop()
{
    m_stopped = true;
    release();
}

void RelayedFolderWatch::release()
{
    // The channel first, so that nothing more is posted while the producer winds down.
    m_channel->close();
    m_source.reset();
}

void RelayedFolderWatch::receive(const std::vector<RawFolderChange> &changes)
{
    if (m_stopped || m_ended) {
        return;
    }
    const PathRules rules = nativePathRules();
    QList<FolderEvent> events;
    for (const RawFolderChange &change : changes) {
        const QString path =
            paths::canonical(QString::fromStdU16String(change.relativePath), m_root, rules);
        switch (change.action) {
        case RawChangeAction::Added:
        case RawChangeAction::RenamedTo:
            events.append({FolderEventKind::Created, path});
            if (QFileInfo(path).isDir()) {
                folder_events::appendContents(path, events);
            }
            break;
        case RawChangeAction::Removed:
        case RawChangeAction::RenamedFrom:
            events.append({FolderEventKind::Removed, path});
            break;
        case RawChangeAction::Modified:
            // A folder's times change with its entries, which have events of their own.
            if (!QFileInfo(path).isDir()) {
                events.append({FolderEventKind::Modified, path});
            }
            break;
        case RawChangeAction::Overflow:
            events.append({FolderEventKind::Rescan, m_root});
            break;
        case RawChangeAction::RootGone:
            events.append({FolderEventKind::Removed, m_root});
            m_ended = true;
            break;
        }
        if (m_ended) {
            break;
        }
    }
    if (m_ended) {
        release();
    }
    // The listener may stop or destroy this watch: then nothing of it is touched again.
    const std::shared_ptr<bool> alive = m_alive;
    const FolderListener listener = m_listener;
    for (const FolderEvent &event : folder_events::withoutRepeats(events)) {
        if (!*alive || m_stopped) {
            return;
        }
        listener(event);
    }
}

} // namespace pavlune::platform
