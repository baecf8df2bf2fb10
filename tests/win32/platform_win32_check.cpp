// The Win32 code of the platform layer on this machine, as a plain Windows program run under
// wine: process trees, the user's secret protection, the search path and the app-data folder.
// Started with "level N" it is one level of the process tree that the check builds.
#include "platform/win/known_folders.h"
#include "platform/win/processes.h"
#include "platform/win/search_path.h"
#include "platform/win/user_secrets.h"

#include "check.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace pavlune::platform;
using pavlune::testing::check;

namespace {

// Full path of the running executable; startLevel runs this same program again so that each level
// of the tree is a copy of the check.
std::wstring thisProgram()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Starts this program as one level of the tree; the handle of the new process.
HANDLE startLevel(int level, const std::wstring &tag)
{
    // The program path is quoted so spaces in it survive; level 2 with tag 1234 gives "<path>"
    // level 2 1234, which wmain sees as exactly four arguments.
    std::wstring command =
        L"\"" + thisProgram() + L"\" level " + std::to_wstring(level) + L" " + tag;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command-line buffer, so it is given the writable data() of
    // a local string and not a literal.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return nullptr;
    }
    // Only the process handle is used, so the thread handle is closed at once.
    CloseHandle(info.hThread);
    return info.hProcess;
}

// The tag is the check's process id, so checks running at the same time use different events.
std::wstring readyEvent(const std::wstring &tag)
{
    return L"PavluneTreeReady." + tag;
}

// One level: start the next (below level 3), tell the check when the last level runs, then wait
// to be ended.
int runLevel(int level, const std::wstring &tag)
{
    // Levels 1 and 2 each start one child, giving a chain top, middle, bottom; level 3 opens the
    // event the check already made under the same name and sets it.
    if (level < 3) {
        startLevel(level + 1, tag);
    } else {
        SetEvent(CreateEventW(nullptr, TRUE, FALSE, readyEvent(tag).c_str()));
    }
    // Each level stays alive only so the check can list and end it; none ends by itself within the
    // check's waits.
    Sleep(60000);
    return 0;
}

void checkProcessTree()
{
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    // Manual-reset and unset, made before the tree starts, so a SetEvent from level 3 cannot come
    // before anyone waits.
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyEvent(tag).c_str());
    const HANDLE top = startLevel(1, tag);
    // Without a signal from level 3 within 20 s there is no tree to list, so the rest of the tree
    // checks are skipped.
    if (!check(top && WaitForSingleObject(ready, 20000) == WAIT_OBJECT_0,
               "a tree of three processes starts")) {
        return;
    }
    const std::uint32_t topId = GetProcessId(top);
    const std::vector<std::uint32_t> below = win::descendantsOf(win::listProcesses(), topId);
    // From the check itself the walk must give three ids: the top, then its child, then the
    // grandchild, so one listing shows depth-first order.
    const std::vector<std::uint32_t> mine =
        win::descendantsOf(win::listProcesses(), GetCurrentProcessId());
    check(below.size() == 2 && mine.size() == 3 && mine[0] == topId && mine[1] == below[0] &&
              mine[2] == below[1],
          "the listing shows the tree: each process before its own descendants");
    check(win::processRuns(topId) && win::processRuns(below[0]) && win::processRuns(below[1]),
          "every level runs");
    check(win::endProcessTree(topId), "ending the tree reports success");
    // The top can be waited on through its handle; the two lower levels have no handles here, so
    // each is polled every 50 ms for up to 5 s.
    bool allEnded = WaitForSingleObject(top, 5000) == WAIT_OBJECT_0;
    for (std::uint32_t pid : below) {
        for (int waited = 0; waited < 5000 && win::processRuns(pid); waited += 50) {
            Sleep(50);
        }
        allEnded = allEnded && !win::processRuns(pid);
    }
    // The check's own process must still run, so ending a tree only reaches downward from the id
    // given.
    check(allEnded && win::processRuns(GetCurrentProcessId()),
          "the process and its descendants end, the one above stays");
    check(win::descendantsOf(win::listProcesses(), GetCurrentProcessId()).empty(),
          "nothing of the tree is left below the check");
    // Ending an id whose processes are all gone must still report success.
    check(win::endProcessTree(topId), "ending a tree that has ended already succeeds");
    CloseHandle(top);
    CloseHandle(ready);

    // The walk on a table given by hand: a cycle and a process listed as its own parent.
    const std::vector<win::ProcessEntry> table = {{2, 1}, {3, 2}, {4, 1}, {1, 3}, {5, 5}, {6, 4}};
    // Read as (process, parent), the expected result shows the walk: 1 has children 2 and 4, 2 has
    // 3, 3 points back to 1 (not visited again), 4 has 6, giving 2, 3, 4, 6; 5 is its own parent
    // and gets nothing.
    check(win::descendantsOf(table, 1) == std::vector<std::uint32_t>{2, 3, 4, 6} &&
              win::descendantsOf(table, 5).empty(),
          "the walk goes depth first, once through a cycle, and skips self-parents");
}

// The text's bytes without the terminating zero.
std::vector<std::byte> bytesOf(const char *text)
{
    const auto *begin = reinterpret_cast<const std::byte *>(text);
    return std::vector<std::byte>(begin, begin + std::strlen(text));
}

void checkSecrets()
{
    const std::vector<std::byte> plain = bytesOf("sbp_0123456789abcdef token");
    const win::SealResult sealed = win::sealForUser(plain);
    // std::search returns end() only when the plain bytes appear nowhere as one run inside the
    // sealed bytes.
    check(sealed.ok && sealed.error.empty() && sealed.bytes.size() > plain.size() &&
              std::search(sealed.bytes.begin(), sealed.bytes.end(), plain.begin(), plain.end()) ==
                  sealed.bytes.end(),
          "a sealed secret does not show the plain text");
    const win::SealResult revealed = win::revealForUser(sealed.bytes);
    check(revealed.ok && revealed.bytes == plain, "a sealed secret is revealed unchanged");

    struct Damage
    {
        const char *what;
        std::vector<std::byte> value;
    };
    std::vector<std::byte> flipped = sealed.bytes;
    // One byte near the end is changed; the loop below needs it refused.
    flipped[flipped.size() - 3] ^= std::byte{0x5a};
    std::vector<std::byte> truncated(sealed.bytes.begin(),
                                     sealed.bytes.begin() + sealed.bytes.size() / 2);
    const Damage damages[] = {
        {"a sealed value with a changed byte is refused with a message", flipped},
        {"a truncated sealed value is refused with a message", truncated},
        {"bytes that were never sealed are refused with a message", bytesOf("not sealed at all")},
        {"no bytes are refused with a message", {}},
    };
    for (const Damage &damage : damages) {
        const win::SealResult result = win::revealForUser(damage.value);
        check(!result.ok && result.bytes.empty() && !result.error.empty(), damage.what);
    }
}

// Creates the file or empties it, then closes the handle at once; the handle is not checked.
void touch(const std::wstring &path)
{
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

void checkSearchPath()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // A folder name with the process id keeps runs at the same time apart.
    const std::wstring base =
        std::wstring(temp) + L"pavlune-where-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring one = base + L"\\one", two = base + L"\\two with space";
    for (const std::wstring &folder : {base, one, two}) {
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    touch(one + L"\\flutter");
    touch(one + L"\\flutter.bat");
    touch(one + L"\\flutter.txt");
    CreateDirectoryW((two + L"\\flutter.exe").c_str(), nullptr); // a folder, never listed
    touch(two + L"\\flutter.cmd");
    // The search path holds an empty entry, a quoted folder with a space, and a folder that does
    // not exist; the cases below need all three tolerated.
    const std::wstring path = one + L";;\"" + two + L"\";" + base + L"\\missing";
    const std::wstring extensions = L".COM;.EXE;.BAT;.CMD";

    struct Case
    {
        const char *what;
        std::wstring program;
        std::vector<std::wstring> expected;
    };
    // For "flutter", one\flutter.txt is left out because .TXT is not in the list, and
    // two\flutter.exe because it is a folder; one's files come before two's.
    const Case cases[] = {
        {"a bare name is found as given and with each executable extension, in path order",
         L"flutter",
         {one + L"\\flutter", one + L"\\flutter.bat", two + L"\\flutter.cmd"}},
        {"a name with an executable extension is found only as given",
         L"flutter.bat",
         {one + L"\\flutter.bat"}},
        {"a name with an extension of another kind also gets the executable ones",
         L"flutter.txt",
         {one + L"\\flutter.txt"}},
        {"a missing program gives nothing", L"dart", {}},
        {"a path in the name gives nothing", L"one\\flutter", {}},
    };
    for (const Case &c : cases) {
        const std::vector<std::wstring> found = win::findOnSearchPath(c.program, path, extensions);
        // On a mismatch every path actually found is printed so the difference can be seen.
        if (!check(found == c.expected, c.what)) {
            for (const std::wstring &file : found) {
                std::printf("     found %ls\n", file.c_str());
            }
        }
    }
    // Empty extensions still find two of the three files in one, so some default list is used in
    // place of nothing.
    check(win::findOnSearchPath(L"flutter", one, L"").size() == 2,
          "without PATHEXT the usual extensions are tried");

    // Files go first and base last, because RemoveDirectoryW removes only empty folders.
    for (const wchar_t *file : {L"\\flutter", L"\\flutter.bat", L"\\flutter.txt"}) {
        DeleteFileW((one + file).c_str());
    }
    DeleteFileW((two + L"\\flutter.cmd").c_str());
    RemoveDirectoryW((two + L"\\flutter.exe").c_str());
    for (const std::wstring &folder : {one, two, base}) {
        RemoveDirectoryW(folder.c_str());
    }
}

void checkAppData()
{
    const std::wstring folder = win::roamingAppDataFolder();
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    // folder[1] == ':' with size above 3 asks for a drive path longer than a bare root such as
    // "C:\".
    check(folder.size() > 3 && folder[1] == L':' && attributes != INVALID_FILE_ATTRIBUTES &&
              (attributes & FILE_ATTRIBUTE_DIRECTORY),
          "the roaming app-data folder is an existing absolute folder");
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    // A child start is program, "level", N, tag; _wtoi turns N into the level.
    if (argc == 4 && std::wstring(argv[1]) == L"level") {
        return runLevel(_wtoi(argv[2]), argv[3]);
    }
    checkProcessTree();
    checkSecrets();
    checkSearchPath();
    checkAppData();
    // The result reflects every check made above.
    return pavlune::testing::checkResult("platform_win32_check");
}
