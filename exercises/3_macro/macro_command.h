// Exercise 3: a macro command, a command made of commands that runs them in
// order. The hand-out, README.md beside this file, says what to write.
#pragma once

#include <array>
#include <cstddef>

#include "commands/command.h"

class macroCommand final : public command {
public:
    static constexpr std::size_t capacity = 4;

    [[nodiscard]] bool add([[maybe_unused]] command* step) noexcept { return false; }

    void execute() override {}
};
