// How the demo ends. Its text is done only once it has left std::cout, and a
// write that failed (a full disk, a closed stdout) is reported as the standard
// tools report it, rather than with an exit status that says all went well.
#pragma once

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

// Flushes std::cout. Returns 0 if every write to it succeeded; otherwise writes
// "<program>: write error: <reason>" to std::cerr and returns 1.
inline int flushOrReport(const char* program)
{
    if (std::cout) {
        // Cleared first, so that a failure that sets no errno is not blamed on
        // an older one. A stream that has already failed (a terminal gets a
        // write per line) keeps the errno of that failure.
        errno = 0;
        std::cout.flush();
    }
    if (std::cout) {
        return 0;
    }
    const int reason = errno; // left by the write that failed, where the system gave one
    std::string line = program;
    line += ": write error";
    if (reason != 0) {
        line += ": ";
        line += std::strerror(reason);
    }
    line += '\n';
    // std::cerr is unbuffered: one insertion is one write, which no other
    // output can split.
    std::cerr << line;
    return 1;
}
