// Folder changes through ReadDirectoryChangesW with overlapped I/O: one request is placed at a
// time and a thread of the reader waits for it (or for the request to stop), hands the
// report on and places the next. Between requests the system keeps collecting changes in the
// handle's own buffer, so only an overflow of that buffer loses any.
#ifdef _WIN32

#include "platform/win/directory_change_reader.h"

#include <windows.h>

#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

namespace pavlune::platform::win {

namespace {

constexpr DWORD changeFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                               FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE |
                               FILE_NOTIFY_CHANGE_CREATION;

// 64 KiB is the largest buffer a request on a network share accepts.
constexpr std::size_t bufferBytes = 64 * 1024;

// A pending request does not end when the folder itself is renamed or moved, so the reader
// also looks at the folder this often while no change comes.
constexpr DWORD folderCheckMs = 1000;

// "\\?\" in front of a drive or share path, so that paths longer than MAX_PATH open too.
std::wstring extendedPath(const std::u16string &root)
{
    std::wstring path(root.begin(), root.end());
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        return path;
    }
    if (path.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + path.substr(2);
    }
    if (path.size() >= 2 && path[1] == L':') {
        return L"\\\\?\\" + path;
    }
    return path;
}

// The path the system gives for an open handle, or empty.
std::wstring finalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()),
                                                       FILE_NAME_NORMALIZED);
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.assign(length + 1, L'\0'); // too small: `length` is the size needed
    }
    return {};
}

std::vector<RawFolderChange> parseReport(const std::byte *data, DWORD bytes)
{
    std::vector<RawFolderChange> changes;
    std::size_t offset = 0;
    while (offset + sizeof(FILE_NOTIFY_INFORMATION) <= bytes) {
        const auto *info = reinterpret_cast<const FILE_NOTIFY_INFORMATION *>(data + offset);
        const std::size_t nameOffset = offsetof(FILE_NOTIFY_INFORMATION, FileName);
        if (offset + nameOffset + info->FileNameLength > bytes) {
            break;
        }
        const auto *name = reinterpret_cast<const char16_t *>(info->FileName);
        std::u16string relative(name, info->FileNameLength / sizeof(WCHAR));
        RawChangeAction action;
        bool known = true;
        switch (info->Action) {
        case FILE_ACTION_ADDED:
            action = RawChangeAction::Added;
            break;
        case FILE_ACTION_REMOVED:
            action = RawChangeAction::Removed;
            break;
        case FILE_ACTION_MODIFIED:
            action = RawChangeAction::Modified;
            break;
        case FILE_ACTION_RENAMED_OLD_NAME:
            action = RawChangeAction::RenamedFrom;
            break;
        case FILE_ACTION_RENAMED_NEW_NAME:
            action = RawChangeAction::RenamedTo;
            break;
        default:
            known = false;
            action = RawChangeAction::Modified;
            break;
        }
        if (known) {
            changes.push_back({action, std::move(relative)});
        }
        if (info->NextEntryOffset == 0) {
            break;
        }
        offset += info->NextEntryOffset;
    }
    return changes;
}

class DirectoryChangeReader final : public RawChangeSource
{
public:
    DirectoryChangeReader(std::wstring path, HANDLE folder, RawChangeSink sink)
        : m_path(std::move(path)), m_folder(folder), m_sink(std::move(sink)),
          m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_buffer(bufferBytes / sizeof(DWORD)), m_finalPath(finalPath(folder))
    {
    }

    ~DirectoryChangeReader() override
    {
        if (m_thread.joinable()) {
            SetEvent(m_stop);
            m_thread.join();
        } else if (m_pending) {
            cancelRequest();
        }
        for (HANDLE handle : {m_stop, m_done, m_folder}) {
            if (handle) {
                CloseHandle(handle);
            }
        }
    }

    // Places the first request and starts the thread; false when the request is refused.
    bool start()
    {
        if (!m_stop || !m_done || !placeRequest()) {
            return false;
        }
        m_thread = std::thread([this] { run(); });
        return true;
    }

private:
    bool placeRequest()
    {
        m_overlapped = OVERLAPPED{};
        m_overlapped.hEvent = m_done;
        ResetEvent(m_done);
        m_pending =
            ReadDirectoryChangesW(m_folder, m_buffer.data(), DWORD(m_buffer.size() * sizeof(DWORD)),
                                  TRUE, changeFilter, nullptr, &m_overlapped, nullptr) != FALSE;
        return m_pending;
    }

    // The buffer and the OVERLAPPED belong to the request until it has ended.
    void cancelRequest()
    {
        CancelIoEx(m_folder, &m_overlapped);
        DWORD ignored = 0;
        GetOverlappedResult(m_folder, &m_overlapped, &ignored, TRUE);
        m_pending = false;
    }

    // The folder is still where it was, still a folder and not being deleted.
    bool folderStays() const
    {
        FILE_STANDARD_INFO standard{};
        if (GetFileInformationByHandleEx(m_folder, FileStandardInfo, &standard, sizeof standard) &&
            standard.DeletePending) {
            return false;
        }
        const DWORD attributes = GetFileAttributesW(m_path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
               finalPath(m_folder) == m_finalPath;
    }

    void run()
    {
        for (;;) {
            const HANDLE waits[] = {m_stop, m_done};
            const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, folderCheckMs);
            if (woke == WAIT_TIMEOUT) {
                if (!folderStays()) {
                    cancelRequest();
                    m_sink({RawFolderChange{RawChangeAction::RootGone, {}}});
                    return;
                }
                continue;
            }
            if (woke != WAIT_OBJECT_0 + 1) {
                cancelRequest(); // asked to stop, or the wait itself failed
                return;
            }
            DWORD bytes = 0;
            const bool ok = GetOverlappedResult(m_folder, &m_overlapped, &bytes, FALSE) != FALSE;
            const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
            m_pending = false;
            if (!folderStays()) {
                m_sink({RawFolderChange{RawChangeAction::RootGone, {}}});
                return;
            }
            if (ok && bytes > 0) {
                m_sink(parseReport(reinterpret_cast<const std::byte *>(m_buffer.data()), bytes));
            } else if (ok || error == ERROR_NOTIFY_ENUM_DIR) {
                // No bytes: more changes came than the buffer holds, and they are lost.
                m_sink({RawFolderChange{RawChangeAction::Overflow, {}}});
            } else {
                m_sink({RawFolderChange{RawChangeAction::RootGone, {}}});
                return;
            }
            if (!placeRequest()) {
                m_sink({RawFolderChange{RawChangeAction::RootGone, {}}});
                return;
            }
        }
    }

    const std::wstring m_path;
    const HANDLE m_folder;
    const RawChangeSink m_sink;
    const HANDLE m_stop;
    const HANDLE m_done;
    // ReadDirectoryChangesW wants a DWORD-aligned buffer.
    std::vector<DWORD> m_buffer;
    const std::wstring m_finalPath;
    OVERLAPPED m_overlapped{};
    bool m_pending = false;
    std::thread m_thread;
};

} // namespace

std::unique_ptr<RawChangeSource> startDirectoryChangeReader(const std::u16string &root,
                                                            RawChangeSink sink)
{
    std::wstring path = extendedPath(root);
    const HANDLE folder = CreateFileW(
        path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(folder, &information) ||
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(folder);
        return nullptr;
    }
    // From here the reader owns the handle.
    auto reader = std::make_unique<DirectoryChangeReader>(std::move(path), folder, std::move(sink));
    if (!reader->start()) {
        return nullptr;
    }
    return reader;
}

} // namespace pavlune::platform::win

#endif
