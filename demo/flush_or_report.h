// How the demo ends. Its text is done only once it has left std::cout, and a
// write that failed (a full disk, a closed stdout) is reported as the standard
// tools report it, rather than with an exit status that says all went well.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#ifdef _WIN32
#include <array>
#endif

// Far longer than a program's name: a longer one is cut, so that the line stays
// shorter than any C library's stdio buffer (BUFSIZ is 512 on Windows) and
// leaves in one write.
constexpr int reportedNameLength = 256;

// Flushes std::cout. Returns 0 if every write to it succeeded; otherwise writes
// "<program>: write error: <reason>" to `report` (stderr, but for the tests)
// and returns 1.
inline int flushOrReport(const char* program, std::FILE* report = stderr)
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
    // stderr is unbuffered: the C library writes the line, shorter than its
    // buffer, in one write, which no other output can split.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the one call that formats the line
    std::fprintf(report, "%.*s: write error%s%s\n", reportedNameLength, program, reason == 0 ? "" : ": ",
                 reason == 0 ? "" : said);
    return 1;
}
