# The Windows downloads: zirkulon-<version>-windows-x64.zip (the program with its assets beside
# it, a read-me and the licences of the libraries inside it) and zirkulon-<version>-setup.exe
# (NSIS) with the same files. `cmake --build . --target windows_packages` makes both.
find_program(ZIRKULON_ZIP zip REQUIRED)
find_program(ZIRKULON_MAKENSIS makensis REQUIRED)

set(WINDOWS_NAME zirkulon-${PROJECT_VERSION})
set(WINDOWS_STAGE ${CMAKE_BINARY_DIR}/stage/${WINDOWS_NAME})
set(WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${WINDOWS_NAME}-windows-x64.zip)
set(WINDOWS_SETUP ${CMAKE_BINARY_DIR}/${WINDOWS_NAME}-setup.exe)

configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in
               ${CMAKE_BINARY_DIR}/windows/README.txt @ONLY NEWLINE_STYLE WIN32)

list(TRANSFORM ASSET_FILES PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE stage_assets)
add_custom_command(
  OUTPUT ${WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${WINDOWS_STAGE} -DBUILD=${CMAKE_BINARY_DIR}
          -DPROGRAM=$<TARGET_FILE:zirkulon> -DSTRIP=${CMAKE_STRIP} "-DASSETS=${ASSET_FILES}"
          -DLICENCES=${ZIRKULON_WINDOWS_PREFIX}/licences
          -DREADME=${CMAKE_BINARY_DIR}/windows/README.txt -DZIP=${ZIRKULON_ZIP}
          -DZIP_FILE=${WINDOWS_ZIP} -P ${CMAKE_SOURCE_DIR}/cmake/windows-stage.cmake
  DEPENDS zirkulon ${stage_assets} ${CMAKE_BINARY_DIR}/windows/README.txt
          ${CMAKE_SOURCE_DIR}/cmake/windows-stage.cmake
  COMMENT "Packing ${WINDOWS_NAME}-windows-x64.zip"
  VERBATIM)

add_custom_command(
  OUTPUT ${WINDOWS_SETUP}
  COMMAND ${ZIRKULON_MAKENSIS} -V2 -NOCD -DVERSION=${PROJECT_VERSION} -DSTAGE=${WINDOWS_STAGE}
          -DOUTFILE=${WINDOWS_SETUP} -DICON=${CMAKE_BINARY_DIR}/icon2.ico
          ${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi
  DEPENDS ${WINDOWS_ZIP} ${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi
  COMMENT "Making ${WINDOWS_NAME}-setup.exe"
  VERBATIM)

add_custom_target(windows_packages ALL DEPENDS ${WINDOWS_ZIP} ${WINDOWS_SETUP})
