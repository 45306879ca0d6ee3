# The files of the site, by where each comes from: one list for the rules that copy, pack and
# link them (site.cmake) and for the service worker that keeps them (fingerprint.cmake).

# The page, its style and scripts and the manifest, copied from this folder.
set(PAGE_FILES index.html page.css page.js page_folder.js page_keys.js page_replays.js
    manifest.webmanifest)
# The program, linked.
set(PROGRAM_FILES zirkulon.js zirkulon.wasm)
# What the title needs first, packed into the data package with the script that hands it to a run;
# each folder or file of the assets keeps its path in the program's files.
set(PACKED_ASSETS gfx fx data icon2.ico)
set(PACKAGE_FILES zirkulon.data zirkulon.data.js)
# Assets the site serves as they are, each as <asset>@<file of the site>: the game's icons as the
# page's and the installed app's, and the music (three quarters of the bytes), which the page
# fetches after the data package and plays while it arrives (page.js), so the title shows that
# much sooner on a slow connection.
set(SERVED_ASSETS
    icon2.ico@zirkulon.ico web/icon-192.png@icon-192.png web/icon-512.png@icon-512.png
    music/music.ogg@music/music.ogg
    music/tacky_background_music.ogg@music/tacky_background_music.ogg)

set(SERVED_FILES "")
foreach(served ${SERVED_ASSETS})
  string(REGEX REPLACE "^.*@" "" file ${served})
  list(APPEND SERVED_FILES ${file})
endforeach()
set(SITE_FILES ${PAGE_FILES} ${PROGRAM_FILES} ${PACKAGE_FILES} ${SERVED_FILES})
