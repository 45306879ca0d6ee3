# Writes the site's service worker, sw.js, from its template: the site's files with the SHA-256 of
# each, and the build's fingerprint made of them all.
#   cmake -DSITE_DIR=<site> -DTEMPLATE=<service_worker.js> -P fingerprint.cmake
set(SITE_FILES index.html page.css page.js page_keys.js page_replays.js manifest.webmanifest zirkulon.js
    zirkulon.wasm zirkulon.data zirkulon.ico icon-192.png icon-512.png
    music/music.ogg music/tacky_background_music.ogg)
set(entries "")
set(sums "")
foreach(file ${SITE_FILES})
  if(NOT EXISTS ${SITE_DIR}/${file})
    message(FATAL_ERROR "The site has no ${file}")
  endif()
  file(SHA256 ${SITE_DIR}/${file} sum)
  string(APPEND entries "\n  [\"${file}\", \"${sum}\"],")
  string(APPEND sums "${file} ${sum}\n")
endforeach()
string(SHA256 build "${sums}")
string(SUBSTRING ${build} 0 16 build)
file(READ ${TEMPLATE} text)
string(REPLACE "@BUILD@" "${build}" text "${text}")
string(REPLACE "@FILES@" "[${entries}\n]" text "${text}")
file(WRITE ${SITE_DIR}/sw.js "${text}")
