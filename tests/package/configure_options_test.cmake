# Configures the tree SOURCE afresh with what package builds pass, one case a
# folder of SCRATCH, and holds each to its answer: CTest's BUILD_TESTING=OFF
# registers no test and is not reported as unused, unless COMMANDS_TESTS=ON
# is given too, and counts when it is changed on a later configure of the same
# folder; an absolute include or data folder, which the installed package
# could not find from its own folder, stops the configure saying what to pass.
# Usage: cmake -DSOURCE=... -DSCRATCH=... -DGENERATOR=... -DMAKE_PROGRAM=... -P configure_options_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")

# Configures the case NAME with the options that follow; leaves its status in
# `status` and its output, with each run of spaces and line ends made one
# space (CMake wraps its messages), in `out`.
macro(configure name)
    set(build "${SCRATCH}/${name}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${build}" -G "${GENERATOR}"
                            "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
endmacro()

# The case NAME configures, and CTest lists as many tests as COUNT says: none,
# or some.
function(expect_tests name count)
    configure(${name} ${ARGN})
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${name}: the configure failed (${status}):\n${out}")
    endif()
    string(FIND "${out}" "not used by the project" unused)
    if(NOT unused EQUAL -1)
        message(FATAL_ERROR "${name}: the configure left a variable unused:\n${out}")
    endif()
    execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" -N
        RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE listed)
    if(NOT status STREQUAL "0" OR NOT listed MATCHES "Total Tests: ([0-9]+)")
        message(FATAL_ERROR "${name}: ctest -N (status ${status}) gave no count of tests:\n${listed}")
    endif()
    set(total ${CMAKE_MATCH_1})
    if((count STREQUAL "none" AND NOT total EQUAL 0) OR (count STREQUAL "some" AND total EQUAL 0))
        message(FATAL_ERROR "${name}: ${total} tests registered, not ${count}")
    endif()
    message(STATUS "${name}: ${total} tests registered")
endfunction()

# The case NAME, configured first with the options after FIRST (maybe none),
# then again in the same folder with those after THEN, lists as many tests as
# COUNT says.
function(expect_tests_on_reconfigure name count)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FIRST;THEN")
    configure(${name} ${arg_FIRST})
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${name}: the first configure failed (${status}):\n${out}")
    endif()
    expect_tests(${name} ${count} ${arg_THEN})
endfunction()

# The case NAME stops the configure with REASON.
function(expect_refusal name reason)
    configure(${name} ${ARGN})
    string(FIND "${out}" "${reason}" at)
    if(status STREQUAL "0" OR at EQUAL -1)
        message(FATAL_ERROR "${name}: the configure (status ${status}) was not refused with '${reason}':\n${out}")
    endif()
    message(STATUS "${name}: refused with '${reason}'")
endfunction()

expect_tests(build-testing-off none -DBUILD_TESTING=OFF)
expect_tests(build-testing-off-commands-tests-on some -DBUILD_TESTING=OFF -DCOMMANDS_TESTS=ON)
expect_tests_on_reconfigure(build-testing-off-later none FIRST THEN -DBUILD_TESTING=OFF)
expect_tests_on_reconfigure(build-testing-on-later some FIRST -DBUILD_TESTING=OFF THEN -DBUILD_TESTING=ON)
expect_refusal(absolute-includedir "pass -DCMAKE_INSTALL_INCLUDEDIR=include "
    "-DCMAKE_INSTALL_PREFIX=${SCRATCH}/prefix" "-DCMAKE_INSTALL_INCLUDEDIR=${SCRATCH}/prefix/include")
expect_refusal(absolute-datadir "pass -DCMAKE_INSTALL_DATADIR=<a path relative to CMAKE_INSTALL_PREFIX>"
    "-DCMAKE_INSTALL_PREFIX=${SCRATCH}/prefix" "-DCMAKE_INSTALL_DATADIR=${SCRATCH}/elsewhere/share")
