# commands_temporary_folder(<var> <name> <key>): a folder of the system's
# temporary one (TMPDIR, else /tmp), for what must lie outside the tree or the
# build: <name> followed by a short hash of <key>, so that each build or scratch
# folder has its own, and removed, so that a run that failed halfway leaves
# nothing the next one keeps. <var> is empty where there is no temporary folder.
function(commands_temporary_folder var name key)
    set(temporary "$ENV{TMPDIR}")
    if(temporary STREQUAL "" AND IS_DIRECTORY /tmp)
        set(temporary /tmp)
    endif()
    set(folder "")
    if(NOT temporary STREQUAL "")
        string(SHA1 run "${key}")
        string(SUBSTRING "${run}" 0 8 run)
        set(folder "${temporary}/${name}${run}")
        file(REMOVE_RECURSE "${folder}")
    endif()
    set(${var} "${folder}" PARENT_SCOPE)
endfunction()
