# The project's own files, by one rule that every gate reads them by: the files
# git would commit (tracked, or new and not ignored by .gitignore), less the
# known-bad inputs (any folder named known_bad), which are wrong on purpose.
# A kind narrows them:
#   headers  *.h
#   sources  *.h and *.cpp
#   scripts  *.sh, and files without a suffix whose first line starts a shell
#            (#!/bin/sh, #!/usr/bin/env bash...), such as .ci/run
#   all      every one
# The paths are relative to ROOT, with / between folders, sorted.
#
# From CMake: include() this file, then
#   commands_project_files(<variable> ROOT <folder> KIND <kind>)
# which fails the configure if git cannot list ROOT.
# From a script: cmake -DROOT=<folder> -DKIND=<kind> -DOUTPUT=<file> -P project_files.cmake
# writes one path per line to OUTPUT, or fails saying why.
# git, rather than a walk of the folders: no glob can be built from ROOT (it may
# hold brackets), and .gitignore already says what is build output.

function(commands_project_files out)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "ROOT;KIND" "")
    if(NOT arg_ROOT OR NOT arg_KIND OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "commands_project_files(${out}): needs ROOT and KIND, and nothing else")
    endif()
    if(NOT arg_KIND MATCHES "^(headers|sources|scripts|all)$")
        message(FATAL_ERROR "commands_project_files: KIND is headers, sources, scripts or all, not '${arg_KIND}'")
    endif()
    find_program(COMMANDS_GIT git)
    if(NOT COMMANDS_GIT)
        message(FATAL_ERROR "the project's files are listed by git, which was not found: install git")
    endif()
    # One name a line, as it is: git quotes a name only when it holds a
    # control character, a " or a \, and such a name, like one with a ; (which
    # would split a CMake list), is refused.
    execute_process(COMMAND "${COMMANDS_GIT}" -c core.quotePath=false -C "${arg_ROOT}"
                            ls-files --cached --others --exclude-standard
        RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "git cannot list the files of ${arg_ROOT} (${status}): ${error}"
                            "the project's files are those of a git clone")
    endif()
    if(listing MATCHES "(^|\n)\"|;")
        message(FATAL_ERROR "a file under ${arg_ROOT} has a ;, a \", a \\ or a control character in its "
                            "name, which the gates cannot pass on: rename it")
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
                if(first MATCHES "^#! *(/usr)?/bin/(env +)?(ba)?sh( |$)")
                    list(APPEND files "${file}")
                endif()
            endif()
        endif()
    endforeach()
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT DEFINED ROOT OR NOT DEFINED KIND OR NOT DEFINED OUTPUT)
        message(FATAL_ERROR "usage: cmake -DROOT=<folder> -DKIND=<kind> -DOUTPUT=<file> -P ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    commands_project_files(files ROOT "${ROOT}" KIND "${KIND}")
    list(JOIN files "\n" text)
    if(files)
        string(APPEND text "\n")
    endif()
    file(WRITE "${OUTPUT}" "${text}")
endif()
