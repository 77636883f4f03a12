// Runs two command objects directly, then hands the same two objects to an
// invoker that sees them only as `command`.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "commands/command.h"
#include "commands/invoker.h"

int main()
{
    std::cout << "\n";
    std::cout << "===================================================\n";
    std::cout << "Simulating callbacks to global and member functions\n";
    std::cout << "            using command objects\n";
    std::cout << "===================================================\n";

    std::cout << "\ndirect calls from command objects:\n";
    globCall myGLcall{globalFunction};
    myGLcall.execute();
    mgr myMgr;
    mgrCall myMFcall{&myMgr, &mgr::report};
    myMFcall.execute();

    std::cout << "\ncallbacks invoked from command objects through invoker\n";
    invoker inv;
    inv.add(&myGLcall);
    inv.add(&myMFcall);
    inv.invoke();

    // The text is done only once it has left the stream. A write that failed (a
    // full disk, a closed stdout) is reported as the standard tools report it,
    // rather than ending with a 0 that says all went well.
    std::cout.flush();
    if (!std::cout) {
        const int reason = errno; // set by the write that failed, if the system gave one
        std::cerr << "commands-demo: write error";
        if (reason != 0) {
            std::cerr << ": " << std::strerror(reason);
        }
        std::cerr << "\n";
        return 1;
    }
    return 0;
}
