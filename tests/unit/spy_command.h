// A command that writes its one-letter name into a shared log, so a test sees
// which commands ran and in what order without reading standard output.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "commands/command.h"

class callLog {
public:
    void record(char name) noexcept
    {
        if (used < calls.size()) {
            calls[used] = name;
            ++used;
        }
    }
    [[nodiscard]] std::string_view text() const noexcept { return {calls.data(), used}; }

private:
    static constexpr std::size_t capacity = 64;
    std::array<char, capacity> calls{}; // fixed, so recording never allocates
    std::size_t used = 0;
};

class spyCommand final : public command {
public:
    spyCommand(char letter, callLog& sharedLog) noexcept : name{letter}, log{&sharedLog} {}

    void execute() override { log->record(name); }

private:
    char name;
    callLog* log; // not owned
};
