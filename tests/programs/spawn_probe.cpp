// Built and run when the build is configured (tests/programs/CMakeLists.txt): can a
// program here start a child and learn how it ended, as the surroundings test
// does with the demo? A header that declares posix_spawn does not say: under
// WebAssembly it compiles, and every start fails. So this program starts itself
// again, through the launcher whose words it is given (the emulator of a cross
// build, or none), and succeeds only if the child's own exit status comes back.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
// Not every system declares it.
extern char**
    environ; // NOLINT(readability-redundant-declaration,cppcoreguidelines-avoid-non-const-global-variables)
}

int main(int argc, char** argv)
{
    constexpr int childStatus = 42;
    const std::string childFlag = "--child";
    const std::vector<std::string> args(argv, argv + argc); // NOLINT(*-pointer-arithmetic): argv's own shape
    if (args.size() == 2 && args[1] == childFlag) {
        return childStatus;
    }

    // The launcher's words, then this program, then the flag.
    std::vector<std::string> childArgs(args.begin() + 1, args.end());
    childArgs.push_back(args[0]);
    childArgs.push_back(childFlag);
    std::vector<char*> childArgv;
    childArgv.reserve(childArgs.size() + 1);
    std::transform(childArgs.begin(), childArgs.end(), std::back_inserter(childArgv),
                   [](std::string& arg) { return arg.data(); });
    childArgv.push_back(nullptr);

    pid_t child = 0;
    const int error = posix_spawn(&child, childArgv[0], nullptr, nullptr, childArgv.data(), environ);
    if (error != 0) {
        std::cerr << "cannot start " << childArgs[0] << ": " << std::strerror(error) << '\n';
        return 1;
    }
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != child) {
        std::cerr << "cannot wait for the child: " << std::strerror(errno) << '\n';
        return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != childStatus) {
        std::cerr << "the child ended with wait status " << status << ", not with exit status " << childStatus
                  << '\n';
        return 1;
    }
    return 0;
}
