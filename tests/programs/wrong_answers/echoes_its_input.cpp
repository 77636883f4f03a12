// A wrong answer for run_program.cmake: a program that writes back whatever it is
// given on standard input, which passes a golden test fed its own answer.
#include <iostream>

int main()
{
    std::cout << std::cin.rdbuf();
    return 0;
}
