# Installation as a desktop program: the two executables in bin/, the desktop
# entry, the icon in the hicolor theme, the AppStream metainfo, and the two
# lexicon datasets for parlavista-cli in share/parlavista/ (the overlay carries
# its own copy packed inside the executable and needs no file at run time).
include(GNUInstallDirs)

set(PARLAVISTA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PARLAVISTA_ICON_NAME parlavista)
set(PARLAVISTA_ICON_SIZES 16 32 48 64 128 256 512)

if(TARGET parlavista-cli)
  install(TARGETS parlavista-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/assets/community-dictionary.json
                ${PROJECT_SOURCE_DIR}/assets/dofus_official_encyclopedia.json
          DESTINATION ${CMAKE_INSTALL_DATADIR}/parlavista)
endif()

if(TARGET parlavista)
  install(TARGETS parlavista RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
