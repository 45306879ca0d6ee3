# Installing like any desktop game, and the Debian package.
#
# The program expects its assets beside itself (at start it makes its own folder the current one),
# so the program and the assets stay together in their own folder, lib/zirkulon; bin/zirkulon is a
# relative link to it (the program resolves the link to find its real folder). The desktop entry,
# the icon in the hicolor theme and the AppStream metainfo go where the desktop looks for them.

include(GNUInstallDirs)
set(ZIRKULON_PROGRAM_DIR lib/zirkulon CACHE STRING
    "Folder, relative to the prefix, that holds the program and its assets")

install(TARGETS zirkulon RUNTIME DESTINATION ${ZIRKULON_PROGRAM_DIR})
foreach(file IN LISTS ASSET_FILES)
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${CMAKE_BINARY_DIR}/${file} DESTINATION ${ZIRKULON_PROGRAM_DIR}/${folder})
endforeach()

# The link is made here in the build folder and installed as it is: a link stays a link.
file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${ZIRKULON_PROGRAM_DIR}/zirkulon)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
file(CREATE_LINK ${link_target} ${CMAKE_BINARY_DIR}/install-link/zirkulon SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-link/zirkulon DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES packaging/zirkulon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/org.zirkulon.zirkulon.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(file IN LISTS DESKTOP_ICON_FILES)
  # icons/hicolor/16x16/apps/zirkulon.png goes to share/icons/hicolor/16x16/apps/.
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${CMAKE_BINARY_DIR}/${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder})
endforeach()

# The manual page, and the licence and changelog in the documentation folder, as Debian wants
# them: compressed by gzip -9n (no file name, no time stamp), the copyright file plain. The
# changelog's latest entry takes the version from project().
set(DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/changelog.in ${DOC_BUILD_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${DOC_BUILD_DIR}/zirkulon.6.gz ${DOC_BUILD_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/zirkulon.6 > ${DOC_BUILD_DIR}/zirkulon.6.gz
  COMMAND gzip -9nc ${DOC_BUILD_DIR}/changelog > ${DOC_BUILD_DIR}/changelog.gz
  DEPENDS packaging/zirkulon.6 ${DOC_BUILD_DIR}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(docs DEPENDS ${DOC_BUILD_DIR}/zirkulon.6.gz ${DOC_BUILD_DIR}/changelog.gz)
# Installing builds only the program: the documents come with it.
add_dependencies(zirkulon docs)
install(FILES ${DOC_BUILD_DIR}/zirkulon.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${DOC_BUILD_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zirkulon)

# `make uninstall` runs this script with the prefix.
configure_file(cmake/uninstall.cmake.in uninstall.cmake @ONLY)

# `make package`: a .deb for Debian 12 whose dependencies are the runtime libraries the program
# links (found by dpkg-shlibdeps), never the -dev packages of the build.
# The package needs only the program and its assets, not the tests: `make package` builds those
# first, so installing does not build everything.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zirkulon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The project has no public address yet; ".invalid" is reserved for addresses that reach nobody.
set(CPACK_PACKAGE_CONTACT "The Zirkulon developers <zirkulon@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: shoot colours into a spinning ring of balls")
set(CPACK_PACKAGE_DESCRIPTION
    "A ring of forty coloured balls turns around the middle of the playfield.\n\
Charge and fire shots from the cannon: every ball a shot reaches takes the\n\
colour of the next ball, and runs of four or more balls of one colour explode.\n\
Shoot the little groups that fall off the ring before they land. The seven\n\
best results are kept in a hall of fame.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb_layout.cmake)
include(CPack)
