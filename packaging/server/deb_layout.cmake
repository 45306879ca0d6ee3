# Run by CPack on the server's staged files before it builds the .deb: the configuration goes to
# /etc (a conffile), the systemd unit to /lib/systemd/system as Debian 12 keeps them, and the unit
# names the package's paths rather than those of the build's prefix.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(folder etc/zirkulon-server lib/systemd/system)
  if(NOT IS_DIRECTORY "${root}/usr/${folder}")
    message(FATAL_ERROR "No ${root}/usr/${folder} to move to /${folder}")
  endif()
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(RENAME "${root}/usr/${folder}" "${root}/${folder}")
endforeach()
file(REMOVE_RECURSE "${root}/usr/etc" "${root}/usr/lib/systemd")
file(GLOB left "${root}/usr/lib/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/usr/lib")
endif()
set(BINDIR /usr/bin)
set(CONFDIR /etc/zirkulon-server)
configure_file("${ZIRKULON_SERVICE_TEMPLATE}" "${root}/lib/systemd/system/zirkulon-server.service"
               @ONLY)
