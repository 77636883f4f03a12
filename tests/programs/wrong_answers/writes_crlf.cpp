// A wrong answer for run_program.cmake: from_source_output.txt's line, ended with a
// CRLF, which only a Windows program's text mode may write.
#include <iostream>

int main()
{
    std::cout << "  hello, consumer\r\n";
    return 0;
}
