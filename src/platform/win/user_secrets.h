#pragma once

// Sealing bytes for the logged-on user with the Windows data protection (DPAPI), in plain Win32.
#ifdef _WIN32

#include <cstddef>
#include <string>
#include <vector>

namespace pavlune::platform::win {

struct SealResult
{
    bool ok = false;
    std::vector<std::byte> bytes;
    // Why it failed, for the log (the system's message and its code); empty on success.
    std::wstring error;
};

// Seals `plain` so that only this user on this machine can reveal it.
SealResult sealForUser(const std::vector<std::byte> &plain);

// Reveals what `sealForUser` sealed. A damaged, foreign or truncated value is refused with a
// message, never read.
SealResult revealForUser(const std::vector<std::byte> &sealed);

} // namespace pavlune::platform::win

#endif
