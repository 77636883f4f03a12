// Debug builds check the standard library's own preconditions, whichever
// library it is: an index out of bounds ends the program with the library's
// message instead of reading past the array. This fails where the build spells
// the switch in a way the library in use ignores (libc++ ignores
// _GLIBCXX_ASSERTIONS, and each version of libc++ reads its own).
#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace {

#if defined(COMMANDS_DEBUG_BUILD) && GTEST_HAS_DEATH_TEST &&                                                 \
    (defined(_LIBCPP_VERSION) || defined(__GLIBCXX__))
#if defined(_LIBCPP_VERSION)
constexpr const char* outOfBounds = "out-of-bounds access in std::array";
#elif _GLIBCXX_RELEASE >= 12
constexpr const char* outOfBounds = "__n < this->size";
#else
constexpr const char* outOfBounds = ""; // GCC 11's libstdc++ aborts without a word
#endif

TEST(LibraryAssertionsDeathTest, IndexOutOfBoundsEndsADebugBuild)
{
    std::array<int, 2> values{1, 2};
    // Read at run time, so that the compiler neither warns nor folds it away.
    const volatile std::size_t index = values.size();
    EXPECT_DEATH(static_cast<void>(values[index]), outOfBounds);
}
#endif

} // namespace
