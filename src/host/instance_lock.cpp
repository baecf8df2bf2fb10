/*
 * Keeps the single-instance mutex and finds another process's editor window. EnumWindows visits
 * each top-level window, and visitTopLevelWindow reads its title, owning process and host mark,
 * stopping at the first window that passes isRunningEditorWindow. activateRunningInstance creates
 * the named mutex and, when it existed already, brings that window forward.
 */
#include "host/host.h"

namespace pavlune::host {

namespace {

HANDLE instanceLock = nullptr;

struct Search
{
    DWORD thisProcess;
    HWND found = nullptr;
};

BOOL CALLBACK visitTopLevelWindow(HWND window, LPARAM parameter)
{
    auto &search = *reinterpret_cast<Search *>(parameter);
    wchar_t title[256] = {};
    // Titles longer than 255 characters are cut, which still leaves the prefix to test; a failed
    // read gives 0, so the title is empty.
    const int length = GetWindowTextW(window, title, 256);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    const bool marked = GetPropW(window, editorWindowProperty) != nullptr;
    if (!isRunningEditorWindow(std::wstring_view(title, length > 0 ? length : 0), marked, process,
                               search.thisProcess)) {
        return TRUE;
    }
    search.found = window;
    return FALSE;
}

} // namespace

bool isRunningEditorWindow(std::wstring_view title, bool marked, DWORD windowProcess,
                           DWORD thisProcess)
{
    return marked && windowProcess != thisProcess && title.starts_with(editorTitlePrefix);
}

HWND findRunningEditorWindow()
{
    Search search{GetCurrentProcessId()};
    EnumWindows(visitTopLevelWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool activateRunningInstance()
{
    // Cleared first so that an older error cannot pass for ERROR_ALREADY_EXISTS; a failed create
    // leaves another code and so counts as no other instance.
    SetLastError(ERROR_SUCCESS);
    instanceLock = CreateMutexW(nullptr, TRUE, instanceMutexName);
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return false;
    }
    if (const HWND window = findRunningEditorWindow()) {
        ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        SetForegroundWindow(window);
    }
    return true;
}

void releaseInstanceLock()
{
    if (!instanceLock) {
        return;
    }
    ReleaseMutex(instanceLock);
    CloseHandle(instanceLock);
    instanceLock = nullptr;
}

bool holdsInstanceLock()
{
    return instanceLock != nullptr;
}

} // namespace pavlune::host
