// Known bad for bench/process.sh: a program whose text is not the golden one.
#include <iostream>

int main()
{
    std::cout << "not the golden text\n";
    return 0;
}
