// Each command reaches its own receiver once per execute, whether it is held as
// itself or as a `command`; the receivers write exactly their lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "commands/command.h"
#include "cout_capture.h"

namespace {

// What the type system can say, it says at compile time.
static_assert(std::is_abstract_v<command>);
static_assert(!std::is_destructible_v<command>, "deleting through the interface must not compile");
static_assert(!std::has_virtual_destructor_v<command>);
static_assert(std::is_convertible_v<globCall*, command*>, "a globCall is a public command");
static_assert(std::is_convertible_v<mgrCall*, command*>, "a mgrCall is a public command");
static_assert(std::is_final_v<globCall>);
static_assert(std::is_final_v<mgrCall>);

// What the README says does not compile, and what it says does. Through two
// `command&`, an assignment would copy only the `command` part: slicing.
static_assert(!std::is_assignable_v<command&, const command&>, "copying through a command& must not compile");
static_assert(!std::is_assignable_v<command&, command&&>, "moving through a command& must not compile");
static_assert(!std::is_assignable_v<command&, const globCall&>, "nor from a concrete command");
// A concrete command can be copy-constructed as itself, bound to the same target,
// but not assigned: its members are const.
static_assert(std::is_copy_constructible_v<globCall> && std::is_move_constructible_v<globCall>);
static_assert(std::is_copy_constructible_v<mgrCall> && std::is_move_constructible_v<mgrCall>);
static_assert(!std::is_copy_assignable_v<globCall> && !std::is_move_assignable_v<globCall>);
static_assert(!std::is_copy_assignable_v<mgrCall> && !std::is_move_assignable_v<mgrCall>);
// A function becomes a globCall when named as one, never by itself.
static_assert(std::is_constructible_v<globCall, void (*)()>);
static_assert(!std::is_convertible_v<void (*)(), globCall>, "globCall's constructor must be explicit");
// A lambda without captures converts to a function pointer; one that captures
// has state, and a function pointer has nowhere to keep it.
static_assert(std::is_constructible_v<globCall, decltype([] {})>);
static_assert(!std::is_constructible_v<globCall, decltype([count = 0] { static_cast<void>(count); })>,
              "a capturing lambda must not fit a globCall");

constexpr std::string_view globalLine = "  I'm the global function\n";
constexpr std::string_view reportLine = "  I'm the mgr object's report function\n";

std::string repeated(std::string_view line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

// A globCall calls a plain function, which can only count into a global.
int targetCalls = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
void countingTarget() { ++targetCalls; }

// report reads no state, so its line cannot tell which object or which member
// function a mgrCall reached; these counters can. A member function of this
// derived class, converted to one of mgr, may be called on any countingMgr.
class countingMgr : public mgr {
public:
    void first() { ++firstCalls; }
    void second() { ++secondCalls; }
    int firstCalls = 0;
    int secondCalls = 0;
};
const auto countingSecond = static_cast<mgrCall::memberFunction>(&countingMgr::second);

TEST(Receivers, GlobalFunctionWritesExactlyItsLine)
{
    const coutCapture out;
    globalFunction();
    EXPECT_EQ(out.text(), globalLine);
}

TEST(Receivers, ReportWritesExactlyItsLine)
{
    const coutCapture out;
    mgr manager;
    manager.report();
    EXPECT_EQ(out.text(), reportLine);
}

TEST(GlobCall, CallsItsFunctionOncePerExecuteDirectlyOrAsCommand)
{
    targetCalls = 0;
    globCall cmd{countingTarget};

    cmd.execute();
    EXPECT_EQ(targetCalls, 1);

    command& asCommand = cmd;
    asCommand.execute();
    asCommand.execute();
    EXPECT_EQ(targetCalls, 3);
}

TEST(GlobCall, BoundToGlobalFunctionPrintsItsLine)
{
    const coutCapture out;
    globCall cmd{globalFunction};
    cmd.execute();
    EXPECT_EQ(out.text(), globalLine);
}

TEST(MgrCall, CallsItsMemberFunctionOnItsObjectOncePerExecuteDirectlyOrAsCommand)
{
    countingMgr bound;
    countingMgr other;
    mgrCall cmd{&bound, countingSecond};
    // Bound after `cmd` and never executed, which is why it is never read: a
    // command that kept the last object bound, not its own, would call this one.
    // cppcheck-suppress unreadVariable
    const mgrCall otherCmd{&other, countingSecond};

    cmd.execute();
    EXPECT_EQ(bound.secondCalls, 1);

    command& asCommand = cmd;
    asCommand.execute();
    asCommand.execute();
    EXPECT_EQ(bound.secondCalls, 3);
    EXPECT_EQ(bound.firstCalls, 0) << "another member function was called";
    EXPECT_EQ(other.firstCalls + other.secondCalls, 0) << "another object was called";
}

TEST(MgrCall, CallsReportOncePerExecuteDirectlyOrAsCommand)
{
    coutCapture out;
    mgr manager;
    mgrCall cmd{&manager, &mgr::report};

    cmd.execute();
    EXPECT_EQ(out.text(), reportLine);

    out.clear();
    command& asCommand = cmd;
    asCommand.execute();
    asCommand.execute();
    EXPECT_EQ(out.text(), repeated(reportLine, 2));
}

// The assertions exist only without NDEBUG; death tests only where GoogleTest
// can run a child (not under WebAssembly, for one).
#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST
TEST(CommandDeathTest, NullTargetIsCaughtWhenBuiltInDebug)
{
    mgr manager;
    EXPECT_DEATH(globCall{nullptr}, "func != nullptr");
    EXPECT_DEATH((mgrCall{nullptr, &mgr::report}), "object != nullptr && func != nullptr");
    EXPECT_DEATH((mgrCall{&manager, nullptr}), "object != nullptr && func != nullptr");
}
#endif

} // namespace
