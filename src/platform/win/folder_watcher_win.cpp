// Folder watching on Windows: the Win32 reader (directory_change_reader) on a thread of its
// own, its reports relayed to the watch's thread and turned into folder events there.
#ifdef _WIN32

#include "platform/folder_watcher.h"
#include "platform/path_rules.h"
#include "platform/relayed_folder_watch.h"
#include "platform/win/directory_change_reader.h"

#include <QFileInfo>

namespace pavlune::platform {

namespace {

class WindowsFolderWatcher final : public FolderWatcher
{
public:
    std::unique_ptr<FolderWatch> watch(const QString &folder, FolderListener listener) override
    {
        const QString root = canonicalPath(folder);
        if (folder.isEmpty() || !QFileInfo(root).isDir()) {
            return nullptr;
        }
        auto watch = std::make_unique<RelayedFolderWatch>(root, std::move(listener));
        std::unique_ptr<RawChangeSource> reader =
            win::startDirectoryChangeReader(root.toStdU16String(), watch->sink());
        if (!reader) {
            return nullptr;
        }
        watch->attach(std::move(reader));
        return watch;
    }
};

} // namespace

FolderWatcher &systemFolderWatcher()
{
    static WindowsFolderWatcher watcher;
    return watcher;
}

} // namespace pavlune::platform

#endif
