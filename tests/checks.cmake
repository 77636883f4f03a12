# The tool gates. clang-tidy and cppcheck run inside the build, on every file it
# compiles (CMAKE_CXX_CLANG_TIDY and CMAKE_CXX_CPPCHECK, set by the checks preset),
# so any finding fails the build. The others are tests: clang-format over the
# sources, the demo under valgrind memcheck, and the demo's text leaving in one
# write. Each gate also meets a known-bad input of known_bad/ that it must reject,
# so that a gate that stops seeing (a configuration it can't read, a check or an
# option dropped) fails instead of passing everything.

function(commands_require_program var name package)
    find_program(${var} ${name})
    if(NOT ${var})
        message(FATAL_ERROR "COMMANDS_CHECKS needs ${name}: install Debian's ${package}.")
    endif()
endfunction()

foreach(analyser IN ITEMS CMAKE_CXX_CLANG_TIDY CMAKE_CXX_CPPCHECK)
    if(NOT ${analyser})
        message(FATAL_ERROR "COMMANDS_CHECKS runs the analysers in the build: set ${analyser}, "
                            "as the checks preset does.")
    endif()
endforeach()
list(GET CMAKE_CXX_CLANG_TIDY 0 clang_tidy_name)
list(GET CMAKE_CXX_CPPCHECK 0 cppcheck_name)
commands_require_program(CLANG_TIDY "${clang_tidy_name}" "${clang_tidy_name}")
commands_require_program(CPPCHECK "${cppcheck_name}" cppcheck)
commands_require_program(CLANG_FORMAT "${COMMANDS_CLANG_FORMAT}" "${COMMANDS_CLANG_FORMAT}")
commands_require_program(VALGRIND valgrind valgrind)
commands_require_program(STRACE strace strace)
commands_require_program(SHELLCHECK shellcheck shellcheck)

set(known_bad "${CMAKE_CURRENT_SOURCE_DIR}/known_bad")

# clang-tidy and cppcheck: the very command lines that the build runs.
commands_rejection_test(clang-tidy-rejects-known-bad
    REASON "error: use nullptr .*modernize-use-nullptr" "error: prefer using 'override'.*modernize-use-override"
    COMMAND ${CMAKE_CXX_CLANG_TIDY} "${known_bad}/tidy.cpp" -- -std=c++17)
commands_rejection_test(cppcheck-rejects-known-bad
    REASON "\\[arrayIndexOutOfBounds\\]" "\\[passedByValue\\]"
    COMMAND ${CMAKE_CXX_CPPCHECK} "${known_bad}/cppcheck.cpp")

# clang-format and shellcheck read the project's files as each_file.cmake lists
# them when the test runs (cmake/project_files.cmake: a file added since the
# configure, in any folder, is read too). The format target rewrites the same
# files in place, which is what the clang-format gate tells a failure to run.
set(each_file "${CMAKE_CURRENT_SOURCE_DIR}/each_file.cmake")
add_test(NAME clang-format
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${PROJECT_SOURCE_DIR}" -DKIND=sources
            "-DFIX=to reformat them: cmake --build '${PROJECT_BINARY_DIR}' --target format"
            -P "${each_file}" -- "${CLANG_FORMAT}" --dry-run --Werror)
# (clang-format's -i spelled --i, which it reads alike: cmake takes a bare -i
# anywhere on its command line for its own, long-gone wizard mode.)
add_custom_target(format
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${PROJECT_SOURCE_DIR}" -DKIND=sources
            -P "${each_file}" -- "${CLANG_FORMAT}" --i
    COMMENT "clang-format on every source of the project, in place" VERBATIM)
commands_rejection_test(clang-format-rejects-known-bad
    REASON "clang-format-violations"
    COMMAND "${CLANG_FORMAT}" --dry-run --Werror "${known_bad}/format.cpp")

# Any error, and any leak of any kind (even memory still reachable at exit), fails.
set(memcheck "${VALGRIND}" --error-exitcode=1 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all)
add_test(NAME valgrind-demo COMMAND ${memcheck} $<TARGET_FILE:commands-demo>)
commands_known_bad(known-bad-still-reachable EXECUTABLE "${known_bad}/still_reachable.cpp")
commands_rejection_test(valgrind-rejects-known-bad
    REASON "still reachable: 4 bytes in 1 blocks"
    COMMAND ${memcheck} $<TARGET_FILE:known-bad-still-reachable>)

# The whole text must leave in one write when standard output is a file: no
# std::endl, no flush. And when it cannot be written, the line that says so
# leaves in one write too, so that no other output can split it. Each test
# checks the exit status, the exact text and the number of writes.
function(commands_writes_test name fd program status expected writes)
    add_test(NAME ${name}
        COMMAND "${CMAKE_COMMAND}" "-DCOUNTER=${CMAKE_CURRENT_SOURCE_DIR}/count_writes.sh" -DFD=${fd}
                "-DPROGRAM=${program}" -DSTATUS=${status} "-DEXPECTED=${expected}" -DWRITES=${writes}
                "-DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/${name}" -P "${CMAKE_CURRENT_SOURCE_DIR}/writes_test.cmake")
endfunction()
commands_writes_test(demo-writes-once 1 $<TARGET_FILE:commands-demo> 0 "${golden}" 1)
commands_writes_test(demo-reports-a-failed-write-in-one-write
    2 $<TARGET_FILE:commands-demo> 1 "${golden_dir}/demo_write_error.txt" 1)
commands_known_bad(known-bad-writes-twice EXECUTABLE "${known_bad}/writes_twice.cpp")
commands_rejection_test(writes-count-rejects-known-bad
    REASON "made 2 writes to 1, not 1"
    COMMAND "${CMAKE_COMMAND}" "-DCOUNTER=${CMAKE_CURRENT_SOURCE_DIR}/count_writes.sh" -DFD=1
            "-DPROGRAM=$<TARGET_FILE:known-bad-writes-twice>" -DSTATUS=0 "-DEXPECTED=${known_bad}/writes_twice.txt"
            -DWRITES=1 "-DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/writes-count-rejects-known-bad"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/writes_test.cmake")

# Every shell script of the project, at every severity: by suffix, or by the
# first line of a file without one (.ci/run).
add_test(NAME shellcheck
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${PROJECT_SOURCE_DIR}" -DKIND=scripts -P "${each_file}" -- "${SHELLCHECK}")
commands_rejection_test(shellcheck-rejects-known-bad
    REASON "SC2086" COMMAND "${SHELLCHECK}" "${known_bad}/shellcheck.sh")

# The whole-process script must fail, not print a table, when a program's text
# is wrong.
commands_known_bad(known-bad-wrong-text EXECUTABLE "${known_bad}/wrong_text.cpp")
commands_rejection_test(process-figures-reject-known-bad
    REASON "did not write the golden text"
    COMMAND "${PROJECT_SOURCE_DIR}/bench/process.sh" $<TARGET_FILE:known-bad-wrong-text>)
