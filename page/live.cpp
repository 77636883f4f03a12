// The page's session and its programs, as JavaScript sees them (embind). A
// refusal of the session's is thrown as a JavaScript Error.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <ios>
#include <iostream>
#include <sstream>
#include <string>

#include "page/json.h"
#include "page/session.h"
#include "programs.h"

namespace {

std::string answer(const reply& said)
{
    if (!said.error.empty()) {
        emscripten::val::global("Error").new_(said.error).throw_();
    }
    return said.json;
}

// The programs' names, in the order they are shown.
std::string programs()
{
    jsonWriter names{'['};
    for (const pageProgram& program : pagePrograms) {
        names.element(quoted(program.name));
    }
    return names.done();
}

// Runs the program `name`'s main, its std::cout taken as it writes it.
std::string runProgram(const std::string& name)
{
    for (const pageProgram& program : pagePrograms) {
        if (name == program.name) {
            std::stringbuf printed;
            int status = 0;
            // std::cout's format and state are put back after each program, so
            // that the next starts with them as a program of its own would.
            std::ios saved{nullptr};
            saved.copyfmt(std::cout);
            {
                const coutTo capture{&printed};
                status = program.main();
                std::cout.flush();
            }
            std::cout.copyfmt(saved);
            std::cout.clear();
            return jsonWriter{'{'}.num("status", status).str("printed", printed.str()).done();
        }
    }
    return answer(refused("runProgram: no program \"" + name + "\": the programs are " + programs()));
}

} // namespace

EMSCRIPTEN_BINDINGS(commands_page)
{
    emscripten::function("programs", &programs);
    emscripten::function("runProgram", &runProgram);
    emscripten::class_<session>("Session")
        .constructor<>()
        .function("add", emscripten::optional_override(
                             [](session& self, const std::string& kind) { return answer(self.add(kind)); }))
        .function("invoke",
                  emscripten::optional_override([](session& self) { return answer(self.invoke()); }))
        .function("newInvoker",
                  emscripten::optional_override([](session& self) { return answer(self.newInvoker()); }))
        .function("run", emscripten::optional_override(
                             [](session& self, const std::string& what) { return answer(self.run(what)); }))
        .function("undo", emscripten::optional_override([](session& self) { return answer(self.undo()); }))
        .function("redo", emscripten::optional_override([](session& self) { return answer(self.redo()); }))
        .function("runNested", &session::runNested)
        .function("state", &session::state);
}
