// Must not compile: the invoker keeps a pointer, so a command made on the spot
// would be gone at the end of the line while the invoker still pointed at it.
// With COMMANDS_CONTROL, the same command is a named object that stays.
#include "commands/command.h"
#include "commands/invoker.h"

void fill(invoker& inv)
{
#if defined(COMMANDS_CONTROL)
    static globCall named{globalFunction};
    inv.add(&named);
#else
    inv.add(&globCall{globalFunction});
#endif
}
