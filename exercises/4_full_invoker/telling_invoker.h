// Exercise 4: an invoker of your own, which says when it cannot take a command
// rather than drop it without a word, as the one of commands/invoker.h does.
// The hand-out, README.md beside this file, says what to write.
#pragma once

#include <array>
#include <cstddef>

#include "commands/command.h"

// Holds up to `slots` commands and runs them in the order they were added.
template <std::size_t slots> class tellingInvoker {
public:
    [[nodiscard]] bool add([[maybe_unused]] command* cmd) noexcept { return false; }

    void invoke() const {}
};
