# SPDX-License-Identifier: MIT
# Packages for players: a Debian package and a relocatable .tar.gz, both holding only the install
# component "game" (development hosts and tools stay out). Build them after the normal build:
#   cpack --config build/release/CPackConfig.cmake -B build/release/packages
set(CPACK_PACKAGE_NAME vorrel)
set(CPACK_PACKAGE_VENDOR "The Vorrel developers")
set(CPACK_PACKAGE_CONTACT "The Vorrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "isometric puzzle game about breaking and pushing eggs")
set(CPACK_PACKAGE_DESCRIPTION
    "Walk a 128 by 128 tile isometric world step by step. Plain eggs break when you walk into\
 them; blue eggs and balls are pushed, alone or in chains, into holes that fill up until you\
 can cross them; steel eggs break only under a pushed ball. The run ends when the last egg is\
 gone.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vorrel.github.io/")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
# Build folder, project, component, subfolder: the player's component alone.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
# Folders the install creates are world-readable whatever the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works the library packages out from the program's own links (SDL2, giflib).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

# The .tar.gz unpacks to one relocatable folder, vorrel-<version>-Linux; its games/vorrel starts
# the game.
include(CPack)
