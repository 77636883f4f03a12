// Exercise 2, solved: each run's memo is the value it multiplied, which the
// history keeps beside the command, so a factor of 0 and a command run twice
// are both taken back.
#pragma once

#include "examples/undo/undo.h"

class multiplyTally final : public undoable {
public:
    // `target` must outlive this command.
    multiplyTally(tally* target, int factor) noexcept : pTally{target}, by{factor} {}

    void execute() override { pTally->set(pTally->value() * by); }
    [[nodiscard]] memo save() const override { return pTally->value(); }
    void undo(memo saved) override { pTally->set(saved); }

private:
    tally* const pTally; // not owned
    int const by;
};
