// Wrong: every step is run, a null one too, which crashes.
#pragma once

#include <array>
#include <cstddef>

#include "commands/command.h"

class macroCommand final : public command {
public:
    static constexpr std::size_t capacity = 4;

    // Adds `step` and says true, or says false when the macro is full or
    // `step` is the macro itself, which would call itself without end. Every
    // step must outlive the macro.
    [[nodiscard]] bool add(command* step) noexcept
    {
        if (numSteps == capacity || step == this) {
            return false;
        }
        steps[numSteps] = step;
        ++numSteps;
        return true;
    }

    void execute() override
    {
        for (std::size_t index = 0; index < numSteps; ++index) {
            steps[index]->execute();
        }
    }

private:
    std::array<command*, capacity> steps{}; // not owned
    std::size_t numSteps = 0;
};
