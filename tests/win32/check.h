#pragma once

// The few lines every check program of this folder shares: one line a check, and the count.
#include <cstdio>

namespace pavlune::testing {

inline int checksRun = 0;
inline int checksFailed = 0;

inline bool check(bool ok, const char *what)
{
    ++checksRun;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    std::fflush(stdout);
    if (!ok) {
        ++checksFailed;
    }
    return ok;
}

// Prints the tally; the program's exit status.
inline int checkResult(const char *program)
{
    std::printf("%s: %d checks, %d failed\n", program, checksRun, checksFailed);
    return checksFailed == 0 ? 0 : 1;
}

} // namespace pavlune::testing
