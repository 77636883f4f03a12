// The steps of exercise 4, in the order of its hand-out. Each step's commands
// are spies that write their letter into one log when they run.
#include "telling_invoker.h"

#include "exercises/steps/runner.h"
#include "tests/unit/spy_command.h"

namespace {

void runsWhatWasAdded(finding& found)
{
    callLog log;
    spyCommand a{'a', log};
    spyCommand b{'b', log};
    // Two commands fill the size exactly, so the last slot has to be run too.
    tellingInvoker<2> inv;
    expectEachAdded(found, inv, {&a, &b}, "tellingInvoker<2>'s add(&a), add(&b)");
    inv.invoke();
    // The second call shows that invoke leaves the commands in their slots: an invoker that
    // emptied itself after a run would log "ab", not "abab".
    inv.invoke();
    found.expectText("the letters run by inv.invoke() twice, after add(&a), add(&b),", log.text(), "abab");
}

void saysWhenFull(finding& found)
{
    callLog log;
    spyCommand a{'a', log};
    spyCommand b{'b', log};
    spyCommand c{'c', log};
    tellingInvoker<2> inv;
    expectEachAdded(found, inv, {&a, &b}, "tellingInvoker<2>'s add(&a), add(&b)");
    found.expect(!inv.add(&c), "a third add(&c) to a full tellingInvoker<2> to say false", "it said true");
    inv.invoke();
    // Saying false is not enough, the refused command must also stay out: if c had replaced b, the
    // log would be "ac".
    found.expectText("the letters run by inv.invoke(), after add(&a), add(&b), add(&c),", log.text(), "ab");
}

void refusesANull(finding& found)
{
    callLog log;
    spyCommand a{'a', log};
    spyCommand b{'b', log};
    tellingInvoker<2> inv;
    // The null comes first, while both slots are free, so a refusal here cannot be put down to a
    // full invoker.
    found.expect(!inv.add(nullptr), "add(nullptr) to say false: there is nothing to run", "it said true");
    // Both adds must still fit. If the null had used up one of the 2 slots, add(&a) would say true
    // and add(&b) false.
    expectEachAdded(found, inv, {&a, &b}, "add(&a), add(&b) after add(nullptr), in a tellingInvoker<2>");
    inv.invoke();
    found.expectText("the letters run by inv.invoke(), after add(nullptr), add(&a), add(&b),", log.text(),
                     "ab");
}

void holdsWhatItsSizeSays(finding& found)
{
    callLog log;
    spyCommand a{'a', log};
    spyCommand b{'b', log};
    spyCommand c{'c', log};
    spyCommand d{'d', log};
    // With a capacity fixed at 2 instead of taken from the template argument, add(&c) would be the
    // one refused.
    tellingInvoker<3> three;
    finding::expecting("a tellingInvoker<3> to take 3 commands, one in each of its 3 slots, as many as its "
                       "size says (not the demo's 2)");
    expectEachAdded(found, three, {&a, &b, &c}, "tellingInvoker<3>'s add(&a), add(&b), add(&c)");
    found.expect(!three.add(&d), "a fourth add(&d) to a full tellingInvoker<3> to say false", "it said true");
    three.invoke();
    found.expectText("the letters run by a tellingInvoker<3>'s invoke(), after 4 adds,", log.text(), "abc");
    // The smallest size used guards the other side: a capacity fixed at 3 passes every check on
    // three, but would accept the second add here. Only the answers of add are checked on this
    // one; it is never invoked, so the log read above is complete.
    tellingInvoker<1> one;
    expectEachAdded(found, one, {&d}, "tellingInvoker<1>'s add(&d)");
    found.expect(!one.add(&a), "a second add(&a) to a full tellingInvoker<1> to say false", "it said true");
}

} // namespace

int main(int argc, char** argv)
{
    // runSteps numbers the steps from 1 by their place in this list, so moving an entry changes
    // which number starts it: 3 runs refusesANull.
    return runSteps(argc, argv, "an invoker that says when it is full",
                    {{"runs what was added, in order", runsWhatWasAdded},
                     {"says when it is full", saysWhenFull},
                     {"refuses a null, which takes no slot", refusesANull},
                     {"holds as many as its size says", holdsWhatItsSizeSays}});
}
