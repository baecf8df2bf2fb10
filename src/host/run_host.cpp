#include "host/host.h"

#include <objbase.h>

#include <cstdio>
#include <io.h>

namespace pavlune::host {

namespace {

// A program started under a debugger without a console of its own gets one for its output.
void createDebugConsole()
{
    if (!AllocConsole()) {
        return;
    }
    FILE *ignored = nullptr;
    if (freopen_s(&ignored, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&ignored, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    // The C++ streams write through C's (they are synchronised with stdio by default), so they
    // follow the reopened streams.
}

// The application library, by its absolute path: the DLL search path is never asked, and the
// libraries it needs come from its own folder (then the system's).
HMODULE loadApplication()
{
    const std::wstring path = programFolder() + L"\\" + applicationLibrary;
    return LoadLibraryExW(path.c_str(), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

} // namespace

std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // truncated
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

int runHost(HINSTANCE instance)
{
    if (activateRunningInstance()) {
        return exitNormal;
    }
    showNativeSplash(instance);
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        createDebugConsole();
    }
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    int code = exitFailed;
    if (const HMODULE library = loadApplication()) {
        const auto entry = reinterpret_cast<PavluneApplicationMain>(
            reinterpret_cast<void *>(GetProcAddress(library, PAVLUNE_APPLICATION_MAIN_NAME)));
        if (entry) {
            watchApplicationWindows();
            const PavluneHost channel = hostChannel();
            code = entry(&channel) == 0 ? exitNormal : exitFailed;
            stopWatchingApplicationWindows();
        }
        // The library stays loaded: its threads and atexit work end with the process.
    }
    closeNativeSplash();
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return code;
}

} // namespace pavlune::host
