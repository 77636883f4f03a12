// What every case of the dispatch benchmark shares: the receiver they all end
// in, which counts its calls, and the loop that times a case and checks that
// the receiver was called as often as the case says.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "allocation_counter.h"

// Every call of the receiver counts here; the benchmarks run on one thread.
inline std::uint64_t receiverCalls = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Never inlined, so that every case pays for a real call to its receiver and
// the cases differ only in how they reach it.
[[gnu::noinline]] inline void receiver() { ++receiverCalls; }

// Hides from the optimiser where `object` is, so that a call through it must load
// the target (or the vtable) from memory instead of being inlined. Not
// benchmark::DoNotOptimize: in Debian's 1.7 it offers GCC the constraint "+m,r",
// which GCC 12 miscompiles at -O3 here (the pointer came back as 0x1).
template <class T> T& launder(T& object)
{
    T* address = &object;
    asm volatile("" : "+r"(address)::"memory");
    return *address;
}

// Times `body`, which must make `callsPerIteration` receiver calls, and fails the
// case if it made any other number. Reports, as the label, the heap allocations
// of one iteration: counted on a first run outside the timed loop, where the
// framework's own bookkeeping cannot add to them; a label, not a counter, so that
// the aggregate rows do not compute a meaningless spread of a constant.
template <class Body> void measure(benchmark::State& state, int callsPerIteration, Body body)
{
    const std::size_t allocationsBefore = allocationCount();
    body();
    const std::size_t allocationsPerIteration = allocationCount() - allocationsBefore;

    const std::uint64_t callsBefore = receiverCalls;
    for (auto _ : state) {
        body();
    }
    const auto expectedCalls =
        static_cast<std::uint64_t>(state.iterations()) * static_cast<std::uint64_t>(callsPerIteration);
    if (receiverCalls - callsBefore != expectedCalls) {
        state.SkipWithError("the receiver was not called as often as expected");
    }
    state.SetLabel("allocations/iteration: " + std::to_string(allocationsPerIteration));
}
