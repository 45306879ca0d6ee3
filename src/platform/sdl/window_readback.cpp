// What the tests read of the game window and its frames. A file of its own, so that a program
// that never asks (the game) links none of it.
#include "platform/sdl/sdl_backend.h"

namespace sdl_backend {

SDL_Window* GameWindow() {
  return screen.window;
}

int DrawnFrameCount() {
  return screen.drawnFrames;
}

std::size_t FrameCallCount() {
  return screen.differs ? screen.calls.size() : screen.matched;
}

}  // namespace sdl_backend
