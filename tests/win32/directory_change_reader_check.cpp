// The Win32 folder change reader on real folders, as a plain Windows program: scripts/check-windows
// builds it with MinGW-w64 and runs it under wine. Exit status 0 when every check holds.
#include "platform/win/directory_change_reader.h"

#include "check.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace pavlune::platform;
using pavlune::testing::check;

namespace {

// The changes a reader handed over, looked at from the main thread.
class Log
{
public:
    // The callback keeps a pointer to this Log, so the Log must outlive every reader given the
    // callback. In main the log is declared before the reader, so the reader is destroyed first.
    RawChangeSink sink()
    {
        // Each batch is taken by value and appended under the mutex, so a batch being handed over
        // and a waitFor scan never overlap. Entries are never cleared, so a check passes on any
        // matching change since the reader started, including an older one.
        return [this](std::vector<RawFolderChange> changes) {
            const std::lock_guard lock(m_mutex);
            for (RawFolderChange &change : changes) {
                // Moving each change into the log avoids copying its path a second time.
                m_changes.push_back(std::move(change));
            }
        };
    }

    // Waits until the change was handed over; the limit only keeps a broken reader from
    // hanging the check.
    bool waitFor(RawChangeAction action, const std::u16string &relative)
    {
        // Polls every 10 ms for at most 2000 rounds, about 20 s, and returns on the first logged
        // change whose action and relative path both match exactly.
        for (int waited = 0; waited < 20000; waited += 10) {
            {
                // The lock is held only inside this inner block, so the sink can append while
                // Sleep runs.
                const std::lock_guard lock(m_mutex);
                for (const RawFolderChange &change : m_changes) {
                    if (change.action == action && change.relativePath == relative) {
                        return true;
                    }
                }
            }
            Sleep(10);
        }
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<RawFolderChange> m_changes;
};

// Each wchar_t is converted to a char16_t one by one. Windows' wchar_t is 16 bits wide, so the
// UTF-16 units pass through unchanged.
std::u16string u16(const std::wstring &text)
{
    return std::u16string(text.begin(), text.end());
}

void write(const std::wstring &path, const char *text)
{
    // CREATE_ALWAYS truncates an existing file. Writing a.dart a second time therefore changes its
    // content and size, which the Modified check relies on. The handle and the written count are
    // not checked.
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text, DWORD(std::strlen(text)), &written, nullptr);
    CloseHandle(file);
}

} // namespace

int main()
{
    wchar_t temp[MAX_PATH];
    // GetTempPathW returns the path with a trailing backslash, so the name is appended directly.
    // The process id keeps the folders of separate runs apart.
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base =
        std::wstring(temp) + L"pavlune-reader-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring root = base + L"\\lib";
    const std::wstring outside = base + L"\\outside";
    // CreateDirectoryW makes only the last component, so base must exist before lib and outside.
    CreateDirectoryW(base.c_str(), nullptr);
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW(outside.c_str(), nullptr);
    // Provides a path that exists but is not a folder, for the second refusal below.
    write(base + L"\\file.txt", "x");

    // For a missing folder or a file, startDirectoryChangeReader returns a null pointer. The sinks
    // here discard whatever they get.
    check(!win::startDirectoryChangeReader(u16(base + L"\\missing"), [](auto) {}),
          "a missing folder gives no reader");
    check(!win::startDirectoryChangeReader(u16(base + L"\\file.txt"), [](auto) {}),
          "a file gives no reader");

    Log log;
    // Only lib is watched. outside is its sibling, so moves between the two appear to the reader
    // as a file added or removed.
    std::unique_ptr<RawChangeSource> reader =
        win::startDirectoryChangeReader(u16(root), log.sink());
    check(reader != nullptr, "a folder gives a reader");
    if (!reader) {
        return 1;
    }

    write(root + L"\\a.dart", "one");
    // Relative paths are relative to the watched root and use backslashes below it, as in
    // sub\c.dart further on.
    check(log.waitFor(RawChangeAction::Added, u"a.dart"), "a new file is added");
    write(root + L"\\a.dart", "two two");
    check(log.waitFor(RawChangeAction::Modified, u"a.dart"), "a written file is modified");
    MoveFileW((root + L"\\a.dart").c_str(), (root + L"\\b.dart").c_str());
    // One rename gives two entries: RenamedFrom with the old name and RenamedTo with the new one.
    check(log.waitFor(RawChangeAction::RenamedFrom, u"a.dart") &&
              log.waitFor(RawChangeAction::RenamedTo, u"b.dart"),
          "a rename gives both names");
    CreateDirectoryW((root + L"\\sub").c_str(), nullptr);
    write(root + L"\\sub\\c.dart", "c");
    check(log.waitFor(RawChangeAction::Added, u"sub") &&
              log.waitFor(RawChangeAction::Added, u"sub\\c.dart"),
          "a new folder and a file in it are added, below the root");
    write(root + L"\\sub\\c.dart", "c changed");
    check(log.waitFor(RawChangeAction::Modified, u"sub\\c.dart"),
          "a file changed in a subfolder is modified");
    MoveFileW((root + L"\\sub\\c.dart").c_str(), (root + L"\\sub\\d.dart").c_str());
    check(log.waitFor(RawChangeAction::RenamedFrom, u"sub\\c.dart") &&
              log.waitFor(RawChangeAction::RenamedTo, u"sub\\d.dart"),
          "a rename in a subfolder gives both names");
    // d.dart is renamed back to c.dart so that the deletion below can be checked under the name
    // sub\c.dart.
    MoveFileW((root + L"\\sub\\d.dart").c_str(), (root + L"\\sub\\c.dart").c_str());
    write(outside + L"\\m.dart", "m");
    MoveFileW((outside + L"\\m.dart").c_str(), (root + L"\\sub\\m.dart").c_str());
    check(log.waitFor(RawChangeAction::Added, u"sub\\m.dart"), "a file moved in is added");
    // The moved-out b.dart stays in outside until the cleanup deletes it.
    MoveFileW((root + L"\\b.dart").c_str(), (outside + L"\\b.dart").c_str());
    check(log.waitFor(RawChangeAction::Removed, u"b.dart"), "a file moved out is removed");
    DeleteFileW((root + L"\\sub\\c.dart").c_str());
    DeleteFileW((root + L"\\sub\\m.dart").c_str());
    // RemoveDirectoryW only removes an empty folder, so both files in sub are deleted first.
    RemoveDirectoryW((root + L"\\sub").c_str());
    check(log.waitFor(RawChangeAction::Removed, u"sub\\c.dart") &&
              log.waitFor(RawChangeAction::Removed, u"sub"),
          "deleted files and folders are removed");

    // Renaming the watched folder itself is reported as RootGone with an empty relative path.
    MoveFileW(root.c_str(), (base + L"\\renamed").c_str());
    check(log.waitFor(RawChangeAction::RootGone, u""), "the root renamed is the root gone");
    // The first reader is destroyed here, while log is still alive.
    reader.reset();

    // Destroying a reader whose request is still pending ends its thread: the program would
    // hang here otherwise.
    std::unique_ptr<RawChangeSource> idle =
        win::startDirectoryChangeReader(u16(outside), [](auto) {});
    check(idle != nullptr, "a second reader starts");
    // Nothing changes in outside after this reader starts, so its request is still outstanding
    // when it is destroyed.
    idle.reset();

    // Files go before their folders. By now renamed holds nothing, because b.dart was moved out
    // and sub was removed.
    DeleteFileW((outside + L"\\b.dart").c_str());
    DeleteFileW((base + L"\\file.txt").c_str());
    RemoveDirectoryW(outside.c_str());
    RemoveDirectoryW((base + L"\\renamed").c_str());
    RemoveDirectoryW(base.c_str());
    return pavlune::testing::checkResult("directory_change_reader_check");
}
