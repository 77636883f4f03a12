# One answer to an exercise, graded as a learner's is (exercises/check.cmake):
# the starting file, the reference solution or a known-wrong answer. Passes
# when the grading ends as it must (0 for the solution, 1 for any other) and
# says every one of SAYS (|-separated, found as they stand). For the starting
# file, also holds the hand-out to the steps: a heading "### Step N: <title>"
# and a hint "Hint for step N" for each step, as the grading names them.
# Usage: cmake -DPROGRAM=<steps' program> -DFOLDER=<exercise folder> -DANSWER=<start|solution|wrong>
#              -DSAYS=<words>|... -DROOT=<tree> -P exercise_answer_test.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${PROGRAM}" "-DFOLDER=${FOLDER}"
                        -P "${ROOT}/exercises/check.cmake"
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
message("${said}")
set(wanted_status 1)
set(answer "known-wrong answer")
if(ANSWER STREQUAL "solution")
    set(wanted_status 0)
    set(answer "reference solution")
elseif(ANSWER STREQUAL "start")
    set(answer "starting file")
endif()
if(NOT status STREQUAL wanted_status)
    message(FATAL_ERROR "the grading of this ${answer} ended with ${status}, not ${wanted_status}")
endif()
string(REPLACE "|" ";" says "${SAYS}")
foreach(words IN LISTS says)
    string(FIND "${said}" "${words}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the grading of this ${answer} does not say: ${words}")
    endif()
endforeach()
# A step that fails and says why is not told as a crash, nor a crash as such.
string(FIND "${said}" "the step's code crashed" crash_told)
string(FIND "${SAYS}" "the step's code crashed" crash_wanted)
if(crash_wanted EQUAL -1 AND NOT crash_told EQUAL -1)
    message(FATAL_ERROR "the grading of this ${answer} tells a step that said why as a crash")
endif()
# What a step expected before a risky part is the grader's to show or drop.
string(FIND "${said}" "expecting: " marker)
if(NOT marker EQUAL -1)
    message(FATAL_ERROR "the grading of this ${answer} shows a step's \"expecting: \" line as it stands")
endif()
if(ANSWER STREQUAL "start")
    string(FIND "${said}" "in exercises/${FOLDER}/README.md" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the grading names no hint in exercises/${FOLDER}/README.md")
    endif()
    execute_process(COMMAND "${PROGRAM}" --about RESULT_VARIABLE status OUTPUT_VARIABLE about)
    file(READ "${ROOT}/exercises/${FOLDER}/README.md" handout)
    string(STRIP "${about}" about)
    string(REPLACE "\n" ";" titles "${about}")
    list(POP_FRONT titles exercise)
    set(number 0)
    foreach(title IN LISTS titles)
        math(EXPR number "${number} + 1")
        foreach(heading IN ITEMS "\n### Step ${number}: ${title}\n" "<summary>Hint for step ${number}</summary>")
            string(FIND "${handout}" "${heading}" at)
            if(at EQUAL -1)
                string(STRIP "${heading}" heading)
                message(FATAL_ERROR "exercises/${FOLDER}/README.md has no line ${heading}, as the steps name it")
            endif()
        endforeach()
    endforeach()
    # Its time, which the hand-out gives and the table of exercises/README.md
    # repeats for a teacher's plan.
    file(STRINGS "${ROOT}/exercises/README.md" table REGEX "\\]\\([1-9][0-9]*_[a-z_]+/README\\.md\\)")
    set(listed "")
    foreach(line IN LISTS table)
        string(FIND "${line}" "](${FOLDER}/README.md)" at)
        if(NOT at EQUAL -1 AND line MATCHES "\\| ([0-9]+ minutes) \\|$")
            set(listed "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(NOT handout MATCHES "^# [^\n]*\n\nAbout ([0-9]+ minutes)\\." OR NOT listed STREQUAL CMAKE_MATCH_1)
        message(FATAL_ERROR "exercises/${FOLDER}/README.md's \"About N minutes.\" under its title and its row of "
                            "exercises/README.md's table (\"${listed}\") do not say one time")
    endif()
    message("the start fails each step, and the hand-out has a heading and a hint for each of the ${number}")
endif()
