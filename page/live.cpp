// The page's session, as JavaScript sees it (embind).
#include <emscripten/bind.h>

#include "page/session.h"

EMSCRIPTEN_BINDINGS(commands_page)
{
    emscripten::class_<session>("Session")
        .constructor<>()
        .class_function("capacity", &session::capacity)
        .function("add", &session::add)
        .function("invoke", &session::invoke)
        .function("newInvoker", &session::newInvoker)
        .function("ownTally", &session::ownTally)
        .function("run", &session::run)
        .function("undo", &session::undo)
        .function("redo", &session::redo)
        .function("tallyValue", &session::tallyValue)
        .function("done", &session::done)
        .function("kept", &session::kept)
        .class_function("historySize", &session::historySize)
        .function("entryName", &session::entryName)
        .function("entrySaved", &session::entrySaved)
        .function("runNested", &session::runNested);
}
