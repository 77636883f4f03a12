// Undo and redo, the pattern's best-known extension, run step by step: after
// each step, a row of the tally and of how many runs undo and redo can reach.
#include <cstddef>
#include <iomanip>
#include <iostream>
#include <string_view>

#include "undo.h"

namespace {
constexpr std::size_t stepWidth = 32;
constexpr int numberWidth = 9;

// One line of the table: what was done, the tally, and how many runs undo and
// redo can reach. The first column is padded by hand: libc++ builds the padding
// that std::setw asks for in a std::string, which allocates for one this wide.
template <typename Total, typename Count> void row(const char* what, Total total, Count toUndo, Count toRedo)
{
    const std::string_view step{what};
    std::cout << step;
    for (std::size_t column = step.size(); column < stepWidth; ++column) {
        std::cout << ' ';
    }
    std::cout << std::setw(numberWidth) << total << std::setw(numberWidth) << toUndo << std::setw(numberWidth)
              << toRedo << "\n";
}
} // namespace

int main()
{
    tally myTally;
    addToTally addTwo{&myTally, 2};
    addToTally addThree{&myTally, 3};
    constexpr int newTotal = 10;
    setTally setTotal{&myTally, newTotal};
    showTally show{&myTally};
    undoInvoker inv;

    const auto report = [&](const char* what) { row(what, myTally.value(), inv.toUndo(), inv.toRedo()); };
    const auto undo = [&] { report(inv.undo() ? "undo" : "undo: nothing to undo"); };
    const auto redo = [&] { report(inv.redo() ? "redo" : "redo: nothing to redo"); };

    row("", "tally", "to undo", "to redo");
    undo();
    inv.run(addTwo);
    report("add 2");
    inv.run(setTotal);
    report("set to 10");
    inv.run(addTwo);
    report("add 2 again");
    inv.run(setTotal);
    report("set to 10 again: history full");
    undo();
    inv.run(show);
    report("show the tally: not kept");
    undo();
    undo();
    undo();
    redo();
    inv.run(addThree);
    report("add 3: nothing left to redo");
    redo();
    return 0;
}
