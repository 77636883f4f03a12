// A baseline for the demo's whole-process figures: the very eleven insertions
// into std::cout that the demo makes, in the same order, and the same ending,
// with no command object.
#include <iostream>

#include "demo/flush_or_report.h"

int main()
{
    std::cout << "\n";
    std::cout << "===================================================\n";
    std::cout << "Simulating callbacks to global and member functions\n";
    std::cout << "            using command objects\n";
    std::cout << "===================================================\n";

    std::cout << "\ndirect calls from command objects:\n";
    std::cout << "  I'm the global function\n";
    std::cout << "  I'm the mgr object's report function\n";

    std::cout << "\ncallbacks invoked from command objects through invoker\n";
    std::cout << "  I'm the global function\n";
    std::cout << "  I'm the mgr object's report function\n";
    return flushOrReport("plain-insertions");
}
