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
set(CPACK_PACKAGE_CONTACT "Zirkulon developers <zirkulon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: shoot colours into a spinning ring of balls")
set(CPACK_PACKAGE_DESCRIPTION
    "A ring of forty coloured balls turns around the middle of the playfield. Charge and fire\n\
shots from the cannon: every ball a shot reaches takes the colour of the next ball, and runs\n\
of four or more balls of one colour explode. Shoot the little groups that fall off the ring\n\
before they land. The seven best results are kept in a hall of fame.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
