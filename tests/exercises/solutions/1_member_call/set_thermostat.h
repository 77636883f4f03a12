// Exercise 1, solved: the receiver and the argument bound in the constructor,
// the call made in execute, each time it runs.
#pragma once

#include "commands/command.h"
#include "exercises/1_member_call/thermostat.h"

class setThermostat final : public command {
public:
    // `target` must outlive this command.
    setThermostat(thermostat* target, int degrees) noexcept : pThermostat{target}, temperature{degrees} {}

    void execute() override { pThermostat->setTo(temperature); }

private:
    thermostat* const pThermostat; // not owned
    int const temperature;
};
