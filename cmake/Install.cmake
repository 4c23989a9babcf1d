# Installation as a desktop program: the two executables in bin/ with their
# manual pages, the desktop entry, the icon in the hicolor theme, the AppStream
# metainfo, the two lexicon datasets for parlavista-cli in share/parlavista/
# with the list of where their names come from (the overlay carries its own
# copy packed inside the executable and needs no file at run time), and the
# copyright file and changelog where Debian expects them.
include(GNUInstallDirs)

if(WIN32)
  # On Windows, the archive's one folder (cpack -G ZIP, cmake/Package.cmake):
  # parlavista-cli.exe at its top with the licence, a README on using it and
  # Parlavista.cmd, which starts the translator in the browser,
  # the datasets and the list of their sources in data/, where the program
  # looks for them (PARLAVISTA_DATA_FROM_BIN, lexicon/CMakeLists.txt). The
  # overlay does not build there yet, and there are no manual pages.
  if(TARGET parlavista-cli)
    install(TARGETS parlavista-cli RUNTIME DESTINATION .)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/community-dictionary.json
                  ${PROJECT_SOURCE_DIR}/assets/dofus_official_encyclopedia.json ${PROJECT_SOURCE_DIR}/assets/SOURCES.md
            DESTINATION data)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)
  # Double-clicked, it starts the translator in the default browser (parlavista-cli serve --open).
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/Parlavista.cmd DESTINATION .)
  return()
endif()

set(PARLAVISTA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PARLAVISTA_ICON_NAME parlavista)
set(PARLAVISTA_ICON_SIZES 16 32 48 64 128 256 512)
set(PARLAVISTA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/parlavista)
set(PARLAVISTA_MAN_DIR ${PROJECT_BINARY_DIR}/man)

# The changelog's latest entry is the project's version: a new version starts
# with a changelog entry saying what it brings.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG changelog_top LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT changelog_top MATCHES "^parlavista \\(${version_pattern}\\) ")
  message(FATAL_ERROR " CHANGELOG does not start with an entry for version ${PROJECT_VERSION}: add one that says what it brings.")
endif()

# The copyright file (machine-readable, covering the code, the page's fonts and
# the datasets) and the changelog, compressed at the highest level and without
# a time stamp, as Debian's checker wants.
install(FILES ${PARLAVISTA_PACKAGING_DIR}/copyright DESTINATION ${PARLAVISTA_DOC_DIR})
set(changelog ${PROJECT_BINARY_DIR}/doc/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/CHANGELOG ${changelog}
  COMMAND ${GZIP} -9nf ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(parlavista-changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${PARLAVISTA_DOC_DIR})

# A program's manual page, written by help2man from the program's own --help
# and --version with the sections of packaging/man/PROGRAM.h2m; the command
# line's page also gets the help of every subcommand (subcommands.mjs).
function(parlavista_manual_page program summary)
  set(page ${PARLAVISTA_MAN_DIR}/${program}.1)
  set(sections ${PARLAVISTA_PACKAGING_DIR}/man/${program}.h2m)
  set(includes --include=${sections})
  set(depends ${program} ${sections})
  set(subcommands_step "")
  if(program STREQUAL "parlavista-cli")
    set(subcommands ${PARLAVISTA_MAN_DIR}/${program}-subcommands.h2m)
    set(subcommands_step COMMAND ${NODE} ${PARLAVISTA_PACKAGING_DIR}/man/subcommands.mjs $<TARGET_FILE:${program}>
                         ${subcommands})
    list(APPEND includes --include=${subcommands})
    list(APPEND depends ${PARLAVISTA_PACKAGING_DIR}/man/subcommands.mjs)
  endif()
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PARLAVISTA_MAN_DIR}
    ${subcommands_step}
    COMMAND ${HELP2MAN} --no-info --name=${summary} ${includes} --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${depends}
    COMMENT "Writing the manual page ${program}(1)"
    VERBATIM)
  add_custom_target(${program}-manual-page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(TARGET parlavista-cli)
  install(TARGETS parlavista-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/assets/community-dictionary.json
                ${PROJECT_SOURCE_DIR}/assets/dofus_official_encyclopedia.json ${PROJECT_SOURCE_DIR}/assets/SOURCES.md
          DESTINATION ${CMAKE_INSTALL_DATADIR}/parlavista)
  parlavista_manual_page(parlavista-cli "command-line engine of the Parlavista chat translator for Dofus")
endif()

if(TARGET parlavista)
  install(TARGETS parlavista RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  parlavista_manual_page(parlavista "translator overlay for Dofus chat, with the game's own vocabulary")
  install(FILES ${PARLAVISTA_PACKAGING_DIR}/parlavista.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PARLAVISTA_PACKAGING_DIR}/app.corvanell.parlavista.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon at every theme size, scaled at build time from assets/icon.png.
  pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
  add_executable(scale-icon ${PARLAVISTA_PACKAGING_DIR}/scale_icon.cpp)
  target_link_libraries(scale-icon PRIVATE PkgConfig::GDK_PIXBUF)
  set(icon_dir ${PROJECT_BINARY_DIR}/icons/hicolor)
  set(icon_files "")
  foreach(size IN LISTS PARLAVISTA_ICON_SIZES)
    list(APPEND icon_files ${icon_dir}/${size}x${size}/apps/${PARLAVISTA_ICON_NAME}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_files}
    COMMAND scale-icon ${PROJECT_SOURCE_DIR}/assets/icon.png ${icon_dir} ${PARLAVISTA_ICON_NAME}
            ${PARLAVISTA_ICON_SIZES}
    DEPENDS scale-icon ${PROJECT_SOURCE_DIR}/assets/icon.png
    COMMENT "Scaling the icon for the hicolor theme"
    VERBATIM)
  add_custom_target(parlavista-icons ALL DEPENDS ${icon_files})
  install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

add_subdirectory(${PARLAVISTA_PACKAGING_DIR}/tests ${PROJECT_BINARY_DIR}/packaging/tests)
