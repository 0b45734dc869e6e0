# SPDX-License-Identifier: MIT
# game_module_exports(<header> <output>): writes the linker's version script of the game module
# from the function lists in game_api.h (X(result, name, parameters) lines), so the module
# exports exactly the functions the header declares, and nothing else. CMake runs again when the
# header changes.
function(game_module_exports header output)
    file(READ ${header} _text)
    string(REGEX MATCHALL "X\\([^,()]+, ([a-z_0-9]+), \\(" _entries "${_text}")
    set(_names "")
    foreach(_entry IN LISTS _entries)
        string(REGEX REPLACE "X\\([^,()]+, ([a-z_0-9]+), \\(" "\\1" _name "${_entry}")
        string(APPEND _names "        game_${_name};\n")
    endforeach()
    if(_names STREQUAL "")
        message(FATAL_ERROR "${header} lists no game_ function")
    endif()
    file(CONFIGURE OUTPUT ${output} CONTENT
"/* Written by cmake/ModuleExports.cmake from src/game/game_api.h: edit that. */
{
    global:
${_names}    local:
        *;
};
")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()
