# Installs the build BUILD into a scratch prefix and builds an outside program
# without CMake, as a Makefile would: one compiler line, its include path from
# `pkg-config --cflags commands`. The program must print exactly GOLDEN and exit
# with 0; then the whole prefix is moved elsewhere, and the same must hold from
# there, with the include path pointing into the new place. Its version must be
# VERSION.
# The program is built with BUILD's compiler and flags (read from the cache in
# CACHE_DIR, the top of the build) and run through LAUNCHER, the build's emulator, if any.
# Usage: cmake -DBUILD=... -DCACHE_DIR=... -DCONFIG=... -DSOURCE=<program.cpp> -DGOLDEN=... -DCXX=... -DPKG_CONFIG=...
#              -DVERSION=...
#              [-DLAUNCHER=...] [-DSUFFIX=.exe] -P pkg_config_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../testkit/run_step.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/cache_value.cmake")

set(scratch "${BUILD}/pkg-config-test")
file(REMOVE_RECURSE "${scratch}")
run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${scratch}/prefix" ${config_option})

cache_value("${CACHE_DIR}" CMAKE_CXX_FLAGS:STRING cxx_flags)
cache_value("${CACHE_DIR}" CMAKE_EXE_LINKER_FLAGS:STRING linker_flags)
separate_arguments(cxx_flags UNIX_COMMAND "${cxx_flags}")
separate_arguments(linker_flags UNIX_COMMAND "${linker_flags}")

# Builds and runs the program against the package installed in PREFIX.
function(build_and_run prefix)
    # pkgconf prints nothing for a path with a quote, and drops a backslash: for
    # such a prefix the README's route is the include option by hand, and
    # commands.pc is read here instead.
    if(prefix MATCHES "['\"\\\\]")
        message(STATUS "pkg-config cannot carry the path ${prefix}: built with -I<prefix>/include, as the README says")
        pc_cflags_by_hand("${prefix}")
        build_with("${prefix}" "-I${prefix}/include")
        return()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${prefix}/share/pkgconfig"
                            "${PKG_CONFIG}" --cflags commands
        RESULT_VARIABLE status OUTPUT_VARIABLE cflags ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "pkg-config finds no commands.pc in ${prefix}/share/pkgconfig (${status}):\n${error}")
    endif()
    # pkg-config escapes what a shell would split (spaces, brackets) with a
    # backslash, as a shell reads it.
    separate_arguments(cflags UNIX_COMMAND "${cflags}")
    set(expected "-I${prefix}/share/pkgconfig/../../include")
    if(NOT cflags STREQUAL expected)
        message(FATAL_ERROR "pkg-config --cflags commands gives\n  ${cflags}\ninstead of\n  ${expected}")
    endif()
    # Its version is the project's: Meson's dependency('commands', version: ...)
    # and pkg-config --atleast-version read it.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${prefix}/share/pkgconfig"
                            "${PKG_CONFIG}" --modversion commands
        RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status STREQUAL "0" OR NOT version STREQUAL VERSION)
        message(FATAL_ERROR "pkg-config --modversion commands (status ${status}) gives '${version}', not the "
                            "version ${VERSION}:\n${error}")
    endif()
    build_with("${prefix}" ${cflags})
endfunction()

# For a prefix that pkg-config cannot carry, commands.pc is still read: its
# Cflags, with its variables put in by hand as pkg-config would, must name the
# prefix's include folder.
function(pc_cflags_by_hand prefix)
    set(pc_dir "${prefix}/share/pkgconfig")
    file(READ "${pc_dir}/commands.pc" pc)
    foreach(key IN ITEMS prefix includedir Cflags Version)
        if(NOT pc MATCHES "(^|\n)${key}[=:] *([^\n]*)")
            message(FATAL_ERROR "${pc_dir}/commands.pc has no ${key} line:\n${pc}")
        endif()
        set(pc_${key} "${CMAKE_MATCH_2}")
    endforeach()
    if(NOT pc_Version STREQUAL VERSION)
        message(FATAL_ERROR "${pc_dir}/commands.pc gives the version '${pc_Version}', not ${VERSION}")
    endif()
    string(REPLACE "\${pcfiledir}" "${pc_dir}" pc_prefix "${pc_prefix}")
    string(REPLACE "\${prefix}" "${pc_prefix}" pc_includedir "${pc_includedir}")
    string(REPLACE "\${includedir}" "${pc_includedir}" pc_Cflags "${pc_Cflags}")
    set(include_dir "${prefix}/include")
    cmake_path(NORMAL_PATH include_dir)
    set(got "${pc_Cflags}")
    if(got MATCHES "^-I(.*)$")
        set(got "${CMAKE_MATCH_1}")
        cmake_path(NORMAL_PATH got)
    endif()
    if(NOT got STREQUAL include_dir)
        message(FATAL_ERROR "${pc_dir}/commands.pc's Cflags read as\n  ${pc_Cflags}\nwhich is not -I and the "
                            "prefix's include folder\n  ${include_dir}\n(the file:\n${pc})")
    endif()
endfunction()

# Builds the program with the include option CFLAGS and runs it.
function(build_with prefix cflags)
    set(program "${scratch}/outside-program${SUFFIX}")
    file(REMOVE "${program}")
    run("${CXX}" ${cxx_flags} -std=c++17 ${cflags} "${SOURCE}" -o "${program}" ${linker_flags})
    # Not through run(), whose ARGN would split the emulator's command line.
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${program}" "-DLAUNCHER=${LAUNCHER}" "-DGOLDEN=${GOLDEN}"
                            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../testkit/run_program.cmake"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "the program built with ${cflags} failed its run:\n${out}")
    endif()
endfunction()

build_and_run("${scratch}/prefix")
# Moved: the old place is gone, so the program builds only if commands.pc
# finds the headers from where it now is.
file(RENAME "${scratch}/prefix" "${scratch}/moved elsewhere")
build_and_run("${scratch}/moved elsewhere")
message(STATUS "built without CMake, in the installed prefix and moved: the golden text")
