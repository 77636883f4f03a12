// A macro command, a fixed list of commands run in order, is itself a command:
// it fills one slot of an invoker like any other command, and a macro can be a
// step of another. Its steps are pointers in an array of its own, so nothing is
// allocated.
#include <iostream>

#include "commands/command.h"
#include "commands/invoker.h"
#include "macro.h"

int main()
{
    globCall myGLcall{globalFunction};
    mgr myMgr;
    mgrCall myMFcall{&myMgr, &mgr::report};

    macro<0> nothing;
    std::cout << "an empty macro runs nothing:\n";
    nothing.execute();

    macro both{&myGLcall, &myMFcall};
    std::cout << "a macro runs its steps in order:\n";
    both.execute();

    macro nested{&myGLcall, &both, &nothing};
    std::cout << "a macro as a step of another runs in its place:\n";
    nested.execute();

    macro withANull{&myMFcall, nullptr, &myMFcall};
    std::cout << "a null step is skipped:\n";
    withANull.execute();

    macro<2> withItself{&myGLcall, &withItself};
    std::cout << "so is the macro itself as one of its steps:\n";
    withItself.execute();

    // Two slots, one command each: the macro takes one slot, whatever its size.
    invoker inv;
    inv.add(&both);
    inv.add(&myGLcall);
    std::cout << "the invoker runs a macro beside a plain command:\n";
    inv.invoke();
    return 0;
}
