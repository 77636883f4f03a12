# Runs a command once, with every project file of one kind appended to its
# arguments: the files that cmake/project_files.cmake lists, so that a file in
# a new folder is read without editing any list. A gate that finds nothing to
# read fails rather than passes; a command that fails shows its output, and
# FIX (when given) says what puts it right.
# Usage: cmake -DROOT=<tree> -DKIND=<kind> [-DFIX=<advice>] -P each_file.cmake -- <command> [<arg>...]
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/project_files.cmake")

set(command "")
set(after_dashes OFF)
foreach(index RANGE 1 ${CMAKE_ARGC})
    if(index EQUAL CMAKE_ARGC)
        break()
    endif()
    if(after_dashes)
        list(APPEND command "${CMAKE_ARGV${index}}")
    elseif(CMAKE_ARGV${index} STREQUAL "--")
        set(after_dashes ON)
    endif()
endforeach()
if(NOT DEFINED ROOT OR NOT DEFINED KIND OR NOT command)
    message(FATAL_ERROR "usage: cmake -DROOT=<tree> -DKIND=<kind> [-DFIX=<advice>] -P ${CMAKE_CURRENT_LIST_FILE} "
                        "-- <command> [<arg>...]")
endif()

commands_project_files(files ROOT "${ROOT}" KIND "${KIND}")
if(NOT files)
    message(FATAL_ERROR "no project file of kind ${KIND} under ${ROOT}: a gate that reads nothing fails")
endif()
list(LENGTH files count)
message(STATUS "${count} files of kind ${KIND}")
# The names relative to ROOT, which a list carries whatever ROOT's path holds.
execute_process(COMMAND ${command} ${files} WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    list(GET command 0 program)
    set(advice "")
    if(DEFINED FIX)
        set(advice "\n${FIX}")
    endif()
    message(FATAL_ERROR "${program} failed (${status}) on the ${KIND} above (paths relative to ${ROOT})${advice}")
endif()
