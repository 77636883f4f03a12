// invoker::invoke compiled on its own, for an invoker and commands it cannot see,
// so that bench/listing.sh can show the machine code of its dispatch.
#include "commands/invoker.h"

void invokeAll(const invoker& inv) { inv.invoke(); }
