// With every allocation of this binary counted, commands and invokers make none:
// not when built, added to, invoked or destroyed.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>

#include "allocation_counter.h"
#include "commands/command.h"
#include "commands/invoker.h"
#include "cout_capture.h"
#include "spy_command.h"

namespace {

// Without this, a counter that never counts would pass the test below.
TEST(NoHeap, CountingOperatorNewSeesAnAllocation)
{
    const std::size_t before = allocationCount();
    void* block = ::operator new(sizeof(int));
    const std::size_t counted = allocationCount() - before;
    ::operator delete(block);
    EXPECT_EQ(counted, 1U);
}

TEST(NoHeap, CommandsAndInvokersNeverAllocate)
{
    const coutCapture out;
    callLog log;

    const std::size_t before = allocationCount();
    {
        globCall myGLcall{globalFunction};
        mgr myMgr;
        mgrCall myMFcall{&myMgr, &mgr::report};
        spyCommand spy{'s', log};
        myGLcall.execute();
        myMFcall.execute();

        invoker inv;
        inv.add(&myGLcall);
        inv.add(&myMFcall);
        inv.add(&spy); // dropped: the invoker is full
        inv.invoke();

        invoker spies;
        spies.add(nullptr);
        spies.add(&spy);
        spies.invoke();
        spies.invoke();
    }
    const std::size_t counted = allocationCount() - before;

    EXPECT_EQ(counted, 0U);
    // ...and everything above really ran.
    const std::string oneRound =
        std::string{"  I'm the global function\n"} + "  I'm the mgr object's report function\n";
    EXPECT_EQ(out.text(), oneRound + oneRound);
    EXPECT_EQ(log.text(), "ss");
}

} // namespace
