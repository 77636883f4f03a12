// The steps of exercise 2, in the order of its hand-out. Until multiplyTally
// overrides every pure virtual function of undoable, it cannot be made: each
// step then says so rather than fail to compile.
#include "multiply_tally.h"

#include <string>
#include <type_traits>
#include <utility>

#include "examples/undo/undo.h"
#include "exercises/steps/runner.h"

namespace {

// Whether save() can be called on a const T: not when T declares a save of its
// own without const.
template <typename T, typename = void> struct savesWhenConst : std::false_type {
};
template <typename T>
struct savesWhenConst<T, std::void_t<decltype(std::declval<const T&>().save())>> : std::true_type {
};

// Calls `use` with a multiplyTally{&target, factor}, or fails the step while
// the class cannot be made.
template <typename Use, typename T = multiplyTally>
void withMultiply(finding& found, tally& target, int factor, Use use)
{
    if constexpr (std::is_abstract_v<T>) {
        found.expect(
            false, "multiplyTally to be a class that can be made (step 1)",
            savesWhenConst<T>::value
                ? "it is abstract: it does not override every pure virtual function of undoable "
                  "(save and undo, in examples/undo/undo.h)"
                : "it is abstract: its save() is not const, so it is another function than undoable's "
                  "`memo save() const`, which stays unwritten");
    } else {
        T made{&target, factor};
        use(made);
    }
}

void canBeMade(finding& found)
{
    tally myTally;
    withMultiply(found, myTally, 3, [](undoable& /*made*/) {});
}

void multiplies(finding& found)
{
    tally myTally;
    myTally.set(7);
    withMultiply(found, myTally, 3, [&](undoable& timesThree) {
        timesThree.execute();
        found.expectValue("the tally, 7 before multiplyTally{&myTally, 3}.execute(),", myTally.value(), 21);
    });
    myTally.set(7);
    withMultiply(found, myTally, -2, [&](undoable& timesMinusTwo) {
        timesMinusTwo.execute();
        found.expectValue("the tally, 7 before multiplyTally{&myTally, -2}.execute(),", myTally.value(), -14);
    });
}

void undoes(finding& found)
{
    tally myTally;
    myTally.set(7);
    withMultiply(found, myTally, 3, [&](undoable& timesThree) {
        undoInvoker inv;
        inv.run(timesThree);
        static_cast<void>(inv.undo()); // true: the history holds one run
        found.expectValue("the tally, 7 before inv.run(timesThree) and inv.undo(),", myTally.value(), 7);
    });
}

void undoesAFactorOfZero(finding& found)
{
    tally myTally;
    myTally.set(7);
    withMultiply(found, myTally, 0, [&](undoable& timesZero) {
        undoInvoker inv;
        inv.run(timesZero);
        found.expectValue("the tally, 7 before inv.run(timesZero),", myTally.value(), 0);
        finding::expecting("inv.undo() after inv.run(timesZero) to put back the 7 that the run overwrote, "
                           "which no division by the factor, 0, can");
        static_cast<void>(inv.undo());
        found.expectValue("the tally, 7 before inv.run(timesZero) and inv.undo(),", myTally.value(), 7);
    });
}

void undoesTwoRunsOfOneCommand(finding& found)
{
    tally myTally;
    myTally.set(2);
    withMultiply(found, myTally, 3, [&](undoable& timesThree) {
        undoInvoker inv;
        inv.run(timesThree);
        inv.run(timesThree);
        found.expectValue("the tally, 2 before inv.run(timesThree) twice,", myTally.value(), 18);
        static_cast<void>(inv.undo());
        found.expectValue("the tally after the first inv.undo(), back to before the second run,",
                          myTally.value(), 6);
        static_cast<void>(inv.undo());
        found.expectValue("the tally after the second inv.undo(), back to before the first run,",
                          myTally.value(), 2);
    });
}

} // namespace

int main(int argc, char** argv)
{
    return runSteps(argc, argv, "undo by a factor",
                    {{"an undoable that can be made", canBeMade},
                     {"execute multiplies", multiplies},
                     {"undo takes a run back", undoes},
                     {"a factor of 0", undoesAFactorOfZero},
                     {"one command run twice, undone twice", undoesTwoRunsOfOneCommand}});
}
