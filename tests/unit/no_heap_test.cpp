// With every allocation of this binary counted, commands and invokers make none:
// not when built, added to, invoked or destroyed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <ostream>
#include <string>

#include "allocation_counter.h"
#include "commands/command.h"
#include "commands/invoker.h"
#include "cout_capture.h"
#include "spy_command.h"

// AddressSanitizer stops the program at a size it cannot give, unless told to
// return null as the C heap does; NothrowFormsGiveNullForAnImpossibleSize asks it
// for such sizes.
#if defined(__SANITIZE_ADDRESS__)
#define COMMANDS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COMMANDS_ASAN 1
#endif
#endif
#if defined(COMMANDS_ASAN)
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

// Without this, a counter that never counts would pass CommandsAndInvokersNeverAllocate.
TEST(NoHeap, CountingOperatorNewSeesAnAllocation)
{
    const std::size_t before = allocationCount();
    void* block = ::operator new(sizeof(int));
    const std::size_t counted = allocationCount() - before;
    ::operator delete(block);
    EXPECT_EQ(counted, 1U);
}

// Wider than any alignment the plain forms promise, so `new` of it takes the
// std::align_val_t forms.
constexpr std::size_t wideAlignment = 64;
struct alignas(wideAlignment) overAligned {};
static_assert(alignof(overAligned) > __STDCPP_DEFAULT_NEW_ALIGNMENT__);

// One new-expression for each replaceable form of operator new, and the delete
// that matches it.
struct allocationForm {
    const char* name;
    void* (*allocate)();
    void (*release)(void*);
    std::size_t alignment;
};

void PrintTo(const allocationForm& form, std::ostream* os) { *os << form.name; }

// NOLINTBEGIN(cppcoreguidelines-owning-memory)
template <typename T> void* newOne() { return new T{}; }
template <typename T> void* newOneNothrow() { return new (std::nothrow) T{}; }
template <typename T> void deleteOne(void* block) { delete static_cast<T*>(block); }
constexpr std::size_t arrayLength = 3;
template <typename T> void* newArray() { return new T[arrayLength]{}; }
template <typename T> void* newArrayNothrow() { return new (std::nothrow) T[arrayLength]{}; }
template <typename T> void deleteArray(void* block) { delete[] static_cast<T*>(block); }
// NOLINTEND(cppcoreguidelines-owning-memory)

class EveryFormTest : public testing::TestWithParam<allocationForm> {};

// Each form counted exactly once, so that a form the counter does not replace
// reads 0 and one that counts twice reads 2; the aligned ones aligned as asked.
TEST_P(EveryFormTest, IsCountedOnceAndAligned)
{
    const allocationForm& form = GetParam();
    const std::size_t before = allocationCount();
    void* block = form.allocate();
    const std::size_t counted = allocationCount() - before;
    ASSERT_NE(block, nullptr);
    // An alignment is a property of the address as a number.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % form.alignment, 0U);
    form.release(block);
    EXPECT_EQ(counted, 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EveryFormTest,
    testing::Values(
        allocationForm{"Plain", newOne<int>, deleteOne<int>, alignof(int)},
        allocationForm{"Array", newArray<int>, deleteArray<int>, alignof(int)},
        allocationForm{"Nothrow", newOneNothrow<int>, deleteOne<int>, alignof(int)},
        allocationForm{"NothrowArray", newArrayNothrow<int>, deleteArray<int>, alignof(int)},
        allocationForm{"Aligned", newOne<overAligned>, deleteOne<overAligned>, wideAlignment},
        allocationForm{"AlignedArray", newArray<overAligned>, deleteArray<overAligned>, wideAlignment},
        allocationForm{"AlignedNothrow", newOneNothrow<overAligned>, deleteOne<overAligned>, wideAlignment},
        allocationForm{"AlignedNothrowArray", newArrayNothrow<overAligned>, deleteArray<overAligned>,
                       wideAlignment}),
    [](const testing::TestParamInfo<allocationForm>& tested) { return std::string{tested.param.name}; });

// A size no heap can give is a null pointer from the nothrow forms: not an
// exception, and not a block smaller than asked for (rounding the size up to the
// alignment must not wrap around). No block can take all of the address space
// but a page, whatever the width of size_t: the program's own code and stack
// lie in two pages of it. Half of it, say, a 32-bit CPU under qemu grants.
TEST(NoHeap, NothrowFormsGiveNullForAnImpossibleSize)
{
    constexpr std::size_t smallestPage = 4096;
    constexpr std::size_t allButAPage = std::numeric_limits<std::size_t>::max() - smallestPage;
    constexpr std::size_t wrapsWhenRounded = std::numeric_limits<std::size_t>::max() - 8;
    constexpr std::align_val_t wide{alignof(overAligned)};
    for (const std::size_t impossible : {allButAPage, wrapsWhenRounded}) {
        const std::string granted = "granted " + std::to_string(impossible) + " bytes, leaving " +
                                    std::to_string(std::numeric_limits<std::size_t>::max() - impossible) +
                                    " of a " + std::to_string(std::numeric_limits<std::size_t>::digits) +
                                    "-bit address space to the program's own code and stack; a CPU whose "
                                    "pages are smaller than smallestPage needs its own page size there";
        EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr) << granted;
        EXPECT_EQ(::operator new[](impossible, std::nothrow), nullptr) << granted;
        EXPECT_EQ(::operator new(impossible, wide, std::nothrow), nullptr) << granted;
        EXPECT_EQ(::operator new[](impossible, wide, std::nothrow), nullptr) << granted;
    }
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
