// What the page drives, and everything it shows: the headers' commands and
// invoker, the undo example's history and the macro example's macros, each
// action answered with what the C++ saw, and every object shown as the bytes it
// is in memory, read as a debugger reads them (memory.h). The invoker's slots
// are private: what they hold is read from its bytes, where each member lies is
// learned from an invoker of the session's own that it fills and watches.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "commands/invoker.h"
#include "examples/macro/macro.h"
#include "examples/undo/undo.h"
#include "page/json.h"
#include "page/memory.h"

// The objects' sizes in bytes, as the two ABIs the page speaks of lay them out:
// WebAssembly's 32-bit one, which the page runs, and x86-64's. Both are the
// Itanium C++ ABI's layout: a class with virtual functions starts with its
// vtable pointer, a member function pointer is two words, members follow in
// the order declared, each at a multiple of its alignment. The two words differ:
// on x86-64, the function (or 1 + its vtable offset, if virtual), then the
// adjustment to add to the object's address; WebAssembly takes ARM's rule, the
// function (or its vtable offset), then twice the adjustment, plus 1 if virtual.
struct objectSizes {
    std::size_t invokerBytes;
    std::size_t globCallBytes;
    std::size_t mgrCallBytes;
    std::size_t undoInvokerBytes;
};
inline constexpr objectSizes wasm32Sizes{12, 8, 16, 32};
inline constexpr objectSizes x86_64Sizes{24, 16, 32, 64};
#if defined(__EMSCRIPTEN__) || (defined(__x86_64__) && defined(__LP64__) && defined(__ELF__))
#ifdef __EMSCRIPTEN__
inline constexpr objectSizes theseSizes = wasm32Sizes;
#else
inline constexpr objectSizes theseSizes = x86_64Sizes;
#endif
static_assert(sizeof(invoker) == theseSizes.invokerBytes, "the page's note gives this size of an invoker");
static_assert(sizeof(globCall) == theseSizes.globCallBytes, "the page's note gives this size of a globCall");
static_assert(sizeof(mgrCall) == theseSizes.mgrCallBytes, "the page's note gives this size of a mgrCall");
static_assert(sizeof(undoInvoker) == theseSizes.undoInvokerBytes,
              "the page's note gives this size of the history");
#endif

// Where a class with virtual functions keeps its vtable pointer: first, by the
// Itanium ABI. The one place in the reading that the bytes do not tell.
inline constexpr std::size_t vptrOffset = 0;

// Whether a member function pointer's second word is twice the adjustment,
// plus 1 if the function is virtual (ARM's rule, which WebAssembly follows),
// rather than the adjustment itself.
#if defined(__wasm__) || defined(__arm__) || defined(__aarch64__)
inline constexpr bool adjustmentTwiceWithVirtualBit = true;
#else
inline constexpr bool adjustmentTwiceWithVirtualBit = false;
#endif

// std::cout's bytes go to `to` while this lives.
class coutTo {
public:
    explicit coutTo(std::streambuf* target) : previous{std::cout.rdbuf(target)} {}
    coutTo(const coutTo&) = delete;
    coutTo(coutTo&&) = delete;
    coutTo& operator=(const coutTo&) = delete;
    coutTo& operator=(coutTo&&) = delete;
    ~coutTo() { std::cout.rdbuf(previous); }

private:
    std::streambuf* const previous; // not owned: given back at the end
};

// The lines of `text`.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream{text};
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The calls of the macro's run, one line each: depth, a tab, "call", "return"
// or "print", a tab, and the name of the call or the line printed. What the
// receivers print goes to `printed` meanwhile, so that a line lands between the
// call that printed it and its return.
class tracer {
public:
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
    std::streambuf* buffer() { return &printed; }

    // The lines since the last take.
    [[nodiscard]] std::string take()
    {
        line("", "");
        return std::exchange(lines, std::string{});
    }

private:
    void line(const char* kind, const std::string& what)
    {
        for (const std::string& out : linesOf(printed.str())) {
            lines += std::to_string(depth) + "\tprint\t" + out + "\n";
        }
        printed.str("");
        if (*kind != '\0') {
            lines += std::to_string(depth) + "\t" + kind + "\t" + what + "\n";
        }
    }

    std::stringbuf printed;
    std::string lines;
    int depth = 0;
};

// Runs another command and tells the tracer before and after: a command itself,
// so that a macro takes it as any other step. Only the macro's steps are
// wrapped; the invoker is given the commands themselves.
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

// An undoable command that does nothing and saves `mark`: what the history's
// layout is learned with.
class markedUndoable final : public undoable {
public:
    explicit markedUndoable(memo mark) noexcept : saves{mark} {}
    void execute() override {}
    [[nodiscard]] memo save() const override { return saves; }
    void undo(memo /*saved*/) override {}

private:
    memo saves;
};

// A field of an object: its name, where it lies, and what its word means.
struct field {
    std::string name;
    std::size_t offset;
    std::size_t size;
};

// What a session answers: JSON, or why it refused.
struct reply {
    std::string json;
    std::string error;
};
inline reply refused(std::string why) { return {"", std::move(why)}; }

// Everything the page shows, alive as long as the page is open.
class session {
public:
    session() { learnLayouts(); }
    session(const session&) = delete;
    session(session&&) = delete;
    session& operator=(const session&) = delete;
    session& operator=(session&&) = delete;
    ~session() = default;

    // The client hands the invoker the command of `kind`: "global" (glob),
    // "member" (member) or "null"; answers what the invoker's bytes did.
    reply add(const std::string& kind)
    {
        command* cmd = nullptr;
        if (kind == "global") {
            cmd = &glob;
        } else if (kind == "member") {
            cmd = &member;
        } else if (kind != "null") {
            return refused("add: no command of kind \"" + kind + "\": the kinds are global, member and null");
        }
        const auto before = bytesOf(inv);
        inv.add(cmd);
        const auto after = bytesOf(inv);
        ++adds;
        jsonWriter out{'{'};
        out.num("number", adds).str("command", nameOf(cmd)).flag("taken", before != after);
        if (before == after) {
            out.str("gloss", "the invoker's bytes are the same after the call as before");
        } else if (cmd == nullptr) {
            out.str("gloss", "a null is all zero bytes, as the free slot was");
        }
        if (invokerLayout) {
            out.raw("numCmds", jsonWriter{'['}
                                   .element(std::to_string(wordAt(before, invokerLayout->numCmds, 4)))
                                   .element(std::to_string(wordAt(after, invokerLayout->numCmds, 4)))
                                   .done());
            jsonWriter changed{'['};
            for (std::size_t slot = 0; slot < invokerLayout->cmds.size(); ++slot) {
                const std::size_t place = invokerLayout->cmds[slot];
                if (wordAt(before, place, sizeof(word)) != wordAt(after, place, sizeof(word))) {
                    changed.element(jsonWriter{'{'}
                                        .num("slot", static_cast<long long>(slot))
                                        .str("was", nameOf(wordAt(before, place, sizeof(word))))
                                        .str("now", nameOf(wordAt(after, place, sizeof(word))))
                                        .done());
                }
            }
            out.raw("slotsChanged", changed.done());
        }
        return {out.done(), ""};
    }

    // The client calls invoke; answers, from what the receivers did, which
    // commands ran and in what order, held to the slots the invoker's bytes
    // show.
    reply invoke()
    {
        if (!invokerLayout) {
            return refused(layoutError);
        }
        const auto slots = bytesOf(inv);
        std::stringbuf printed;
        {
            const coutTo capture{&printed};
            inv.invoke();
        }
        ++invokes;
        // Each receiver prints one line of its own: a line tells which ran.
        std::vector<const command*> ran;
        jsonWriter calls{'['};
        for (const std::string& line : linesOf(printed.str())) {
            const command* ranBy = line == globalLine   ? static_cast<const command*>(&glob)
                                   : line == memberLine ? static_cast<const command*>(&member)
                                                        : nullptr;
            ran.push_back(ranBy);
            if (ranBy == &glob) {
                ++globRuns;
            } else if (ranBy == &member) {
                ++memberRuns;
            }
            calls.element(jsonWriter{'{'}
                              .str("command", nameOf(ranBy))
                              .str("receiver", receiverOf(ranBy).object)
                              .str("call", receiverOf(ranBy).call)
                              .str("printed", line)
                              .done());
        }
        // The slots in order, each matched with the next call of its command.
        const std::size_t taken = wordAt(slots, invokerLayout->numCmds, 4);
        jsonWriter steps{'['};
        std::size_t next = 0;
        bool inOrder = true;
        for (std::size_t slot = 0; slot < invokerLayout->cmds.size(); ++slot) {
            const word held = wordAt(slots, invokerLayout->cmds[slot], sizeof(word));
            std::string what;
            if (slot >= taken) {
                what = "free";
            } else if (held == 0) {
                what = "skipped";
            } else if (next < ran.size() && addressOf(ran[next]) == held) {
                what = "ran";
                ++next;
            } else {
                what = "did not run in its turn";
                inOrder = false;
            }
            steps.element(jsonWriter{'{'}
                              .num("slot", static_cast<long long>(slot))
                              .str("holds", nameOf(held))
                              .str("what", what)
                              .done());
        }
        inOrder = inOrder && next == ran.size();
        return {jsonWriter{'{'}
                    .num("number", invokes)
                    .raw("calls", calls.done())
                    .raw("slots", steps.done())
                    .flag("inSlotOrder", inOrder)
                    .done(),
                ""};
    }

    // An invoker's slots cannot be emptied: a new invoker is the way to start
    // again. Answers its numCmds and what each slot's word is, as its bytes say.
    reply newInvoker()
    {
        inv = invoker{};
        adds = 0;
        invokes = 0;
        if (!invokerLayout) {
            return refused(layoutError);
        }
        const auto bytes = bytesOf(inv);
        const std::size_t taken = wordAt(bytes, invokerLayout->numCmds, 4);
        jsonWriter slots{'['};
        for (std::size_t slot = 0; slot < invokerLayout->cmds.size(); ++slot) {
            slots.element(jsonWriter{'{'}
                              .num("slot", static_cast<long long>(slot))
                              .str("holds", slot < taken ? nameOf(wordAt(bytes, invokerLayout->cmds[slot],
                                                                         sizeof(word)))
                                                         : "free")
                              .done());
        }
        return {
            jsonWriter{'{'}.num("numCmds", static_cast<long long>(taken)).raw("slots", slots.done()).done(),
            ""};
    }

    // The undo example's commands, by the names of its main: "add 2", "add 3",
    // "set to 10" and "show the tally"; answers what the run did to the history.
    reply run(const std::string& what)
    {
        undoable* cmd = what == "add 2"       ? static_cast<undoable*>(&addTwo)
                        : what == "add 3"     ? static_cast<undoable*>(&addThree)
                        : what == "set to 10" ? static_cast<undoable*>(&setTen)
                                              : nullptr;
        if (cmd == nullptr && what != "show the tally") {
            return refused("run: no command \"" + what +
                           "\": the commands are add 2, add 3, set to 10 and show the tally");
        }
        const auto before = entries();
        const auto bytesBefore = bytesOf(history);
        const std::size_t doneBefore = history.toUndo();
        const std::size_t redoBefore = history.toRedo();
        std::stringbuf printed;
        {
            const coutTo capture{&printed};
            if (cmd != nullptr) {
                history.run(*cmd);
            } else {
                history.run(show);
            }
        }
        const auto after = entries();
        // Kept if the history's bytes changed; or, the one run that leaves them
        // as they were, a run into a full history whose every entry already
        // held this command and the memo this run saved.
        const bool full = doneBefore == undoInvoker::capacity;
        const bool sameAgain = bytesBefore == bytesOf(history) && full && after.back().first == cmd &&
                               std::all_of(before.begin(), before.end(),
                                           [&after](const auto& entry) { return entry == after.back(); });
        const bool kept = bytesBefore != bytesOf(history) || sameAgain;
        jsonWriter out{'{'};
        out.str("run", what).flag("kept", kept);
        // The oldest entry dropped out if every other moved down one.
        bool shifted = kept && full && history.toUndo() == doneBefore && before[0].first != nullptr;
        for (std::size_t index = 0; shifted && index + 1 < before.size(); ++index) {
            shifted = after[index] == before[index + 1];
        }
        out.str("droppedOut", shifted ? nameOf(before[0].first) : "");
        out.num("redoLost", kept && history.toRedo() == 0 ? static_cast<long long>(redoBefore) : 0);
        out.str("gloss", !kept ? "the history's bytes are the same after the run: a command that cannot be "
                                 "undone leaves the history as it was"
                         : sameAgain
                             ? "the history's bytes are the same after the run: every entry held this "
                               "command and this memo, so the oldest dropping out and the run coming in "
                               "look alike"
                             : "");
        jsonWriter lines{'['};
        for (const std::string& line : linesOf(printed.str())) {
            lines.element(quoted(line));
        }
        out.raw("printed", lines.done());
        return {out.done(), ""};
    }
    reply undo() { return {jsonWriter{'{'}.flag("done", history.undo()).done(), ""}; }
    reply redo() { return {jsonWriter{'{'}.flag("done", history.redo()).done(), ""}; }

    // The macro example's nested macro: a plain command, the macro both in its
    // place, and the macro nothing, each step wrapped so that it is told.
    std::string runNested()
    {
        {
            const coutTo capture{log.buffer()};
            nestedTraced.execute();
        }
        return log.take();
    }

    // All the page draws: the invoker and its slots, the commands, the call of
    // cmds[0] followed, and the history, each object with its bytes.
    [[nodiscard]] std::string state() const
    {
        jsonWriter out{'{'};
        out.num("capacity", invoker::capacity).str("layoutError", layoutError);
        out.raw("objects", jsonWriter{'['}
                               .element(invokerReport())
                               .element(globReport())
                               .element(memberReport())
                               .element(historyReport())
                               .done());
        if (invokerLayout) {
            const auto bytes = bytesOf(inv);
            const std::size_t taken = wordAt(bytes, invokerLayout->numCmds, 4);
            jsonWriter slots{'['};
            for (std::size_t slot = 0; slot < invokerLayout->cmds.size(); ++slot) {
                const word held = wordAt(bytes, invokerLayout->cmds[slot], sizeof(word));
                slots.element(jsonWriter{'{'}
                                  .num("slot", static_cast<long long>(slot))
                                  .flag("taken", slot < taken)
                                  .str("holds", slot < taken ? nameOf(held) : "")
                                  .done());
            }
            out.raw("slots", slots.done());
        }
        out.raw("runs", jsonWriter{'{'}.num("glob", globRuns).num("member", memberRuns).done());
        out.num("invokes", invokes);
        out.raw("call", followCall());
        out.raw("history", historyState());
        out.raw("sizes", jsonWriter{'['}
                             .element(sizesOf<invoker>("invoker", &objectSizes::invokerBytes))
                             .element(sizesOf<globCall>("globCall", &objectSizes::globCallBytes))
                             .element(sizesOf<mgrCall>("mgrCall", &objectSizes::mgrCallBytes))
                             .element(sizesOf<undoInvoker>("undoInvoker", &objectSizes::undoInvokerBytes))
                             .done());
        return out.done();
    }

private:
    // Where an invoker keeps numCmds and each slot, learned by filling one.
    struct invokerFields {
        std::size_t numCmds;
        std::array<std::size_t, invoker::capacity> cmds;
    };
    // Where the history keeps each entry's command and memo, done and kept.
    struct historyFields {
        std::array<std::size_t, undoInvoker::capacity> cmd;
        std::array<std::size_t, undoInvoker::capacity> saved;
        std::size_t done;
        std::size_t kept;
    };

    void learnLayouts()
    {
        // An invoker of the session's own, given one command after another:
        // each slot is where the command's address appears, numCmds the int
        // that counts 0, 1, 2 as they go in.
        std::array<std::optional<globCall>, invoker::capacity> probes;
        invoker probe;
        std::vector<std::array<unsigned char, sizeof(invoker)>> seen{bytesOf(probe)};
        invokerFields found{};
        for (std::size_t k = 0; k < probes.size(); ++k) {
            probes[k].emplace(globalFunction);
            probe.add(&*probes[k]);
            seen.push_back(bytesOf(probe));
            const command* given = &*probes[k];
            const auto place = uniquePlaceOf(seen.back(), given);
            if (!place) {
                layoutError = "the invoker's bytes do not hold the address of the command given to it";
                return;
            }
            found.cmds.at(k) = *place;
        }
        std::optional<std::size_t> counter;
        for (std::size_t offset = 0; offset + 4 <= sizeof(invoker); offset += 4) {
            bool counts = true;
            for (std::size_t k = 0; k < seen.size(); ++k) {
                counts = counts && wordAt(seen[k], offset, 4) == k;
            }
            if (counts) {
                counter = offset;
            }
        }
        if (!counter) {
            layoutError = "no int in the invoker's bytes counts the commands given to it";
            return;
        }
        found.numCmds = *counter;
        invokerLayout = found;

        // A history of the session's own, given a run after another, then an undo.
        // Memos that no count or address of the history can be mistaken for.
        constexpr std::size_t firstMark = 0x5a5a5a01;
        std::array<std::optional<markedUndoable>, undoInvoker::capacity> marked;
        undoInvoker past;
        historyFields where{};
        for (std::size_t k = 0; k < marked.size(); ++k) {
            marked[k].emplace(static_cast<undoable::memo>(firstMark + k));
            past.run(*marked[k]);
        }
        const auto full = bytesOf(past);
        for (std::size_t k = 0; k < marked.size(); ++k) {
            const undoable* given = &*marked[k];
            const auto cmdAt = uniquePlaceOf(full, given);
            const auto savedAt = uniquePlaceOf(full, marked[k]->save());
            if (!cmdAt || !savedAt) {
                layoutError = "the history's bytes do not hold the command run and what it saved";
                return;
            }
            where.cmd.at(k) = *cmdAt;
            where.saved.at(k) = *savedAt;
        }
        static_cast<void>(past.undo());
        const auto undone = bytesOf(past);
        std::optional<std::size_t> doneAt;
        std::optional<std::size_t> keptAt;
        for (std::size_t offset = 0; offset + sizeof(std::size_t) <= sizeof(undoInvoker);
             offset += sizeof(std::size_t)) {
            const word wasThen = wordAt(full, offset, sizeof(std::size_t));
            const word isNow = wordAt(undone, offset, sizeof(std::size_t));
            if (wasThen == undoInvoker::capacity && isNow == undoInvoker::capacity - 1) {
                doneAt = offset;
            } else if (wasThen == undoInvoker::capacity && isNow == undoInvoker::capacity) {
                keptAt = offset;
            }
        }
        if (!doneAt || !keptAt) {
            layoutError = "no counts in the history's bytes follow its runs and undo";
            return;
        }
        where.done = *doneAt;
        where.kept = *keptAt;
        historyLayout = where;

        // Each receiver's one line, as it prints it.
        std::stringbuf printed;
        {
            const coutTo capture{&printed};
            globalFunction();
            globalLine = linesOf(printed.str()).at(0);
            printed.str("");
            manager.report();
            memberLine = linesOf(printed.str()).at(0);
        }
    }

    // The receiver a command of the session's finally calls, and that call.
    struct receiverCall {
        const char* object;
        const char* call;
    };
    [[nodiscard]] receiverCall receiverOf(const command* cmd) const
    {
        if (cmd == &glob) {
            return {"globalFunction", "globalFunction()"};
        }
        if (cmd == &member) {
            return {"manager", "manager.report()"};
        }
        return {"?", "?"};
    }

    // What a word that points somewhere points at, by the objects and
    // functions the session knows.
    [[nodiscard]] std::string nameOf(word value) const
    {
        struct known {
            const void* where;
            const char* name;
        };
        const std::array<known, 11> objects{{{&glob, "glob, a globCall"},
                                             {&member, "member, a mgrCall"},
                                             {&manager, "manager, a mgr"},
                                             {&inv, "inv, the invoker"},
                                             {&addTwo, "add 2"},
                                             {&addThree, "add 3"},
                                             {&setTen, "set to 10"},
                                             {&show, "show the tally"},
                                             {&total, "the tally"},
                                             {&history, "the history"},
                                             {nullptr, "null"}}};
        const auto* found = std::find_if(objects.begin(), objects.end(), [value](const known& each) {
            return addressOf(each.where) == value;
        });
        return found == objects.end() ? "an object the session does not know" : found->name;
    }
    [[nodiscard]] std::string nameOf(const void* object) const { return nameOf(addressOf(object)); }

    // What a word read as a function pointer is: an index into the module's
    // table of functions, in WebAssembly.
    [[nodiscard]] static std::string functionNamed(word value)
    {
        const auto free = &globalFunction;
        const auto memberFunction = &mgr::report;
        if (value == wordAt(bytesOf(free), 0, sizeof(word))) {
            return "globalFunction";
        }
        std::array<unsigned char, sizeof(memberFunction)> first{};
        std::memcpy(first.data(), &memberFunction, sizeof(memberFunction));
        if (value == wordAt(first, 0, sizeof(word))) {
            return "mgr::report";
        }
        return "a function the session does not know";
    }

    // The word at `address`, which the session's own objects do not hold: a
    // vtable's, or the type_info pointer before it. Read as a debugger reads
    // memory, by its address alone: outside ISO C++, which gives no way to
    // turn a number into a pointer to memory that holds no object of ours. It
    // works by the ABI, which says what lies there, and by WebAssembly's one
    // flat memory, where every address below its size can be read; so only in
    // the page's module. Elsewhere (the host build that checks this header) it
    // reads nothing.
    static word wordAtAddress([[maybe_unused]] word address)
    {
        word value = 0;
#ifdef __EMSCRIPTEN__
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr): the read
        std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof(value));
#endif
        return value;
    }

    // The class whose vtable `vptr` points into, by the type_info pointer the
    // Itanium ABI puts one word before the vtable's first entry.
    [[nodiscard]] static std::string vtableOf(word vptr)
    {
        if (vptr == 0) {
            return "nothing";
        }
        const word info = wordAtAddress(vptr - sizeof(word));
        if (info == addressOf(&typeid(globCall))) {
            return "globCall";
        }
        if (info == addressOf(&typeid(mgrCall))) {
            return "mgrCall";
        }
        return "";
    }

    [[nodiscard]] static std::string vtableMeans(word vptr)
    {
        const std::string type = vtableOf(vptr);
        return type.empty() ? "→ no vtable of a class the session knows" : "→ the vtable of " + type;
    }
    // How a vtable is told: what type_info is, and where the ABI keeps it.
    static constexpr const char* typeInfoGloss =
        "told by its type_info, the record of its class that typeid returns, name included, which the word "
        "before the vtable's first entry points at";

    template <typename T>
    [[nodiscard]] static std::string objectReport(const char* name, const char* type, const T& object,
                                                  const std::string& fields)
    {
        return jsonWriter{'{'}
            .str("name", name)
            .str("type", type)
            .str("address", hex(addressOf(&object)))
            .num("size", sizeof(T))
            .str("bytes", hexBytes(bytesOf(object)))
            .raw("fields", fields)
            .done();
    }
    template <std::size_t N>
    static void addField(jsonWriter& fields, const std::array<unsigned char, N>& bytes, const field& where,
                         const std::string& means, const std::string& gloss = "", bool asNumber = false)
    {
        const word value = wordAt(bytes, where.offset, where.size);
        fields.element(jsonWriter{'{'}
                           .str("name", where.name)
                           .num("offset", static_cast<long long>(where.offset))
                           .num("size", static_cast<long long>(where.size))
                           .str("value", asNumber ? std::to_string(value) : hex(value))
                           .str("means", means)
                           .str("gloss", gloss)
                           .done());
    }

    [[nodiscard]] std::string invokerReport() const
    {
        jsonWriter fields{'['};
        if (invokerLayout) {
            const auto bytes = bytesOf(inv);
            const std::size_t taken = wordAt(bytes, invokerLayout->numCmds, 4);
            addField(fields, bytes, {"numCmds", invokerLayout->numCmds, 4},
                     "slots taken: " + std::to_string(taken), "", true);
            for (std::size_t slot = 0; slot < invokerLayout->cmds.size(); ++slot) {
                const field where{"cmds[" + std::to_string(slot) + "]", invokerLayout->cmds[slot],
                                  sizeof(word)};
                const word held = wordAt(bytes, where.offset, where.size);
                addField(fields, bytes, where,
                         slot >= taken ? "free"
                         : held == 0   ? "null"
                                       : "→ " + nameOf(held),
                         slot < taken && held == 0 ? "invoke skips it" : "");
            }
        }
        return objectReport("inv", "invoker", inv, fields.done());
    }

    [[nodiscard]] std::string globReport() const
    {
        const auto bytes = bytesOf(glob);
        const auto free = &globalFunction;
        const auto place = uniquePlaceOf(bytes, free);
        jsonWriter fields{'['};
        addField(fields, bytes, {"vptr", vptrOffset, sizeof(word)},
                 vtableMeans(wordAt(bytes, vptrOffset, sizeof(word))), typeInfoGloss);
        if (place) {
            addField(fields, bytes, {"pFunc", *place, sizeof(word)},
                     "function table index " + std::to_string(wordAt(bytes, *place, sizeof(word))) + ": " +
                         functionNamed(wordAt(bytes, *place, sizeof(word))),
                     "glob's receiver");
        }
        return objectReport("glob", "globCall", glob, fields.done());
    }

    [[nodiscard]] std::string memberReport() const
    {
        const auto bytes = bytesOf(member);
        const mgr* object = &manager;
        const auto memberFunction = &mgr::report;
        const auto objectAt = uniquePlaceOf(bytes, object);
        const auto functionAt = uniquePlaceOf(bytes, memberFunction);
        jsonWriter fields{'['};
        addField(fields, bytes, {"vptr", vptrOffset, sizeof(word)},
                 vtableMeans(wordAt(bytes, vptrOffset, sizeof(word))), typeInfoGloss);
        if (objectAt) {
            addField(fields, bytes, {"pMgr", *objectAt, sizeof(word)},
                     "→ " + nameOf(wordAt(bytes, *objectAt, sizeof(word))), "member's receiver");
        }
        if (functionAt) {
            const word function = wordAt(bytes, *functionAt, sizeof(word));
            addField(fields, bytes, {"pMemFunc, word 1", *functionAt, sizeof(word)},
                     "function table index " + std::to_string(function) + ": " + functionNamed(function));
            const word second = wordAt(bytes, *functionAt + sizeof(word), sizeof(word));
            addField(fields, bytes, {"pMemFunc, word 2", *functionAt + sizeof(word), sizeof(word)},
                     adjustmentTwiceWithVirtualBit ? "adjustment " + std::to_string(second >> 1U) + ", " +
                                                         ((second & 1U) != 0 ? "virtual" : "not virtual")
                                                   : "adjustment " + std::to_string(second),
                     adjustmentTwiceWithVirtualBit
                         ? "twice what is added to pMgr before the call, plus 1 if the function is virtual: "
                           "WebAssembly's form of the ABI takes ARM's rule here"
                         : "what is added to pMgr before the call");
        }
        return objectReport("member", "mgrCall", member, fields.done());
    }

    // Each entry of the history: its command and what its run saved.
    [[nodiscard]] std::array<std::pair<const undoable*, undoable::memo>, undoInvoker::capacity>
    entries() const
    {
        std::array<std::pair<const undoable*, undoable::memo>, undoInvoker::capacity> all{};
        for (std::size_t index = 0; index < all.size(); ++index) {
            all.at(index) = {history.commandAt(index), history.savedAt(index)};
        }
        return all;
    }

    [[nodiscard]] std::string historyReport() const
    {
        jsonWriter fields{'['};
        if (historyLayout) {
            const auto bytes = bytesOf(history);
            for (std::size_t index = 0; index < undoInvoker::capacity; ++index) {
                const std::string entry = "history[" + std::to_string(index) + "]";
                const word cmd = wordAt(bytes, historyLayout->cmd.at(index), sizeof(word));
                std::string twice;
                for (std::size_t earlier = 0; earlier < index && twice.empty(); ++earlier) {
                    if (cmd != 0 && wordAt(bytes, historyLayout->cmd.at(earlier), sizeof(word)) == cmd) {
                        twice =
                            "the same command object as history[" + std::to_string(earlier) +
                            "].cmd: one object, kept once for each of its runs, each run's memo in its own "
                            "entry";
                    }
                }
                addField(fields, bytes, {entry + ".cmd", historyLayout->cmd.at(index), sizeof(word)},
                         "→ " + nameOf(cmd), twice);
                addField(fields, bytes,
                         {entry + ".saved", historyLayout->saved.at(index), sizeof(undoable::memo)},
                         "the memo", memoGloss(history.commandAt(index)), true);
            }
            addField(fields, bytes, {"done", historyLayout->done, sizeof(std::size_t)}, "entries to undo", "",
                     true);
            addField(fields, bytes, {"kept", historyLayout->kept, sizeof(std::size_t)},
                     "entries to undo or redo", "", true);
        }
        return objectReport("history", "undoInvoker", history, fields.done());
    }

    // What a run of `cmd` saved is for.
    [[nodiscard]] std::string memoGloss(const undoable* cmd) const
    {
        if (cmd == &setTen) {
            return "the tally it overwrote, which its undo puts back";
        }
        return cmd != nullptr ? "unused: an add's undo subtracts what it added" : "";
    }

    [[nodiscard]] std::string historyState() const
    {
        jsonWriter list{'['};
        const auto all = entries();
        const std::size_t done = history.toUndo();
        const std::size_t kept = done + history.toRedo();
        for (std::size_t index = 0; index < all.size(); ++index) {
            const auto& [cmd, saved] = all.at(index);
            const char* where = index < done     ? "to undo"
                                : index < kept   ? "to redo"
                                : cmd != nullptr ? "no longer counts"
                                                 : "empty";
            list.element(jsonWriter{'{'}
                             .num("index", static_cast<long long>(index))
                             .str("command", cmd != nullptr ? nameOf(cmd) : "")
                             .num("saved", saved)
                             .str("memoMeans", memoGloss(cmd))
                             .str("state", where)
                             .done());
        }
        return jsonWriter{'{'}
            .num("tally", total.value())
            .num("toUndo", static_cast<long long>(done))
            .num("toRedo", static_cast<long long>(history.toRedo()))
            .raw("entries", list.done())
            .done();
    }

    // cmd->execute() for the first slot that holds a command, step by step,
    // each value read from memory: the slots before it that hold a null, then
    // the slot's pointer, the object's vtable pointer, the vtable's entry, the
    // function that runs and the receiver it calls. Answers the slot followed
    // (-1 for none) and the steps.
    [[nodiscard]] std::string followCall() const
    {
        jsonWriter steps{'['};
        const auto step = [&steps](const std::string& read, const std::string& value,
                                   const std::string& means, const std::string& gloss) {
            steps.element(jsonWriter{'{'}
                              .str("read", read)
                              .str("value", value)
                              .str("means", means)
                              .str("gloss", gloss)
                              .done());
        };
        const auto answer = [&steps](long long slot) {
            return jsonWriter{'{'}.num("slot", slot).raw("steps", steps.done()).done();
        };
        if (!invokerLayout) {
            return answer(-1);
        }
        const auto bytes = bytesOf(inv);
        const std::size_t taken = wordAt(bytes, invokerLayout->numCmds, 4);
        const auto slotRead = [this](std::size_t slot) {
            return "cmds[" + std::to_string(slot) + "], the word at " +
                   hex(addressOf(&inv) + invokerLayout->cmds.at(slot)) + " (inv + " +
                   std::to_string(invokerLayout->cmds.at(slot)) + ")";
        };
        std::size_t slot = 0;
        for (; slot < taken && wordAt(bytes, invokerLayout->cmds.at(slot), sizeof(word)) == 0; ++slot) {
            step(slotRead(slot), hex(0), "null", "invoke skips it: the next slot is followed");
        }
        if (slot == taken) {
            if (slot < invokerLayout->cmds.size()) {
                step(slotRead(slot), hex(wordAt(bytes, invokerLayout->cmds.at(slot), sizeof(word))), "free",
                     "no command in it yet: add one, and the call through its slot is followed here");
            }
            return answer(-1);
        }
        const word object = wordAt(bytes, invokerLayout->cmds.at(slot), sizeof(word));
        step(slotRead(slot), hex(object), "→ " + nameOf(object), "");
        if (object != addressOf(&glob) && object != addressOf(&member)) {
            return answer(static_cast<long long>(slot));
        }
        const word vptr = object == addressOf(&glob) ? wordAt(bytesOf(glob), vptrOffset, sizeof(word))
                                                     : wordAt(bytesOf(member), vptrOffset, sizeof(word));
        const std::string type = vtableOf(vptr);
        step("its vtable pointer, the word at " + hex(object + vptrOffset), hex(vptr),
             "→ the vtable of " + (type.empty() ? std::string{"a class the session does not know"} : type),
             "told by its type_info, one word before it");
        const word entry = wordAtAddress(vptr);
        step("the vtable's first entry, for execute, the word at " + hex(vptr), std::to_string(entry), "",
             "a function pointer: in WebAssembly, an index into the module's table of functions");
        step("call_indirect calls the table's function number", std::to_string(entry),
             "→ " +
                 (type.empty() ? std::string{"a function the session does not know"} : type + "::execute") +
                 ", with " + hex(object) + " as this",
             "");
        if (type == "globCall") {
            const auto free = &globalFunction;
            const auto place = uniquePlaceOf(bytesOf(glob), free);
            const word target = place ? wordAt(bytesOf(glob), *place, sizeof(word)) : 0;
            step("globCall::execute loads pFunc, the word at " + hex(object + place.value_or(0)) +
                     ", and calls through it",
                 std::to_string(target), "→ " + functionNamed(target), "glob's receiver");
        } else if (type == "mgrCall") {
            const auto memberFunction = &mgr::report;
            const auto place = uniquePlaceOf(bytesOf(member), memberFunction);
            const word target = place ? wordAt(bytesOf(member), *place, sizeof(word)) : 0;
            step("mgrCall::execute loads pMgr and pMemFunc, finds word 2's virtual bit clear, and calls word "
                 "1 "
                 "through the table, with pMgr as this: another indirect call",
                 std::to_string(target), "→ " + functionNamed(target) + ", with manager as this",
                 "manager is member's receiver");
        }
        return answer(static_cast<long long>(slot));
    }

    // A class's size here, by sizeof, beside its x86-64 size, which the
    // project's x86-64 build checks as it compiles this header.
    template <typename T>
    [[nodiscard]] static std::string sizesOf(const char* type, std::size_t objectSizes::*which)
    {
        return jsonWriter{'{'}
            .str("type", type)
            .num("here", static_cast<long long>(sizeof(T)))
            .num("x86_64", static_cast<long long>(x86_64Sizes.*which))
            .done();
    }

    std::string layoutError;
    std::optional<invokerFields> invokerLayout;
    std::optional<historyFields> historyLayout;
    std::string globalLine;
    std::string memberLine;

    globCall glob{globalFunction};
    mgr manager;
    mgrCall member{&manager, &mgr::report};
    invoker inv;
    int adds = 0;
    int invokes = 0;
    int globRuns = 0;
    int memberRuns = 0;

    tally total;
    addToTally addTwo{&total, 2};
    addToTally addThree{&total, 3};
    static constexpr int newTotal = 10;
    setTally setTen{&total, newTotal};
    showTally show{&total};
    undoInvoker history;

    tracer log;
    traced globStep{&glob, "glob", &log};
    traced memberStep{&member, "member", &log};
    macro<2> both{&globStep, &memberStep};
    traced bothStep{&both, "both", &log};
    macro<0> nothing;
    traced nothingStep{&nothing, "nothing", &log};
    macro<3> nested{&globStep, &bothStep, &nothingStep};
    traced nestedTraced{&nested, "nested", &log};
};
