// Must not compile: a `globCall` holds a plain function pointer, and a lambda
// that captures carries state that no function pointer can hold.
// With COMMANDS_CONTROL, the lambda captures nothing, and converts to one.
#include "commands/command.h"

#include <iostream>

void greet()
{
#if defined(COMMANDS_CONTROL)
    globCall greeting{[] { std::cout << "  hello\n"; }};
#else
    const char* const who = "world";
    globCall greeting{[who] { std::cout << "  hello, " << who << '\n'; }};
#endif
    greeting.execute();
}
