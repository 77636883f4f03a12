// The undo example's commands and its invoker: commands that can take back
// what a run did, and an invoker that keeps a history of fixed size, in an
// array of its own, so that nothing is allocated.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iostream>
#include <iterator>

#include "commands/command.h"

// A command whose runs can be taken back. Before each run the invoker asks it
// for what that run will need to be reversed, and keeps the answer beside the
// command: a command run twice is taken back twice, each time to the state its
// own run started from.
class undoable : public command {
public:
    // What one run needs to be reversed. Every command here acts on one int, so
    // an int is enough; it must have a fixed size, for the history to stay an array.
    using memo = int;

    [[nodiscard]] virtual memo save() const = 0;
    virtual void undo(memo saved) = 0;

protected:
    undoable() = default;
    undoable(const undoable&) = default;
    undoable(undoable&&) = default;
    undoable& operator=(const undoable&) = default;
    undoable& operator=(undoable&&) = default;
    ~undoable() = default;
};

// The receiver.
class tally {
public:
    void add(int amount) noexcept { total += amount; }
    void set(int value) noexcept { total = value; }
    [[nodiscard]] int value() const noexcept { return total; }

private:
    int total = 0;
};

// Reversed by what it keeps itself, its amount: a run saves nothing.
class addToTally final : public undoable {
public:
    addToTally(tally* target, int amount) noexcept : pTally{target}, step{amount} {}

    void execute() override { pTally->add(step); }
    [[nodiscard]] memo save() const override { return 0; }
    void undo(memo /*saved*/) override { pTally->add(-step); }

private:
    tally* const pTally; // not owned
    int const step;
};

// Reversed only by what its run overwrote, which differs from run to run.
class setTally final : public undoable {
public:
    setTally(tally* target, int value) noexcept : pTally{target}, newValue{value} {}

    void execute() override { pTally->set(newValue); }
    [[nodiscard]] memo save() const override { return pTally->value(); }
    void undo(memo saved) override { pTally->set(saved); }

private:
    tally* const pTally; // not owned
    int const newValue;
};

// Cannot be reversed, since what it printed stays printed: a plain command.
class showTally final : public command {
public:
    explicit showTally(const tally* target) noexcept : pTally{target} {}

    void execute() override { std::cout << "  the tally is " << pTally->value() << "\n"; }

private:
    const tally* const pTally; // not owned
};

// Runs commands, and keeps the last `capacity` runs of undoable ones, each with
// what it needs to be reversed.
class undoInvoker {
public:
    static constexpr std::size_t capacity = 3;

    // Runs `cmd` and keeps the run. What was undone can no longer be redone;
    // when the history is full, its oldest run drops out and cannot be undone.
    void run(undoable& cmd)
    {
        if (done == capacity) {
            std::copy(std::next(history.begin()), history.end(), history.begin());
            --done;
        }
        history[done] = {&cmd, cmd.save()};
        cmd.execute();
        ++done;
        kept = done;
    }

    // A command that cannot be reversed runs and leaves the history as it was.
    // Non-static although it touches no history: leaving the history alone is
    // the invoker's answer to such a command, beside its answer to the others.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    void run(command& cmd) { cmd.execute(); }

    // Takes back the last run kept; false when there is none.
    [[nodiscard]] bool undo()
    {
        if (done == 0) {
            return false;
        }
        --done;
        history[done].cmd->undo(history[done].saved);
        return true;
    }

    // Runs again the run undone last, saving afresh; false when there is none.
    [[nodiscard]] bool redo()
    {
        if (done == kept) {
            return false;
        }
        history[done].saved = history[done].cmd->save();
        history[done].cmd->execute();
        ++done;
        return true;
    }

    [[nodiscard]] std::size_t toUndo() const noexcept { return done; }
    [[nodiscard]] std::size_t toRedo() const noexcept { return kept - done; }
    // What `index` of the history holds, below `capacity`, for a reader that
    // draws it: the command (null where nothing ran yet) and what its run saved.
    [[nodiscard]] const undoable* commandAt(std::size_t index) const noexcept { return history[index].cmd; }
    [[nodiscard]] undoable::memo savedAt(std::size_t index) const noexcept { return history[index].saved; }

private:
    struct entry {
        undoable* cmd = nullptr; // not owned
        undoable::memo saved = 0;
    };
    std::array<entry, capacity> history{};
    std::size_t done = 0; // history[0, done) can be undone, the latest last
    std::size_t kept = 0; // history[done, kept) can be redone, the next first
};
