# Runs DEMO (through LAUNCHER, an emulator, when set) and fails unless it exits
# with 0, writes the text of GOLDEN to standard output (a CRLF counted as a line
# feed, as Windows' text mode writes it) and writes nothing to standard error.
# Usage: cmake -DDEMO=... [-DLAUNCHER=...] -DGOLDEN=... -P run_demo.cmake
execute_process(COMMAND ${LAUNCHER} "${DEMO}" ignored arguments
    INPUT_FILE "${GOLDEN}" # any input: the demo must not read it
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ "${GOLDEN}" expected)
string(LENGTH "${expected}" length)
string(REGEX MATCHALL "\n" lines "${expected}")
list(LENGTH lines line_count)
if(NOT length EQUAL 413 OR NOT line_count EQUAL 13 OR NOT expected MATCHES "\n$")
    message(FATAL_ERROR "${GOLDEN} is not 13 lines of 413 bytes: ${line_count} lines, ${length} bytes")
endif()
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the demo ended with ${status}, not 0; standard error:\n${err}")
endif()
if(NOT out STREQUAL expected)
    message(FATAL_ERROR "the demo wrote:\n${out}\ninstead of:\n${expected}")
endif()
if(NOT err STREQUAL "")
    message(FATAL_ERROR "the demo wrote to standard error:\n${err}")
endif()
message(STATUS "the demo wrote the golden text and exited with 0")
