// SPDX-License-Identifier: MIT
// The invoker runs commands it knows only through the `command` interface,
// so it never learns what they call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "commands/command.h"

// Holds up to `capacity` commands and runs them in the order they were added.
class invoker {
public:
    static constexpr std::int32_t capacity = 2;

    // Stores `cmd` in the next free slot; once every slot is taken, drops it
    // silently. A null `cmd` takes a slot like any other and is skipped by `invoke`.
    void add(command* cmd) noexcept
    {
        if (numCmds < capacity) {
            cmds[static_cast<std::size_t>(numCmds)] = cmd;
            ++numCmds;
        }
    }

    // Runs every stored command once, slot by slot.
    void invoke() const
    {
        for (command* cmd : cmds) {
            if (cmd != nullptr) {
                cmd->execute();
            }
        }
    }

private:
    std::int32_t numCmds = 0;
    std::array<command*, capacity> cmds{}; // not owned; an empty slot is null
};
