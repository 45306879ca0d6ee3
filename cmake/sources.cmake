# The game's sources and the compile flags that every build of it shares: the desktop and Windows
# builds (CMakeLists.txt) and the browser's (web/CMakeLists.txt). ZIRKULON_ROOT is the source
# tree's top.
#
# The platform layer (src/platform), folder by folder: the top and the leaves, the subsystems
# (input/, audio/, video/), the drawing with SDL's renderer that both back ends share (render/),
# the real back end (sdl/), the silent one for runs nobody watches (silent/), this system's own
# file (os/), the start-up dialog's kit (dialog/: FLTK's, or the page's in the browser) and the
# network (network/: the table of requests and the address check, with the transport of the
# target: libcurl, WinHTTP or the page's fetch). The headless back end is the tests' and not
# listed here.
file(GLOB ZIRKULON_PLATFORM_SOURCES CONFIGURE_DEPENDS ${ZIRKULON_ROOT}/src/platform/*.cpp)
foreach(folder input audio video render sdl silent)
  file(GLOB sources CONFIGURE_DEPENDS ${ZIRKULON_ROOT}/src/platform/${folder}/*.cpp)
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${sources})
endforeach()
if(WIN32)
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${ZIRKULON_ROOT}/src/platform/os/os_windows.cpp)
else()
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${ZIRKULON_ROOT}/src/platform/os/os_posix.cpp)
endif()
if(EMSCRIPTEN)
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${ZIRKULON_ROOT}/src/platform/dialog/web.cpp)
else()
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${ZIRKULON_ROOT}/src/platform/dialog/fltk.cpp)
endif()
foreach(file network.cpp address.cpp offline.cpp retry_after.cpp)
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${ZIRKULON_ROOT}/src/platform/network/${file})
endforeach()
if(EMSCRIPTEN)
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${ZIRKULON_ROOT}/src/platform/network/fetch.cpp)
elseif(WIN32)
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${ZIRKULON_ROOT}/src/platform/network/winhttp.cpp)
else()
  list(APPEND ZIRKULON_PLATFORM_SOURCES ${ZIRKULON_ROOT}/src/platform/network/curl.cpp)
endif()

# The layers above the platform.
file(GLOB ZIRKULON_GAME_SOURCES CONFIGURE_DEPENDS ${ZIRKULON_ROOT}/src/game/*.cpp
     ${ZIRKULON_ROOT}/src/shell/*.cpp ${ZIRKULON_ROOT}/src/play/*.cpp
     ${ZIRKULON_ROOT}/src/fame/*.cpp ${ZIRKULON_ROOT}/src/instructions/*.cpp
     ${ZIRKULON_ROOT}/src/online/*.cpp)

# The shared hall of fame a build offers when the player's settings name none (none by default).
set(ZIRKULON_DEFAULT_SERVER "" CACHE STRING "The shared hall of fame's address the game offers")
add_compile_definitions(ZIRKULON_DEFAULT_SERVER="${ZIRKULON_DEFAULT_SERVER}")

add_compile_options(-Wall -Wextra)
# A replay plays to the same result on every system only if every build does the same arithmetic:
# no multiply and add contracted into one rounding where a compiler or a processor could.
add_compile_options(-ffp-contract=off)
