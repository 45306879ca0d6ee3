# Run by CPack after it installs into its staging folder, before it builds the .deb: Debian keeps
# the programs of games in /usr/games, so the package's link goes there instead of /usr/bin. It
# leads to ../lib/zirkulon/zirkulon from either folder. An install by `make install` keeps bin/.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(NOT IS_SYMLINK "${usr}/bin/zirkulon")
  message(FATAL_ERROR "No link ${usr}/bin/zirkulon to move to usr/games")
endif()
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/zirkulon" "${usr}/games/zirkulon")
file(GLOB left "${usr}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${usr}/bin")
endif()
