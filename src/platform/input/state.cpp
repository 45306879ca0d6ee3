// The polled input as the back ends feed it (feed.h): key-hit counts, key states, the
// typed-character queue, the mouse, the close request and a dropped file; and what the game asked
// about, frame by frame and wait by wait, which tells what the current screen reads.
#include "platform/input/state.h"

#include "platform/backend.h"
#include "platform/input/feed.h"

namespace platform_internal {

InputState input;

void ClearKeys() {
  input.hits.fill(0);
  input.down.fill(false);
  input.queueStart = input.queueLength = 0;
}

void InjectKey(int key, bool down, bool autoRepeat) {
  if (!ValidKey(key)) return;
  if (down && !autoRepeat) ++input.hits[key];
  input.down[key] = down;
}

void InjectChar(int code) {
  if (input.queueLength == kQueueSize) return;  // a full queue drops what comes
  input.queue[(input.queueStart + input.queueLength) % kQueueSize] = code;
  ++input.queueLength;
}

void InjectMouseMove(int x, int y) {
  input.mouseX = x;
  input.mouseY = y;
}

void InjectMouseButton(int button, bool down) {
  if (button >= 1 && button <= 3) input.buttons[button] = down;
}

void InjectDroppedFile(const std::string& path) {
  input.droppedFile = path;
}

void InjectCloseRequest() {
  input.closeRequested = true;
}

// Presses made while the game had no focus, or just before, are not the player's to the game.
// A button held when the focus goes may be let go where the game never hears of it, so it counts
// as let go then; a click that gives the focus back still counts.
void InjectFocusChange(bool lost) {
  ClearKeys();
  if (lost) input.buttons.fill(false);
}

// Asked about during this frame or the one before: a screen asks for its input every frame. A
// game that waits without a frame asks for what it reads at each wait, so in a pause the sticks
// and the buttons that stand for the mouse do nothing.
bool ScreenReads(int code) {
  const int age = FlipCount() - input.askedAtFlip[code];
  const bool waiting = input.waitFlip == FlipCount();
  return (age == 0 || age == 1) && !(waiting && input.waits - input.askedAtWait[code] > 1);
}

void NoteWait() {
  ++input.waits;
  input.waitFlip = FlipCount();
}

std::bitset<kAskedInputSize> LastFrameReads() {
  std::bitset<kAskedInputSize> reads;
  for (int code = 0; code < kAskedInputSize; ++code)
    reads[code] = input.askedAtFlip[code] == FlipCount() - 1;
  return reads;
}

}  // namespace platform_internal
