// Exercise 5, solved: each command has one owner that ends it. In runSession
// the commands are locals, and the vector holds their addresses only; a
// session is an object whose members are its commands.
#pragma once

#include <array>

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

// The same two commands, made now and run later, as often as asked; they end
// with the session. `receiver` must outlive it.
class session {
public:
    explicit session(mgr& receiver) noexcept : report{&receiver, &mgr::report} {}

    void run()
    {
        greet.execute();
        report.execute();
    }

private:
    globCall greet{globalFunction};
    mgrCall report;
};

inline session makeSession(mgr& receiver) { return session{receiver}; }

inline void runAll(session& cmds) { cmds.run(); }
