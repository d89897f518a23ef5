# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it: the program,
# the updater beside it (the program looks for it there), the shipped languages, the menu entry and
# its icon. Installed under /usr the program's folder is not writable, so the home folder becomes the
# user's application-data folder.
include(GNUInstallDirs)

if(TARGET cfg4416)
  install(TARGETS cfg4416 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET NetFlasher)
  install(TARGETS NetFlasher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The program carries these built in and copies them into the home folder's LANGUAGE; installed too
# as a starting point for translators.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/language/shipped/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cfg4416/LANGUAGE
        FILES_MATCHING PATTERN "*.lng" PATTERN "*.bmp")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/cfg4416.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/cfg4416.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME cfg4416)
set(CPACK_PACKAGE_VENDOR "cfg4416")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator of the DVX4416 OPC UA client / PROFINET IO device converter")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "cfg4416 developers")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries from what the binaries link; the platform plugins Qt loads at run time on top.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
