#pragma once

// The machine's processes through the Win32 API (a ToolHelp snapshot, TerminateProcess), in plain
// Win32.
#ifdef _WIN32

#include <cstdint>
#include <vector>

namespace pavlune::platform::win {

struct ProcessEntry
{
    std::uint32_t pid = 0;
    // The parent's id; 0 when the process has none, or when the id it names now belongs to a
    // process started after it (the parent ended and its id was used again).
    std::uint32_t parent = 0;
};

// Every process of the machine at this moment; empty when the snapshot fails.
std::vector<ProcessEntry> listProcesses();

// Every descendant of `pid` in `processes`, without `pid` itself: each process before its own
// descendants, siblings in listed order. A process met a second time is not walked again.
std::vector<std::uint32_t> descendantsOf(const std::vector<ProcessEntry> &processes,
                                         std::uint32_t pid);

// Ends `pid` and every descendant of it, forcibly. The process itself goes first, so that it
// starts no more children; then its descendants, looked up again until none is left (a child
// started in between is found on the next look). True when every process was ended or had
// ended already.
bool endProcessTree(std::uint32_t pid);

// True while the process runs.
bool processRuns(std::uint32_t pid);

} // namespace pavlune::platform::win

#endif
