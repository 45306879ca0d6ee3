// The page is the program's display. SDL's window is the canvas: the page gives it the largest
// 4:3 box the browser's window allows, SDL makes its drawing buffer that box's device pixels, and
// the game scales its picture into them as into a resized window on the desktop. The browser's
// full screen is the page's: it can only be asked for in the player's own click on Play, so SDL's
// later requests are refused (the canvas goes on following the box the page gives it), and the
// screen's size is the game's.
mergeInto(LibraryManager.library, {
  // SDL's sound calls back into the program through dynCall, which nothing else brings in.
  emscripten_request_fullscreen_strategy__deps: ["$dynCall"],
  emscripten_request_fullscreen_strategy: function(target, deferUntilInEventHandler, strategy) {
    return -1;  // EMSCRIPTEN_RESULT_NOT_SUPPORTED
  },
  emscripten_exit_fullscreen: function() {
    return 0;
  },
  emscripten_get_screen_size: function(width, height) {
    HEAP32[width >> 2] = 640;
    HEAP32[height >> 2] = 480;
  },
});
