// Known bad for the one-write check: std::endl flushes, so the text leaves in two writes.
#include <iostream>

int main()
{
    std::cout << "first line" << std::endl;
    std::cout << "second line\n";
    return 0;
}
