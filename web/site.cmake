# The site's files around the program: the page's copied from this folder, the data package packed
# and the icons and the music copied from the assets, and the service worker, sw.js, which names
# them all with their checksums. Each is made again whenever a file it is made from changes, so a
# build after a change of assets alone ships the new assets and a service worker that knows them.
#   include(site.cmake) with SITE_DIR, ASSET_DIR and PROGRAM, the target that writes the program's
#   files (site_files.cmake) into SITE_DIR; Emscripten's file_packager is found beside its CMake
#   toolchain (EMSCRIPTEN_ROOT_PATH) unless FILE_PACKAGER names it.
include(${CMAKE_CURRENT_LIST_DIR}/site_files.cmake)
set(WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
if(NOT FILE_PACKAGER)
  set(FILE_PACKAGER ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager)
endif()

set(SITE_OUTPUTS "")
function(copy_to_site from to)
  add_custom_command(
    OUTPUT ${SITE_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${SITE_DIR}/${to}
    DEPENDS ${from}
    VERBATIM)
  set(SITE_OUTPUTS ${SITE_OUTPUTS} ${SITE_DIR}/${to} PARENT_SCOPE)
endfunction()
foreach(file ${PAGE_FILES})
  copy_to_site(${WEB_DIR}/${file} ${file})
endforeach()
foreach(served ${SERVED_ASSETS})
  string(REPLACE "@" ";" served ${served})
  list(GET served 0 asset)
  list(GET served 1 file)
  copy_to_site(${ASSET_DIR}/${asset} ${file})
endforeach()

# Every file of the packed folders, looked for again at each build, so a new one counts too.
set(PACKED_PATHS "")
foreach(asset ${PACKED_ASSETS})
  if(IS_DIRECTORY ${ASSET_DIR}/${asset})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ASSET_DIR}/${asset}/*)
    list(APPEND PACKED_PATHS ${found})
  else()
    list(APPEND PACKED_PATHS ${ASSET_DIR}/${asset})
  endif()
endforeach()
list(TRANSFORM PACKAGE_FILES PREPEND ${SITE_DIR}/ OUTPUT_VARIABLE SITE_PACKAGE_FILES)
add_custom_command(
  OUTPUT ${SITE_PACKAGE_FILES}
  COMMAND ${CMAKE_COMMAND} -DPACKAGER=${FILE_PACKAGER} -DASSET_DIR=${ASSET_DIR} -DSITE_DIR=${SITE_DIR}
          -P ${WEB_DIR}/data_package.cmake
  DEPENDS ${PACKED_PATHS} ${WEB_DIR}/data_package.cmake ${WEB_DIR}/site_files.cmake
  COMMENT "Packing the data package"
  VERBATIM)
list(APPEND SITE_OUTPUTS ${SITE_PACKAGE_FILES})

add_custom_command(
  OUTPUT ${SITE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${SITE_DIR} -DTEMPLATE=${WEB_DIR}/service_worker.js
          -P ${WEB_DIR}/fingerprint.cmake
  DEPENDS ${PROGRAM} ${SITE_OUTPUTS} ${WEB_DIR}/service_worker.js ${WEB_DIR}/fingerprint.cmake
          ${WEB_DIR}/site_files.cmake
  COMMENT "Writing the service worker with the build's fingerprint"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${SITE_DIR}/sw.js)
