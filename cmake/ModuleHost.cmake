# SPDX-License-Identifier: MIT
# game_module_host(target): makes an executable a host that loads libgame.so at run time. The
# module takes raylib and host_context() from its host process, so the host links raylib such
# that all of raylib is visible to a loaded library, and exports host_context (and
# host_frame_overlay, where the development host draws over the module's frames).
#   - our backend: libraylib.so, shared, loaded with the host;
#   - an installed shared raylib: that one;
#   - an installed static raylib: the whole archive, linked into the host and exported from it;
#     the host is then built without PIE when the archive was built without -fPIC
#     (cmake/SelectRaylib.cmake tries it).
function(game_module_host target)
    # --no-as-needed: the host itself may call no raylib function, and the library must be loaded
    # all the same for the module.
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=host_context"
                        "LINKER:--export-dynamic-symbol=host_frame_overlay"
                        "LINKER:--no-as-needed")
    if(GAME_USE_BUNDLED_RAYLIB)
        target_link_libraries(${target} PRIVATE game_raylib_shared)
    elseif(GAME_RAYLIB_STATIC)
        target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${GAME_RAYLIB_TARGET}>")
        set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
        if(GAME_RAYLIB_NO_PIE)
            target_link_options(${target} PRIVATE -no-pie)
        endif()
    else()
        target_link_libraries(${target} PRIVATE game_raylib)
    endif()
endfunction()
