# Installs the build BUILD into a scratch prefix, then configures, builds and
# runs the example project EXAMPLE against that prefix alone, as a project of
# one's own would: find_package(commands) and commands::commands.
# Usage: cmake -DBUILD=... -DCONFIG=... -DEXAMPLE=... -DGENERATOR=... -DCXX=... -P install_test.cmake
set(scratch "${BUILD}/install-test")
file(REMOVE_RECURSE "${scratch}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${scratch}/prefix" --config "${CONFIG}")
foreach(installed IN ITEMS include/commands/command.h include/commands/invoker.h
                           share/cmake/commands/commands-config.cmake)
    if(NOT EXISTS "${scratch}/prefix/${installed}")
        message(FATAL_ERROR "cmake --install made no ${installed}")
    endif()
endforeach()
file(GLOB demo "${scratch}/prefix/bin/commands-demo*")
if(NOT demo)
    message(FATAL_ERROR "cmake --install put no commands-demo in bin/")
endif()

run("${CMAKE_COMMAND}" -S "${EXAMPLE}" -B "${scratch}/example" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${CONFIG}" "-DCMAKE_PREFIX_PATH=${scratch}/prefix")
# The package found must be the installed one, not this tree.
file(STRINGS "${scratch}/example/CMakeCache.txt" found REGEX "^commands_DIR:")
if(NOT found MATCHES "^commands_DIR:PATH=${scratch}/prefix/")
    message(FATAL_ERROR "the example did not find the installed package: ${found}")
endif()
run("${CMAKE_COMMAND}" --build "${scratch}/example" --config "${CONFIG}")
file(GLOB_RECURSE example "${scratch}/example/third-command" "${scratch}/example/third-command.exe")
run(${example})
message("${out}")
