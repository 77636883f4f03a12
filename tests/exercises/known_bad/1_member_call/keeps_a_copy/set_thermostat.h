// Wrong: the command keeps a copy of the thermostat, as a Java field would seem
// to keep the object itself, and sets the copy.
#pragma once

#include "commands/command.h"
#include "exercises/1_member_call/thermostat.h"

class setThermostat final : public command {
public:
    setThermostat(thermostat* target, int degrees) noexcept : copy{*target}, temperature{degrees} {}

    void execute() override { copy.setTo(temperature); }

private:
    thermostat copy;
    int const temperature;
};
