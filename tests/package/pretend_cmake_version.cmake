# Read before a project's first line (CMAKE_PROJECT_INCLUDE_BEFORE): the files
# that the project reads later see CMAKE_VERSION as COMMANDS_PRETEND_CMAKE_VERSION,
# as they would under that older CMake, which takes the branches written for it.
set(CMAKE_VERSION "${COMMANDS_PRETEND_CMAKE_VERSION}")
