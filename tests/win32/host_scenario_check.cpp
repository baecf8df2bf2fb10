// Whole starts of the host program (stage\pavlune.exe beside this program) with the stub
// application library in stage\data, under wine: the single instance and its hand-over, the
// splash and the channel, releasing the lock for a new start, and the exit codes.
#include "host/host.h"

#include "check.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace pavlune::host;
using pavlune::testing::check;

namespace {

std::wstring folderOfThisProgram()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // Cuts at the last backslash, leaving the folder without a trailing separator.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

const std::wstring stage = folderOfThisProgram() + L"\\stage";
// Filled in by main before the first start, because start passes it on in the environment.
std::wstring reportPath;

struct Start
{
    HANDLE process = nullptr;

    // The exit code, or -1 while it still runs after `milliseconds`.
    long waitExit(DWORD milliseconds) const
    {
        // -1 covers both a start that failed (null process) and a process still running after the
        // wait.
        if (!process || WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        return long(code);
    }
};

// Starts pavlune.exe from `folder` with these stub steps.
Start start(const std::wstring &folder, const wchar_t *steps)
{
    // CreateProcessW below passes no environment of its own, so the child inherits these
    // variables. Each start overwrites the steps of the one before.
    SetEnvironmentVariableW(L"PAVLUNE_STUB_STEPS", steps);
    SetEnvironmentVariableW(L"PAVLUNE_STUB_REPORT", reportPath.c_str());
    // The path is quoted so that spaces in it survive. CreateProcessW needs a writable command
    // buffer, hence command.data().
    std::wstring command = L"\"" + folder + L"\\pavlune.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info)) {
        return {};
    }
    // The thread handle is not needed. The process handle is kept for waitExit and is never
    // closed.
    CloseHandle(info.hThread);
    return {info.hProcess};
}

HANDLE event(const char *name)
{
    // Manual reset and not signalled at first. Once set, the event stays set, so a signal given
    // before the wait begins is not lost. The names match the signal: and wait: steps. A new
    // handle is opened on each call and never closed.
    return CreateEventA(nullptr, TRUE, FALSE, (std::string("PavluneStub.") + name).c_str());
}

bool waitFor(const char *name)
{
    return WaitForSingleObject(event(name), 20000) == WAIT_OBJECT_0;
}

std::vector<std::string> reportLines()
{
    // The whole report is read again on every call, so each call sees what all starts have written
    // so far.
    std::ifstream file(reportPath.c_str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The report's lines after the first `skip`, without the "enter" lines.
std::string reported(std::size_t skip)
{
    std::string text;
    const std::vector<std::string> lines = reportLines();
    for (std::size_t i = skip; i < lines.size(); ++i) {
        // rfind with position 0 tests only for the prefix.
        if (lines[i].rfind("enter ", 0) != 0) {
            text += lines[i] + "|";
        }
    }
    return text;
}

// Counts the "enter" lines, one per start that entered the application library.
int entries()
{
    int count = 0;
    for (const std::string &line : reportLines()) {
        count += line.rfind("enter ", 0) == 0 ? 1 : 0;
    }
    return count;
}

bool lockExists()
{
    // Opens and immediately closes the mutex, so checking for it does not itself keep it alive.
    const HANDLE lock = OpenMutexW(SYNCHRONIZE, FALSE, instanceMutexName);
    if (lock) {
        CloseHandle(lock);
    }
    return lock != nullptr;
}

} // namespace

int main()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    reportPath = std::wstring(temp) + L"pavlune-host-scenario-" +
                 std::to_wstring(GetCurrentProcessId()) + L".txt";
    // Removes any report left by an earlier run with the same process id.
    DeleteFileW(reportPath.c_str());

    // A window of another program with the product's title but without the host's mark: no
    // second start may take it for the editor.
    const HWND impostor =
        CreateWindowExW(0, L"STATIC", L"Pavlune", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr);

    // First start: the lock, the splash, the hidden window; then two hand-overs (the window
    // hidden, then minimised); then the channel; then releasing the lock.
    const Start first = start(
        stage,
        L"signal:early;wait:windowless;window;marked;splash;dpi;signal:ready;wait:handover;state;"
        L"minimise;signal:minimised;wait:handover2;state;"
        L"call:close;splash;call:close;call:Close;call:show;"
        L"signal:called;wait:release;call:releaseInstance;"
        L"signal:released;wait:end;exit:0");
    if (!check(first.process && waitFor("early"), "a first start enters the application library")) {
        return pavlune::testing::checkResult("host_scenario_check");
    }
    // Started while the first start waits on windowless, before it has made a window. The count of
    // entries must stay at 1.
    const Start early = start(stage, L"exit:0");
    check(early.waitExit(20000) == 0 && entries() == 1,
          "a second start before the editor has a window activates nothing and exits with 0");
    SetEvent(event("windowless"));
    if (!check(waitFor("ready"), "the first start goes on and makes its window")) {
        return pavlune::testing::checkResult("host_scenario_check");
    }
    // reported(0) leaves out the enter lines, so the text must match exactly what the first
    // start's steps wrote.
    check(reported(0) == "marked 1|splash 1|dpi 2|",
          "the first start shows the splash, marks the application's window and is per-monitor "
          "DPI aware");
    check(lockExists(), "the first start holds the single-instance lock");

    const Start second = start(stage, L"exit:0");
    check(second.waitExit(20000) == 0 && entries() == 1,
          "a second start exits with 0 without entering the application");
    SetEvent(event("handover"));
    if (!waitFor("minimised")) {
        return pavlune::testing::checkResult("host_scenario_check");
    }
    check(reported(0).find("state 1 1 0|") != std::string::npos,
          "the second start showed the hidden editor window maximised");
    check(!IsWindowVisible(impostor), "a window titled Pavlune without the mark is left alone");

    const Start again = start(stage, L"exit:0");
    check(again.waitExit(20000) == 0 && entries() == 1, "a start while minimised exits with 0 too");
    SetEvent(event("handover2"));
    if (!waitFor("called")) {
        return pavlune::testing::checkResult("host_scenario_check");
    }
    check(reported(0).find("state 1 1 0|state 1 1 0|") != std::string::npos,
          "the minimised editor window is restored and maximised");
    check(reported(0).find("call close 0|splash 0|call close 0|") != std::string::npos,
          "\"close\" removes the splash, and a second \"close\" answers done");
    check(reported(0).find("call Close 1|call show 1|") != std::string::npos,
          "other methods answer not implemented");

    SetEvent(event("release"));
    waitFor("released");
    // Lines counted before the third start, so reported(before) holds only what the third start
    // wrote.
    const std::size_t before = reportLines().size();
    const Start third = start(stage, L"splash;exit:0");
    const long thirdCode = third.waitExit(20000);
    // waitExit(0) returning -1 shows the first start was still running while the third ran as a
    // first start.
    check(thirdCode == 0 && entries() == 2 && reported(before) == "splash 1|" &&
              first.waitExit(0) == -1,
          "after \"releaseInstance\" a new start runs as the first while the old one still runs");
    SetEvent(event("end"));
    check(first.waitExit(20000) == 0, "the first start ends with 0 when the application returns");
    check(!lockExists(), "no lock is left once every start has ended");

    const Start failing = start(stage, L"exit:3");
    // The application's own exit code 3 is not passed on; the host ends with 1.
    check(failing.waitExit(20000) == 1, "an application that fails ends the host with 1");

    // The program alone, without its data folder.
    const std::wstring bare =
        std::wstring(temp) + L"pavlune-bare-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(bare.c_str(), nullptr);
    CopyFileW((stage + L"\\pavlune.exe").c_str(), (bare + L"\\pavlune.exe").c_str(), FALSE);
    // A snapshot of the entry count, so the check can show the bare start entered nothing.
    const std::size_t entered = std::size_t(entries());
    const Start alone = start(bare, L"exit:0");
    check(alone.waitExit(20000) == 1 && std::size_t(entries()) == entered,
          "without the application library the host ends with 1");
    DeleteFileW((bare + L"\\pavlune.exe").c_str());
    RemoveDirectoryW(bare.c_str());

    DestroyWindow(impostor);
    // Taken before the report is deleted, for the printout on failure.
    const std::string everything = reported(0);
    DeleteFileW(reportPath.c_str());
    const int result = pavlune::testing::checkResult("host_scenario_check");
    if (result != 0) {
        // What the starts reported, to tell a wrong step from a slow one.
        std::printf("host_scenario_check: the starts reported %s\n", everything.c_str());
    }
    return result;
}
