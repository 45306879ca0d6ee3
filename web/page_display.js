// The page is the program's display. SDL's window is the canvas, 640 by 480 points; the page
// gives its drawing buffer a whole number of pixels per point (Module.pixelsPerPoint, fixed for a
// run), so the game's pixels are scaled up evenly, and then shows the canvas as large as the
// browser's window allows. The browser's full screen is the page's too: it can only be asked for
// in the player's own click on Play, so SDL's later requests are answered as done and the
// screen's size is the window's, which keeps SDL from resizing it.
mergeInto(LibraryManager.library, {
  // SDL's sound calls back into the program through dynCall, which nothing else brings in.
  emscripten_get_device_pixel_ratio__deps: ["$dynCall"],
  emscripten_get_device_pixel_ratio: function() {
    return Module["pixelsPerPoint"] || 1;
  },
  emscripten_request_fullscreen_strategy: function(target, deferUntilInEventHandler, strategy) {
    return 0;
  },
  emscripten_exit_fullscreen: function() {
    return 0;
  },
  emscripten_get_screen_size: function(width, height) {
    HEAP32[width >> 2] = 640;
    HEAP32[height >> 2] = 480;
  },
});
