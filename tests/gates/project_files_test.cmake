# The rule by which every gate finds the project's files
# (cmake/project_files.cmake), held to a scratch repository whose files each
# stand for one case. Fails, naming the kind, unless each kind lists exactly
# what it should, and unless a name that a CMake list cannot carry is refused.
# Usage: cmake -DSCRATCH=<folder> -P project_files_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/project_files.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../../testkit/run_step.cmake")

set(repo "${SCRATCH}/repo")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${repo}")
find_program(git git REQUIRED)
run("${git}" -C "${repo}" init -q)

# file | its first line
set(cases
    "tracked.h|// tracked"
    "new/untracked.h|// untracked"       # new, in a new folder, not yet added: read
    "ignored.h|// ignored"               # matched by .gitignore: left out
    "tests/known_bad/wrong.h|// wrong"   # a known-bad input: left out
    "deleted.h|// deleted"               # added, then deleted: left out
    "main.cpp|int main() {}"
    "run.sh|echo run"
    "tools/bash_tool|#!/usr/bin/env bash"    # no suffix, a shell's first line: a script
    "tools/dash_tool|#!/bin/dash"
    "tools/notes|these are notes"            # no suffix, no shell: not a script
    "tools/python_tool|#!/usr/bin/env python3"
    ".gitignore|/ignored.h")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 content)
    file(WRITE "${repo}/${name}" "${content}\n")
endforeach()
run("${git}" -C "${repo}" add tracked.h deleted.h main.cpp run.sh tools .gitignore tests)
file(REMOVE "${repo}/deleted.h")

set(expected_headers "new/untracked.h;tracked.h")
set(expected_sources "main.cpp;new/untracked.h;tracked.h")
set(expected_scripts "run.sh;tools/bash_tool;tools/dash_tool")
set(expected_all .gitignore main.cpp new/untracked.h run.sh tools/bash_tool tools/dash_tool tools/notes
                 tools/python_tool tracked.h)
set(failures "")
foreach(kind IN ITEMS headers sources scripts all)
    commands_project_files(listed ROOT "${repo}" KIND ${kind})
    if(NOT listed STREQUAL expected_${kind})
        string(APPEND failures "kind ${kind}: listed\n  ${listed}\nnot\n  ${expected_${kind}}\n")
    endif()
endforeach()

# A name with one bracket would join the names after it in a CMake list.
file(WRITE "${repo}/draft[1.h" "// draft\n")
commands_project_files(listed ROOT "${repo}" KIND headers ERROR reason)
if(NOT reason MATCHES "rename it" OR listed)
    string(APPEND failures "a name with a bracket was not refused: listed '${listed}', said '${reason}'\n")
endif()

if(failures)
    message(FATAL_ERROR "cmake/project_files.cmake does not list what it should:\n${failures}")
endif()
message(STATUS "cmake/project_files.cmake lists each kind as it should")
