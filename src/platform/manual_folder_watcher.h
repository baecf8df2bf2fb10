#pragma once

#include "platform/folder_watcher.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace pavlune::platform {

// A folder watcher for tests: nothing on disk is looked at, and events happen only when the
// test reports them. A watch of any folder starts (unless the watcher is told to refuse), and
// an event reaches the listeners at once, from within `report`.
class ManualFolderWatcher final : public FolderWatcher
{
public:
    ManualFolderWatcher();
    ~ManualFolderWatcher() override;

    // A watch of `folder` made canonical, or null while refusing and for an empty path.
    std::unique_ptr<FolderWatch> watch(const QString &folder, FolderListener listener) override;

    // While true, `watch` fails as a watch that cannot be started does.
    void setRefusing(bool refusing) { m_refusing = refusing; }

    // Hands `event` to every active watch whose root is the event's path or a folder above it,
    // in the order the watches were started. A `Removed` event of a watch's root ends that
    // watch first (as the system's watches do), then reaches its listener. Gives the number
    // of listeners called. The path is taken as it is: tests give canonical paths.
    int report(const FolderEvent &event);
    int report(FolderEventKind kind, const QString &path) { return report({kind, path}); }

    // The roots of the active watches, in the order they were started.
    QStringList activeRoots() const;

    // How many times `watch` was called, refused calls included.
    int watchCalls() const { return m_watchCalls; }

    struct Slot;

private:
    std::vector<std::weak_ptr<Slot>> m_slots;
    bool m_refusing = false;
    int m_watchCalls = 0;
};

} // namespace pavlune::platform
