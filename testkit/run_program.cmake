# Runs PROGRAM (through LAUNCHER, an emulator, when set) with two arguments it
# must ignore and a file on standard input that it must not read, and fails
# unless it exits with 0, writes exactly the text of GOLDEN to standard output
# (a CRLF counted as a line feed, as Windows' text mode writes it) and nothing
# to standard error. With LINES and BYTES, GOLDEN itself must hold that many.
# Usage: cmake -DPROGRAM=... [-DLAUNCHER=...] -DGOLDEN=... [-DLINES=n -DBYTES=n] -P run_program.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${LAUNCHER} "${PROGRAM}" ignored arguments
    INPUT_FILE "${GOLDEN}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ "${GOLDEN}" expected)
if(DEFINED LINES OR DEFINED BYTES)
    string(LENGTH "${expected}" length)
    string(REGEX MATCHALL "\n" line_ends "${expected}")
    list(LENGTH line_ends line_count)
    if(NOT length EQUAL BYTES OR NOT line_count EQUAL LINES OR NOT expected MATCHES "\n$")
        message(FATAL_ERROR "${GOLDEN} is not ${LINES} lines of ${BYTES} bytes: "
                            "${line_count} lines, ${length} bytes")
    endif()
endif()
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM} ended with ${status}, not 0; standard output:\n${out}\nstandard error:\n${err}")
endif()
if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${PROGRAM} wrote:\n${out}\ninstead of:\n${expected}")
endif()
if(NOT err STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} wrote to standard error:\n${err}")
endif()
message(STATUS "${PROGRAM} wrote the golden text and exited with 0")
