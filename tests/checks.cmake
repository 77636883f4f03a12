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
# Formatting changes between clang-format versions: the version is a setting,
# so that a newer one is a deliberate upgrade rather than a red build.
set(COMMANDS_CLANG_FORMAT clang-format-14 CACHE STRING "The clang-format that the clang-format gate runs")
commands_require_program(CLANG_FORMAT "${COMMANDS_CLANG_FORMAT}" "${COMMANDS_CLANG_FORMAT}")
commands_require_program(VALGRIND valgrind valgrind)
commands_require_program(STRACE strace strace)
commands_require_program(SHELLCHECK shellcheck shellcheck)

set(known_bad "${CMAKE_CURRENT_SOURCE_DIR}/known_bad")
set(expect_rejection "${known_bad}/expect_rejection.sh")

# The programs below are wrong on purpose: built as they are, with no analyser.
function(commands_known_bad_program name source)
    add_executable(${name} "${known_bad}/${source}")
    set_target_properties(${name} PROPERTIES CXX_CLANG_TIDY "" CXX_CPPCHECK "")
endfunction()

# clang-tidy and cppcheck: the very command lines that the build runs.
add_test(NAME clang-tidy-rejects-known-bad
    COMMAND "${expect_rejection}" "\\[modernize-use-nullptr" "\\[.*modernize-use-override"
            -- ${CMAKE_CXX_CLANG_TIDY} "${known_bad}/tidy.cpp" -- -std=c++17)
add_test(NAME cppcheck-rejects-known-bad
    COMMAND "${expect_rejection}" "\\[arrayIndexOutOfBounds\\]" "\\[passedByValue\\]"
            -- ${CMAKE_CXX_CPPCHECK} "${known_bad}/cppcheck.cpp")

# Not recursive: known_bad/ stays out.
file(GLOB commands_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/commands/*.h" "${PROJECT_SOURCE_DIR}/demo/*.h" "${PROJECT_SOURCE_DIR}/demo/*.cpp"
    "${PROJECT_SOURCE_DIR}/tests/*.h" "${PROJECT_SOURCE_DIR}/tests/*.cpp"
    "${PROJECT_SOURCE_DIR}/bench/*.h" "${PROJECT_SOURCE_DIR}/bench/*.cpp"
    "${PROJECT_SOURCE_DIR}/examples/*/*.cpp")
add_test(NAME clang-format COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${commands_sources})
add_test(NAME clang-format-rejects-known-bad
    COMMAND "${expect_rejection}" "clang-format-violations"
            -- "${CLANG_FORMAT}" --dry-run --Werror "${known_bad}/format.cpp")

# Any error, and any leak of any kind (even memory still reachable at exit), fails.
set(memcheck "${VALGRIND}" --error-exitcode=1 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all)
add_test(NAME valgrind-demo COMMAND ${memcheck} $<TARGET_FILE:commands-demo>)
commands_known_bad_program(known-bad-still-reachable still_reachable.cpp)
add_test(NAME valgrind-rejects-known-bad
    COMMAND "${expect_rejection}" "still reachable: 4 bytes in 1 blocks"
            -- ${memcheck} $<TARGET_FILE:known-bad-still-reachable>)

# The whole text must leave in one write when standard output is a file: no
# std::endl, no flush. And when it cannot be written, the line that says so
# leaves in one write too, so that no other output can split it.
set(count_writes "${CMAKE_CURRENT_SOURCE_DIR}/count_writes.sh")
add_test(NAME demo-writes-once COMMAND "${count_writes}" 1 $<TARGET_FILE:commands-demo>)
add_test(NAME demo-reports-a-failed-write-in-one-write COMMAND "${count_writes}" 2 $<TARGET_FILE:commands-demo>)
set_tests_properties(demo-writes-once demo-reports-a-failed-write-in-one-write
    PROPERTIES PASS_REGULAR_EXPRESSION "^1\n$")
commands_known_bad_program(known-bad-writes-twice writes_twice.cpp)
add_test(NAME writes-count-rejects-known-bad COMMAND "${count_writes}" 1 $<TARGET_FILE:known-bad-writes-twice>)
set_tests_properties(writes-count-rejects-known-bad PROPERTIES PASS_REGULAR_EXPRESSION "^2\n$")

# Every shell script of the project, at every severity.
file(GLOB_RECURSE commands_scripts CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/bench/*.sh" "${PROJECT_SOURCE_DIR}/tests/*.sh")
list(FILTER commands_scripts EXCLUDE REGEX "/known_bad/shellcheck\\.sh$")
list(APPEND commands_scripts "${PROJECT_SOURCE_DIR}/.ci/run")
add_test(NAME shellcheck COMMAND "${SHELLCHECK}" ${commands_scripts})
add_test(NAME shellcheck-rejects-known-bad
    COMMAND "${expect_rejection}" "SC2086" -- "${SHELLCHECK}" "${known_bad}/shellcheck.sh")

# The whole-process script must fail, not print a table, when a program's text
# is wrong.
commands_known_bad_program(known-bad-wrong-text wrong_text.cpp)
add_test(NAME process-figures-reject-known-bad
    COMMAND "${expect_rejection}" "did not write the golden text"
            -- "${PROJECT_SOURCE_DIR}/bench/process.sh" $<TARGET_FILE:known-bad-wrong-text>)
