# SPDX-License-Identifier: MIT
# cmake -DDATA=<data folder> -DDIR=<output folder> -P this
# Writes sprite_sheet_layout.h from the sprite sheet's table, text_map_legend.h (the text maps'
# symbols) and level_colour_keys.h (the level images' colours) from the legend, and
# step_alphabet.h from the step alphabet (their formats are described at their tops). A line that is neither blank, a comment nor a table row stops the
# build, so a table the tools accept is never read differently here.

# Every row of a table: its lines that are not blank or comments. NOTE: file(STRINGS) would cut
# the comment lines at their semicolons, so the file is read whole and split on line ends.
function(table_rows path out)
    file(READ ${path} _text)
    string(REPLACE ";" "<semicolon>" _text "${_text}")
    string(REPLACE "\n" ";" _lines "${_text}")
    set(_rows "")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^<semicolon>" OR _line MATCHES "^[ \t]*$")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" " " _line "${_line}")
        list(APPEND _rows "${_line}")
    endforeach()
    set(${out} "${_rows}" PARENT_SCOPE)
endfunction()

# -- The sprite sheet ----------------------------------------------------------------------------
table_rows(${DATA}/sprite_sheet.txt _rows)
set(_sheet "// Written by cmake/DataTablesScript.cmake from data/sprite_sheet.txt: edit that.\n")
string(APPEND _sheet "#pragma once\n\n#include \"raylib.h\"\n\n")
string(APPEND _sheet "// The top-left corner of every sprite on the sheet, as SPRITE_<layer>_<name>.\n")
foreach(_row IN LISTS _rows)
    if(_row MATCHES "^(sheet|cell) ([0-9]+)$")
        string(TOUPPER "${CMAKE_MATCH_1}" _what)
        string(APPEND _sheet "inline constexpr float SPRITE_${_what}_SIZE = ${CMAKE_MATCH_2}.0f;\n")
    elseif(_row MATCHES "^([a-z]+) ([A-Z_0-9]+) ([0-9]+) ([0-9]+)$")
        string(TOUPPER "${CMAKE_MATCH_1}" _layer)
        string(APPEND _sheet "inline constexpr Vector2 SPRITE_${_layer}_${CMAKE_MATCH_2} = "
                             "{${CMAKE_MATCH_3}.0f, ${CMAKE_MATCH_4}.0f};\n")
    else()
        message(FATAL_ERROR "data/sprite_sheet.txt: not a sprite sheet line: ${_row}")
    endif()
endforeach()

# -- The legend ----------------------------------------------------------------------------------
table_rows(${DATA}/legend.txt _rows)
# The decorations first: the level's tile colours below need them.
foreach(_row IN LISTS _rows)
    if(_row MATCHES "^decoration ([A-Z_]+) ([A-Z_]+) .+$")
        set(_decoration_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
endforeach()
set(_tile_colours "")
set(_entity_colours "")
set(_start_colour "")
set(_tiles "")
set(_features "")
set(_entities "")
set(_singles "")
foreach(_row IN LISTS _rows)
    if(_row MATCHES "^tile (.) ([A-Z_0-9]+) ([A-Z]+) ([A-Z_]+) ([0-9A-F]+|-) .+$")
        string(APPEND _tiles "    {'${CMAKE_MATCH_1}', {TileKind::${CMAKE_MATCH_2}, "
                             "TileHeight::${CMAKE_MATCH_3}, TileFeature::${CMAKE_MATCH_4}}},\n")
        if(NOT CMAKE_MATCH_5 STREQUAL "-")
            set(_feature ${CMAKE_MATCH_4})
            set(_decorated false)
            if(CMAKE_MATCH_3 STREQUAL "GROUND" AND _feature STREQUAL "NONE"
               AND DEFINED _decoration_${CMAKE_MATCH_2})
                set(_feature ${_decoration_${CMAKE_MATCH_2}})
                set(_decorated true)
            endif()
            string(APPEND _tile_colours "    {0x${CMAKE_MATCH_5}, {TileKind::${CMAKE_MATCH_2}, "
                   "TileHeight::${CMAKE_MATCH_3}, TileFeature::${_feature}}, ${_decorated}},\n")
        endif()
    elseif(_row MATCHES "^decoration ([A-Z_]+) ([A-Z_]+) .+$")
        # read above
    elseif(_row MATCHES "^feature (.) ([A-Z_]+) .+$")
        string(APPEND _features "    {'${CMAKE_MATCH_1}', TileFeature::${CMAKE_MATCH_2}},\n")
    elseif(_row MATCHES "^entity (.) START ([0-9A-F]+|-) .+$")
        string(APPEND _singles "inline constexpr char LEGEND_PLAYER_START = '${CMAKE_MATCH_1}';\n")
        set(_start_colour ${CMAKE_MATCH_2})
    elseif(_row MATCHES "^entity (.) NONE ([0-9A-F]+|-) .+$")
        string(APPEND _singles "inline constexpr char LEGEND_NO_ENTITY = '${CMAKE_MATCH_1}';\n")
    elseif(_row MATCHES "^entity (.) ([A-Z_]+) ([0-9A-F]+|-) .+$")
        string(APPEND _entities "    {'${CMAKE_MATCH_1}', EntityKind::${CMAKE_MATCH_2}},\n")
        if(NOT CMAKE_MATCH_3 STREQUAL "-")
            string(APPEND _entity_colours
                   "    {0x${CMAKE_MATCH_3}, EntityKind::${CMAKE_MATCH_2}},\n")
        endif()
    else()
        message(FATAL_ERROR "data/legend.txt: not a legend line: ${_row}")
    endif()
endforeach()
set(_legend "// Written by cmake/DataTablesScript.cmake from data/legend.txt: edit that.\n")
string(APPEND _legend "#pragma once\n\n#include \"game_state.h\"\n\n")
string(APPEND _legend "struct LegendTile {\n    char symbol;\n    Tile tile;\n};\n\n")
string(APPEND _legend "struct LegendFeature {\n    char symbol;\n    TileFeature feature;\n};\n\n")
string(APPEND _legend "struct LegendEntity {\n    char symbol;\n    EntityKind kind;\n};\n\n")
string(APPEND _legend "// In the order of the table: where two symbols mean the same, the first is "
                      "written back.\n")
string(APPEND _legend "inline constexpr LegendTile LEGEND_TILES[] = {\n${_tiles}};\n\n")
string(APPEND _legend "inline constexpr LegendFeature LEGEND_FEATURES[] = {\n${_features}};\n\n")
string(APPEND _legend "inline constexpr LegendEntity LEGEND_ENTITIES[] = {\n${_entities}};\n\n")
string(APPEND _legend "${_singles}")

if(_start_colour STREQUAL "" OR _start_colour STREQUAL "-")
    message(FATAL_ERROR "data/legend.txt: the player's start needs a colour in the level's images")
endif()
set(_colours "// Written by cmake/DataTablesScript.cmake from data/legend.txt: edit that.\n")
string(APPEND _colours "#pragma once\n\n#include <cstdint>\n\n#include \"game_state.h\"\n\n")
string(APPEND _colours "// A colour (0xRRGGBB) of the level's tiles image and the tile it stands for. "
                       "A decorated\n// ground has its feature only where the level's draw "
                       "puts one.\n")
string(APPEND _colours "struct LevelTileColour {\n    uint32_t rgb;\n    Tile tile;\n"
                       "    bool decorated;\n};\n\n")
string(APPEND _colours "// A colour of the level's entities image and the entity it stands for.\n")
string(APPEND _colours "struct LevelEntityColour {\n    uint32_t rgb;\n    EntityKind kind;\n};\n\n")
string(APPEND _colours "inline constexpr LevelTileColour LEVEL_TILE_COLOURS[] = {\n"
                       "${_tile_colours}};\n\n")
string(APPEND _colours "// The player's start: a place, not an entity.\n")
string(APPEND _colours "inline constexpr uint32_t LEVEL_START_COLOUR = 0x${_start_colour};\n\n")
string(APPEND _colours "inline constexpr LevelEntityColour LEVEL_ENTITY_COLOURS[] = {\n"
                       "${_entity_colours}};\n")

# -- The step alphabet ---------------------------------------------------------------------------
table_rows(${DATA}/step_alphabet.txt _rows)
set(_steps "")
foreach(_row IN LISTS _rows)
    if(NOT _row MATCHES "^([^ ]) (UP|DOWN|LEFT|RIGHT)( (UP|DOWN|LEFT|RIGHT))? *$")
        message(FATAL_ERROR "data/step_alphabet.txt: not a step line: ${_row}")
    endif()
    set(_held "")
    foreach(_key UP DOWN LEFT RIGHT)
        if(_key STREQUAL CMAKE_MATCH_2 OR _key STREQUAL CMAKE_MATCH_4)
            list(APPEND _held true)
        else()
            list(APPEND _held false)
        endif()
    endforeach()
    list(JOIN _held ", " _held)
    string(APPEND _steps "    {'${CMAKE_MATCH_1}', ${_held}},\n")
endforeach()
set(_alphabet "// Written by cmake/DataTablesScript.cmake from data/step_alphabet.txt: edit that.\n")
string(APPEND _alphabet "#pragma once\n\n")
string(APPEND _alphabet "// A character of the solution's steps and the arrow keys held for it.\n")
string(APPEND _alphabet "struct StepLetter {\n    char symbol;\n    bool up, down, left, right;\n};\n\n")
string(APPEND _alphabet "inline constexpr StepLetter STEP_ALPHABET[] = {\n${_steps}};\n")

# -- The level's rooms ---------------------------------------------------------------------------
table_rows(${DATA}/level/rooms.txt _rows)
set(_room_rows "")
set(_gate_rows "")
set(_n "([0-9]+)")
foreach(_row IN LISTS _rows)
    if(_row MATCHES "^gate ${_n} ${_n}$")
        string(APPEND _gate_rows "    {${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}},\n")
        continue()
    endif()
    if(NOT _row MATCHES "^room ${_n} ${_n} ${_n} ${_n} ${_n} ${_n} ${_n} ${_n} ([^|\"]+) \\| .+$")
        message(FATAL_ERROR "data/level/rooms.txt: not a room line: ${_row}")
    endif()
    string(TOUPPER "${CMAKE_MATCH_9}" _name)
    string(APPEND _room_rows "    {${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, "
           "${CMAKE_MATCH_4}, {${CMAKE_MATCH_5}, ${CMAKE_MATCH_6}}, {${CMAKE_MATCH_7}, "
           "${CMAKE_MATCH_8}}, \"${_name}\"},\n")
endforeach()
set(_rooms "// Written by cmake/DataTablesScript.cmake from data/level/rooms.txt: edit that.\n")
string(APPEND _rooms "#pragma once\n\n#include \"game_state.h\"\n\n")
string(APPEND _rooms "// A puzzle room: its rectangle of cells (corners included), the cells it is entered "
                     "and left by,\n// and its name in capitals for the panels.\n")
string(APPEND _rooms "struct LevelRoom {\n    int x0, y0, x1, y1;\n    IVec2 entry, exit;\n"
                     "    const char* name;\n};\n\n")
string(APPEND _rooms "// In the order a player meets them; where two share a cell, the first holds it.\n")
string(APPEND _rooms "inline constexpr LevelRoom LEVEL_ROOMS[] = {\n${_room_rows}};\n\n")
string(APPEND _rooms "// The holes that must be filled to go on.\n")
string(APPEND _rooms "inline constexpr IVec2 LEVEL_GATES[] = {\n${_gate_rows}};\n")

file(WRITE ${DIR}/level_rooms.h "${_rooms}")
file(WRITE ${DIR}/sprite_sheet_layout.h "${_sheet}")
file(WRITE ${DIR}/step_alphabet.h "${_alphabet}")
file(WRITE ${DIR}/level_colour_keys.h "${_colours}")
file(WRITE ${DIR}/text_map_legend.h "${_legend}")
