// Wrong: the command keeps the value it overwrote itself, so a second run
// overwrites the memo of the first.
#pragma once

#include "examples/undo/undo.h"

class multiplyTally final : public undoable {
public:
    multiplyTally(tally* target, int factor) noexcept : pTally{target}, by{factor} {}

    void execute() override
    {
        before = pTally->value();
        pTally->set(before * by);
    }
    [[nodiscard]] memo save() const override { return 0; }
    void undo(memo /*saved*/) override { pTally->set(before); }

private:
    tally* const pTally; // not owned
    int const by;
    int before = 0;
};
