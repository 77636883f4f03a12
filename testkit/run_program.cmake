# Runs PROGRAM (through LAUNCHER, an emulator, when set) with two arguments it
# must ignore and, on standard input, a text it must not read: this script's
# own, which is no program's answer, so a program that echoes its input fails.
# Fails unless it exits with 0, writes exactly the text of GOLDEN to standard
# output and nothing to standard error. A CRLF counts as a line feed only from a
# Windows program (a PE file, which starts with MZ), whose text mode writes it.
# With LINES and BYTES, GOLDEN itself must hold that many.
# Usage: cmake -DPROGRAM=... [-DLAUNCHER=...] -DGOLDEN=... [-DLINES=n -DBYTES=n] -P run_program.cmake
cmake_minimum_required(VERSION 3.25)
# Standard output goes to a file, compared byte by byte: execute_process's
# OUTPUT_VARIABLE and file(READ) as text both drop the CR of every CRLF.
string(RANDOM LENGTH 16 run)
set(out_file "${CMAKE_CURRENT_BINARY_DIR}/run_program-${run}.out")
execute_process(COMMAND ${LAUNCHER} "${PROGRAM}" ignored arguments
    INPUT_FILE "${CMAKE_CURRENT_LIST_FILE}"
    OUTPUT_FILE "${out_file}" ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ "${out_file}" out)
file(READ "${out_file}" out_bytes HEX)
file(REMOVE "${out_file}")
file(READ "${GOLDEN}" expected)
file(READ "${GOLDEN}" expected_bytes HEX)
if(DEFINED LINES OR DEFINED BYTES)
    string(LENGTH "${expected_bytes}" length)
    math(EXPR length "${length} / 2")
    string(REGEX MATCHALL "\n" line_ends "${expected}")
    list(LENGTH line_ends line_count)
    if(NOT length EQUAL BYTES OR NOT line_count EQUAL LINES OR NOT expected MATCHES "\n$")
        message(FATAL_ERROR "${GOLDEN} is not ${LINES} lines of ${BYTES} bytes: "
                            "${line_count} lines, ${length} bytes")
    endif()
endif()
# Each byte as ;xx, so that a CRLF is found on a byte's boundary.
string(REGEX REPLACE "(..)" ";\\1" out_bytes "${out_bytes}")
string(REGEX REPLACE "(..)" ";\\1" expected_bytes "${expected_bytes}")
set(magic "")
if(EXISTS "${PROGRAM}")
    file(READ "${PROGRAM}" magic LIMIT 2 HEX)
endif()
if(magic STREQUAL "4d5a")
    string(REPLACE ";0d;0a" ";0a" out_bytes "${out_bytes}")
endif()
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM} ended with ${status}, not 0; standard output:\n${out}\nstandard error:\n${err}")
endif()
if(NOT out_bytes STREQUAL expected_bytes)
    if(out STREQUAL expected)
        set(out "${out}(the same text but for a CR before a line feed, which only Windows' text mode writes)\n")
    endif()
    message(FATAL_ERROR "${PROGRAM} wrote:\n${out}\ninstead of:\n${expected}")
endif()
if(NOT err STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} wrote to standard error:\n${err}")
endif()
message(STATUS "${PROGRAM} wrote the golden text and exited with 0")
