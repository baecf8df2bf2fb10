#pragma once

#include "platform/folder_watcher.h"
#include "platform/raw_folder_change.h"

#include <memory>

namespace pavlune::platform {

// A folder watch fed by a producer of raw changes on another thread (the Windows reader):
// each report is handed over to the thread that created the watch and turned into folder
// events there, in canonical form. A folder that appears is followed by what it already
// holds; a change of a folder's own times is no event; a rename is the removal of the old
// name and the creation of the new one; an overflow is a rescan of the root; the root gone is
// its removal and the end of the watch.
class RelayedFolderWatch final : public FolderWatch
{
public:
    // `root` is in canonical form.
    RelayedFolderWatch(QString root, FolderListener listener);
    ~RelayedFolderWatch() override;

    // The sink to give the producer; it may be called from any thread, also after this watch
    // is gone (then it does nothing).
    RawChangeSink sink();

    // Takes the producer that feeds `sink()`; stopping the watch destroys it.
    void attach(std::unique_ptr<RawChangeSource> source);

    const QString &root() const override { return m_root; }
    bool isActive() const override { return !m_stopped && !m_ended; }
    void stop() override;

    class Channel;

private:
    void receive(const std::vector<RawFolderChange> &changes);
    void release();

    const QString m_root;
    const FolderListener m_listener;
    bool m_stopped = false;
    bool m_ended = false;
    std::shared_ptr<Channel> m_channel;
    std::unique_ptr<RawChangeSource> m_source;
    const std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pavlune::platform
