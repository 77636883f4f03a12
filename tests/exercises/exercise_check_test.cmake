# exercises/check.cmake, run as a learner runs it, in the forms it documents:
# each case must end with its status and say its words (found as they stand).
# Usage: cmake -DROOT=<tree> -DSCRATCH=<folder> -P exercise_check_test.cmake
set(check "${ROOT}/exercises/check.cmake")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

# expect(<what it holds> <status> <words> <cmake's arguments>...)
function(expect holds wanted_status words)
    execute_process(COMMAND "${CMAKE_COMMAND}" ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    # CMake wraps an error's lines where they are long: words are found
    # across the breaks.
    string(REGEX REPLACE "[ \n]+" " " flowing "${said}")
    string(FIND "${flowing}" "${words}" at)
    if(NOT status STREQUAL wanted_status OR at EQUAL -1)
        message(SEND_ERROR "${holds}: ended with ${status}, not ${wanted_status}, or did not say \"${words}\":\n${said}")
    endif()
endfunction()

# The exercise asked for is read after the script, wherever -D options put it.
foreach(options IN ITEMS "" "-DBUILD=${SCRATCH}")
    expect("${options} -P check.cmake 9" 1 "no exercise 9: the exercises are 1_member_call, 2_undo"
        ${options} -P "${check}" 9)
endforeach()

# A build folder without the exercises (one of another project) says so,
# rather than failing its build without a word.
file(WRITE "${SCRATCH}/other/CMakeCache.txt" "")
expect("-DBUILD=<another project's> -P check.cmake 1" 1 "has no exercise targets"
    "-DBUILD=${SCRATCH}/other" -P "${check}" 1)
