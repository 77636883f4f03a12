// A macro command: a fixed list of commands run in order, which is itself a
// command. It fills one slot of an invoker like any other command, and a macro
// can be a step of another. Its steps are pointers in an array of its own, so
// nothing is allocated.
#include <array>
#include <cstddef>
#include <iostream>
#include <type_traits>

#include "commands/command.h"
#include "commands/invoker.h"

// Runs its steps in the order it was given them. The list is fixed when the
// macro is built: its size is the number of steps given, so it is never full,
// and it is const, so no step is added, dropped or replaced later (nor can a
// macro be assigned). A null step is skipped, as the invoker skips an empty
// slot, and so is the macro itself given as one of its steps (`macro<1> m{&m}`
// compiles), which would otherwise call itself until the stack ran out. A
// longer loop, two macros that name each other (as two members of one object
// can), is not caught: build a macro from commands that exist before it. Every
// step must outlive the macro.
template <std::size_t count> class macro final : public command {
public:
    template <typename... Steps> explicit macro(Steps... given) noexcept : steps{notItself(given)...}
    {
        static_assert(sizeof...(Steps) == count, "a macro of N steps is given N of them");
        static_assert((std::is_convertible_v<Steps, command*> && ...), "every step is a command*");
    }

    void execute() override
    {
        for (command* step : steps) {
            if (step != nullptr) {
                step->execute();
            }
        }
    }

private:
    // The step, or null if it is this macro.
    [[nodiscard]] command* notItself(command* step) const noexcept { return step == this ? nullptr : step; }

    std::array<command*, count> const steps; // not owned
};

// A macro of as many steps as it is given: `macro m{&a, &b}` is a macro<2>.
template <typename... Steps> macro(Steps...) -> macro<sizeof...(Steps)>;

int main()
{
    globCall myGLcall{globalFunction};
    mgr myMgr;
    mgrCall myMgrCall{&myMgr, &mgr::report};

    macro<0> nothing;
    std::cout << "an empty macro runs nothing:\n";
    nothing.execute();

    macro both{&myGLcall, &myMgrCall};
    std::cout << "a macro runs its steps in order:\n";
    both.execute();

    macro nested{&myGLcall, &both, &nothing};
    std::cout << "a macro as a step of another runs in its place:\n";
    nested.execute();

    macro withANull{&myMgrCall, nullptr, &myMgrCall};
    std::cout << "a null step is skipped:\n";
    withANull.execute();

    macro<2> withItself{&myGLcall, &withItself};
    std::cout << "so is the macro itself as one of its steps:\n";
    withItself.execute();

    // Two slots, one command each: the macro takes one slot, whatever its size.
    invoker inv;
    inv.add(&both);
    inv.add(&myGLcall);
    std::cout << "the invoker runs a macro beside a plain command:\n";
    inv.invoke();
    return 0;
}
