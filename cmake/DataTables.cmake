# SPDX-License-Identifier: MIT
# data_tables(DIR <folder>): writes into the folder, at build time, the C++ headers made from the
# data tables the tools share with the game: sprite_sheet_layout.h (from data/sprite_sheet.txt),
# text_map_legend.h and level_colour_keys.h (from data/legend.txt), step_alphabet.h (from
# data/step_alphabet.txt) and level_rooms.h (from data/level/rooms.txt). They run with CMake
# alone, and again whenever a table changes. Sets DATA_TABLE_HEADERS in the caller to the headers.
function(data_tables)
    cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
    set(_tables ${CMAKE_SOURCE_DIR}/data/sprite_sheet.txt ${CMAKE_SOURCE_DIR}/data/legend.txt
                ${CMAKE_SOURCE_DIR}/data/step_alphabet.txt ${CMAKE_SOURCE_DIR}/data/level/rooms.txt)
    set(_headers ${ARG_DIR}/sprite_sheet_layout.h ${ARG_DIR}/text_map_legend.h
                 ${ARG_DIR}/level_colour_keys.h ${ARG_DIR}/step_alphabet.h
                 ${ARG_DIR}/level_rooms.h)
    set(_script ${CMAKE_SOURCE_DIR}/cmake/DataTablesScript.cmake)
    add_custom_command(
        OUTPUT ${_headers}
        COMMAND ${CMAKE_COMMAND} "-DDATA=${CMAKE_SOURCE_DIR}/data" "-DDIR=${ARG_DIR}" -P ${_script}
        DEPENDS ${_tables} ${_script}
        COMMENT "Writing the headers of the data tables in data/"
        VERBATIM)
    set(DATA_TABLE_HEADERS ${_headers} PARENT_SCOPE)
endfunction()
