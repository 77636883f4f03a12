# Linux on another CPU, with Debian's cross GCC for the target triple named by
# COMMANDS_TARGET_TRIPLE (s390x-linux-gnu, say: the package g++-<triple>). The
# tests run under qemu-user, which finds the target's libraries in Debian's
# sysroot for the triple, /usr/<triple>.
#   COMMANDS_TARGET_TRIPLE=s390x-linux-gnu cmake --workflow --preset cross
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-cross.cmake -DCOMMANDS_TARGET_TRIPLE=s390x-linux-gnu ...
# A project that only has the compiler's name (an outside project configured
# with this file and -DCMAKE_CXX_COMPILER=<triple>-g++) gets the triple from it.
set(COMMANDS_TARGET_TRIPLE "" CACHE STRING "Debian's name of the target, e.g. s390x-linux-gnu")
if(NOT COMMANDS_TARGET_TRIPLE AND CMAKE_CXX_COMPILER)
    cmake_path(GET CMAKE_CXX_COMPILER FILENAME compiler_name)
    string(REGEX REPLACE "-g\\+\\+(-[0-9]+)?$" "" COMMANDS_TARGET_TRIPLE "${compiler_name}")
endif()
if(NOT COMMANDS_TARGET_TRIPLE MATCHES "^[a-z0-9_]+-linux-[a-z0-9_]+$")
    message(FATAL_ERROR "linux-cross.cmake needs COMMANDS_TARGET_TRIPLE set to a Linux target triple "
                        "such as s390x-linux-gnu, not \"${COMMANDS_TARGET_TRIPLE}\" (the cross preset "
                        "reads it from the environment: COMMANDS_TARGET_TRIPLE=s390x-linux-gnu cmake --workflow --preset cross)")
endif()
# The checks that CMake compiles in projects of their own (try_compile, try_run)
# read this file again, and need the triple there too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES COMMANDS_TARGET_TRIPLE)

string(REGEX REPLACE "-.*" "" cpu "${COMMANDS_TARGET_TRIPLE}")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR "${cpu}")
set(CMAKE_C_COMPILER "${COMMANDS_TARGET_TRIPLE}-gcc")
set(CMAKE_CXX_COMPILER "${COMMANDS_TARGET_TRIPLE}-g++")

# qemu names most CPUs as Debian does; these two it names its own way.
set(qemu_cpu "${cpu}")
if(cpu MATCHES "^i[3-6]86$")
    set(qemu_cpu i386)
elseif(cpu MATCHES "^powerpc")
    string(REPLACE powerpc ppc qemu_cpu "${cpu}")
endif()
set(sysroot "/usr/${COMMANDS_TARGET_TRIPLE}")
find_program(COMMANDS_QEMU_${qemu_cpu} qemu-${qemu_cpu})
if(NOT COMMANDS_QEMU_${qemu_cpu})
    message(FATAL_ERROR "the tests of a ${cpu} build run under qemu-${qemu_cpu}, which was not found: "
                        "install Debian's qemu-user")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${COMMANDS_QEMU_${qemu_cpu}};-L;${sysroot}")

list(APPEND CMAKE_FIND_ROOT_PATH "${sysroot}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
