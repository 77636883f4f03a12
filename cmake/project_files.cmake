# The project's own files, by one rule that every gate reads them by: the files
# git would commit (tracked, or new and not ignored by .gitignore), less the
# known-bad inputs (any folder named known_bad), which are wrong on purpose.
# A kind narrows them:
#   headers  *.h
#   sources  *.h and *.cpp
#   scripts  *.sh, and files without a suffix whose first line starts a shell
#            that shellcheck reads (#!/bin/sh, #!/usr/bin/env bash, dash, ksh),
#            such as .ci/run
#   all      every one
# The paths are relative to ROOT, with / between folders, sorted.
#
#   commands_project_files(<variable> ROOT <folder> KIND <kind> [ERROR <variable>])
#
# fails the configure (or the script) when git cannot list ROOT, or when a
# name holds what a CMake list cannot carry (; [ ] or, quoted by git, a " \ or
# control character); with ERROR, it sets that variable to the reason instead,
# leaves the list empty, and returns.
# git, rather than a walk of the folders: no glob can be built from ROOT (it may
# hold brackets), and .gitignore already says what is build output.

function(commands_project_files out)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "ROOT;KIND;ERROR" "")
    if(NOT arg_ROOT OR NOT arg_KIND OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "commands_project_files(${out}): needs ROOT and KIND, and nothing else")
    endif()
    if(NOT arg_KIND MATCHES "^(headers|sources|scripts|all)$")
        message(FATAL_ERROR "commands_project_files: KIND is headers, sources, scripts or all, not '${arg_KIND}'")
    endif()
    set(${out} "" PARENT_SCOPE)
    if(arg_ERROR)
        set(${arg_ERROR} "" PARENT_SCOPE)
    endif()

    set(reason "")
    find_program(COMMANDS_GIT git)
    if(NOT COMMANDS_GIT)
        set(reason "the project's files are listed by git, which was not found")
    else()
        # One name a line, as it is: git quotes a name only when it holds a
        # control character, a " or a \.
        execute_process(COMMAND "${COMMANDS_GIT}" -c core.quotePath=false -C "${arg_ROOT}"
                                ls-files --cached --others --exclude-standard
            RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
        string(STRIP "${error}" error)
        if(NOT status STREQUAL "0")
            set(reason "git cannot list the files of ${arg_ROOT} (${status}: ${error}), and "
                       "the project's files are those of a git clone")
        elseif(listing MATCHES "(^|\n)\"|\\[|\\]|;")
            set(reason "a file under ${arg_ROOT} has a ;, a [, a ], a \", a \\ or a control character in its "
                       "name, which a CMake list cannot carry: rename it")
        endif()
    endif()
    if(NOT reason STREQUAL "")
        string(JOIN "" reason ${reason})
        if(arg_ERROR)
            set(${arg_ERROR} "${reason}" PARENT_SCOPE)
            return()
        endif()
        message(FATAL_ERROR "${reason}")
    endif()

    string(REPLACE "\n" ";" listing "${listing}")
    set(files "")
    foreach(file IN LISTS listing)
        if(file STREQUAL "" OR file MATCHES "(^|/)known_bad/" OR NOT EXISTS "${arg_ROOT}/${file}")
            continue() # the empty name after the last line end; known-bad inputs; deleted, not yet committed
        endif()
        if(arg_KIND STREQUAL "all"
           OR (arg_KIND STREQUAL "headers" AND file MATCHES "\\.h$")
           OR (arg_KIND STREQUAL "sources" AND file MATCHES "\\.(h|cpp)$"))
            list(APPEND files "${file}")
        elseif(arg_KIND STREQUAL "scripts")
            cmake_path(GET file FILENAME name)
            if(name MATCHES "\\.sh$")
                list(APPEND files "${file}")
            elseif(NOT name MATCHES "\\." AND NOT IS_DIRECTORY "${arg_ROOT}/${file}")
                file(STRINGS "${arg_ROOT}/${file}" first LIMIT_COUNT 1 LIMIT_INPUT 200)
                if(first MATCHES "^#! *(/usr)?/bin/(env +(-S +)?)?(ba|da|k)?sh( |$)")
                    list(APPEND files "${file}")
                endif()
            endif()
        endif()
    endforeach()
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Run as a script, it prints the list, one name a line, for a program that is no
# CMake script (tests/pages/docs_test.py):
#   cmake -DROOT=<folder> -DKIND=<kind> -P cmake/project_files.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    commands_project_files(files ROOT "${ROOT}" KIND "${KIND}")
    list(JOIN files "\n" listing)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${listing}" COMMAND_ERROR_IS_FATAL ANY)
endif()
