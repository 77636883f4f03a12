// The failure line, also where no run of the demo can reach it: a write that
// set no errno, and a program name too long for one line. Runs on every platform, Windows' strerror_s under
// Wine included; the surroundings test makes real writes fail, where POSIX spawning is.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "demo/flush_or_report.h"

namespace {

// std::cout already failed, with `reason` in errno: flushOrReport reports at
// once, without a flush that could change errno.
struct failedRun {
    int status = 0;
    std::string err;
};

// The report goes to a file of the test's own, read back whole.
struct closeFile {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the deleter is what owns the file
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

failedRun reportAfterFailure(const std::string& program, int reason)
{
    const std::unique_ptr<std::FILE, closeFile> report{std::tmpfile()};
    if (report == nullptr) {
        ADD_FAILURE() << "no temporary file for the report";
        return {};
    }
    std::cout.setstate(std::ios::badbit);
    errno = reason;
    const int status = flushOrReport(program.c_str(), report.get());
    std::cout.clear();
    std::rewind(report.get());
    std::string written;
    for (int c = std::fgetc(report.get()); c != EOF; c = std::fgetc(report.get())) {
        written.push_back(static_cast<char>(c));
    }
    return {status, written};
}

struct failure {
    const char* name;
    std::string program;
    int reason;
    std::string line;
};

void PrintTo(const failure& f, std::ostream* os) { *os << f.name; }

const std::string tooLongAName(std::size_t{2} * BUFSIZ, 'n');
const std::string nameAsCut(static_cast<std::size_t>(reportedNameLength), 'n');

class FailureLine : public testing::TestWithParam<failure> {};

TEST_P(FailureLine, IsOneWholeLineAndTheStatusIsOne)
{
    const failure& f = GetParam();
    const failedRun run = reportAfterFailure(f.program, f.reason);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, f.line);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, FailureLine,
    // Every C library this project meets words ENOSPC the same way.
    testing::Values(failure{"ReasonInTheSystemsWords", "commands-demo", ENOSPC,
                            "commands-demo: write error: No space left on device\n"},
                    failure{"NoErrnoNoReason", "commands-demo", 0, "commands-demo: write error\n"},
                    failure{"LongNameCut", tooLongAName, ENOSPC,
                            nameAsCut + ": write error: No space left on device\n"}),
    [](const testing::TestParamInfo<failure>& tested) { return std::string{tested.param.name}; });

} // namespace
