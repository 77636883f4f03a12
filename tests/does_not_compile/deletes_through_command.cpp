// Must not compile: `command` has a protected, non-virtual destructor, so that
// deleting through it, which would destroy only the `command` part, is an error.
// With COMMANDS_CONTROL, the same delete through the concrete class compiles.
#include "commands/command.h"

#if defined(COMMANDS_CONTROL)
void destroy(globCall* cmd) { delete cmd; }
#else
void destroy(command* cmd) { delete cmd; }
#endif
