# The grader's own route, in a copy of the tree, as a learner takes it:
# cmake -P exercises/check.cmake 2 configures build/default once, builds the
# exercise's steps, then runs them. With exercise 2 solved, every step passes;
# with an answer that then no longer compiles (save() override without const),
# the grading says the compiler's error once, that the exercise does not build,
# and never the old program's green.
# Usage: cmake -DGIT=<git> -DROOT=<tree> -DSCRATCH=<folder> -P exercise_build_path_test.cmake
include("${ROOT}/cmake/project_files.cmake")
commands_project_files(files ROOT "${ROOT}" KIND all)
set(tree "${SCRATCH}/tree")
file(REMOVE_RECURSE "${SCRATCH}")
foreach(name IN LISTS files)
    if(EXISTS "${ROOT}/${name}" AND NOT IS_DIRECTORY "${ROOT}/${name}")
        cmake_path(GET name PARENT_PATH folder)
        file(COPY "${ROOT}/${name}" DESTINATION "${tree}/${folder}")
    endif()
endforeach()

# A clone of its own, since the build folder this runs in may lie in another.
foreach(git_step IN ITEMS "init;-q" "add;-A" "-c;user.name=t;-c;user.email=t@t;commit;-q;-m;start")
    execute_process(COMMAND "${GIT}" ${git_step} WORKING_DIRECTORY "${tree}"
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "git ${git_step} in the copy ended with ${status}: ${said}")
    endif()
endforeach()

set(answer "${tree}/exercises/2_undo/multiply_tally.h")
file(READ "${ROOT}/tests/exercises/solutions/2_undo/multiply_tally.h" solved)
file(WRITE "${answer}" "${solved}")

# grade(<what it holds> <status>): the grading of exercise 2, which must end
# with that status; leaves its words in `said`, spaces and breaks made one.
function(grade holds wanted_status)
    execute_process(COMMAND "${CMAKE_COMMAND}" -P "${tree}/exercises/check.cmake" 2
        WORKING_DIRECTORY "${tree}" RESULT_VARIABLE status OUTPUT_VARIABLE words ERROR_VARIABLE words)
    message("${holds}:\n${words}")
    if(NOT status STREQUAL wanted_status)
        message(FATAL_ERROR "${holds}: the grading ended with ${status}, not ${wanted_status}")
    endif()
    string(REGEX REPLACE "[ \n]+" " " words "${words}")
    set(said "${words}" PARENT_SCOPE)
endfunction()

grade("exercise 2 solved" 0)
string(FIND "${said}" "all 5 steps pass" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the grading of the solved exercise 2 does not say: all 5 steps pass")
endif()

string(REPLACE "memo save() const override" "memo save() override" broken "${solved}")
if(broken STREQUAL solved)
    message(FATAL_ERROR "tests/exercises/solutions/2_undo has no `memo save() const override` to break")
endif()
file(WRITE "${answer}" "${broken}")
grade("then save() override without const" 1)
foreach(words IN ITEMS "but does not override" "exercise 2 (exercises/2_undo) does not build"
                       "its steps were not run")
    string(FIND "${said}" "${words}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the grading of an exercise 2 that does not compile does not say: ${words}")
    endif()
endforeach()
# The compiler's error once, not once a target that builds the file: counted by
# its own words, since with warnings as errors (CI=true) the hidden save() const
# is an error: too.
string(REGEX MATCHALL "but does not override" errors "${said}")
list(LENGTH errors count)
if(NOT count EQUAL 1 OR said MATCHES "steps pass")
    message(FATAL_ERROR "the grading of an exercise 2 that does not compile says \"but does not override\" "
                        "${count} times, not once, or an old program's steps pass")
endif()
