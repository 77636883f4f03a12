// How the demo ends. Its text is done only once it has left std::cout, and a
// write that failed (a full disk, a closed stdout) is reported as the standard
// tools report it, rather than with an exit status that says all went well.
#pragma once

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

// Flushes std::cout. Returns 0 if every write to it succeeded; otherwise writes
// "<program>: write error: <reason>" to stderr and returns 1.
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
#ifdef _WIN32
    // MSVC deprecates std::strerror (C4996, an error under /W4 /WX); Windows' C
    // runtime, MinGW's included, has strerror_s, which the mingw build tests.
    std::array<char, BUFSIZ> words{};
    strerror_s(words.data(), words.size(), reason);
    const char* const said = words.data();
#else
    const char* const said = std::strerror(reason);
#endif
    // stderr is unbuffered, so the C library makes the whole line one write,
    // which no other output can split.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the one call that formats the line
    std::fprintf(stderr, "%s: write error%s%s\n", program, reason == 0 ? "" : ": ", reason == 0 ? "" : said);
    return 1;
}
