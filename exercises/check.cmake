# Builds and grades the exercises of exercises/README.md, from the root of the
# tree or from any other folder:
#
#   cmake -P exercises/check.cmake 2   exercise 2: builds its steps, runs each,
#                                      says how many pass, the next one to do
#                                      and its hint
#   cmake -P exercises/check.cmake     every exercise, one line each
#
# in the default preset's build folder, build/default, which it configures
# first where there is none (-DBUILD=<folder> for another). A steps' program is
# run only after the build that made it succeeded, so an old one never answers
# for a file that no longer builds. Exits with 0 when every step graded passes;
# otherwise with 1, after CMake's "CMake Error" and a line that says which
# exercises are not done (CMake 3.25 ends a script with a status only so).
#
#   cmake -DPROGRAM=<steps' program> -DFOLDER=<folder> -P exercises/check.cmake
#
# grades a program already built, as the exercises' proofs do.
cmake_minimum_required(VERSION 3.25)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH root)
include("${CMAKE_CURRENT_LIST_DIR}/list.cmake")

# Grades the steps' program `program` of the exercise of `folder`: in full, or
# in one line when `brief`. Sets `verdict` to 0 when every step passes, else 1.
function(grade program folder brief verdict)
    string(REGEX REPLACE "_.*" "" number "${folder}")
    execute_process(COMMAND "${program}" --about RESULT_VARIABLE status OUTPUT_VARIABLE about ERROR_VARIABLE about)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${program} --about ended with ${status}, not 0:\n${about}")
    endif()
    string(STRIP "${about}" about)
    string(REPLACE "\n" ";" titles "${about}")
    list(POP_FRONT titles exercise)
    list(LENGTH titles count)
    set(passed 0)
    set(next 0)
    set(unrun_said "")
    # The allocation counter tells a leak where a step asks; LeakSanitizer's
    # report, in a sanitized build, would bury the step's few lines.
    set(ENV{ASAN_OPTIONS} "detect_leaks=0:$ENV{ASAN_OPTIONS}")
    foreach(step RANGE 1 ${count})
        execute_process(COMMAND "${program}" ${step} TIMEOUT 10
            RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
        if(status STREQUAL "0")
            math(EXPR passed "${passed} + 1")
        elseif(next EQUAL 0)
            set(next ${step})
            # What the step expected before a risky part is told only when that
            # part crashed; a step that said why has said it in full.
            string(PREPEND said "\n")
            if(status STREQUAL "3")
                string(REGEX REPLACE "\n  expecting: [^\n]*" "" said "${said}")
            else()
                string(REPLACE "\n  expecting: " "\n  expected: " said "${said}")
            endif()
            # A crash or an endless loop, which the step could not tell.
            if(status MATCHES "timeout")
                string(APPEND said "  happened: the step's code ran for 10 s without ending (a loop without end?)\n")
            elseif(NOT status STREQUAL "3")
                string(APPEND said "  happened: the step's code crashed (${status}) before the step could say more\n")
            endif()
            set(next_said "${said}")
        endif()
        # The steps after one that loops would most likely loop too, 10 s each.
        if(status MATCHES "timeout")
            math(EXPR unrun "${count} - ${step}")
            if(unrun GREATER 0)
                set(unrun_said " (the ${unrun} after step ${step}, which ran 10 s, were not run)")
            endif()
            break()
        endif()
    endforeach()
    set(heading "exercise ${number}, ${exercise}")
    if(next EQUAL 0)
        message("${heading}: all ${count} steps pass")
        set(${verdict} 0 PARENT_SCOPE)
        return()
    endif()
    math(EXPR title_at "${next} - 1")
    list(GET titles ${title_at} title)
    if(brief)
        message("${heading}: ${passed} of ${count} steps pass${unrun_said}; next: step ${next}, ${title}")
    else()
        string(STRIP "${next_said}" next_said)
        message("${heading}: ${passed} of ${count} steps pass${unrun_said}\nnext: step ${next}, ${title}\n  ${next_said}\n"
                "hint: \"Hint for step ${next}\" in exercises/${folder}/README.md")
    endif()
    set(${verdict} 1 PARENT_SCOPE)
endfunction()

# Builds the steps of the exercise of `folder` in `build`. Sets `built` to true,
# or prints what the compiler said and sets it to false. In full, prints the
# compiler's warnings too; Ninja's own lines are left out.
function(build_steps build folder brief built)
    string(REGEX REPLACE "_.*" "" number "${folder}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target exercise-${number}-steps
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    string(REGEX REPLACE "\n\\[[0-9]+/[0-9]+\\] [^\n]*" "" said "\n${said}")
    string(REGEX REPLACE "\nFAILED: [^\n]*\n[^\n]*" "" said "${said}")
    string(REGEX REPLACE "\nninja: build stopped[^\n]*" "" said "${said}")
    string(STRIP "${said}" said)
    set(${built} TRUE PARENT_SCOPE)
    if(NOT status STREQUAL "0")
        set(${built} FALSE PARENT_SCOPE)
        if(brief)
            message("exercise ${number} (exercises/${folder}): does not build; "
                    "cmake -P exercises/check.cmake ${number} shows why")
        else()
            message("${said}\nexercise ${number} (exercises/${folder}) does not build: the compiler's words above "
                    "say why; its steps were not run")
        endif()
    elseif(NOT brief AND NOT said STREQUAL "")
        message("${said}\n")
    endif()
endfunction()

if(DEFINED PROGRAM)
    grade("${PROGRAM}" "${FOLDER}" FALSE verdict)
    if(NOT verdict EQUAL 0)
        message(FATAL_ERROR "a step of ${FOLDER} fails")
    endif()
    return()
endif()

# The exercise asked for, by number, or every one.
set(asked "")
# Those after the script's name, wherever -D options put it.
set(arguments "")
set(script_at "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE 1 ${last})
    if(NOT script_at STREQUAL "")
        list(APPEND arguments "${CMAKE_ARGV${index}}")
    elseif(CMAKE_ARGV${index} STREQUAL "-P")
        math(EXPR script_at "${index} + 1")
    endif()
endforeach()
list(POP_FRONT arguments) # the script itself
foreach(wanted IN LISTS arguments)
    if(wanted STREQUAL "--")
        continue()
    endif()
    set(found "")
    foreach(folder IN LISTS commands_exercises)
        string(REGEX REPLACE "_.*" "" number "${folder}")
        if(wanted STREQUAL number OR wanted STREQUAL folder)
            set(found ${folder})
        endif()
    endforeach()
    if(found STREQUAL "")
        string(REPLACE ";" ", " known "${commands_exercises}")
        message(FATAL_ERROR "no exercise ${wanted}: the exercises are ${known} (give the number or the folder)")
    endif()
    list(APPEND asked ${found})
endforeach()
set(brief FALSE)
if(asked STREQUAL "")
    set(asked ${commands_exercises})
    set(brief TRUE)
endif()

if(NOT DEFINED BUILD)
    set(BUILD "${root}/build/default")
endif()
if(NOT EXISTS "${BUILD}/CMakeCache.txt")
    message("configuring ${BUILD}, once: cmake --preset default")
    execute_process(COMMAND "${CMAKE_COMMAND}" --preset default WORKING_DIRECTORY "${root}"
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT status STREQUAL "0")
        message("${said}")
        message(FATAL_ERROR "the configure failed, and no exercise was built: its words above say why")
    endif()
endif()
# A folder of another project, or of this one configured without its tests,
# has none (one whose tests were turned off since keeps the folder, and Ninja's
# "unknown target" says it).
if(NOT IS_DIRECTORY "${BUILD}/exercises")
    message(FATAL_ERROR "${BUILD} has no exercise targets: they come with the tests (COMMANDS_TESTS), "
                        "as in build/default, which the default preset makes")
endif()

set(suffix "")
if(CMAKE_HOST_WIN32)
    set(suffix .exe)
endif()
set(not_done "")
foreach(folder IN LISTS asked)
    string(REGEX REPLACE "_.*" "" number "${folder}")
    build_steps("${BUILD}" ${folder} ${brief} built)
    set(verdict 1)
    if(built)
        grade("${BUILD}/exercises/exercise-${number}-steps${suffix}" ${folder} ${brief} verdict)
    endif()
    if(NOT verdict EQUAL 0)
        list(APPEND not_done ${number})
    endif()
endforeach()
if(not_done)
    list(LENGTH not_done count)
    list(JOIN not_done ", " not_done)
    if(count EQUAL 1)
        message(FATAL_ERROR "exercise ${not_done} is not done yet")
    endif()
    message(FATAL_ERROR "exercises ${not_done} are not done yet")
endif()
