// Must not compile: the undo example's invoker keeps a pointer to each command
// it runs, so a command made on the spot, gone at the end of the line, cannot
// be run. With COMMANDS_CONTROL, the same command is a named object that stays.
#include "examples/undo/undo.h"

void runOnTheSpot(undoInvoker& inv, tally& myTally)
{
#if defined(COMMANDS_CONTROL)
    static addToTally named{&myTally, 3};
    inv.run(named);
#else
    inv.run(addToTally{&myTally, 3});
#endif
}
