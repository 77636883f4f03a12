// Exercise 5: commands made as Java makes them, each with new and kept in a
// vector of the interface type, and never freed. The hand-out, README.md beside
// this file, says what to mend.
#pragma once

#include <vector>

#include "commands/command.h"

// Runs the global function's command, then one that calls receiver.report().
inline void runSession(mgr& receiver)
{
    std::vector<command*> cmds;
    cmds.push_back(new globCall{globalFunction});
    cmds.push_back(new mgrCall{&receiver, &mgr::report});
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
