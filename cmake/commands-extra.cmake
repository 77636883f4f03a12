# Read by find_package(commands), from the installed package and, taken by
# FetchContent, from CMAKE_FIND_PACKAGE_REDIRECTS_DIR. The package has no
# components: one asked for is refused by name, rather than by find_package's
# bare "not found".
set(_commands_unknown "")
foreach(_commands_component IN LISTS commands_FIND_COMPONENTS)
    if(commands_FIND_REQUIRED_${_commands_component})
        list(APPEND _commands_unknown "${_commands_component}")
    endif()
endforeach()
if(NOT _commands_unknown STREQUAL "")
    string(REPLACE ";" ", " _commands_unknown "${_commands_unknown}")
    set(commands_FOUND FALSE)
    set(commands_NOT_FOUND_MESSAGE
        "the package commands has no components, so none named ${_commands_unknown}: find it without COMPONENTS")
endif()
unset(_commands_unknown)
unset(_commands_component)
