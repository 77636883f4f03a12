// SPDX-License-Identifier: MIT
// A command turns a call into an object: it is bound to its target once, when it
// is built, and whoever holds it triggers the call through `execute` alone.
// This header holds the interface, its two concrete commands and their receivers.
#pragma once

#include <cassert>
#include <iostream>

// The one thing every command can do. There is no data here and no virtual
// destructor: commands are never destroyed through this interface, so the
// destructor is protected and `delete` on a `command*` does not compile.
class command {
public:
    virtual void execute() = 0;

protected:
    command() = default;
    command(const command&) = default;
    command(command&&) = default;
    command& operator=(const command&) = default;
    command& operator=(command&&) = default;
    ~command() = default;
};

// Receiver of a `globCall`.
inline void globalFunction() { std::cout << "  I'm the global function\n"; }

// Receiver of a `mgrCall`.
class mgr {
public:
    // Non-static although it reads no state: a `mgrCall` binds an object to a
    // member function, and this is the member function it binds.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    void report() { std::cout << "  I'm the mgr object's report function\n"; }
};

// Calls a free function.
class globCall final : public command {
public:
    using function = void (*)();

    // `func` must not be null.
    explicit globCall(function func) noexcept : pFunc{func} { assert(func != nullptr); }

    void execute() override { pFunc(); }

private:
    function const pFunc;
};

// Calls a member function of one `mgr` object.
class mgrCall final : public command {
public:
    using memberFunction = void (mgr::*)();

    // Neither `object` nor `func` may be null; `object` must outlive this command.
    mgrCall(mgr* object, memberFunction func) noexcept : pMgr{object}, pMemFunc{func}
    {
        assert(object != nullptr && func != nullptr);
    }

    void execute() override { (pMgr->*pMemFunc)(); }

private:
    mgr* const pMgr; // not owned
    memberFunction const pMemFunc;
};
