// Wrong: the demo's 2 left as the array's size, while add counts to `slots`:
// a tellingInvoker<3> writes its third command past the array's end.
#pragma once

#include <array>
#include <cstddef>

#include "commands/command.h"

// Holds up to `slots` commands and runs them in the order they were added.
template <std::size_t slots> class tellingInvoker {
public:
    // Stores `cmd` and says true; says false, and stores nothing, when every
    // slot is taken or `cmd` is null. `cmd` must outlive the invoker.
    [[nodiscard]] bool add(command* cmd) noexcept
    {
        if (numCmds == slots || cmd == nullptr) {
            return false;
        }
        cmds[numCmds] = cmd;
        ++numCmds;
        return true;
    }

    void invoke() const
    {
        for (std::size_t index = 0; index < numCmds; ++index) {
            cmds[index]->execute();
        }
    }

private:
    std::array<command*, 2> cmds{}; // not owned
    std::size_t numCmds = 0;
};
