// What runs an exercise's steps. Each exercise's steps file lists its steps in
// order and hands them to `runSteps`, whose program runs one step a start:
// exercises/check.cmake starts it once for each step, so that a step whose code
// crashes leaves the next ones to run, and it never prints more than one
// step's failure.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

// What a step found. A step checks what it must, in order; the first check that
// fails is the one told, in a few lines: what was expected, what happened.
class finding {
public:
    // Fails the step unless `passes`.
    void expect(bool passes, std::string_view expected, std::string_view happened)
    {
        if (!passes && told.empty()) {
            std::ostringstream out;
            out << "  expected: " << expected << "\n  happened: " << happened << "\n";
            told = out.str();
        }
    }

    // Says, before code of the learner's that may crash (a division by 0, an
    // index past the end), what the step expects of it. The grader shows it
    // only when that code crashed before the step could say more.
    static void expecting(std::string_view expected)
    {
        std::cout << "  expecting: " << expected << '\n' << std::flush;
    }

    // Fails the step unless `found` is `wanted`, saying what was looked at.
    void expectValue(std::string_view what, long long found, long long wanted)
    {
        std::ostringstream expected;
        std::ostringstream happened;
        expected << what << " is " << wanted;
        happened << "it is " << found;
        expect(found == wanted, expected.str(), happened.str());
    }

    // Fails the step unless `found` is `wanted`: two texts of one line each side
    // by side, any others as a line diff, each line both have, and those only one
    // has, marked - (expected) or + (found).
    void expectText(std::string_view what, std::string_view found, std::string_view wanted)
    {
        if (found == wanted || !told.empty()) {
            return;
        }
        if (found.find('\n') == std::string_view::npos && wanted.find('\n') == std::string_view::npos) {
            expect(false, std::string{what} + " is \"" + std::string{wanted} + "\"",
                   "it is \"" + std::string{found} + "\"");
            return;
        }
        const std::vector<std::string> wantedLines = lines(wanted);
        const std::vector<std::string> foundLines = lines(found);
        if (wantedLines == foundLines) {
            // The same lines: only the newline at the end differs.
            told = "  expected " + std::string{what} + " to end " +
                   (wanted.back() == '\n' ? "with a newline, but it ends without one:\n"
                                          : "without a newline, but it ends with one:\n") +
                   diff(wantedLines, foundLines);
            return;
        }
        told = "  expected " + std::string{what} + " to be the lines marked -, " +
               "but it was those marked +:\n" + diff(wantedLines, foundLines);
    }

    [[nodiscard]] bool failed() const noexcept { return !told.empty(); }
    [[nodiscard]] const std::string& text() const noexcept { return told; }

private:
    static std::vector<std::string> lines(std::string_view text)
    {
        std::vector<std::string> split;
        while (!text.empty()) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            split.emplace_back(text.substr(0, end));
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        return split;
    }

    // The longest run of lines both have, in order, kept; the rest marked.
    static std::string diff(const std::vector<std::string>& wanted, const std::vector<std::string>& found)
    {
        const std::size_t rows = wanted.size();
        const std::size_t columns = found.size();
        std::vector<std::size_t> common((rows + 1) * (columns + 1), 0);
        const auto cell = [columns](std::size_t row, std::size_t column) {
            return row * (columns + 1) + column;
        };
        for (std::size_t row = rows; row-- > 0;) {
            for (std::size_t column = columns; column-- > 0;) {
                common[cell(row, column)] =
                    wanted[row] == found[column]
                        ? common[cell(row + 1, column + 1)] + 1
                        : std::max(common[cell(row + 1, column)], common[cell(row, column + 1)]);
            }
        }
        std::string shown;
        std::size_t row = 0;
        std::size_t column = 0;
        const auto line = [&shown](char mark, const std::string& text) {
            shown += std::string{"    "} + mark + " \"" + text + "\"\n";
        };
        while (row < rows || column < columns) {
            if (row < rows && column < columns && wanted[row] == found[column]) {
                line(' ', wanted[row++]);
                ++column;
            } else if (row < rows && (column == columns ||
                                      common[cell(row + 1, column)] >= common[cell(row, column + 1)])) {
                line('-', wanted[row++]); // what was expected first, then what came instead
            } else {
                line('+', found[column++]);
            }
        }
        return shown;
    }

    std::string told;
};

// Fails the step unless each `holder.add(cmd)` of `cmds` says true: `what`
// says which adds they are. For the exercises whose class has an add that
// answers, a macro's and an invoker's.
template <typename Holder>
void expectEachAdded(finding& found, Holder& holder, std::initializer_list<command*> cmds, const char* what)
{
    for (command* cmd : cmds) {
        found.expect(holder.add(cmd), std::string{what} + ": each add to say true", "one said false");
    }
}

// One step: its title, as the hand-out names it, and its check.
struct step {
    const char* title;
    void (*check)(finding&);
};

// The status of a step that failed and said why: not 1, which the sanitizers
// end a program with too, nor 2, a usage error.
constexpr int stepFailed = 3;

// The steps' program. With --about, prints the exercise's title and then each
// step's, one a line. With a step's number, runs that step: exits with 0 when
// it passes, and with stepFailed, after saying why, when it fails. Anything
// else is a usage error, 2.
inline int runSteps(int argc, char** argv, const char* exercise, std::initializer_list<step> steps)
{
    // main's own arguments, which C gives as a pointer and a count.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    const std::string_view asked = argc == 2 ? argv[1] : "";
    if (asked == "--about") {
        std::cout << exercise << "\n";
        for (const step& each : steps) {
            std::cout << each.title << "\n";
        }
        return 0;
    }
    std::size_t number = 1;
    for (const step& each : steps) {
        if (asked == std::to_string(number)) {
            finding found;
            each.check(found);
            std::cout << found.text() << std::flush;
            return found.failed() ? stepFailed : 0;
        }
        ++number;
    }
    std::cerr << "usage: steps --about | STEP (1 to " << steps.size() << ")\n";
    return 2;
}
