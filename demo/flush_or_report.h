// How the demo ends. Its text is done only once it has left std::cout, and a
// write that failed (a full disk, a closed stdout) is reported as the standard
// tools report it, rather than with an exit status that says all went well.
#pragma once

#include <cerrno>
#include <cstring>
#include <iostream>

// Flushes std::cout. Returns 0 if every write to it succeeded; otherwise writes
// "<program>: write error: <reason>" to std::cerr and returns 1.
inline int flushOrReport(const char* program)
{
    std::cout.flush();
    if (std::cout) {
        return 0;
    }
    const int reason = errno; // left by the write that failed, where the system gave one
    std::cerr << program << ": write error";
    if (reason != 0) {
        std::cerr << ": " << std::strerror(reason);
    }
    std::cerr << "\n";
    return 1;
}
