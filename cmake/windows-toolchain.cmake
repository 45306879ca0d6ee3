# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread model, so that
# std::thread and std::mutex work). ZIRKULON_WINDOWS_PREFIX names the folder that holds the
# cross-built libraries; only it and the toolchain's own folder are searched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZIRKULON_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZIRKULON_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZIRKULON_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZIRKULON_MINGW}-windres)
set(CMAKE_AR ${ZIRKULON_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZIRKULON_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Try-compiles see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIRKULON_WINDOWS_PREFIX)
if(NOT ZIRKULON_WINDOWS_PREFIX AND DEFINED ENV{ZIRKULON_WINDOWS_PREFIX})
  set(ZIRKULON_WINDOWS_PREFIX $ENV{ZIRKULON_WINDOWS_PREFIX})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${ZIRKULON_MINGW} ${ZIRKULON_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the prefix's own .pc files.
if(ZIRKULON_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${ZIRKULON_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
