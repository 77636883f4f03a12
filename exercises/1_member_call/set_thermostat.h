// Exercise 1: a command of your own, which sets a thermostat to the temperature
// it was given. The hand-out, README.md beside this file, says what to write.
#pragma once

#include "commands/command.h"
#include "exercises/1_member_call/thermostat.h"

class setThermostat final : public command {
public:
    setThermostat([[maybe_unused]] thermostat* target, [[maybe_unused]] int degrees) noexcept {}

    void execute() override {}
};
