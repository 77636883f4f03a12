// A command of the consumer's own, run through the library's invoker.
#include <iostream>

#include "commands/command.h"
#include "commands/invoker.h"

namespace {

class greet final : public command {
public:
    explicit greet(const char* name) noexcept : who{name} {}

    void execute() override { std::cout << "  hello, " << who << "\n"; }

private:
    const char* const who;
};

} // namespace

int main()
{
    greet myGreet{"consumer"};
    invoker inv;
    inv.add(&myGreet);
    inv.invoke();
    return 0;
}
