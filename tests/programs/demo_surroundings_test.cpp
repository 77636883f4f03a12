// The built program as a whole: whatever it is started with, it writes exactly
// the golden text, writes nothing to standard error and exits with 0; or, where
// the text cannot be written, it says so in one line and exits with 1. Needs
// POSIX spawning; the rows that need /dev/full are Linux's alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Not every system declares it (macOS does not); redeclaring it is harmless.
extern "C" {
extern char**
    environ; // NOLINT(readability-redundant-declaration,cppcoreguidelines-avoid-non-const-global-variables)
}

namespace {

// How the demo is started: through the emulator when the build is a cross build
// (empty otherwise), by its path relative to the build folder, where ctest runs
// this test.
const std::vector<std::string> launcher{DEMO_LAUNCHER};

// Where the program's standard output goes. `pipeWithoutReader`: a pipe whose
// read end is already closed.
enum class stdoutTo { file, closed, fullDevice, pipeWithoutReader };

// Where its standard input comes from. `silentPipe`: a pipe that the test holds
// open and never writes, so that a program that reads would wait for ever.
enum class stdinFrom { silentPipe, closed };

// How a run ended: an exit status, or the signal that killed it.
struct ending {
    bool killed = false;
    int number = 0;
    bool operator==(const ending&) const = default;
};
constexpr ending exitsWith(int status) { return {.killed = false, .number = status}; }
constexpr ending killedBy(int signal) { return {.killed = true, .number = signal}; }
void PrintTo(const ending& e, std::ostream* os)
{
    *os << (e.killed ? "killed by signal " : "exit ") << e.number;
}

struct surroundings {
    std::string name;
    std::vector<std::string> args{}; // after the program's own name
    stdoutTo out = stdoutTo::file;
    stdinFrom in = stdinFrom::silentPipe;
    bool emptyEnvironment = false;
    std::vector<std::string> setEnvironment{}; // NAME=value, replacing any inherited NAME
    // What the run must end with, and write to standard error.
    ending ends = exitsWith(0);
    std::string_view err{}; // nothing, unless a row says what
};

void PrintTo(const surroundings& s, std::ostream* os) { *os << s.name; }

struct runResult {
    ending ends = killedBy(0); // what a run reports that could not start
    std::string out;
    std::string err;
};

// A run that takes longer than this is stuck (reading its silent stdin, say).
constexpr auto runLimit = std::chrono::seconds{10};

// The unique_ptr is the owner, so the C calls that open and close take no gsl::owner.
struct fileCloser {
    void operator()(std::FILE* file) const noexcept
    {
        static_cast<void>(std::fclose(file)); // NOLINT(cppcoreguidelines-owning-memory)
    }
};
using cFile = std::unique_ptr<std::FILE, fileCloser>;

// Close-on-exec, so that the program gets only the descriptors it is given.
bool closeOnExec(int fd) noexcept
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl's own shape
    return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

cFile makeTempFile()
{
    cFile file{std::tmpfile()}; // NOLINT(cppcoreguidelines-owning-memory)
    if (file && !closeOnExec(fileno(file.get()))) {
        file.reset();
    }
    return file;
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

// Both ends of a pipe, each closed when it goes out of scope.
class pipeEnds {
public:
    // pipe, then close-on-exec for each end (pipe2 does both at once, but not
    // everywhere): this test starts its programs from one thread, so nothing
    // can be started between the two steps.
    pipeEnds() noexcept
    {
        if (pipe(ends.data()) != 0) {
            ends = {-1, -1};
        } else if (!closeOnExec(ends[0]) || !closeOnExec(ends[1])) {
            closeEnd(ends[0]);
            closeEnd(ends[1]);
        }
    }
    ~pipeEnds()
    {
        closeEnd(ends[0]);
        closeEnd(ends[1]);
    }
    pipeEnds(const pipeEnds&) = delete;
    pipeEnds(pipeEnds&&) = delete;
    pipeEnds& operator=(const pipeEnds&) = delete;
    pipeEnds& operator=(pipeEnds&&) = delete;

    [[nodiscard]] bool valid() const noexcept { return ends[0] >= 0; }
    [[nodiscard]] int readEnd() const noexcept { return ends[0]; }
    [[nodiscard]] int writeEnd() const noexcept { return ends[1]; }
    void closeRead() noexcept { closeEnd(ends[0]); }

private:
    static void closeEnd(int& fd) noexcept
    {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
    std::array<int, 2> ends{-1, -1};
};

// Waits for `pid` until `runLimit`, then kills it; says how it ended.
ending waitForEnd(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + runLimit;
    int status = 0;
    for (;;) {
        const pid_t waited = waitpid(pid, &status, WNOHANG);
        if (waited == pid) {
            break;
        }
        const int error = errno; // before anything else can change it
        if (waited == -1 && error != EINTR) {
            ADD_FAILURE() << "cannot wait for the program: errno " << error;
            return killedBy(0);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the program was still running after " << runLimit.count() << " s; killed";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    return WIFEXITED(status) ? exitsWith(WEXITSTATUS(status)) : killedBy(WTERMSIG(status));
}

runResult runDemo(const surroundings& s)
{
    runResult result;
    const cFile outFile = makeTempFile();
    const cFile errFile = makeTempFile();
    pipeEnds outPipe;
    pipeEnds inPipe;
    if (!outFile || !errFile || !outPipe.valid() || !inPipe.valid()) {
        ADD_FAILURE() << "cannot make a temporary file or a pipe";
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
    case stdoutTo::pipeWithoutReader:
        outPipe.closeRead();
        posix_spawn_file_actions_adddup2(&actions, outPipe.writeEnd(), STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, fileno(errFile.get()), STDERR_FILENO);
    switch (s.in) {
    case stdinFrom::silentPipe:
        posix_spawn_file_actions_adddup2(&actions, inPipe.readEnd(), STDIN_FILENO);
        break;
    case stdinFrom::closed: posix_spawn_file_actions_addclose(&actions, STDIN_FILENO); break;
    }

    // Whatever this process ignores or blocks, the program starts with SIGPIPE
    // at its default and no signal blocked.
    posix_spawnattr_t attributes{};
    posix_spawnattr_init(&attributes);
    sigset_t defaulted{};
    sigemptyset(&defaulted);
    sigaddset(&defaulted, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaulted);
    sigset_t noneBlocked{};
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> args{launcher};
    args.emplace_back(DEMO_PATH);
    args.insert(args.end(), s.args.begin(), s.args.end());
    std::vector<std::string> env = environmentFor(s);
    std::vector<char*> argv = cStrings(args);
    std::vector<char*> envp = cStrings(env);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, args.front().c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << args.front() << ": error " << spawned;
        return result;
    }

    result.ends = waitForEnd(pid); // inPipe's write end stays open until here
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

class DemoRun : public testing::TestWithParam<surroundings> {};

TEST_P(DemoRun, WritesTheGoldenTextOrSaysWhyItCouldNot)
{
    const surroundings& s = GetParam();
    const runResult run = runDemo(s);

    EXPECT_EQ(run.ends, s.ends);
    EXPECT_EQ(run.err, s.err);
    if (s.out == stdoutTo::file) {
        EXPECT_EQ(run.out, golden());
    }
}

[[maybe_unused]] constexpr std::string_view diskFull =
    "commands-demo: write error: No space left on device\n";
constexpr std::string_view noStdout = "commands-demo: write error: Bad file descriptor\n";

#ifdef DEMO_FOREIGN_LOCALES
// Locales that the build made with localedef, in the byte order of the CPU
// under test, in DEMO_LOCALE_PATH below the build folder: the C library has
// them only where LOCPATH points there.
const std::vector<std::string> foreignLocales{DEMO_FOREIGN_LOCALES};
const std::string localePath = std::string{"LOCPATH="} + DEMO_LOCALE_PATH;

// The environment of a locale row: LOCPATH, the variables the row gives, and
// every other variable that chooses the messages' language set empty (which
// the C library reads as unset), so that none inherited from the caller's
// environment (LANGUAGE=en, LC_ALL=C.UTF-8) overrides the row's choice.
std::vector<std::string> inLocale(const std::vector<std::string>& given)
{
    std::vector<std::string> env{localePath};
    for (const std::string name : {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="}) {
        const auto set = std::find_if(given.begin(), given.end(), [&name](const std::string& entry) {
            return entry.compare(0, name.size(), name) == 0;
        });
        env.push_back(set != given.end() ? *set : name);
    }
    return env;
}

// A locale's name as a part of a test's name, which takes letters, digits and
// underscores only.
std::string nameOf(std::string locale)
{
    std::replace_if(
        locale.begin(), locale.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; },
        '_');
    return locale + "_";
}

// The rows below can fail only if a program that followed its environment
// would write something else: each locale exists, and gives the failures'
// reasons in words that are not the C locale's. (setlocale rather than
// newlocale, which keeps a copy of LOCPATH that it never frees.)
testing::AssertionResult givesWordsOfItsOwn(const std::string& name)
{
    if (std::setlocale(LC_ALL, name.c_str()) == nullptr) {
        // A locale made for the other byte order does not load either.
        return testing::AssertionFailure() << name << " does not load from " << DEMO_LOCALE_PATH;
    }
    const std::string full = std::strerror(ENOSPC);
    const std::string badDescriptor = std::strerror(EBADF);
    static_cast<void>(std::setlocale(LC_ALL, "C"));
    if (full == "No space left on device" || badDescriptor == "Bad file descriptor") {
        return testing::AssertionFailure()
               << name << " gives the C locale's words: " << full << "; " << badDescriptor;
    }
    return testing::AssertionSuccess();
}

// While it lives, this process loads locales from DEMO_LOCALE_PATH, and
// LANGUAGE is unset: where the caller sets it, it would choose the messages'
// language over the locale loaded. Both are put back at the end.
class buildsLocales {
public:
    buildsLocales() : language{saved("LANGUAGE")}, locPath{saved("LOCPATH")}
    {
        EXPECT_EQ(unsetenv("LANGUAGE"), 0);
        EXPECT_EQ(setenv("LOCPATH", DEMO_LOCALE_PATH, 1), 0);
    }
    ~buildsLocales()
    {
        restore("LANGUAGE", language);
        restore("LOCPATH", locPath);
    }
    buildsLocales(const buildsLocales&) = delete;
    buildsLocales& operator=(const buildsLocales&) = delete;
    buildsLocales(buildsLocales&&) = delete;
    buildsLocales& operator=(buildsLocales&&) = delete;

private:
    static std::optional<std::string> saved(const char* name)
    {
        const char* const value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>{value} : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        EXPECT_EQ(value ? setenv(name, value->c_str(), 1) : unsetenv(name), 0) << name;
    }

    std::optional<std::string> language;
    std::optional<std::string> locPath;
};

TEST(ForeignLocales, ExistAndGiveTheReasonsInWordsOfTheirOwn)
{
    const buildsLocales locales;
    for (const std::string& name : foreignLocales) {
        EXPECT_TRUE(givesWordsOfItsOwn(name));
    }
}
#endif

// Unless a row says otherwise, standard input is a silent pipe: every row also
// shows that the program reads nothing.
std::vector<surroundings> everySurroundings()
{
    constexpr std::size_t manyArguments = 5000;
    constexpr std::size_t hundredKilobytes =
        std::size_t{100} * 1024; // NOLINT(*-magic-numbers): its name says it
    std::vector<surroundings> rows{
        surroundings{.name = "NoArguments"},
        surroundings{.name = "SomeArguments", .args = {"--help", "-v", "input.txt"}},
        surroundings{.name = "ManyArguments", .args = std::vector<std::string>(manyArguments, "argument")},
        surroundings{.name = "EmptyArgument", .args = {""}},
        surroundings{.name = "HundredKilobyteArgument", .args = {std::string(hundredKilobytes, 'x')}},
        surroundings{.name = "ArgumentsThatAreNotUtf8", .args = {"\xff\xfe", "\xc3\x28", "caf\xe9"}},
        surroundings{.name = "StdoutClosed", .out = stdoutTo::closed, .ends = exitsWith(1), .err = noStdout},
        surroundings{.name = "StdoutAPipeWithoutReader",
                     .out = stdoutTo::pipeWithoutReader,
                     .ends = killedBy(SIGPIPE)},
        surroundings{.name = "StdinClosed", .in = stdinFrom::closed},
        surroundings{.name = "EmptyEnvironment", .emptyEnvironment = true},
        surroundings{.name = "UnknownLocale", .setEnvironment = {"LANG=xx_YY.nonsense", "LC_ALL=xx_YY"}},
    };
#ifdef DEMO_FOREIGN_LOCALES
    // The program reads no environment variable: in any locale its text is
    // the same, and its failure line gives the reason in the C locale's words.
    for (const std::string& locale : foreignLocales) {
        rows.push_back(surroundings{.name = nameOf(locale) + "InLangStdoutClosed",
                                    .out = stdoutTo::closed,
                                    .setEnvironment = inLocale({"LANG=" + locale}),
                                    .ends = exitsWith(1),
                                    .err = noStdout});
        rows.push_back(surroundings{.name = nameOf(locale) + "InLcMessagesStdoutClosed",
                                    .out = stdoutTo::closed,
                                    .setEnvironment = inLocale({"LC_MESSAGES=" + locale}),
                                    .ends = exitsWith(1),
                                    .err = noStdout});
#ifdef __linux__
        rows.push_back(surroundings{.name = nameOf(locale) + "InLcAllStdoutOnAFullDevice",
                                    .out = stdoutTo::fullDevice,
                                    .setEnvironment = inLocale({"LC_ALL=" + locale, "LANG=" + locale}),
                                    .ends = exitsWith(1),
                                    .err = diskFull});
#endif
    }
#endif
#ifdef __linux__
    rows.push_back(surroundings{
        .name = "StdoutOnAFullDevice", .out = stdoutTo::fullDevice, .ends = exitsWith(1), .err = diskFull});
    rows.push_back(surroundings{.name = "EverythingHostileAtOnce",
                                .args = {"", "\xff"},
                                .out = stdoutTo::fullDevice,
                                .in = stdinFrom::closed,
                                .emptyEnvironment = true,
                                .ends = exitsWith(1),
                                .err = diskFull});
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Surroundings, DemoRun, testing::ValuesIn(everySurroundings()),
                         [](const testing::TestParamInfo<surroundings>& tested) {
                             return tested.param.name;
                         });

} // namespace
