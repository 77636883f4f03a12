// Runs two command objects directly, then hands the same two objects to an
// invoker that sees them only as `command`.
#include <iostream>

#include "commands/command.h"
#include "commands/invoker.h"
#include "demo/flush_or_report.h"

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

    return flushOrReport("commands-demo");
}
