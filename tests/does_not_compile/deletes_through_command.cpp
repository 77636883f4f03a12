// Must not compile: `command` has a protected, non-virtual destructor, so that
// deleting through it, which would destroy only the `command` part, is an error.
// With COMMANDS_CONTROL, the same delete through the concrete class compiles.
#include "commands/command.h"

#if defined(COMMANDS_CONTROL)
// A raw `delete` is what this case is about, so the analyser's ask for an owner type is beside it.
// NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
void destroy(globCall* cmd) { delete cmd; }
#else
void destroy(command* cmd) { delete cmd; }
#endif
