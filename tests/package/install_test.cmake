# With MODE=install, installs the build BUILD into its scratch prefix, each
# component and then the whole, and holds what it installs, and, with CPACK=ON
# (a top-level build), what cpack packs for each component; cmake --install
# writes its manifest into BUILD, so no other install of BUILD may run at once.
# With MODE=example, configures, builds and runs the example project EXAMPLE
# against that prefix alone, as a project of one's own would:
# find_package(commands) and commands::commands. The example must print exactly
# the text of GOLDEN and exit with 0. Its program is PROGRAM (third-command
# unless said). The examples only read the prefix, so they run side by side.
# The example is built with BUILD's compiler, flags (read from the cache in
# CACHE_DIR, the top of the build, which is BUILD unless this tree was taken
# from source into another project) and toolchain.
# Usage: cmake -DMODE=install|example -DBUILD=... -DCACHE_DIR=... -DCONFIG=... -DEXAMPLE=... [-DPROGRAM=...] -DGOLDEN=... -DGENERATOR=...
#              -DCXX=... [-DTOOLCHAIN=...] [-DLAUNCHER=...] [-DSUFFIX=.exe] [-DCPACK=ON] -P install_test.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT PROGRAM)
    set(PROGRAM third-command)
endif()
set(prefix "${BUILD}/install-test/prefix")
if(MODE STREQUAL "install")
    set(scratch "${BUILD}/install-test/install")
elseif(MODE STREQUAL "example")
    set(scratch "${BUILD}/install-test/${PROGRAM}")
else()
    message(FATAL_ERROR "install_test.cmake: MODE install or example, not '${MODE}'")
endif()
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}")

include("${CMAKE_CURRENT_LIST_DIR}/../../testkit/run_step.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/cache_value.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/temporary_folder.cmake")

# Every file of the tar archive ARCHIVE, sorted, without a leading "./":
# folders, which end in a slash, are left out.
function(archive_files var archive)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${archive}"
        RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "cannot list the archive ${archive} (${status}):\n${error}")
    endif()
    string(REPLACE "\n" ";" entries "${listing}")
    set(files "")
    foreach(entry IN LISTS entries)
        if(entry MATCHES "^(\\./)?(.*[^/])$")
            list(APPEND files "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    list(SORT files)
    set(${var} "${files}" PARENT_SCOPE)
endfunction()

# Every file below the prefix, relative to it, sorted: read from the prefix
# itself, since cmake --install writes a manifest only for a top-level project,
# not for this tree taken into someone else's build. Listed through an archive
# of the prefix, since file(GLOB) would read the prefix's path as a pattern.
function(installed_files var)
    run("${CMAKE_COMMAND}" -E chdir "${prefix}" "${CMAKE_COMMAND}" -E tar cf "${scratch}/installed.tar" .)
    archive_files(files "${scratch}/installed.tar")
    set(${var} "${files}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "install")
# What each component installs: the development component is the whole
# install but the program and its licence, the demo component those two;
# plain cmake --install installs every component.
set(development include/commands/command.h include/commands/invoker.h
    share/cmake/commands/commands-config-version.cmake share/cmake/commands/commands-config.cmake
    share/cmake/commands/commands-extra.cmake share/cmake/commands/commands-targets.cmake
    share/doc/commands/LICENSE share/pkgconfig/commands.pc)
set(demo bin/commands-demo${SUFFIX} share/doc/commands-demo/LICENSE)
set(all ${development} ${demo})
list(SORT all)
foreach(component IN ITEMS Development Demo all)
    file(REMOVE_RECURSE "${prefix}")
    string(TOLOWER "${component}" listing)
    set(expected ${${listing}})
    set(component_option --component ${component})
    if(component STREQUAL "all")
        set(component_option "")
    endif()
    run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}" ${config_option} ${component_option})
    installed_files(installed)
    if(NOT installed STREQUAL expected)
        message(FATAL_ERROR "cmake --install, component ${component}, made\n  ${installed}\ninstead of\n  ${expected}")
    endif()
endforeach()
# cpack, in a top-level build (CPACK=ON): an archive a component, each holding
# what that component installs, made in a folder of the system's temporary one,
# since cpack packs nothing into a path that holds a [, as this build's may; and
# into such a path, cpack refuses, saying why.
if(CPACK AND NOT EXISTS "${BUILD}/CPackConfig.cmake")
    message(FATAL_ERROR "the top-level build ${BUILD} has no CPackConfig.cmake: CPack was not included")
elseif(CPACK)
    set(cpack_config "")
    if(CONFIG)
        set(cpack_config -C "${CONFIG}")
    endif()
    commands_temporary_folder(packages commands-cpack- "${BUILD}") # removed last too
    string(FIND "${packages}" "[" bracket)
    if(packages STREQUAL "" OR NOT bracket EQUAL -1)
        message(FATAL_ERROR "no temporary folder without a [ in its path (TMPDIR or /tmp) for cpack's archives")
    endif()
    run("${CMAKE_CPACK_COMMAND}" --config "${BUILD}/CPackConfig.cmake" ${cpack_config} -B "${packages}")
    execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${BUILD}/CPackConfig.cmake" ${cpack_config}
                            -B "${scratch}/packages [1]"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}") # as message() wraps it
    string(FIND "${said}" "its path holds a [" refusal)
    if(status EQUAL 0 OR refusal EQUAL -1)
        message(FATAL_ERROR "cpack into a folder whose path holds a [ gave status ${status}, not a refusal that "
                            "says why:\n${out}")
    endif()
    include("${BUILD}/CPackConfig.cmake") # its CPACK_PACKAGE_FILE_NAME
    foreach(component IN ITEMS Development Demo)
        set(archive "${packages}/${CPACK_PACKAGE_FILE_NAME}-${component}.tar.gz")
        archive_files(packed "${archive}")
        string(TOLOWER "${component}" listing)
        if(NOT packed STREQUAL "${${listing}}")
            message(FATAL_ERROR "cpack's ${component} archive holds\n  ${packed}\ninstead of\n  ${${listing}}")
        endif()
    endforeach()
    file(REMOVE_RECURSE "${packages}")
endif()
# The licence goes with every copy: the file, once for each component, and its
# name in each header.
file(READ "${CMAKE_CURRENT_LIST_DIR}/../../LICENSE" licence)
foreach(copy IN ITEMS share/doc/commands/LICENSE share/doc/commands-demo/LICENSE)
    file(READ "${prefix}/${copy}" installed_licence)
    if(NOT installed_licence STREQUAL licence)
        message(FATAL_ERROR "the installed ${copy} is not the tree's LICENSE")
    endif()
endforeach()
foreach(header IN ITEMS command.h invoker.h)
    file(STRINGS "${prefix}/include/commands/${header}" first LIMIT_COUNT 1)
    if(NOT first STREQUAL "// SPDX-License-Identifier: MIT")
        message(FATAL_ERROR "the installed ${header} starts with '${first}', not the licence's SPDX line")
    endif()
endforeach()
# find_package's other requests (a version, a component) are answered too.
run("${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/find_package" -B "${scratch}/find-package" -G "${GENERATOR}"
    -DFROM=installed "-DCMAKE_PREFIX_PATH=${prefix}")
message(STATUS "each component installed what it should, and the whole install is in ${prefix}")
return()
endif()

# A cross toolchain searches for packages only below its target's root
# (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY), so there the package is named by
# its folder, as a cross-compiling user names it.
set(toolchain "")
if(TOOLCHAIN)
    set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-Dcommands_DIR:PATH=${prefix}/share/cmake/commands")
endif()
cache_value("${CACHE_DIR}" CMAKE_CXX_FLAGS:STRING cxx_flags)
cache_value("${CACHE_DIR}" CMAKE_EXE_LINKER_FLAGS:STRING linker_flags)

set(example_configure "${CMAKE_COMMAND}" -S "${EXAMPLE}" -G "${GENERATOR}" ${toolchain}
    "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_CXX_FLAGS=${cxx_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${linker_flags}"
    "-DCMAKE_BUILD_TYPE=${CONFIG}" "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
set(pretend "-DCMAKE_PROJECT_INCLUDE_BEFORE=${CMAKE_CURRENT_LIST_DIR}/pretend_cmake_version.cmake")

# Configures the example into BUILD (with the extra arguments given), builds
# it, and runs it against GOLDEN.
function(build_example build)
    run(${example_configure} -B "${build}" ${ARGN})
    # The package found must be the installed one, not this tree.
    cache_value("${build}" commands_DIR:PATH found)
    if(NOT found STREQUAL "${prefix}/share/cmake/commands")
        message(FATAL_ERROR "the example found the package in ${found}, not in ${prefix}/share/cmake/commands")
    endif()

    run("${CMAKE_COMMAND}" --build "${build}" ${config_option})
    # Built with this build's flags (libc++, a sanitizer), where the generator
    # says how it compiled.
    if(NOT cxx_flags STREQUAL "" AND EXISTS "${build}/compile_commands.json")
        file(READ "${build}/compile_commands.json" commands)
        string(JSON compile GET "${commands}" 0 command)
        string(FIND "${compile}" "${cxx_flags}" flags_at)
        if(flags_at EQUAL -1)
            message(FATAL_ERROR "the example was compiled without this build's flags (${cxx_flags}):\n  ${compile}")
        endif()
    endif()
    # Single-configuration generators put the program in the build folder,
    # multi-configuration ones in a folder named for the configuration.
    set(example "")
    foreach(candidate IN ITEMS "${build}/${PROGRAM}${SUFFIX}" "${build}/${CONFIG}/${PROGRAM}${SUFFIX}")
        if(EXISTS "${candidate}")
            set(example "${candidate}")
        endif()
    endforeach()
    if(NOT example)
        message(FATAL_ERROR "the example's build made no ${PROGRAM}${SUFFIX}")
    endif()
    # Not through run(), whose ARGN would split the emulator's command line.
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${example}" "-DLAUNCHER=${LAUNCHER}" "-DGOLDEN=${GOLDEN}"
                            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../testkit/run_program.cmake"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "the example built in ${build} failed its run:\n${out}")
    endif()
endfunction()

build_example("${scratch}/example")
# A CMake without header file sets (before 3.23) finds the headers too.
build_example("${scratch}/example-cmake-3.22" "${pretend}" -DCOMMANDS_PRETEND_CMAKE_VERSION=3.22.0)
# A CMake that cannot ask for C++17 is refused, and told why.
execute_process(COMMAND ${example_configure} -B "${scratch}/example-cmake-3.7" "${pretend}"
                        -DCOMMANDS_PRETEND_CMAKE_VERSION=3.7.2
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(FIND "${out}" "commands::commands needs CMake 3.8 or later" refusal)
if(status STREQUAL "0" OR refusal EQUAL -1)
    message(FATAL_ERROR "under CMake 3.7 the package was not refused with its reason (status ${status}):\n${out}")
endif()
message(STATUS "the example, built against the installed package, wrote the golden text and exited with 0, "
               "also as CMake 3.22 would read the package; as CMake 3.7 would, the package refused")
