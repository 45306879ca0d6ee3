// What the tests of the window read of the SDL back end's screen: the window, the flips that drew
// their frame, and the drawing calls this frame has kept so far.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace window_readback {

SDL_Window* GameWindow();
int DrawnFrameCount();
std::size_t FrameCallCount();

}  // namespace window_readback
