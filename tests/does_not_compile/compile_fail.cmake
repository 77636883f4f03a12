# Holds a "does not compile": SOURCE must fail to compile, with DIAGNOSTIC in
# the compiler's words, and compile without a word when COMMANDS_CONTROL is
# defined, which swaps the one construct for its sound neighbour. So a file that
# fails for another reason (a typo, a missing include) fails this test too.
# Usage: cmake -DCXX=... -DINCLUDE=... -DSOURCE=... -DDIAGNOSTIC=... -P compile_fail.cmake
cmake_minimum_required(VERSION 3.25)
foreach(required IN ITEMS CXX INCLUDE SOURCE DIAGNOSTIC)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "compile_fail.cmake needs -D${required}=...")
    endif()
endforeach()

# The C locale, for the compiler's own English words and plain ASCII quotes.
set(compile "${CMAKE_COMMAND}" -E env LC_ALL=C
    "${CXX}" -std=c++17 -fsyntax-only -Wall -Wextra "-I${INCLUDE}" "${SOURCE}")

execute_process(COMMAND ${compile} -DCOMMANDS_CONTROL
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status STREQUAL "0" OR NOT out STREQUAL "")
    message(FATAL_ERROR "with COMMANDS_CONTROL defined, ${SOURCE} must compile cleanly, "
                        "but the compiler said (status ${status}):\n${out}")
endif()

execute_process(COMMAND ${compile} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status STREQUAL "0")
    message(FATAL_ERROR "${SOURCE} compiled, but must not:\n${out}")
endif()
string(FIND "${out}" "${DIAGNOSTIC}" found)
if(found EQUAL -1)
    message(FATAL_ERROR "${SOURCE} failed to compile (status ${status}), but not with: ${DIAGNOSTIC}\n${out}")
endif()
message(STATUS "does not compile, as it must: ${DIAGNOSTIC}")
