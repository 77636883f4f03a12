// Wrong: add says true whether or not it took the command, as the demo's
// invoker says nothing.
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
        if (numCmds < slots) {
            cmds[numCmds] = cmd;
            ++numCmds;
        }
        return true;
    }

    void invoke() const
    {
        for (std::size_t index = 0; index < numCmds; ++index) {
            if (cmds[index] != nullptr) {
                cmds[index]->execute();
            }
        }
    }

private:
    std::array<command*, slots> cmds{}; // not owned
    std::size_t numCmds = 0;
};
