/*
 * Asks the shell for the roaming application-data folder without checking that it exists, and
 * returns an empty string when that fails.
 */
#ifdef _WIN32

#include "platform/win/known_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace pavlune::platform::win {

std::wstring roamingAppDataFolder()
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(
            SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &path)) &&
        path) {
        folder = path;
    }
    // The shell's buffer is freed on every path, including failure, where it may still be null.
    CoTaskMemFree(path);
    return folder;
}

} // namespace pavlune::platform::win

#endif
