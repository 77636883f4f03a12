// Wrong: undo divides back, which nothing can do after a factor of 0 (the
// division by 0 is left out, so that the tally stays 0 rather than crash).
#pragma once

#include "examples/undo/undo.h"

class multiplyTally final : public undoable {
public:
    multiplyTally(tally* target, int factor) noexcept : pTally{target}, by{factor} {}

    void execute() override { pTally->set(pTally->value() * by); }
    [[nodiscard]] memo save() const override { return 0; }
    void undo(memo /*saved*/) override
    {
        if (by != 0) {
            pTally->set(pTally->value() / by);
        }
    }

private:
    tally* const pTally; // not owned
    int const by;
};
