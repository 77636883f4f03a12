// The receiver of exercise 1: a thermostat, which a member function sets to a
// temperature given as its argument.
#pragma once

class thermostat {
public:
    static constexpr int atStart = 18;

    void setTo(int degrees) noexcept { target = degrees; }
    [[nodiscard]] int reading() const noexcept { return target; }

private:
    int target = atStart;
};
