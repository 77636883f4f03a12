// "Call this later" with no class to write: std::function takes any lambda,
// one that captures included, which a globCall cannot take.
#include <array>
#include <functional>
#include <iostream>

int main()
{
    constexpr int step = 5;
    int total = 0;
    const auto greet = [] { std::cout << "  I'm a lambda\n"; };
    const auto addStep = [&total] { total += step; }; // a capture: no class to write
    const std::array<std::function<void()>, 2> later{greet, addStep};
    for (const auto& call : later) {
        call();
    }
    std::cout << "  the total is " << total << "\n";
    return 0;
}
