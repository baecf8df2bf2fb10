#ifdef _WIN32

#include "platform/win/processes.h"

#include <windows.h>

#include <tlhelp32.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace pavlune::platform::win {

namespace {

// The creation time of a process, when it can be asked.
std::optional<ULONGLONG> creationTime(std::uint32_t pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        return std::nullopt;
    }
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool ok = GetProcessTimes(process, &created, &exited, &kernel, &user) != FALSE;
    CloseHandle(process);
    if (!ok) {
        return std::nullopt;
    }
    return (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Whether the process runs, with the handle to end it when asked for.
bool terminate(std::uint32_t pid)
{
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!process) {
        return GetLastError() == ERROR_INVALID_PARAMETER; // no such process: ended already
    }
    const bool ended =
        TerminateProcess(process, 1) != FALSE || WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    // The process ends asynchronously; wait briefly, so that a new look at the table no longer
    // finds it.
    WaitForSingleObject(process, 2000);
    CloseHandle(process);
    return ended;
}

} // namespace

std::vector<ProcessEntry> listProcesses()
{
    std::vector<ProcessEntry> processes;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return processes;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID});
    }
    CloseHandle(snapshot);

    // A parent id outlives its process: once the id is used again, the new holder must not
    // inherit the orphans. A real parent was created before its child.
    std::map<std::uint32_t, std::optional<ULONGLONG>> created;
    const auto timeOf = [&](std::uint32_t pid) {
        const auto it = created.find(pid);
        return it != created.end() ? it->second
                                   : created.emplace(pid, creationTime(pid)).first->second;
    };
    for (ProcessEntry &process : processes) {
        if (process.parent == 0 || process.parent == process.pid) {
            process.parent = 0;
            continue;
        }
        const std::optional<ULONGLONG> child = timeOf(process.pid);
        const std::optional<ULONGLONG> parent = timeOf(process.parent);
        if (child && parent && *parent > *child) {
            process.parent = 0;
        }
    }
    return processes;
}

std::vector<std::uint32_t> descendantsOf(const std::vector<ProcessEntry> &processes,
                                         std::uint32_t pid)
{
    std::map<std::uint32_t, std::vector<std::uint32_t>> children;
    for (const ProcessEntry &process : processes) {
        if (process.parent != 0 && process.parent != process.pid) {
            children[process.parent].push_back(process.pid);
        }
    }
    std::vector<std::uint32_t> result;
    std::set<std::uint32_t> seen{pid};
    // An explicit stack of (process, index of its next child): a deep chain cannot exhaust the
    // call stack.
    std::vector<std::pair<std::uint32_t, std::size_t>> stack{{pid, 0}};
    while (!stack.empty()) {
        auto &[current, next] = stack.back();
        const auto it = children.find(current);
        if (it == children.end() || next >= it->second.size()) {
            stack.pop_back();
            continue;
        }
        const std::uint32_t child = it->second[next++];
        if (!seen.insert(child).second) {
            continue;
        }
        result.push_back(child);
        stack.emplace_back(child, 0);
    }
    return result;
}

bool endProcessTree(std::uint32_t pid)
{
    // The descendants as they are before the root ends: once it has ended, its children no
    // longer name a living parent.
    std::vector<std::uint32_t> pending = descendantsOf(listProcesses(), pid);
    bool all = terminate(pid);
    std::set<std::uint32_t> ended{pid};
    for (int round = 0; round < 4 && !pending.empty(); ++round) {
        // What the children started since the last look, before they go.
        const std::vector<ProcessEntry> processes = listProcesses();
        std::vector<std::uint32_t> next;
        for (std::uint32_t child : pending) {
            if (!ended.insert(child).second) {
                continue;
            }
            const std::vector<std::uint32_t> below = descendantsOf(processes, child);
            all = terminate(child) && all;
            next.insert(next.end(), below.begin(), below.end());
        }
        pending = std::move(next);
    }
    return all;
}

bool processRuns(std::uint32_t pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) {
        // Access denied means that it exists.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

} // namespace pavlune::platform::win

#endif
