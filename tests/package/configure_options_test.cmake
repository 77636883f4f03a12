# Configures the tree SOURCE afresh with what package builds pass, one case a
# folder of SCRATCH, and holds each to its answer: CTest's BUILD_TESTING=OFF
# registers no test and is not reported as unused, unless COMMANDS_TESTS=ON
# is given too, and counts when it is changed on a later configure of the same
# folder, where a COMMANDS_TESTS given wins; nor does it build the examples.
# An absolute include folder, in the prefix or not, installs headers that
# pkg-config (PKG_CONFIG) and find_package find there; an absolute data folder
# outside the prefix, from which the installed package could not find the
# prefix, stops the configure saying what to pass. An emulator named without
# its folder keeps the surroundings test.
# Usage: cmake -DSOURCE=... -DSCRATCH=... -DGENERATOR=... -DMAKE_PROGRAM=... -DPKG_CONFIG=...
#              -P configure_options_test.cmake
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
    # CTest's JSON listing, not its words for people.
    execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --show-only=json-v1
        RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE listing_error)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${name}: ctest --show-only=json-v1 ended with ${status}:\n${listed}${listing_error}")
    endif()
    string(JSON total ERROR_VARIABLE json_error LENGTH "${listed}" tests)
    if(json_error)
        message(FATAL_ERROR "${name}: ctest --show-only=json-v1 gave no list of tests (${json_error}):\n${listed}")
    endif()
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
expect_tests_on_reconfigure(commands-tests-on-later some FIRST THEN -DBUILD_TESTING=OFF -DCOMMANDS_TESTS=ON)
expect_tests_on_reconfigure(commands-tests-off-later none FIRST -DCOMMANDS_TESTS=OFF THEN -DBUILD_TESTING=ON)
# A folder configured before COMMANDS_TESTS could be empty holds what option()
# wrote, and the marker of the old rule: BUILD_TESTING=OFF later still counts.
expect_tests_on_reconfigure(old-cache-build-testing-off-later none
    FIRST -DCOMMANDS_TESTS:BOOL=ON -DCOMMANDS_EXAMPLES:BOOL=ON -DCOMMANDS_TESTS_DEFAULT:INTERNAL=ON
    THEN -DBUILD_TESTING=OFF)
# With BUILD_TESTING=OFF the examples, which only the tests run, are not built.
if(EXISTS "${SCRATCH}/build-testing-off/examples")
    message(FATAL_ERROR "with BUILD_TESTING=OFF, the examples of examples/ are still configured")
endif()
expect_refusal(absolute-datadir "pass -DCMAKE_INSTALL_DATADIR=<a path relative to CMAKE_INSTALL_PREFIX>"
    "-DCMAKE_INSTALL_PREFIX=${SCRATCH}/prefix" "-DCMAKE_INSTALL_DATADIR=${SCRATCH}/elsewhere/share")

# An emulator named without its folder, as CMake finds it on PATH, keeps the
# test that starts the demo as a child (`env` runs its arguments as a program),
# also where a cross toolchain searches for programs below its target's root
# alone (set after project(), as the compilers are found on the host).
file(WRITE "${SCRATCH}/programs-in-the-root-only.cmake"
     "set(CMAKE_FIND_ROOT_PATH [==[${SCRATCH}/no-root]==])\nset(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM ONLY)\n")
configure(emulator-on-path -DCMAKE_CROSSCOMPILING_EMULATOR=env
          "-DCMAKE_PROJECT_INCLUDE=${SCRATCH}/programs-in-the-root-only.cmake")
string(FIND "${out}" "demo-surroundings-test skipped" skipped)
if(NOT status STREQUAL "0" OR NOT skipped EQUAL -1)
    message(FATAL_ERROR "emulator-on-path: the configure (status ${status}) left the surroundings test out:\n${out}")
endif()
message(STATUS "emulator-on-path: the surroundings test is kept")

# The library installed in PREFIX has its headers in INCLUDE_DIR, where
# pkg-config and find_package both find them: a consumer builds from_source/'s
# program with the package. NAME names the case and its scratch folders.
function(expect_found name prefix include_dir)
    # pkgconf cannot carry a path with a quote or a backslash (pkg_config_test.cmake).
    if(prefix MATCHES "['\"\\\\]")
        message(STATUS "${name}: pkg-config cannot carry the path ${prefix}; its Cflags not checked")
    else()
        execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${prefix}/share/pkgconfig"
                                "${PKG_CONFIG}" --cflags commands
            RESULT_VARIABLE status OUTPUT_VARIABLE cflags ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
        separate_arguments(cflags UNIX_COMMAND "${cflags}")
        set(got "")
        if(cflags MATCHES "^-I(.*)$")
            set(got "${CMAKE_MATCH_1}")
            cmake_path(NORMAL_PATH got)
        endif()
        set(wanted "${include_dir}")
        cmake_path(NORMAL_PATH wanted)
        if(NOT status STREQUAL "0" OR NOT got STREQUAL wanted)
            message(FATAL_ERROR "${name}: pkg-config --cflags commands (status ${status}) gives '${cflags}', not "
                                "-I${include_dir}:\n${error}")
        endif()
    endif()
    set(consumer "${SCRATCH}/${name}-consumer")
    file(REMOVE_RECURSE "${consumer}")
    file(WRITE "${consumer}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(consumer LANGUAGES CXX)
find_package(commands 1.0 REQUIRED CONFIG)
add_executable(consumer "${MAIN}")
target_link_libraries(consumer PRIVATE commands::commands)
]=])
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${consumer}" -B "${consumer}/build" -G "${GENERATOR}"
                            "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_PREFIX_PATH=${prefix}"
                            "-DMAIN=${SOURCE}/tests/package/from_source/main.cpp"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(status STREQUAL "0")
        execute_process(COMMAND "${CMAKE_COMMAND}" --build "${consumer}/build"
            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    endif()
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${name}: find_package(commands) in ${prefix} does not build a consumer (${status}):\n${out}")
    endif()
    message(STATUS "${name}: the headers in ${include_dir}, found by pkg-config and find_package")
endfunction()

# The case NAME, the library alone installed to its own prefix with the
# absolute include folder INCLUDE_DIR, puts the headers there, where both find
# them. One inside the prefix is installed as a path from it: with MOVED, the
# prefix is moved elsewhere, and both find the headers in their new place.
function(expect_headers_in name include_dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "MOVED" "" "")
    set(prefix "${SCRATCH}/${name}-prefix")
    configure(${name} "-DCMAKE_INSTALL_PREFIX=${prefix}" "-DCMAKE_INSTALL_INCLUDEDIR=${include_dir}"
              -DCOMMANDS_DEMO=OFF -DCOMMANDS_TESTS=OFF -DCOMMANDS_EXAMPLES=OFF)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${name}: the configure failed (${status}):\n${out}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${build}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status STREQUAL "0" OR NOT EXISTS "${include_dir}/commands/command.h")
        message(FATAL_ERROR "${name}: the install (status ${status}) put no commands/command.h in ${include_dir}:\n${out}")
    endif()
    expect_found(${name} "${prefix}" "${include_dir}")
    # An archive cannot hold a folder outside the prefix (the case not MOVED):
    # cpack fails, rather
    # than write the headers there and leave them out of the archive.
    if(NOT arg_MOVED)
        file(REMOVE_RECURSE "${include_dir}")
        execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${build}/CPackConfig.cmake"
                                -B "${SCRATCH}/${name}-packages"
            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        string(FIND "${out}" "ABSOLUTE path INSTALL DESTINATION forbidden" refusal)
        if(status STREQUAL "0" OR refusal EQUAL -1 OR EXISTS "${include_dir}")
            message(FATAL_ERROR "${name}: cpack (status ${status}) did not refuse the include folder outside "
                                "the prefix, or wrote it:\n${out}")
        endif()
        message(STATUS "${name}: cpack refuses the include folder outside the prefix")
    endif()
    if(arg_MOVED)
        cmake_path(RELATIVE_PATH include_dir BASE_DIRECTORY "${prefix}")
        file(RENAME "${prefix}" "${prefix} moved")
        expect_found(${name}-moved "${prefix} moved" "${prefix} moved/${include_dir}")
    endif()
endfunction()
# Inside the prefix, as /usr/include is for the prefix /usr; and elsewhere.
expect_headers_in(absolute-includedir-in-the-prefix "${SCRATCH}/absolute-includedir-in-the-prefix-prefix/include" MOVED)
# CMake refuses an include folder of a package inside the source tree, where a
# build folder may lie: elsewhere is the system's temporary folder.
include("${CMAKE_CURRENT_LIST_DIR}/temporary_folder.cmake")
commands_temporary_folder(elsewhere "commands elsewhere (ü) [1] $x " "${SCRATCH}")
if(elsewhere STREQUAL "")
    message(STATUS "absolute-includedir-elsewhere left out: no TMPDIR and no /tmp for a folder outside the tree")
else()
    expect_headers_in(absolute-includedir-elsewhere "${elsewhere}/include")
    file(REMOVE_RECURSE "${elsewhere}")
endif()
