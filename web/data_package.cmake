# Packs the assets the title needs first into the site's data package, zirkulon.data, and writes
# zirkulon.data.js, which hands the package to one run of the program: page.js calls
# zirkulonDataPackage(module) with each run's module before it starts the run.
#   cmake -DPACKAGER=<Emscripten's file_packager> -DASSET_DIR=<assets> -DSITE_DIR=<site>
#         -P data_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/site_files.cmake)
set(preload "")
foreach(asset ${PACKED_ASSETS})
  list(APPEND preload ${ASSET_DIR}/${asset}@/${asset})
endforeach()
set(loader ${SITE_DIR}/zirkulon.data.js.part)
execute_process(
  COMMAND ${PACKAGER} zirkulon.data --preload ${preload} --js-output=${loader} --no-node
  WORKING_DIRECTORY ${SITE_DIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE said
  ERROR_VARIABLE said)
# (It reminds every caller that the program needs FORCE_FILESYSTEM, which web/CMakeLists.txt sets.)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The data package could not be made (${status}):\n${said}")
endif()
# The packager's script adds the package to whichever module it finds as Module: the run's own.
file(READ ${loader} code)
file(REMOVE ${loader})
file(WRITE ${SITE_DIR}/zirkulon.data.js
     "// The data package for one run of the program (web/data_package.cmake).\n"
     "window.zirkulonDataPackage = function(Module) {\n${code}};\n")
