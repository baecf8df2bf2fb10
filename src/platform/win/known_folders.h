#pragma once

// The user's folders as the system knows them, in plain Win32.
#ifdef _WIN32

#include <string>

namespace pavlune::platform::win {

// The user's roaming application-data folder (FOLDERID_RoamingAppData, what %APPDATA% names
// normally); empty when the system cannot tell it.
std::wstring roamingAppDataFolder();

} // namespace pavlune::platform::win

#endif
