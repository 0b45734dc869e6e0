# SPDX-License-Identifier: MIT
# Packages for players: a Debian package and a relocatable .tar.gz, both holding only the install
# component "game" (development hosts and tools stay out). Build them after the normal build:
#   cpack --config build/release/CPackConfig.cmake -B build/release/packages
set(CPACK_PACKAGE_NAME vorrel)
set(CPACK_PACKAGE_VENDOR "The Vorrel developers")
# The maintainer, as in debian/control.
set(CPACK_PACKAGE_CONTACT "The Vorrel developers <vorrel@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${GAME_VERSION})
# The summary and the description are debian/control's, so the two .deb files say the same.
file(READ ${CMAKE_SOURCE_DIR}/debian/control _control)
string(REGEX MATCH "\nDescription: ([^\n]*)((\n [^\n]*)*)" _description "${_control}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
# Given plain lines, CPack indents them and writes " ." for an empty one (it reformats even an
# indented text, wrongly, when its last line is indented), so the control file's markup comes off.
string(REGEX REPLACE "\n \\." "\n" _body "${CMAKE_MATCH_2}")
string(REGEX REPLACE "\n " "\n" _body "${_body}")
string(REGEX REPLACE "^\n" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${_body}")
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
# Compress the documents, add the Debian changelog, drop the compiler notes (see the script).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageDocs.cmake)
set(CPACK_GAME_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_GAME_OBJCOPY ${CMAKE_OBJCOPY})

# The .tar.gz unpacks to one relocatable folder, vorrel-<version>-Linux; its games/vorrel starts
# the game.
include(CPack)
