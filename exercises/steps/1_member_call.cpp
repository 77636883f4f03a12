// The steps of exercise 1, in the order of its hand-out.
#include "set_thermostat.h"

#include <string>

#include "commands/command.h"
#include "commands/invoker.h"
#include "exercises/1_member_call/thermostat.h"
#include "exercises/steps/runner.h"
#include "tests/unit/cout_capture.h"

namespace {

// Both checks use a fresh thermostat, so what one command does to hall cannot reach the reading of
// cellar.
void callsSetTo(finding& found)
{
    thermostat hall;
    setThermostat warmer{&hall, 21};
    warmer.execute();
    // Left at the 18 it starts at, hall was never set: the likeliest cause is said.
    const int reading = hall.reading();
    // The hint about a copy is given just when the reading equals thermostat::atStart; another
    // wrong value, say 20, is told as "it is 20". The text spells out 18, so it has to change
    // together with atStart.
    found.expect(reading == 21,
                 "hall.reading(), after setThermostat warmer{&hall, 21} and warmer.execute(), is 21",
                 reading == thermostat::atStart
                     ? "it is 18\n  so: execute left hall as it was: does it call setTo, and on hall "
                       "itself, not on a copy of it kept in the command?"
                     : "it is " + std::to_string(reading));
    // A second receiver and a second temperature: an execute with 21 written into it passes the
    // check above and fails here, where 12 is wanted.
    thermostat cellar;
    setThermostat cooler{&cellar, 12};
    cooler.execute();
    found.expectValue("cellar.reading(), after setThermostat cooler{&cellar, 12} and cooler.execute(),",
                      cellar.reading(), 12);
}

void callsInExecuteEachTime(finding& found)
{
    thermostat hall;
    setThermostat warmer{&hall, 21};
    // A constructor that called setTo itself would already show 21 here.
    found.expectValue(
        "hall.reading(), once setThermostat warmer{&hall, 21} is built and before any execute(),",
        hall.reading(), 18);
    warmer.execute();
    // Moves hall off 21, so that the second execute has something to change: a command that acted
    // on its first run alone would leave 15.
    hall.setTo(15);
    warmer.execute();
    found.expectValue("hall.reading(), after warmer.execute(), hall.setTo(15) and warmer.execute() again,",
                      hall.reading(), 21);
}

void runsThroughTheInvoker(finding& found)
{
    mgr myMgr;
    mgrCall myMgrCall{&myMgr, &mgr::report};
    thermostat hall;
    setThermostat warmer{&hall, 21};
    invoker inv;
    inv.add(&myMgrCall);
    inv.add(&warmer);
    {
        const coutCapture printed;
        inv.invoke();
        // A failure is stored in found, not printed, so checking inside the capture's block adds
        // nothing to the captured text.
        found.expectText("what inv.invoke() prints, with a mgrCall and your setThermostat added,",
                         printed.text(), "  I'm the mgr object's report function\n");
    }
    found.expectValue("hall.reading(), after inv.invoke(),", hall.reading(), 21);
}

} // namespace

int main(int argc, char** argv)
{
    return runSteps(argc, argv, "a command with an argument",
                    {{"execute calls setTo with the temperature", callsSetTo},
                     {"the call waits for execute, and comes with each one", callsInExecuteEachTime},
                     {"through the invoker, beside a mgrCall", runsThroughTheInvoker}});
}
