#pragma once

// Finding a program on the search path the way `where` does, in plain Win32.
#ifdef _WIN32

#include <string>
#include <vector>

namespace pavlune::platform::win {

// Every file that `program` names in the folders of `searchPath` (the value of PATH, folders
// separated by ";", each possibly in double quotes), in the order of the search path: in each
// folder the name as given, then the name with each extension of `extensions` (the value of
// PATHEXT, ".COM;.EXE;.BAT;.CMD" when empty) when the name has none of them. Folders are never
// listed; empty entries of the search path are skipped (the current folder is not searched).
std::vector<std::wstring> findOnSearchPath(const std::wstring &program,
                                           const std::wstring &searchPath,
                                           const std::wstring &extensions);

} // namespace pavlune::platform::win

#endif
