// What a failed step tells a learner about two texts: side by side when each is
// one line, else a line diff that marks what was expected (-) before what came
// instead (+), and a difference in the final newline alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "exercises/steps/runner.h"

namespace {

// The views refer to string literals, which live as long as the program, so copying a case into
// the test parameters leaves nothing dangling.
struct textCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    std::string_view found;
    std::string_view wanted;
    // The whole message, compared exactly, indentation and last newline included.
    std::string_view told;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// textCase.
void PrintTo(const textCase& tc, std::ostream* os) { *os << tc.name; }

class ExerciseRunnerTest : public testing::TestWithParam<textCase> {};

TEST_P(ExerciseRunnerTest, TellsHowTwoTextsDiffer)
{
    const textCase& tc = GetParam();
    finding found;
    // What was found comes before what was wanted; swapped, "ab" would be reported as expected and
    // "abc" as what happened.
    found.expectText("the text", tc.found, tc.wanted);
    EXPECT_TRUE(found.failed());
    EXPECT_EQ(found.text(), tc.told);
}

// In ALineMissingAndOneMore the shared "c" is second in one text and third in the other, yet stays
// unmarked: lines are matched by content, not position, leaving only "b" as - and "d" as +.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExerciseRunnerTest,
    testing::Values(textCase{"OneLineEach", "ab", "abc",
                             "  expected: the text is \"abc\"\n  happened: it is \"ab\"\n"},
                    textCase{"ALineReplaced", "a\nx\nc\n", "a\nb\nc\n",
                             "  expected the text to be the lines marked -, but it was those marked +:\n"
                             "      \"a\"\n    - \"b\"\n    + \"x\"\n      \"c\"\n"},
                    textCase{"ALineMissingAndOneMore", "a\nc\nd\n", "a\nb\nc\n",
                             "  expected the text to be the lines marked -, but it was those marked +:\n"
                             "      \"a\"\n    - \"b\"\n      \"c\"\n    + \"d\"\n"},
                    textCase{"NoFinalNewline", "a\nb", "a\nb\n",
                             "  expected the text to end with a newline, but it ends without one:\n      "
                             "\"a\"\n      \"b\"\n"},
                    textCase{"AFinalNewlineTooMany", "a\nb\n", "a\nb",
                             "  expected the text to end without a newline, but it ends with one:\n      "
                             "\"a\"\n      \"b\"\n"}),
    [](const testing::TestParamInfo<textCase>& tested) { return std::string{tested.param.name}; });

TEST(ExerciseRunnerTest, TellsOnlyTheFirstFailure)
{
    finding found;
    found.expectText("the first", "x", "y");
    // Differs too, so a finding that appended or kept the latest failure would change the text
    // below.
    found.expectText("the second", "p\n", "q\n");
    EXPECT_EQ(found.text(), "  expected: the first is \"y\"\n  happened: it is \"x\"\n");
}

} // namespace
