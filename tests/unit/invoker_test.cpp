// The invoker runs what it was given, slot by slot, in the order of adding, and
// never more than its capacity; it sees each command only as a `command`.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "commands/invoker.h"
#include "spy_command.h"

namespace {

static_assert(invoker::capacity == 2, "the invoker holds exactly two commands");

struct invokerCase {
    const char* name;
    // One letter a command added, in order: a, b or c for a spy, _ for null.
    std::string_view added;
    int invokes;
    // The spies that ran, in order.
    std::string_view ran;
};

void PrintTo(const invokerCase& tc, std::ostream* os) { *os << tc.name; }

class InvokerTest : public testing::TestWithParam<invokerCase> {};

TEST_P(InvokerTest, RunsWhatWasAddedInOrder)
{
    const invokerCase& tc = GetParam();
    callLog log;
    spyCommand a{'a', log};
    spyCommand b{'b', log};
    spyCommand c{'c', log};

    invoker inv;
    for (const char letter : tc.added) {
        switch (letter) {
        case 'a': inv.add(&a); break;
        case 'b': inv.add(&b); break;
        case 'c': inv.add(&c); break;
        case '_': inv.add(nullptr); break;
        default: FAIL() << "unknown letter in added: " << letter;
        }
    }
    for (int i = 0; i < tc.invokes; ++i) {
        inv.invoke();
    }
    EXPECT_EQ(log.text(), tc.ran);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvokerTest,
    testing::Values(invokerCase{"NewInvokerRunsNothing", "", 1, ""},
                    invokerCase{"OneCommandRunsOnceAndTheEmptySlotIsSkipped", "a", 1, "a"},
                    invokerCase{"TwoCommandsRunInTheOrderAdded", "ba", 1, "ba"},
                    invokerCase{"ThirdCommandIsDropped", "abc", 1, "ab"},
                    invokerCase{"NullIsSkipped", "_a", 1, "a"},
                    invokerCase{"NullTakesASlotSoTheThirdIsDropped", "_ab", 1, "a"},
                    invokerCase{"NullInTheLastSlotIsSkipped", "a_", 1, "a"},
                    invokerCase{"SameCommandAddedTwiceRunsTwice", "aa", 1, "aa"},
                    invokerCase{"InvokingTwiceRunsEverythingTwiceInOrder", "ab", 2, "abab"},
                    invokerCase{"InvokingNothingTwiceStillRunsNothing", "", 2, ""}),
    [](const testing::TestParamInfo<invokerCase>& tested) { return std::string{tested.param.name}; });

} // namespace
