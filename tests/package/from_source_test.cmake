# Builds the outside project of from_source/ by both routes that take this tree
# from source, FetchContent and add_subdirectory, and fails unless, by each:
# its program compiles and links with the command lines of the same file built
# without the tree (no warning, definition, flag or library of ours), its
# configure finds no target of ours but the library, its install installs its
# own program and nothing else, and that program prints exactly GOLDEN and
# exits with 0; and a consumer that installs its own licence and ours keeps its
# own.
# With EVERY_OPTION set to a route, it checks instead what a consumer gets that
# takes the tree by that route and switches on every option of ours it may (the
# demo, the tests, the examples, the install): the build succeeds and our tests
# pass in our folder of its build, but for library-alone-from-source, which
# would take the tree in once more, and those labelled `same-in-every-build`,
# whose result no build changes, or `rebuilds-the-project` (the every-option
# tests, which would run again inside themselves) or `grades-the-exercises`. The consumer is
# built with CXX_FLAGS and LINKER_FLAGS, and told where GoogleTest comes from
# as this build was (GTEST_SOURCE_DIR, GTEST_FIND_MODE), so that a libc++ or sanitizer build tests its own kind.
# Usage: cmake -DSOURCE=<this tree> -DSCRATCH=... -DGOLDEN=... -DGENERATOR=... -DMAKE_PROGRAM=...
#              -DCXX=... -DCONFIG=... [-DSUFFIX=.exe] [-DEVERY_OPTION=<route> -DCXX_FLAGS=... -DLINKER_FLAGS=...
#              -DGTEST_SOURCE_DIR=... -DGTEST_FIND_MODE=...] -P from_source_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../testkit/run_step.cmake")

# The compile line of TARGET's one file in BUILD's compile_commands.json, with
# the target's own object folder and the build folder written as placeholders,
# so that the lines of two targets compare.
function(compile_line build target var)
    file(READ "${build}/compile_commands.json" commands)
    string(JSON count LENGTH "${commands}")
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON line GET "${commands}" ${index} command)
        string(FIND "${line}" "/${target}.dir/" mine)
        if(NOT mine EQUAL -1)
            string(REPLACE "/${target}.dir/" "/TARGET.dir/" line "${line}")
            string(REPLACE "${build}" "BUILD" line "${line}")
            set(${var} "${line}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${build}/compile_commands.json has no compile line for ${target}")
endfunction()

# The command that links TARGET in BUILD, with the target's name and the build
# folder written as placeholders.
function(link_line build target var)
    if(GENERATOR MATCHES "Ninja")
        execute_process(COMMAND "${MAKE_PROGRAM}" -C "${build}" -t commands ${target}
            RESULT_VARIABLE status OUTPUT_VARIABLE commands ERROR_VARIABLE commands)
        if(NOT status STREQUAL "0")
            message(FATAL_ERROR "ninja cannot list the commands of ${target} (${status}):\n${commands}")
        endif()
        string(STRIP "${commands}" commands)
        string(FIND "${commands}" "\n" last_break REVERSE)
        math(EXPR start "${last_break} + 1")
        string(SUBSTRING "${commands}" ${start} -1 line)
    else()
        file(READ "${build}/CMakeFiles/${target}.dir/link.txt" line)
        string(STRIP "${line}" line)
    endif()
    string(REPLACE "${build}" "BUILD" line "${line}")
    string(REPLACE "${target}" "TARGET" line "${line}")
    set(${var} "${line}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
# FetchContent (CMake 3.25) loses a SOURCE_DIR whose path holds a square bracket
# when it populates ("No download info given"); naming the same folder in
# FETCHCONTENT_SOURCE_DIR_COMMANDS, its documented override, skips that step.
set(bracket_workaround "")
string(FIND "${SOURCE}" "[" open_bracket)
string(FIND "${SOURCE}" "]" close_bracket)
if(NOT open_bracket EQUAL -1 OR NOT close_bracket EQUAL -1)
    set(bracket_workaround "-DFETCHCONTENT_SOURCE_DIR_COMMANDS=${SOURCE}")
endif()
function(configure_and_build route build)
    run("${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/from_source" -B "${build}" -G "${GENERATOR}"
        "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${CONFIG}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
        "-DROUTE=${route}" "-DCOMMANDS_SOURCE_DIR=${SOURCE}" ${ARGN})
    run("${CMAKE_COMMAND}" --build "${build}" ${config_option})
endfunction()

if(EVERY_OPTION)
    set(googletest "")
    if(GTEST_SOURCE_DIR)
        list(APPEND googletest "-DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=${GTEST_SOURCE_DIR}")
    endif()
    if(GTEST_FIND_MODE)
        list(APPEND googletest "-DFETCHCONTENT_TRY_FIND_PACKAGE_MODE=${GTEST_FIND_MODE}")
    endif()
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    # Where each route puts our build folder inside the consumer's.
    set(our_folder_FetchContent _deps/commands-build)
    set(our_folder_add_subdirectory commands)
    foreach(route IN ITEMS ${EVERY_OPTION})
        set(build "${SCRATCH}/${route}-every-option")
        configure_and_build(${route} "${build}" ${bracket_workaround} -DEVERY_OPTION=ON
            -DCOMMANDS_DEMO=ON -DCOMMANDS_TESTS=ON -DCOMMANDS_EXAMPLES=ON -DCOMMANDS_INSTALL=ON
            "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" ${googletest})
        execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${build}/${our_folder_${route}}"
                                --output-on-failure --no-tests=error --parallel ${cores}
                                -E "^library-alone-from-source$" -LE "^(same-in-every-build|rebuilds-the-project|grades-the-exercises)$"
            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT status STREQUAL "0")
            message(FATAL_ERROR "by ${route}, with every option on, our tests fail in the consumer's build:\n${out}")
        endif()
        string(REGEX MATCH "0 tests failed out of [0-9]+" summary "${out}")
        message(STATUS "by ${route}, with every option on: ${summary}")
    endforeach()
    return()
endif()

configure_and_build(none "${SCRATCH}/none")
compile_line("${SCRATCH}/none" reference reference_compile)
link_line("${SCRATCH}/none" reference reference_link)
foreach(route IN ITEMS FetchContent add_subdirectory)
    set(build "${SCRATCH}/${route}")
    set(prefix "${SCRATCH}/${route}-prefix")
    configure_and_build(${route} "${build}" ${bracket_workaround})

    compile_line("${build}" consumer consumer_compile)
    link_line("${build}" consumer consumer_link)
    foreach(step IN ITEMS compile link)
        if(NOT consumer_${step} STREQUAL reference_${step})
            message(FATAL_ERROR "by ${route}, taking the tree changes the consumer's ${step} line:\n"
                                "  ${consumer_${step}}\ninstead of, without the tree,\n  ${reference_${step}}")
        endif()
    endforeach()

    run("${CMAKE_COMMAND}" --install "${build}" --prefix "${prefix}" ${config_option})
    file(STRINGS "${build}/install_manifest.txt" installed ENCODING UTF-8)
    if(NOT installed STREQUAL "${prefix}/bin/consumer${SUFFIX}")
        message(FATAL_ERROR "by ${route}, the consumer's install installed\n  ${installed}\n"
                            "instead of its own program alone, ${prefix}/bin/consumer${SUFFIX}")
    endif()
    run("${CMAKE_COMMAND}" "-DPROGRAM=${prefix}/bin/consumer${SUFFIX}" "-DGOLDEN=${GOLDEN}"
        -P "${CMAKE_CURRENT_LIST_DIR}/../../testkit/run_program.cmake")
    message(STATUS "by ${route}: the library alone, the consumer's own flags, its own install, the golden text")
endforeach()

# A consumer that installs its own licence to its DOCDIR (GNUInstallDirs names
# it for the first project that includes it, the consumer) and ours with
# COMMANDS_INSTALL=ON keeps its own, and ours goes to our own folder.
set(build "${SCRATCH}/own-licence")
set(prefix "${SCRATCH}/own-licence-prefix")
set(their_licence "the consumer's own licence\n")
file(WRITE "${SCRATCH}/consumer-licence.txt" "${their_licence}")
configure_and_build(add_subdirectory "${build}" -DCOMMANDS_INSTALL=ON "-DCONSUMER_LICENSE=${SCRATCH}/consumer-licence.txt")
run("${CMAKE_COMMAND}" --install "${build}" --prefix "${prefix}" ${config_option})
file(READ "${prefix}/share/doc/from-source/LICENSE" theirs)
file(READ "${SOURCE}/LICENSE" our_licence)
set(ours "")
if(EXISTS "${prefix}/share/doc/commands/LICENSE")
    file(READ "${prefix}/share/doc/commands/LICENSE" ours)
endif()
if(NOT theirs STREQUAL their_licence OR NOT ours STREQUAL our_licence)
    message(FATAL_ERROR "a consumer's install with COMMANDS_INSTALL=ON left in share/doc/from-source/LICENSE\n"
                        "${theirs}\ninstead of its own licence, or not ours in share/doc/commands/LICENSE")
endif()
message(STATUS "with COMMANDS_INSTALL=ON, the consumer's licence is its own and ours is in share/doc/commands/")
