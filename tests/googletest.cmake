# GoogleTest for the tests, included by tests/CMakeLists.txt.
# GoogleTest: the installed package where it fits; otherwise built from a source
# tree, as a cross or libc++ build needs (the presets point
# FETCHCONTENT_SOURCE_DIR_GOOGLETEST at Debian's /usr/src/googletest, and set
# FETCHCONTENT_TRY_FIND_PACKAGE_MODE=NEVER where the installed one cannot link).
# The release is named beside its hash, since a hash cannot be checked without
# the network: a build from source fails unless the source it built is that
# release, so the pin is the version the tests ran with.
include(FetchContent)
set(googletest_release 1.12.1) # the version Debian 12 ships
FetchContent_Declare(googletest
    GIT_REPOSITORY https://github.com/google/googletest.git
    GIT_TAG 58d77fa8070e8cec2dc1ed015d66b454c8d78850 # release-1.12.1
    FIND_PACKAGE_ARGS NAMES GTest)
set(gtest_force_shared_crt ON CACHE BOOL "Link GoogleTest to the same C runtime as the tests, on MSVC")
set(INSTALL_GTEST OFF CACHE BOOL "Do not install GoogleTest with this project")
FetchContent_MakeAvailable(googletest)
if(DEFINED googletest_SOURCE_DIR)
    get_directory_property(googletest_built DIRECTORY "${googletest_SOURCE_DIR}" DEFINITION GOOGLETEST_VERSION)
    # A consumer that declared a GoogleTest of its own first is told, not stopped.
    set(pin_mismatch FATAL_ERROR)
    if(NOT PROJECT_IS_TOP_LEVEL)
        set(pin_mismatch WARNING)
    endif()
    if(NOT googletest_built STREQUAL googletest_release)
        message(${pin_mismatch} "GoogleTest was built from ${googletest_SOURCE_DIR}, version '${googletest_built}', "
                            "but tests/googletest.cmake pins release ${googletest_release}: point "
                            "FETCHCONTENT_SOURCE_DIR_GOOGLETEST at that release, or move the pin (hash and release) to this one")
    endif()
endif()
include(GoogleTest)

# The headers ask for C++17; the tests are built as C++20 for designated
# initializers in their tables. Tests are discovered when ctest runs, so that a
# cross build needs its emulator only then; an emulator's first start can be
# slow (Wine makes its prefix), hence the long discovery timeout.
# Under qemu-i386 (7.2) a forked child of a dynamically linked program spins,
# so a death test, which forks, would hang there; a statically linked one forks
# as on the machine itself. The emulator decides: under qemu-i386 the unit
# tests are linked statically, and their death tests keep GoogleTest's own style.
set(gtest_link_options "")
if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 gtest_emulator)
    cmake_path(GET gtest_emulator FILENAME gtest_emulator)
    if(gtest_emulator STREQUAL "qemu-i386")
        set(gtest_link_options -static)
        message(STATUS "the unit tests are linked statically: under qemu-i386 a forked child of a dynamically "
                       "linked program spins, and a death test forks")
    endif()
endif()
function(commands_gtest name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE commands commands_options GTest::gtest_main)
    target_link_options(${name} PRIVATE ${gtest_link_options})
    target_compile_features(${name} PRIVATE cxx_std_20)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY "${PROJECT_BINARY_DIR}" PROPERTIES TIMEOUT 60)
endfunction()
