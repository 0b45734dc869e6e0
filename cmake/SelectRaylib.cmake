# SPDX-License-Identifier: MIT
# Chooses between an installed raylib 5.5+ and our own backend, and defines the target
# game_raylib that everything links against.
#
# With an installed raylib it also sets GAME_RAYLIB_TARGET (the target that names the library
# itself) and GAME_RAYLIB_STATIC (whether that is a static archive), which hosts of the game
# module need to know (cmake/ModuleHost.cmake), and GAME_RAYLIB_HEADLESS (whether it runs
# without a display), which the tests need to know.
set(GAME_USE_BUNDLED_RAYLIB ON)
set(GAME_RAYLIB_STATIC OFF)
set(GAME_RAYLIB_NO_PIE OFF)
# Whether the raylib linked opens a window without a display (SDL's dummy driver): ours does.
set(GAME_RAYLIB_HEADLESS ON)
set(_system_raylib "")

# Whether a library file is a static archive.
function(_game_is_archive path out)
    if(path MATCHES "\\.a$")
        set(${out} ON PARENT_SCOPE)
    else()
        set(${out} OFF PARENT_SCOPE)
    endif()
endfunction()

# The file an imported target names, in any configuration.
function(_game_imported_location target out)
    get_target_property(_location ${target} IMPORTED_LOCATION)
    if(NOT _location)
        get_target_property(_configs ${target} IMPORTED_CONFIGURATIONS)
        if(_configs)
            list(GET _configs 0 _config)
            get_target_property(_location ${target} IMPORTED_LOCATION_${_config})
        endif()
    endif()
    set(${out} "${_location}" PARENT_SCOPE)
endfunction()

# game_system_raylib: a static archive with what it needs linked after it. Static archives carry
# no list of their own dependencies, so they come from raylib's pkg-config file (its private
# libraries) when there is one, and else from what the package named.
function(_game_static_raylib archive includes libs)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(RAYLIB_STATIC_PC QUIET raylib>=5.5)
        if(RAYLIB_STATIC_PC_FOUND)
            set(libs ${RAYLIB_STATIC_PC_STATIC_LDFLAGS})
        endif()
    endif()
    list(FILTER libs EXCLUDE REGEX "^-lraylib$")
    list(REMOVE_ITEM libs "${archive}")
    add_library(game_system_raylib STATIC IMPORTED)
    set_target_properties(game_system_raylib PROPERTIES
        IMPORTED_LOCATION ${archive}
        INTERFACE_INCLUDE_DIRECTORIES "${includes}"
        INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

if(NOT GAME_RAYLIB STREQUAL "BUNDLED")
    find_package(raylib 5.5 QUIET CONFIG)
    if(raylib_FOUND AND TARGET raylib)
        set(_system_raylib raylib)
        get_target_property(_type raylib TYPE)
        if(_type STREQUAL "STATIC_LIBRARY")
            set(GAME_RAYLIB_STATIC ON)
        elseif(_type STREQUAL "UNKNOWN_LIBRARY" OR _type STREQUAL "SHARED_LIBRARY")
            # raylib's own package declares a SHARED import for libraylib.a too (unless
            # raylib_USE_STATIC_LIBS is set): the file decides, not the declaration.
            _game_imported_location(raylib _location)
            _game_is_archive("${_location}" GAME_RAYLIB_STATIC)
            if(GAME_RAYLIB_STATIC AND _type STREQUAL "SHARED_LIBRARY")
                get_target_property(_includes raylib INTERFACE_INCLUDE_DIRECTORIES)
                get_target_property(_libs raylib INTERFACE_LINK_LIBRARIES)
                if(NOT _libs)
                    set(_libs "")
                endif()
                _game_static_raylib(${_location} "${_includes}" "${_libs}")
                set(_system_raylib game_system_raylib)
                message(STATUS "raylib: ${_location} is a static archive, though its package "
                               "declares a shared library: linked as static")
            endif()
        endif()
    else()
        find_package(PkgConfig QUIET)
        if(PKG_CONFIG_FOUND)
            pkg_check_modules(RAYLIB_PC QUIET IMPORTED_TARGET "raylib>=5.5")
            if(RAYLIB_PC_FOUND)
                set(_system_raylib PkgConfig::RAYLIB_PC)
                foreach(_lib IN LISTS RAYLIB_PC_LINK_LIBRARIES)
                    if(_lib MATCHES "/libraylib\\.a$")
                        set(GAME_RAYLIB_STATIC ON)
                        set(_archive ${_lib})
                    endif()
                endforeach()
                if(GAME_RAYLIB_STATIC)
                    # Only the archive found: link it with its private dependencies.
                    list(FILTER RAYLIB_PC_STATIC_LDFLAGS EXCLUDE REGEX "^-lraylib$")
                    add_library(game_system_raylib STATIC IMPORTED)
                    set_target_properties(game_system_raylib PROPERTIES
                        IMPORTED_LOCATION ${_archive}
                        INTERFACE_INCLUDE_DIRECTORIES "${RAYLIB_PC_INCLUDE_DIRS}"
                        INTERFACE_LINK_LIBRARIES "${RAYLIB_PC_STATIC_LDFLAGS}")
                    set(_system_raylib game_system_raylib)
                endif()
            endif()
        endif()
    endif()
endif()

if(_system_raylib)
    set(GAME_USE_BUNDLED_RAYLIB OFF)
    set(GAME_RAYLIB_HEADLESS OFF)
    set(GAME_RAYLIB_TARGET ${_system_raylib})
    add_library(game_raylib INTERFACE)
    target_link_libraries(game_raylib INTERFACE ${_system_raylib})
    if(GAME_RAYLIB_STATIC)
        # An installed static raylib is often built without -fPIC (raylib's default): then the
        # executables that link it are linked without PIE. One built with -fPIC or -fPIE keeps
        # them PIE: a whole-archive link of it into a PIE executable is tried.
        _game_imported_location(${_system_raylib} _archive_file)
        include(CheckCXXSourceCompiles)
        set(CMAKE_REQUIRED_LINK_OPTIONS -pie)
        set(CMAKE_REQUIRED_LIBRARIES -Wl,--whole-archive ${_archive_file} -Wl,--no-whole-archive
                                     ${_system_raylib})
        set(CMAKE_REQUIRED_FLAGS -fPIE)
        set(CMAKE_REQUIRED_QUIET ON)
        check_cxx_source_compiles("int main() { return 0; }" GAME_RAYLIB_ARCHIVE_PIE)
        unset(CMAKE_REQUIRED_LINK_OPTIONS)
        unset(CMAKE_REQUIRED_LIBRARIES)
        unset(CMAKE_REQUIRED_FLAGS)
        unset(CMAKE_REQUIRED_QUIET)
        if(GAME_RAYLIB_ARCHIVE_PIE)
            message(STATUS "raylib: the archive links into PIE executables")
        else()
            set(GAME_RAYLIB_NO_PIE ON)
            target_link_options(game_raylib INTERFACE
                                $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
            message(STATUS "raylib: the archive was built without -fPIC: executables without PIE")
        endif()
    endif()
    message(STATUS "raylib: using the installed raylib 5.5+ (${_system_raylib}, "
                   "static: ${GAME_RAYLIB_STATIC})")
    # Whether it is our backend packaged as an installed raylib (tools/raylib_standin), which
    # runs without a display as ours does; raylib 5.5 itself ends the process there.
    get_target_property(_includes ${_system_raylib} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(_dir IN LISTS _includes RAYLIB_PC_INCLUDE_DIRS)
        if(EXISTS "${_dir}/raylib.h")
            file(STRINGS "${_dir}/raylib.h" _ours LIMIT_COUNT 1
                 REGEX "our own implementation of the part of the raylib 5.5 API")
            if(_ours)
                set(GAME_RAYLIB_HEADLESS ON)
            endif()
            break()
        endif()
    endforeach()
elseif(GAME_RAYLIB STREQUAL "SYSTEM")
    message(FATAL_ERROR "GAME_RAYLIB=SYSTEM, but no installed raylib 5.5 or newer was found")
else()
    message(STATUS "raylib: using the game's own backend (src/backend)")
endif()
