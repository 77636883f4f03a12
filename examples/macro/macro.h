// The macro example's command: a fixed list of commands run in order, which
// is itself a command.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "commands/command.h"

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
