/*
 * Answers each question from the SDL back end's shared screen state, keeping none itself.
 */
#include "support/window_readback.h"

#include "platform/sdl/sdl_backend.h"

namespace window_readback {

SDL_Window* GameWindow() {
  return sdl_backend::screen.window;
}

int DrawnFrameCount() {
  return sdl_backend::screen.drawnFrames;
}

std::size_t FrameCallCount() {
  const sdl_backend::Screen& screen = sdl_backend::screen;
  // While `differs` is false the count comes from `matched`, not `calls`.
  return screen.differs ? screen.calls.size() : screen.matched;
}

}  // namespace window_readback
