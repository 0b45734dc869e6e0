# SPDX-License-Identifier: MIT
# The game's version, GAME_VERSION, for the launcher's --version, the manual page and the packages.
# In a git checkout it comes from the newest release tag, `git describe --tags --match v[0-9]*`:
# at the tag v1.1.0 it is 1.1.0, three commits later 1.1.0+git3.gabc1234 (a Debian version sorts
# that after 1.1.0 and before 1.1.1). Without git or without a tag (a release tarball, a shallow
# clone) it is the file VERSION. -DGAME_VERSION=... overrides both; a distribution's build gives it
# its own package version so the program and the package agree. Included before project(), whose
# numeric version is the VERSION file's.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../VERSION GAME_VERSION_FILE LIMIT_COUNT 1)
if(NOT GAME_VERSION_FILE MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "VERSION must hold one version like 1.1.0, not '${GAME_VERSION_FILE}'")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../VERSION)

if(NOT GAME_VERSION)
    set(GAME_VERSION ${GAME_VERSION_FILE})
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/../.git)
        execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --match "v[0-9]*" --abbrev=7
                        WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
                        OUTPUT_VARIABLE _describe ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE _describe_result)
        if(_describe_result EQUAL 0 AND _describe MATCHES "^v([0-9.]+)(-([0-9]+)-(g[0-9a-f]+))?$")
            set(GAME_VERSION ${CMAKE_MATCH_1})
            if(CMAKE_MATCH_3)
                set(GAME_VERSION "${GAME_VERSION}+git${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
            endif()
            if(NOT CMAKE_MATCH_1 VERSION_EQUAL GAME_VERSION_FILE)
                # After tagging v1.2.0 the file still says 1.1.0, or the other way round.
                message(WARNING "The newest tag is v${CMAKE_MATCH_1} but VERSION says "
                                "${GAME_VERSION_FILE}: bump one of them")
            endif()
        endif()
        # A commit or a new tag changes the description: configure again after either.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path logs/HEAD --git-path packed-refs
                        WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
                        OUTPUT_VARIABLE _git_paths ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        string(REPLACE "\n" ";" _git_paths "${_git_paths}")
        foreach(_path ${_git_paths})
            if(NOT IS_ABSOLUTE ${_path})
                set(_path ${CMAKE_CURRENT_LIST_DIR}/../${_path})
            endif()
            if(EXISTS ${_path})
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_path})
            endif()
        endforeach()
    endif()
endif()
