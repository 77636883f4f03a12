# Starts the debugger GDB on PROGRAM (the demo) in batch mode, from the build
# folder BUILD and from OTHER, a folder that holds none of the project's files,
# stops it in globalFunction and lists the source there: gdb must show the line
# of HEADER that defines the function, under its own number. A build that maps
# its folders away (-ffile-prefix-map) leaves gdb with a path it cannot find,
# and gdb prints "No such file or directory" instead.
# Usage: cmake -DGDB=... -DPROGRAM=... -DHEADER=<the clone's commands/command.h> -DBUILD=... -DOTHER=...
#              -P debugger_test.cmake
cmake_minimum_required(VERSION 3.25)
# The line and its number, from the file's text: as a list of lines it would
# lose its blank lines and join lines at a bracket.
file(READ "${HEADER}" text)
string(FIND "${text}" "void globalFunction()" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${HEADER} defines no globalFunction() for the debugger to stop in")
endif()
string(SUBSTRING "${text}" 0 ${at} before)
string(FIND "${before}" "\n" line_start REVERSE)
math(EXPR line_start "${line_start} + 1")
string(SUBSTRING "${text}" ${line_start} -1 line)
string(FIND "${line}" "\n" line_end)
string(SUBSTRING "${line}" 0 ${line_end} line)
string(REGEX REPLACE "\r$" "" line "${line}")
string(REGEX MATCHALL "\n" newlines "${before}")
list(LENGTH newlines number)
math(EXPR number "${number} + 1")
set(expected "${number}\t${line}")

file(MAKE_DIRECTORY "${OTHER}")
foreach(folder IN ITEMS "${BUILD}" "${OTHER}")
    # -nx: no one's own .gdbinit.
    execute_process(COMMAND "${GDB}" -nx -batch -ex "break globalFunction" -ex run -ex list "${PROGRAM}"
        WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(FIND "${out}" "${expected}" shown)
    if(NOT status STREQUAL "0" OR shown EQUAL -1)
        message(FATAL_ERROR "gdb, started in ${folder} (status ${status}), did not list the line\n  ${expected}\n"
                            "at globalFunction; it printed:\n${out}")
    endif()
endforeach()
message(STATUS "gdb, from the build folder and from another, listed ${HEADER}'s line ${expected}")
