// Must not compile: a class of the program's own named `command`, beside the
// headers' global one, is a second definition. With COMMANDS_CONTROL, it
// lives in a namespace of the program's, where the two do not meet.
#include "commands/command.h"

#if defined(COMMANDS_CONTROL)
namespace yours {
class command {};
} // namespace yours
#else
class command {};
#endif
