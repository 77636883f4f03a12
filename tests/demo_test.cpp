// The built program as a whole: it writes exactly the golden text, writes nothing
// to standard error and exits with 0, whatever it is started with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Where the program's standard output goes.
enum class stdoutTo { file, closed, fullDevice };

struct surroundings {
    const char* name = "";
    std::vector<std::string> args{}; // after the program's own name
    stdoutTo out = stdoutTo::file;
    bool stdinClosed = false;
    bool emptyEnvironment = false;
    std::vector<std::string> setEnvironment{}; // NAME=value, replacing any inherited NAME
};

void PrintTo(const surroundings& s, std::ostream* os) { *os << s.name; }

struct runResult {
    bool exited = false; // rather than killed by a signal
    int status = -1;
    std::string out;
    std::string err;
};

// The unique_ptr is the owner, so the C calls that open and close take no gsl::owner.
struct fileCloser {
    void operator()(std::FILE* file) const noexcept
    {
        static_cast<void>(std::fclose(file)); // NOLINT(cppcoreguidelines-owning-memory)
    }
};
using cFile = std::unique_ptr<std::FILE, fileCloser>;

cFile makeTempFile()
{
    return cFile{std::tmpfile()}; // NOLINT(cppcoreguidelines-owning-memory)
}

std::string readAll(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    constexpr std::size_t chunkSize = 4096;
    std::array<char, chunkSize> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        text.append(chunk.data(), got);
    }
    return text;
}

std::vector<std::string> environmentFor(const surroundings& s)
{
    std::vector<std::string> env;
    if (s.emptyEnvironment) {
        return env;
    }
    const auto isReplaced = [&s](const std::string& entry) {
        return std::any_of(s.setEnvironment.begin(), s.setEnvironment.end(),
                           [&entry](const std::string& set) {
                               const auto nameEnd = set.find('=');
                               return entry.compare(0, nameEnd + 1, set, 0, nameEnd + 1) == 0;
                           });
    };
    for (char** entry = environ; *entry != nullptr;
         ++entry) { // NOLINT(*-pointer-arithmetic): environ's own shape
        if (!isReplaced(*entry)) {
            env.emplace_back(*entry);
        }
    }
    env.insert(env.end(), s.setEnvironment.begin(), s.setEnvironment.end());
    return env;
}

// posix_spawn wants mutable C strings ending in a null pointer.
std::vector<char*> cStrings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    std::transform(strings.begin(), strings.end(), std::back_inserter(pointers),
                   [](std::string& str) { return str.data(); });
    pointers.push_back(nullptr);
    return pointers;
}

runResult runDemo(const surroundings& s)
{
    runResult result;
    const cFile outFile = makeTempFile();
    const cFile errFile = makeTempFile();
    if (!outFile || !errFile) {
        ADD_FAILURE() << "cannot make a temporary file";
        return result;
    }

    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    switch (s.out) {
    case stdoutTo::file:
        posix_spawn_file_actions_adddup2(&actions, fileno(outFile.get()), STDOUT_FILENO);
        break;
    case stdoutTo::closed: posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO); break;
    case stdoutTo::fullDevice:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, fileno(errFile.get()), STDERR_FILENO);
    if (s.stdinClosed) {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }

    std::vector<std::string> args{DEMO_PATH};
    args.insert(args.end(), s.args.begin(), s.args.end());
    std::vector<std::string> env = environmentFor(s);
    std::vector<char*> argv = cStrings(args);
    std::vector<char*> envp = cStrings(env);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, DEMO_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << DEMO_PATH << ": error " << spawned;
        return result;
    }

    int status = 0;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.out = readAll(outFile.get());
    result.err = readAll(errFile.get());
    return result;
}

std::string golden()
{
    const cFile file{std::fopen(GOLDEN_PATH, "rb")}; // NOLINT(cppcoreguidelines-owning-memory)
    if (!file) {
        ADD_FAILURE() << "cannot read " << GOLDEN_PATH;
        return {};
    }
    return readAll(file.get());
}

TEST(Golden, IsTheThirteenLinesOf413Bytes)
{
    const std::string text = golden();
    EXPECT_EQ(text.size(), 413U);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
    EXPECT_EQ(text.back(), '\n');
}

class DemoRun : public testing::TestWithParam<surroundings> {};

TEST_P(DemoRun, WritesTheGoldenTextAndExitsWithZero)
{
    const surroundings& s = GetParam();
    const runResult run = runDemo(s);

    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    if (s.out == stdoutTo::file) {
        EXPECT_EQ(run.out, golden());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Surroundings, DemoRun,
    testing::Values(
        surroundings{.name = "NoArguments"},
        surroundings{.name = "SomeArguments", .args = {"--help", "-v", "input.txt"}},
        surroundings{.name = "ManyArguments", .args = std::vector<std::string>(5000, "argument")},
        surroundings{.name = "EmptyArgument", .args = {""}},
        surroundings{.name = "HundredKilobyteArgument", .args = {std::string(std::size_t{100} * 1024, 'x')}},
        surroundings{.name = "ArgumentsThatAreNotUtf8", .args = {"\xff\xfe", "\xc3\x28", "caf\xe9"}},
        surroundings{.name = "StdoutClosed", .out = stdoutTo::closed},
        surroundings{.name = "StdoutOnAFullDevice", .out = stdoutTo::fullDevice},
        surroundings{.name = "StdinClosed", .stdinClosed = true},
        surroundings{.name = "EmptyEnvironment", .emptyEnvironment = true},
        surroundings{.name = "GermanLang", .setEnvironment = {"LANG=de_DE.UTF-8"}},
        surroundings{.name = "TurkishLcAll", .setEnvironment = {"LC_ALL=tr_TR.UTF-8"}},
        surroundings{.name = "LegacyJapaneseLcAll", .setEnvironment = {"LC_ALL=ja_JP.EUC-JP", "LANG=ja_JP"}},
        surroundings{.name = "UnknownLocale", .setEnvironment = {"LANG=xx_YY.nonsense", "LC_ALL=xx_YY"}},
        surroundings{.name = "EverythingHostileAtOnce",
                     .args = {"", "\xff"},
                     .out = stdoutTo::fullDevice,
                     .stdinClosed = true,
                     .emptyEnvironment = true}),
    [](const testing::TestParamInfo<surroundings>& tested) { return std::string{tested.param.name}; });

} // namespace
