// The SDL back end's flip: the frame's turn (60 a second), the frame drawn and shown where it
// differs from the one on screen (showing.cpp), and a still screen's wait for the window system
// (events.cpp) instead of the next turn. Above both, so that the events may show the frame again
// (a window uncovered) without calling back into the flip.
#include <cstdint>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/video/frame_log.h"

namespace sdl_backend {
namespace {

void PacedWait() {
  const int wait = screen.pacer.WaitBeforeFlip(static_cast<int>(SDL_GetTicks()));
  if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
}

// A screen that stays still (the title, a panel waiting for a key) changes only when the player
// does something: after its first few still frames, each flip waits for the window system's
// next event (a key, the mouse, the window uncovered, a close request) instead of the next
// sixtieth of a second, so the program sleeps instead of waking sixty times a second to draw
// nothing. The wait is bounded, so a termination request from the system is still seen soon.
void WaitWhileStill(bool same) {
  constexpr int kStillFlipsBeforeWaiting = 3;
  constexpr int kLongestWait = 250;  // milliseconds
  screen.stillFlips = same ? screen.stillFlips + 1 : 0;
  if (screen.stillFlips >= kStillFlipsBeforeWaiting) WaitForEvents(kLongestWait);
}

}  // namespace

void FlipFrame() {
  const int flips = platform_internal::FlipCount();
  const std::int64_t entered = frame_log::On() ? frame_log::Now() : 0;
  PacedWait();
  const std::int64_t woke = frame_log::On() ? frame_log::Now() : 0;
  const bool same = screen.shownKnown && !screen.differs && screen.matched == screen.shown.size();
  if (!same) DrawAndShowFrame();
  screen.calls.clear();
  screen.matched = 0;
  screen.differs = false;
  if (frame_log::On()) frame_log::Flip(flips, entered, woke, frame_log::Now(), !same);
  WaitWhileStill(same);
}

}  // namespace sdl_backend
