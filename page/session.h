// What the page drives: the headers' commands and invoker, the undo example's
// history and the macro example's macros, with every call told as it happens.
#pragma once

#include <cstddef>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "commands/invoker.h"
#include "examples/macro/macro.h"
#include "examples/undo/undo.h"

// The calls of one action, one line each: depth, a tab, "call", "return" or
// "print", a tab, and the name of the call or the line printed. What std::cout is
// given while the tracer lives is the tracer's, so that a receiver's line lands
// between the call that printed it and its return.
class tracer {
public:
    tracer() : previous{std::cout.rdbuf(&printed)} {}
    tracer(const tracer&) = delete;
    tracer(tracer&&) = delete;
    tracer& operator=(const tracer&) = delete;
    tracer& operator=(tracer&&) = delete;
    ~tracer() { std::cout.rdbuf(previous); }

    void enter(const std::string& name)
    {
        line("call", name);
        ++depth;
    }
    void leave(const std::string& name)
    {
        line("", "");
        --depth;
        line("return", name);
    }

    // The lines since the last take.
    [[nodiscard]] std::string take()
    {
        line("", "");
        return std::exchange(lines, std::string{});
    }

private:
    // What was printed since the last line goes first, a line each, at the
    // depth of the call that printed it; then `kind`, unless it is empty.
    void line(const char* kind, const std::string& what)
    {
        std::istringstream text{printed.str()};
        printed.str("");
        for (std::string out; std::getline(text, out);) {
            lines += std::to_string(depth) + "\tprint\t" + out + "\n";
        }
        if (*kind != '\0') {
            lines += std::to_string(depth) + "\t" + kind + "\t" + what + "\n";
        }
    }

    std::stringbuf printed;
    std::streambuf* const previous; // not owned: std::cout's own, given back at the end
    std::string lines;
    int depth = 0;
};

// Runs another command and tells the tracer before and after: a command itself,
// so the invoker and the macros take it as they take any other.
class traced final : public command {
public:
    // `inner` and `log` must outlive this command.
    traced(command* inner, std::string_view name, tracer* log) : wrapped{inner}, label{name}, pLog{log} {}

    void execute() override
    {
        pLog->enter(label);
        wrapped->execute();
        pLog->leave(label);
    }

private:
    command* const wrapped; // not owned
    std::string const label;
    tracer* const pLog; // not owned
};

// Everything the page shows, alive as long as the page is open.
class session {
public:
    static int capacity() { return invoker::capacity; }

    // Hands the invoker the command of `kind` (global, member, null or own),
    // wrapped so that its runs are told under the name returned.
    std::string add(const std::string& kind)
    {
        if (kind == "null") {
            inv.add(nullptr);
            return "null";
        }
        command* inner = &ownAdd;
        std::string name = "addToTally";
        if (kind == "global") {
            inner = &glob;
            name = "globCall";
        } else if (kind == "member") {
            inner = &member;
            name = "mgrCall";
        }
        ++numberAdded;
        name = "#" + std::to_string(numberAdded) + " " + name;
        wrappers.push_back(std::make_unique<traced>(inner, name, &log));
        inv.add(wrappers.back().get());
        return name;
    }
    std::string invoke()
    {
        log.enter("inv.invoke()");
        inv.invoke();
        log.leave("inv.invoke()");
        return log.take();
    }
    // An invoker's slots cannot be emptied: a new invoker is the way to start again.
    void newInvoker()
    {
        inv = invoker{};
        wrappers.clear();
    }
    [[nodiscard]] int ownTally() const { return ownTotal.value(); }

    // The undo example's commands, by the names of its main: "add 2", "add 3",
    // "set to 10" and "show the tally"; returns what the run printed.
    std::string run(const std::string& what)
    {
        if (what == "show the tally") {
            history.run(show);
        } else if (what == "add 2") {
            history.run(addTwo);
        } else if (what == "add 3") {
            history.run(addThree);
        } else {
            history.run(setTen);
        }
        return log.take();
    }
    bool undo() { return history.undo(); }
    bool redo() { return history.redo(); }
    [[nodiscard]] int tallyValue() const { return total.value(); }
    [[nodiscard]] int done() const { return static_cast<int>(history.toUndo()); }
    [[nodiscard]] int kept() const { return static_cast<int>(history.toUndo() + history.toRedo()); }
    static int historySize() { return static_cast<int>(undoInvoker::capacity); }
    // The entry at `index` of the history: the name of its command ("" for
    // none yet) and the memo its run saved.
    [[nodiscard]] std::string entryName(int index) const
    {
        const undoable* cmd = history.commandAt(static_cast<std::size_t>(index));
        if (cmd == &addTwo) {
            return "add 2";
        }
        if (cmd == &addThree) {
            return "add 3";
        }
        return cmd == &setTen ? "set to 10" : "";
    }
    [[nodiscard]] int entrySaved(int index) const { return history.savedAt(static_cast<std::size_t>(index)); }

    // The macro example's nested macro: a plain command, a macro of two, and
    // the empty macro, each step wrapped so that it is told in its place.
    std::string runNested()
    {
        nestedTraced.execute();
        return log.take();
    }

private:
    static constexpr int ownStep = 5;
    static constexpr int newTotal = 10;

    tracer log;

    globCall glob{globalFunction};
    mgr manager;
    mgrCall member{&manager, &mgr::report};
    tally ownTotal;
    addToTally ownAdd{&ownTotal, ownStep};
    invoker inv;
    std::vector<std::unique_ptr<traced>> wrappers;
    int numberAdded = 0;

    tally total;
    addToTally addTwo{&total, 2};
    addToTally addThree{&total, 3};
    setTally setTen{&total, newTotal};
    showTally show{&total};
    undoInvoker history;

    traced globStep{&glob, "globCall", &log};
    traced memberStep{&member, "mgrCall", &log};
    macro<2> both{&globStep, &memberStep};
    traced bothStep{&both, "macro both", &log};
    macro<0> nothing;
    traced nothingStep{&nothing, "macro nothing", &log};
    macro<3> nested{&globStep, &bothStep, &nothingStep};
    traced nestedTraced{&nested, "macro nested", &log};
};
