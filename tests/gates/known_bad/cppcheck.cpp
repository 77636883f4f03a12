// Known bad for cppcheck: a read past the end of an array (an error), and a string
// passed by value where a reference would do (found only with --enable=performance).
#include <cstddef>
#include <string>

std::size_t length(std::string text) { return text.size(); }

int main()
{
    int slots[2] = {0, 0};
    return slots[2] + static_cast<int>(length("text"));
}
