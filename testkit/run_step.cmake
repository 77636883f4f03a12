# run(<command> [<arg>...]): runs one step of a test script, and on failure
# stops the script with the step's command line, status and whole output.
# Arguments pass through ARGN, so a list inside one of them (an emulator's
# command line) is split: run such a step with execute_process itself.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
endfunction()

# What cmake --build and cmake --install are told of the configuration: none
# for a build configured without a build type, since an empty --config is an
# error.
set(config_option "")
if(NOT "${CONFIG}" STREQUAL "")
    set(config_option --config "${CONFIG}")
endif()
