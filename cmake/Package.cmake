# The Debian package, built from the install rules by `cpack -G DEB` in the
# build folder, and on Windows the ZIP archive (`cpack`). Library dependencies
# of the Debian package are computed by dpkg-shlibdeps, but for libcurl (below).
set(CPACK_PACKAGE_NAME parlavista)
set(CPACK_PACKAGE_VENDOR "Corvanell")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "translator overlay for Dofus chat, with the game's own vocabulary")
set(CPACK_PACKAGE_DESCRIPTION
    "Parlavista is a compact translator overlay for players of the online game
Dofus. One small always-on-top window translates chat lines between French,
English, Spanish and Portuguese, keeping monsters, bosses, dungeons, classes,
items, quests, zones, chat abbreviations and slang in their official form,
and copies the result to the clipboard. A second view is a searchable lexicon
of game terms in the four languages; Alt+T hides and shows the window.
The package also holds parlavista-cli, the engine from the command line.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # The Windows archive: one folder, unpacked anywhere (cmake/Install.cmake).
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME parlavista-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(CPack)
  return()
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(PARLAVISTA_MAINTAINER "Parlavista maintainers <maintainers@parlavista.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PARLAVISTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded with the first machine translation (dlopen), which
# dpkg-shlibdeps cannot see: its soname libcurl.so.4, 7.85 or later for the
# protocol option the client sets.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
include(CPack)
