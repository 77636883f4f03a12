// Replaces the global allocation functions with counting ones, then shows that
// commands and invokers never reach them: not when built, added, invoked or destroyed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "commands/command.h"
#include "commands/invoker.h"
#include "cout_capture.h"
#include "spy_command.h"

namespace {
// Every global operator new of this binary counts here; there is one thread.
std::size_t allocations = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
} // namespace

// These replace the program-wide allocation functions, so they must use the C heap.
// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc{};
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

namespace {

// Without this, a counter that never counts would pass the test below.
TEST(NoHeap, CountingOperatorNewSeesAnAllocation)
{
    const std::size_t before = allocations;
    void* block = ::operator new(sizeof(int));
    const std::size_t counted = allocations - before;
    ::operator delete(block);
    EXPECT_EQ(counted, 1U);
}

TEST(NoHeap, CommandsAndInvokersNeverAllocate)
{
    const coutCapture out;
    callLog log;

    const std::size_t before = allocations;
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
    const std::size_t counted = allocations - before;

    EXPECT_EQ(counted, 0U);
    // ...and everything above really ran.
    const std::string oneRound =
        std::string{"  I'm the global function\n"} + "  I'm the mgr object's report function\n";
    EXPECT_EQ(out.text(), oneRound + oneRound);
    EXPECT_EQ(log.text(), "ss");
}

} // namespace
