// Wrong: save without const (and without override, which Java does not ask
// for), so it is another function, and undoable's save is never written.
#pragma once

#include "examples/undo/undo.h"

class multiplyTally final : public undoable {
public:
    multiplyTally(tally* target, int factor) noexcept : pTally{target}, by{factor} {}

    void execute() override { pTally->set(pTally->value() * by); }
    [[nodiscard]] memo save() { return pTally->value(); }
    void undo(memo saved) override { pTally->set(saved); }

private:
    tally* const pTally; // not owned
    int const by;
};
