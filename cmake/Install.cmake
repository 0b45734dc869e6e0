# SPDX-License-Identifier: MIT
# Install layout, after the filesystem hierarchy's rules for games: the program in a private
# library folder, its art in the shared data folder, and on PATH a small launcher that starts the
# program from a per-user folder (see packaging/vorrel.in). Everything a player needs is in the
# component "game"; the packages hold that component only.
include(GNUInstallDirs)

# Installing (and so packaging) takes what is built; it does not first rebuild every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(GAME_INSTALL_LAUNCHERDIR "games" CACHE STRING
    "Folder of the launcher, on PATH (relative to the install prefix)")
set(GAME_INSTALL_PROGRAMDIR "lib/games/vorrel" CACHE STRING
    "Folder of the game program (relative to the install prefix)")
set(GAME_INSTALL_DATADIR "share/games/vorrel" CACHE STRING
    "Folder that receives the game's assets/ (relative to the install prefix)")
set(GAME_APP_ID "io.github.vorrel.Vorrel")

foreach(_dir GAME_INSTALL_LAUNCHERDIR GAME_INSTALL_PROGRAMDIR GAME_INSTALL_DATADIR)
    if(IS_ABSOLUTE "${${_dir}}")
        # The launcher finds the program and the art relative to itself, so it works in any
        # prefix and in a staging tree; absolute folders would tie it to one place.
        message(FATAL_ERROR "${_dir} must be relative to the install prefix: ${${_dir}}")
    endif()
endforeach()

# The launcher, with the paths from its folder to the program and to the art.
file(RELATIVE_PATH GAME_LAUNCHER_TO_PROGRAM /prefix/${GAME_INSTALL_LAUNCHERDIR}
     /prefix/${GAME_INSTALL_PROGRAMDIR}/vorrel)
file(RELATIVE_PATH GAME_LAUNCHER_TO_ASSETS /prefix/${GAME_INSTALL_LAUNCHERDIR}
     /prefix/${GAME_INSTALL_DATADIR}/assets)
configure_file(${CMAKE_SOURCE_DIR}/packaging/vorrel.in ${CMAKE_BINARY_DIR}/packaging/vorrel
               @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/vorrel.6.in ${CMAKE_BINARY_DIR}/packaging/vorrel.6
               @ONLY)

# Manual pages are installed compressed; -n leaves the time out, so the bytes stay the same.
find_program(GZIP gzip REQUIRED)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/vorrel.6.gz
    COMMAND ${GZIP} -9nf -k ${CMAKE_BINARY_DIR}/packaging/vorrel.6
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/vorrel.6
    VERBATIM)
add_custom_target(game_man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/vorrel.6.gz)

install(TARGETS vorrel RUNTIME DESTINATION ${GAME_INSTALL_PROGRAMDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${GAME_INSTALL_DATADIR}/assets
        COMPONENT game)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/vorrel DESTINATION ${GAME_INSTALL_LAUNCHERDIR}
        COMPONENT game)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${GAME_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${GAME_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(_size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/vorrel-${_size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
            RENAME ${GAME_APP_ID}.png COMPONENT game)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/vorrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GAME_APP_ID}.svg COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/packaging/vorrel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)

# The documents under Debian's names: the upstream changelog as "changelog", and as "copyright"
# the machine-readable copyright file, which holds the licence's full text. The Debian package
# compresses them as Debian's tools do (cmake/PackageDocs.cmake); the .tar.gz keeps them plain.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME changelog COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT game)
