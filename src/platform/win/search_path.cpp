/*
 * Finds a program across a PATH-style folder list, trying PATHEXT-style suffixes when the name
 * lacks an executable extension. Both lists go through one splitter that honours double quotes and
 * drops blank entries. Each candidate is probed with a file search, so the result carries the
 * spelling found on disk, and folders and wildcard names never match.
 */
#ifdef _WIN32

#include "platform/win/search_path.h"

#include <windows.h>

#include <cwctype>

namespace pavlune::platform::win {

namespace {

// Appending ";" flushes the last item; quotes only toggle and are dropped. For example, "C:\a;b";
// ;D yields C:\a;b and D, and the blank middle entry is skipped.
std::vector<std::wstring> splitList(const std::wstring &list)
{
    std::vector<std::wstring> items;
    std::wstring item;
    bool quoted = false;
    for (wchar_t c : list + L";") {
        if (c == L'"') {
            quoted = !quoted;
        } else if (c == L';' && !quoted) {
            while (!item.empty() && item.back() == L' ') {
                item.pop_back();
            }
            const std::size_t start = item.find_first_not_of(L' ');
            if (start != std::wstring::npos) {
                items.push_back(item.substr(start));
            }
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

// Compares case-insensitively per character, so .EXE and .exe match.
bool sameText(const std::wstring &a, const std::wstring &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) {
            return false;
        }
    }
    return true;
}

// The file's name as the folder spells it (the extension of PATHEXT may differ in case), or
// empty when there is no such file.
std::wstring fileName(const std::wstring &path)
{
    // A wildcard would make the search match other files, so such names find nothing.
    if (path.find_first_of(L"*?") != std::wstring::npos) {
        return {};
    }
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        return {};
    }
    FindClose(search);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? std::wstring()
                                                              : std::wstring(data.cFileName);
}

} // namespace

std::vector<std::wstring> findOnSearchPath(const std::wstring &program,
                                           const std::wstring &searchPath,
                                           const std::wstring &extensions)
{
    std::vector<std::wstring> found;
    // Only bare names are searched; a path separator or a drive colon ends the search with nothing
    // found.
    if (program.empty() || program.find_first_of(L"\\/:") != std::wstring::npos) {
        return found;
    }
    std::vector<std::wstring> suffixes =
        splitList(extensions.empty() ? L".COM;.EXE;.BAT;.CMD" : extensions);
    const std::size_t dot = program.rfind(L'.');
    // The extension is taken from the last dot, so "a.b.exe" gives ".exe" and "git" gives "",
    // which matches no suffix because split items are never empty.
    const std::wstring ownExtension = dot == std::wstring::npos ? L"" : program.substr(dot);
    bool hasExecutableExtension = false;
    for (const std::wstring &suffix : suffixes) {
        hasExecutableExtension = hasExecutableExtension || sameText(suffix, ownExtension);
    }
    for (std::wstring folder : splitList(searchPath)) {
        // back() is safe here because splitList never yields an empty folder.
        if (folder.back() != L'\\' && folder.back() != L'/') {
            folder += L'\\';
        }
        const auto look = [&](const std::wstring &name) {
            const std::wstring spelt = fileName(folder + name);
            if (!spelt.empty()) {
                found.push_back(folder + spelt);
            }
        };
        look(program);
        // For "git.exe", only that name is tried in each folder; for "git", the name is tried
        // first, then "git.COM", "git.EXE" and so on.
        if (hasExecutableExtension) {
            continue;
        }
        for (const std::wstring &suffix : suffixes) {
            look(program + suffix);
        }
    }
    return found;
}

} // namespace pavlune::platform::win

#endif
