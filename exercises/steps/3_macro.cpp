// The steps of exercise 3, in the order of its hand-out. Each step's commands
// are spies that write their letter into one log when they run.
#include "macro_command.h"

#include "exercises/steps/runner.h"
#include "tests/unit/spy_command.h"

namespace {

void runsItsStepsInOrder(finding& found)
{
    callLog log;
    spyCommand a{'a', log};
    spyCommand b{'b', log};
    macroCommand macro;
    // The same spy goes in twice on purpose: a macro that kept each command once would log "ab",
    // not "aba". The adds go on after one says false, but found keeps that first failure, and the
    // log check below cannot replace it.
    expectEachAdded(found, macro, {&a, &b, &a}, "add(&a), add(&b), add(&a)");
    macro.execute();
    found.expectText("the letters run by macro.execute(), after add(&a), add(&b), add(&a),", log.text(),
                     "aba");
}

void skipsANullStep(finding& found)
{
    callLog log;
    spyCommand a{'a', log};
    spyCommand b{'b', log};
    macroCommand macro;
    // The answers of these adds are dropped because the step does not judge them: a macro may
    // refuse the null or store it and pass over it in execute, and both give "ab".
    static_cast<void>(macro.add(&a));
    static_cast<void>(macro.add(nullptr));
    static_cast<void>(macro.add(&b));
    finding::expecting("macro.execute(), after add(&a), add(nullptr), add(&b), to run a and b and skip the "
                       "null step, never calling through it");
    macro.execute();
    found.expectText("the letters run by macro.execute(), after add(&a), add(nullptr), add(&b),", log.text(),
                     "ab");
}

void cannotRunItself(finding& found)
{
    callLog log;
    spyCommand a{'a', log};
    macroCommand macro;
    static_cast<void>(macro.add(&a));
    // The answer is kept because it decides below whether execute may be called at all.
    const bool tookItself = macro.add(&macro);
    found.expect(!tookItself, "macro.add(&macro) to say false",
                 "it said true: a macro that holds itself calls itself from execute without end, until the "
                 "stack runs out (so this step does not run it)");
    // Running a macro that holds itself would end the program before runSteps prints the failure
    // stored in found. When the add was refused, the log must be "a": the earlier step is still
    // there and runs once.
    if (!tookItself) {
        macro.execute();
        found.expectText("the letters run by macro.execute(), after add(&a) and add(&macro),", log.text(),
                         "a");
    }
}

void saysWhenFull(finding& found)
{
    callLog log;
    spyCommand a{'a', log};
    spyCommand b{'b', log};
    spyCommand c{'c', log};
    spyCommand d{'d', log};
    spyCommand e{'e', log};
    macroCommand macro;
    // Said before the adds, not just before execute, since a write past the last slot could
    // already crash inside add.
    finding::expecting(
        "a macro to take 4 steps, its capacity, each in a slot of its own, and to refuse a fifth");
    expectEachAdded(found, macro, {&a, &b, &c, &d}, "the first 4 adds");
    found.expect(!macro.add(&e), "the fifth add, with 4 steps in the macro (its capacity), to say false",
                 "it said true");
    macro.execute();
    // Also catches an add that says false yet stores the command: with e written over the last
    // slot, the log would be "abce".
    found.expectText("the letters run by macro.execute(), after 5 adds,", log.text(), "abcd");
}

} // namespace

int main(int argc, char** argv)
{
    return runSteps(argc, argv, "a macro",
                    {{"runs its steps in order", runsItsStepsInOrder},
                     {"a null step is skipped", skipsANullStep},
                     {"a macro cannot run itself", cannotRunItself},
                     {"says when it is full", saysWhenFull}});
}
