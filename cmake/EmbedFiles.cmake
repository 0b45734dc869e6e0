# SPDX-License-Identifier: MIT
# embed_files(OUTPUT <file.cpp> FILES <name>=<path> ...)
# Writes a C++ source that defines, for every name, `const unsigned char <name>[]` holding the
# file's bytes and `const int <name>_size`. It runs with CMake alone, at build time, and again
# whenever one of the files changes.
function(embed_files)
    cmake_parse_arguments(ARG "" "OUTPUT" "FILES" ${ARGN})
    set(_deps "")
    foreach(_pair IN LISTS ARG_FILES)
        string(REGEX REPLACE "^[^=]*=" "" _path "${_pair}")
        list(APPEND _deps "${_path}")
    endforeach()
    string(REPLACE ";" "|" _joined "${ARG_FILES}")
    add_custom_command(
        OUTPUT "${ARG_OUTPUT}"
        COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${ARG_OUTPUT}" "-DFILES=${_joined}"
                -P "${CMAKE_SOURCE_DIR}/cmake/EmbedFilesScript.cmake"
        DEPENDS ${_deps} "${CMAKE_SOURCE_DIR}/cmake/EmbedFilesScript.cmake"
        COMMENT "Embedding ${_deps}"
        VERBATIM)
endfunction()
