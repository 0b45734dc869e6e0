# SPDX-License-Identifier: MIT
# Run by CPack after it has installed the game into its staging folder and before it packs it
# (CPACK_PRE_BUILD_SCRIPTS). For the .deb it does what Debian's own build tools do to a package,
# so that both kinds of .deb hold the same files: the changelogs and any document over 4 kB in
# /usr/share/doc compressed with gzip -9n, the Debian changelog added, and the program's
# compiler notes (.comment, .note) removed. The .tar.gz is left as installed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
file(GLOB_RECURSE _docdirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER _docdirs INCLUDE REGEX "/share/doc/vorrel$")
list(LENGTH _docdirs _count)
if(NOT _count EQUAL 1)
    message(FATAL_ERROR "expected one doc/vorrel folder in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}, "
                        "found: ${_docdirs}")
endif()
file(COPY_FILE "${CPACK_GAME_SOURCE_DIR}/debian/changelog" "${_docdirs}/changelog.Debian")
file(GLOB _docs "${_docdirs}/*")
foreach(_doc ${_docs})
    get_filename_component(_name ${_doc} NAME)
    file(SIZE ${_doc} _size)
    if(_name MATCHES "^changelog" OR (_size GREATER 4096 AND NOT _name STREQUAL "copyright"))
        execute_process(COMMAND gzip -9nf ${_doc} RESULT_VARIABLE _result)
        if(NOT _result EQUAL 0)
            message(FATAL_ERROR "gzip failed on ${_doc}")
        endif()
    endif()
endforeach()

file(GLOB_RECURSE _programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER _programs INCLUDE REGEX "/lib/games/vorrel/vorrel$")
foreach(_program ${_programs})
    execute_process(COMMAND ${CPACK_GAME_OBJCOPY} --remove-section=.comment --remove-section=.note
                            ${_program} RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "objcopy failed on ${_program}")
    endif()
endforeach()
