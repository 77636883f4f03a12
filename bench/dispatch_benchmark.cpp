// What wrapping a call in a command object costs, beside what one would
// otherwise write. Every case ends in the same receiver, which only counts.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "allocation_counter.h"
#include "commands/command.h"
#include "commands/invoker.h"

namespace {
// Every call of the receiver counts here; the benchmarks run on one thread.
std::uint64_t receiverCalls = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Never inlined, so that every case pays for a real call to its receiver and
// the cases differ only in how they reach it.
[[gnu::noinline]] void receiver() { ++receiverCalls; }

// The interface that heap-owning samples write: it needs a virtual destructor,
// because its commands are deleted through it.
class ownedCommand {
public:
    ownedCommand() = default;
    ownedCommand(const ownedCommand&) = delete;
    ownedCommand(ownedCommand&&) = delete;
    ownedCommand& operator=(const ownedCommand&) = delete;
    ownedCommand& operator=(ownedCommand&&) = delete;
    virtual ~ownedCommand() = default;
    virtual void execute() = 0;
};

class ownedGlobCall final : public ownedCommand {
public:
    explicit ownedGlobCall(void (*func)()) noexcept : pFunc{func} {}
    void execute() override { pFunc(); }

private:
    void (*const pFunc)();
};

class heapInvoker {
public:
    void add(std::unique_ptr<ownedCommand> cmd) { cmds.push_back(std::move(cmd)); }
    void invoke() const
    {
        for (const auto& cmd : cmds) {
            cmd->execute();
        }
    }

private:
    std::vector<std::unique_ptr<ownedCommand>> cmds;
};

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

// Runs `body`, which makes `callsPerIteration` receiver calls, and reports the
// time per receiver call (the counter time/call: the Time column divided by the
// calls of one iteration) and, as the label, the heap allocations of one
// iteration. Those are counted on a first run outside the timed loop, where the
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
    state.counters["time/call"] = benchmark::Counter(
        callsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("allocations/iteration: " + std::to_string(allocationsPerIteration));
}

void DirectCall(benchmark::State& state)
{
    measure(state, 1, [] { receiver(); });
}

void ConcreteCommandExecute(benchmark::State& state)
{
    globCall cmd{receiver};
    measure(state, 1, [&cmd] { launder(cmd).execute(); });
}

void ExecuteThroughCommandRef(benchmark::State& state)
{
    globCall cmd{receiver};
    command& asCommand = cmd;
    measure(state, 1, [&asCommand] { launder(asCommand).execute(); });
}

void InvokerInvoke(benchmark::State& state)
{
    globCall first{receiver};
    globCall second{receiver};
    invoker inv;
    inv.add(&first);
    inv.add(&second);
    measure(state, 2, [&inv] { launder(inv).invoke(); });
}

void FunctionArrayInvoke(benchmark::State& state)
{
    std::array<std::function<void()>, 2> callbacks{receiver, receiver};
    measure(state, 2, [&callbacks] {
        for (const auto& callback : launder(callbacks)) {
            callback();
        }
    });
}

void HeapInvokerInvoke(benchmark::State& state)
{
    heapInvoker inv;
    inv.add(std::make_unique<ownedGlobCall>(receiver));
    inv.add(std::make_unique<ownedGlobCall>(receiver));
    measure(state, 2, [&inv] { launder(inv).invoke(); });
}

// The same three holders again, each built, filled, invoked and destroyed
// every iteration: what a caller pays that makes its commands on the spot.
void InvokerBuildAndInvoke(benchmark::State& state)
{
    measure(state, 2, [] {
        globCall first{receiver};
        globCall second{receiver};
        invoker inv;
        inv.add(&launder(first));
        inv.add(&launder(second));
        launder(inv).invoke();
    });
}

void FunctionArrayBuildAndInvoke(benchmark::State& state)
{
    measure(state, 2, [] {
        std::array<std::function<void()>, 2> callbacks{receiver, receiver};
        for (const auto& callback : launder(callbacks)) {
            callback();
        }
    });
}

void HeapInvokerBuildAndInvoke(benchmark::State& state)
{
    measure(state, 2, [] {
        heapInvoker inv;
        inv.add(std::make_unique<ownedGlobCall>(receiver));
        inv.add(std::make_unique<ownedGlobCall>(receiver));
        launder(inv).invoke();
    });
}

} // namespace

BENCHMARK(DirectCall);
BENCHMARK(ConcreteCommandExecute);
BENCHMARK(ExecuteThroughCommandRef);
BENCHMARK(InvokerInvoke);
BENCHMARK(FunctionArrayInvoke);
BENCHMARK(HeapInvokerInvoke);
BENCHMARK(InvokerBuildAndInvoke);
BENCHMARK(FunctionArrayBuildAndInvoke);
BENCHMARK(HeapInvokerBuildAndInvoke);

BENCHMARK_MAIN();
