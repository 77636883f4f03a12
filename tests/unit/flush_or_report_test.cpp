// The failure line, also where no run of the demo can reach it: a write that
// set no errno, a flush that fails without one, and a program name too long
// for one line. Runs on every platform, Windows' strerror_s under Wine
// included; the surroundings test makes real writes fail, where POSIX
// spawning is.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <memory>
#include <streambuf>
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

std::string readBack(std::FILE* file)
{
    std::rewind(file);
    std::string written;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        written.push_back(static_cast<char>(c));
    }
    return written;
}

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
    return {status, readBack(report.get())};
}

struct failure {
    const char* name;
    std::string program;
    int reason;
    std::string line;
};

void PrintTo(const failure& f, std::ostream* os) { *os << f.name; }

// The longest name a file may have on the systems this project meets (NAME_MAX).
const std::string longestFileName(255, 'n');
const std::string tooLongAName(4096, 'n');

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
                    failure{"LongestFileNameWhole", longestFileName, ENOSPC,
                            longestFileName + ": write error: No space left on device\n"}),
    [](const testing::TestParamInfo<failure>& tested) { return std::string{tested.param.name}; });

// However long the name, the line is cut to fit the smallest stdio buffer a C
// library has (BUFSIZ is 512 on Windows), so that it leaves in one write.
TEST(FailureLineEdge, LongNameCutToFitTheSmallestBuffer)
{
    const failedRun run = reportAfterFailure(tooLongAName, ENOSPC);
    const std::string reason = ": write error: No space left on device\n";
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.err.size(), std::size_t{512});
    ASSERT_GT(run.err.size(), reason.size());
    const std::string name = run.err.substr(0, run.err.size() - reason.size());
    EXPECT_EQ(name, tooLongAName.substr(0, name.size())) << "the line: " << run.err;
    EXPECT_EQ(run.err.substr(name.size()), reason);
}

// A stream buffer whose every write and flush fails and leaves errno alone, as
// a failure the C library does not word.
class refusingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type /*unused*/) override { return traits_type::eof(); }
    int sync() override { return -1; }
};

// std::cout good until the flush, which fails without an errno: the line names
// no reason, not one that an earlier, unrelated call left in errno.
TEST(FailureLineEdge, FlushThatSetsNoErrnoBlamesNoOlderOne)
{
    const std::unique_ptr<std::FILE, closeFile> report{std::tmpfile()};
    ASSERT_NE(report, nullptr) << "no temporary file for the report";
    refusingBuffer refusing;
    std::streambuf* const old = std::cout.rdbuf(&refusing);
    errno = ENOENT; // what an earlier call, which the demo's run never saw, left there
    const int status = flushOrReport("commands-demo", report.get());
    std::cout.rdbuf(old);
    std::cout.clear();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readBack(report.get()), "commands-demo: write error\n");
}

} // namespace
