// Linked into a program beside its own main: counts the allocations made from
// before main starts until after it returns, and ends the program with 1 and a
// line on standard error if there was any. Run as run_program.cmake runs it, a
// program that allocates then fails on its status and on standard error.
#include <cstddef>
#include <cstdlib>
#include <iostream>

#include "allocation_counter.h"

namespace {
class noAllocationUntilExit {
public:
    noAllocationUntilExit() noexcept : atStart{allocationCount()} {}

    noAllocationUntilExit(const noAllocationUntilExit&) = delete;
    noAllocationUntilExit(noAllocationUntilExit&&) = delete;
    noAllocationUntilExit& operator=(const noAllocationUntilExit&) = delete;
    noAllocationUntilExit& operator=(noAllocationUntilExit&&) = delete;

    // Runs after main has returned, as static objects are destroyed.
    ~noAllocationUntilExit()
    {
        const std::size_t made = allocationCount() - atStart;
        if (made != 0) {
            // std::cerr is never destroyed, and still writes after main.
            std::cerr << "allocations from the start of the program to its end: " << made << ", not 0\n";
            std::_Exit(1);
        }
    }

private:
    std::size_t atStart;
};

const noAllocationUntilExit check;
} // namespace
