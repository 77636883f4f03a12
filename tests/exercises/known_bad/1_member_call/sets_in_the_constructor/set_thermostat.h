// Wrong: the call is made when the command is built, and execute does nothing.
#pragma once

#include "commands/command.h"
#include "exercises/1_member_call/thermostat.h"

class setThermostat final : public command {
public:
    setThermostat(thermostat* target, int degrees) noexcept { target->setTo(degrees); }

    void execute() override {}
};
