// Must not compile: the headers' names are global, so a program's own
// `command` declared beside them clashes. With COMMANDS_CONTROL, it lives in a
// namespace of the program's, where the two do not meet.
#include "commands/command.h"

#if defined(COMMANDS_CONTROL)
namespace yours {
enum command { open, close };
}
#else
enum command { open, close };
#endif
