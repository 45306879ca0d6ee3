// The questions of the polled input and the clock. Each first lets the back end hand over the
// window system's pending events (the SDL back end; a test's script under the headless one) and
// the controllers move the pointer; then it answers from the input state (state.cpp) through the
// recording, or from the recording that plays.
#include "platform/input.h"

#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/input/answers.h"
#include "platform/input/state.h"
#include "platform/input/turns.h"
#include "platform/playback.h"
#include "platform/system.h"

using namespace platform_internal;

namespace {

int LiveKeyHit(int key) {
  PumpEvents();
  if (!ValidKey(key)) return 0;
  const int hits = input.hits[key];
  input.hits[key] = 0;
  return hits;
}

}  // namespace

int KeyHit(int key) {
  PumpEvents();
  if (!ValidKey(key)) return 0;
  NoteAsked(key);
  if (PlayingBack()) return Replayed(Question::kKeyHit, key);
  return Kept(Question::kKeyHit, key, LiveKeyHit(key));
}

bool KeyDown(int key) {
  PumpEvents();
  if (!ValidKey(key)) return false;
  NoteAsked(key);
  if (PlayingBack()) return Replayed(Question::kKeyDown, key) != 0;
  return Kept(Question::kKeyDown, key, input.down[key] ? 1 : 0) != 0;
}

int GetChar() {
  PumpEvents();
  NoteAsked(kAskedCharacters);
  if (PlayingBack()) return Replayed(Question::kChar, 0);
  int code = 0;
  if (input.queueLength > 0) {
    code = input.queue[input.queueStart];
    input.queueStart = (input.queueStart + 1) % kQueueSize;
    --input.queueLength;
  }
  return Kept(Question::kChar, 0, code);
}

// While a recording plays, the player's keys are the viewer's, not the game's to forget.
void FlushKeys() {
  PumpEvents();
  if (!PlayingBack()) ClearKeys();
  input.droppedFile.clear();
  input.droppedFileBox[0] = 0;
}

int MouseX() {
  PumpEvents();
  NoteAsked(kAskedMouse);
  if (PlayingBack()) return Replayed(Question::kMouseX, 0);
  return Kept(Question::kMouseX, 0, input.mouseX);
}

int MouseY() {
  PumpEvents();
  NoteAsked(kAskedMouse);
  if (PlayingBack()) return Replayed(Question::kMouseY, 0);
  return Kept(Question::kMouseY, 0, input.mouseY);
}

bool MouseDown(int button) {
  PumpEvents();
  NoteAsked(kAskedMouse);
  if (button < 1 || button > 3) return false;
  if (PlayingBack()) return Replayed(Question::kMouseButton, button) != 0;
  return Kept(Question::kMouseButton, button, input.buttons[button] ? 1 : 0) != 0;
}

std::string DroppedFile() {
  PumpEvents();
  auto& box = input.droppedFileBox;
  if (box[0] != 0) {
    box.back() = 0;  // a path that filled the box ends there
    input.droppedFile = box.data();
    box[0] = 0;
  }
  return std::exchange(input.droppedFile, {});
}

char* DroppedFileBox() {
  return input.droppedFileBox.data();
}

unsigned char* AskedInput() {
  return input.asked.data();
}

bool AppTerminate() {
  PumpEvents();
  if (PlayingBack()) return Replayed(Question::kClose, 0) != 0;
  bool requested = TerminationRequested();
  if (!requested) {
    requested = input.closeRequested;
    input.closeRequested = false;
  }
  return Kept(Question::kClose, 0, requested ? 1 : 0) != 0;
}

bool AppTerminationRequested() {
  PumpEvents();
  if (PlayingBack()) return Replayed(Question::kTermination, 0) != 0;
  return Kept(Question::kTermination, 0, TerminationRequested() ? 1 : 0) != 0;
}

// The clock is a question as the input is: a replay must see the times the game saw.
int MilliSecs() {
  if (PlayingBack()) return Replayed(Question::kClock, 0);
  return Kept(Question::kClock, 0, backend->clock());
}

namespace platform_internal {

void PumpEvents() {
  backend->pumpEvents();
  UpdatePads();
}

void WaitForEvents(int milliseconds) {
  backend->waitForEvents(milliseconds);
}

void ResetInput() {
  input = InputState{};
  ResetPads();
  ForgetTermination();
}

}  // namespace platform_internal

// The viewer's own input is the live input, which the game does not hear while a replay plays.
int ViewerKeyHit(int key) {
  return LiveKeyHit(key);
}

bool ViewerKeyDown(int key) {
  PumpEvents();
  return ValidKey(key) && input.down[key];
}

bool ViewerCloseRequested() {
  PumpEvents();
  return input.closeRequested || TerminationRequested();
}
