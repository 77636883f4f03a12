// What wrapping a call in a command object costs, beside what one would
// otherwise write. Every case ends in the same receiver, which only counts.
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "commands/invoker.h"
#include "measure.h"

namespace {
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

// The two calls that InvokerInvoke makes, without the invoker: what its loop and
// its null checks add.
void TwoExecutesThroughCommandRefs(benchmark::State& state)
{
    globCall first{receiver};
    globCall second{receiver};
    command& firstAsCommand = first;
    command& secondAsCommand = second;
    measure(state, 2, [&firstAsCommand, &secondAsCommand] {
        launder(firstAsCommand).execute();
        launder(secondAsCommand).execute();
    });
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
BENCHMARK(TwoExecutesThroughCommandRefs);
BENCHMARK(InvokerInvoke);
BENCHMARK(FunctionArrayInvoke);
BENCHMARK(HeapInvokerInvoke);
BENCHMARK(InvokerBuildAndInvoke);
BENCHMARK(FunctionArrayBuildAndInvoke);
BENCHMARK(HeapInvokerBuildAndInvoke);

BENCHMARK_MAIN();
