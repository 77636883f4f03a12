// Wrong: runSession is mended, but a session is still a vector of what new
// made, which nothing frees.
#pragma once

#include <array>
#include <vector>

#include "commands/command.h"

// Runs the global function's command, then one that calls receiver.report().
inline void runSession(mgr& receiver)
{
    globCall greet{globalFunction};
    mgrCall report{&receiver, &mgr::report};
    const std::array<command*, 2> cmds{&greet, &report};
    for (command* cmd : cmds) {
        cmd->execute();
    }
}

// The same two commands, made now and run later, as often as asked.
using session = std::vector<command*>;

inline session makeSession(mgr& receiver)
{
    return {new globCall{globalFunction}, new mgrCall{&receiver, &mgr::report}};
}

inline void runAll(const session& cmds)
{
    for (command* cmd : cmds) {
        cmd->execute();
    }
}
