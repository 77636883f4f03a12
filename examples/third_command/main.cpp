// A command of one's own beside an existing one. addToTally binds a receiver
// *and* an argument, which neither globCall nor mgrCall can: a free function
// has nowhere to keep the amount, and a lambda that captures it does not
// convert to globCall's function pointer.
#include <iostream>

#include "commands/command.h"
#include "commands/invoker.h"

// A receiver with state of its own.
class tally {
public:
    void add(int amount) noexcept { total += amount; }
    [[nodiscard]] int value() const noexcept { return total; }

private:
    int total = 0;
};

// The third command: one small class below `command`, bound in its constructor,
// one line in `execute`. Neither the invoker nor the other commands change.
class addToTally final : public command {
public:
    addToTally(tally* target, int amount) noexcept : pTally{target}, step{amount} {}

    void execute() override { pTally->add(step); }

private:
    tally* const pTally; // not owned: the tally must outlive this command
    int const step;
};

int main()
{
    globCall myGLcall{globalFunction};
    constexpr int step = 5;
    tally myTally;
    addToTally myAdd{&myTally, step};

    invoker inv;
    inv.add(&myGLcall);
    inv.add(&myAdd);
    // The invoker has two slots, both taken now: a third add would be dropped
    // without a word.
    inv.invoke();
    inv.invoke();

    std::cout << "  the tally is " << myTally.value() << "\n";
    return 0;
}
