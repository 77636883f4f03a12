# The tool gates, each one a CTest test: clang-format, clang-tidy and cppcheck over
# the project's own sources, the demo under valgrind memcheck, and the demo's
# text leaving in one write (strace).

function(commands_require_program var name package)
    find_program(${var} ${name})
    if(NOT ${var})
        message(FATAL_ERROR "COMMANDS_CHECKS needs ${name}: install Debian's ${package}.")
    endif()
endfunction()

commands_require_program(CLANG_FORMAT clang-format clang-format)
commands_require_program(CLANG_TIDY clang-tidy clang-tidy)
commands_require_program(CPPCHECK cppcheck cppcheck)
commands_require_program(VALGRIND valgrind valgrind)
commands_require_program(STRACE strace strace)

file(GLOB_RECURSE commands_headers CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/commands/*.h" "${PROJECT_SOURCE_DIR}/tests/*.h" "${PROJECT_SOURCE_DIR}/bench/*.h")
file(GLOB_RECURSE commands_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/demo/*.cpp" "${PROJECT_SOURCE_DIR}/tests/*.cpp" "${PROJECT_SOURCE_DIR}/bench/*.cpp")

add_test(NAME clang-format
    COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${commands_headers} ${commands_sources})

# One test a source file, so that ctest runs them side by side; headers are
# checked where the sources include them (HeaderFilterRegex in .clang-tidy).
foreach(source IN LISTS commands_sources)
    file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${source}")
    add_test(NAME "clang-tidy:${name}" COMMAND "${CLANG_TIDY}" -p "${PROJECT_BINARY_DIR}" --quiet "${source}")
endforeach()

add_test(NAME cppcheck
    COMMAND "${CPPCHECK}" --enable=warning,style,performance,portability --std=c++20
            --library=googletest --inline-suppr --suppress=missingIncludeSystem
            --error-exitcode=1 --quiet -I "${PROJECT_SOURCE_DIR}"
            "${PROJECT_SOURCE_DIR}/commands" "${PROJECT_SOURCE_DIR}/demo" "${PROJECT_SOURCE_DIR}/tests"
            "${PROJECT_SOURCE_DIR}/bench")

# Any error, and any leak of any kind (even memory still reachable at exit), fails.
add_test(NAME valgrind-demo
    COMMAND "${VALGRIND}" --error-exitcode=1 --leak-check=full --show-leak-kinds=all
            --errors-for-leak-kinds=all $<TARGET_FILE:commands-demo>)

# The whole text must leave in one write when standard output is a file: no
# std::endl, no flush.
add_test(NAME demo-writes-once COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/count_writes.sh" $<TARGET_FILE:commands-demo>)
set_tests_properties(demo-writes-once PROPERTIES PASS_REGULAR_EXPRESSION "^1\n$")
