# The Windows build's libraries: static builds in ZIRKULON_WINDOWS_PREFIX (scripts/windows-libs),
# under the names that the rest of the build links, so that zirkulon.exe needs no DLL of its own.
if(NOT ZIRKULON_WINDOWS_PREFIX)
  message(FATAL_ERROR "ZIRKULON_WINDOWS_PREFIX names no folder of cross-built libraries")
endif()
list(APPEND CMAKE_PREFIX_PATH ${ZIRKULON_WINDOWS_PREFIX})

find_package(SDL2 CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Ogg CONFIG REQUIRED)
find_package(Vorbis CONFIG REQUIRED)
find_package(FLTK CONFIG REQUIRED NO_DEFAULT_PATH PATHS ${ZIRKULON_WINDOWS_PREFIX}/CMake)

function(zirkulon_alias name)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
zirkulon_alias(PkgConfig::SDL2 SDL2::SDL2-static)
zirkulon_alias(PkgConfig::PNG PNG::PNG)
zirkulon_alias(PkgConfig::ZLIB ZLIB::ZLIB)
zirkulon_alias(PkgConfig::VORBISFILE Vorbis::vorbisfile)
zirkulon_alias(PkgConfig::VORBISENC Vorbis::vorbisenc Vorbis::vorbis Ogg::ogg)
# FLTK's own target names no headers; as an imported target's, they count as system headers.
set_property(TARGET fltk APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${FLTK_INCLUDE_DIRS})
set(FLTK_LDFLAGS fltk comctl32 gdi32 ole32 uuid comdlg32 ws2_32)

# Static runtimes too: libgcc, libstdc++ and winpthread live inside each program.
add_link_options(-static -static-libgcc -static-libstdc++)

# zirkulon.exe: a windowed program (no console) with its icon, version information and manifest.
function(zirkulon_windows_resources target)
  string(REPLACE "." "," version_commas "${PROJECT_VERSION}.0")
  set(ZIRKULON_VERSION_COMMAS ${version_commas})
  set(ZIRKULON_VERSION_QUAD "${PROJECT_VERSION}.0")
  set(ZIRKULON_ICON ${CMAKE_BINARY_DIR}/icon2.ico)
  set(ZIRKULON_MANIFEST ${CMAKE_BINARY_DIR}/windows/zirkulon.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/zirkulon.manifest.in
                 ${ZIRKULON_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/zirkulon.rc.in
                 ${CMAKE_BINARY_DIR}/windows/zirkulon.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/windows/zirkulon.rc)
  # The icon is made by the asset generator; a new one compiles the resources again.
  set_source_files_properties(${CMAKE_BINARY_DIR}/windows/zirkulon.rc PROPERTIES OBJECT_DEPENDS
                              "${ZIRKULON_ICON};${ZIRKULON_MANIFEST}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
