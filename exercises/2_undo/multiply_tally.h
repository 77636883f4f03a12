// Exercise 2: a command that multiplies a tally by a factor, and whose runs the
// undo example's invoker can take back. The hand-out, README.md beside this
// file, says what to write.
#pragma once

#include "examples/undo/undo.h"

class multiplyTally final : public undoable {
public:
    multiplyTally([[maybe_unused]] tally* target, [[maybe_unused]] int factor) noexcept {}

    void execute() override {}
};
