# Run by cpack before it packs (CPACK_PRE_BUILD_SCRIPTS). CMake 3.25's archive
# generators read the staging folder's path as a pattern, and one that holds a
# [ yields an empty archive that cpack reports as made: refuse it instead.
string(FIND "${CPACK_TEMPORARY_DIRECTORY}" "[" bracket)
if(NOT bracket EQUAL -1)
    message(FATAL_ERROR "cpack would pack nothing into ${CPACK_TEMPORARY_DIRECTORY}: its path holds a [, "
                        "which cpack reads as a pattern. Give cpack -B a folder whose path has none.")
endif()
