# Writes into OUT the headers of exercises/FOLDER as the last commit holds them:
# the starting file a clone began from, whatever a learner has written in it
# since. A file is rewritten only when its text changed, so nothing rebuilds
# for nothing.
# Usage: cmake -DGIT=<git> -DROOT=<tree> -DFOLDER=<exercise folder> -DOUT=<folder> -P exercise_start.cmake
execute_process(COMMAND "${GIT}" -C "${ROOT}" ls-tree --name-only HEAD "exercises/${FOLDER}/"
    RESULT_VARIABLE status OUTPUT_VARIABLE names ERROR_VARIABLE error)
if(NOT status STREQUAL "0" OR names STREQUAL "")
    message(FATAL_ERROR "git cannot show exercises/${FOLDER} as committed (${status}): ${error}")
endif()
string(REPLACE "\n" ";" names "${names}")
foreach(name IN LISTS names)
    if(NOT name MATCHES "\\.h$")
        continue()
    endif()
    execute_process(COMMAND "${GIT}" -C "${ROOT}" show "HEAD:${name}"
        RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE error)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "git cannot show ${name} as committed (${status}): ${error}")
    endif()
    cmake_path(GET name FILENAME file)
    set(before "")
    if(EXISTS "${OUT}/${file}")
        file(READ "${OUT}/${file}" before)
    endif()
    if(NOT before STREQUAL text)
        file(WRITE "${OUT}/${file}" "${text}")
    endif()
endforeach()
