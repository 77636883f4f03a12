// The steps of exercise 5, in the order of its hand-out. The program counts
// every block that the global operator new gives and operator delete takes
// back (testkit's allocation counter), so a block never freed is seen.
#include "session.h"

#include <cstddef>

#include "allocation_counter.h"
#include "commands/command.h"
#include "exercises/steps/runner.h"
#include "tests/unit/cout_capture.h"

namespace {

// The blocks allocated since it was made, less those freed.
class heapWatch {
public:
    [[nodiscard]] long long stillAllocated() const noexcept
    {
        return static_cast<long long>(allocationCount() - made) -
               static_cast<long long>(releaseCount() - freed);
    }

private:
    std::size_t made = allocationCount();
    std::size_t freed = releaseCount();
};

void runSessionLeaksNothing(finding& found)
{
    mgr receiver;
    const coutCapture printed;
    const heapWatch heap;
    runSession(receiver);
    found.expectValue("the number of blocks that runSession(receiver) allocated and left unfreed",
                      heap.stillAllocated(), 0);
    found.expectText("what runSession(receiver) prints", printed.text(),
                     "  I'm the global function\n  I'm the mgr object's report function\n");
}

void aSessionOwnsItsCommands(finding& found)
{
    mgr receiver;
    const coutCapture printed;
    const heapWatch heap;
    {
        auto cmds = makeSession(receiver);
        runAll(cmds);
        runAll(cmds);
    }
    found.expectValue(
        "the number of blocks left unfreed once the session of makeSession(receiver), run twice "
        "by runAll, has ended",
        heap.stillAllocated(), 0);
    found.expectText("what runAll prints, called twice on the session,", printed.text(),
                     "  I'm the global function\n  I'm the mgr object's report function\n"
                     "  I'm the global function\n  I'm the mgr object's report function\n");
}

} // namespace

int main(int argc, char** argv)
{
    return runSteps(argc, argv, "one owner for each command",
                    {{"runSession leaks nothing", runSessionLeaksNothing},
                     {"a session owns its commands", aSessionOwnsItsCommands}});
}
