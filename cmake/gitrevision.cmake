# Writes the header OUTPUT with VOLTARIS_VERSION (VERSION) and VOLTARIS_GIT_REVISION: the short
# commit of SOURCE_DIR with "-dirty" for local changes, or empty outside a git checkout. Run at
# every build; the header is only rewritten when its content changes.
set(revision "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(
        COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=8
                --match "^$"
        OUTPUT_VARIABLE revision
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
endif()
set(content "#pragma once\n\n#define VOLTARIS_VERSION \"${VERSION}\"\n#define VOLTARIS_GIT_REVISION \"${revision}\"\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
else()
    set(old "")
endif()
if(NOT old STREQUAL content)
    file(WRITE "${OUTPUT}" "${content}")
endif()
