// Polled input: key-hit counts, key states, the typed-character queue, the mouse and the close
// and termination requests. The SDL back end feeds it from window-system events; the headless
// back end from a test's script.
#include "platform/input.h"

#include <array>
#include <atomic>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/input/feed.h"
#include "platform/internal.h"

namespace {

constexpr int kKeyCount = 256;
constexpr int kQueueSize = 256;

struct InputState {
  std::array<int, kKeyCount> hits{};
  std::array<bool, kKeyCount> down{};
  std::array<int, kQueueSize> queue{};
  int queueStart = 0;
  int queueLength = 0;
  int mouseX = 0, mouseY = 0;
  std::array<bool, 4> buttons{};
  bool closeRequested = false;
  std::string droppedFile;
  std::array<char, kDroppedFileBoxSize> droppedFileBox{};
  std::array<unsigned char, kAskedInputSize> asked{};
  // The flip during which each entry of `asked` was last asked about; -2: never.
  std::array<int, kAskedInputSize> askedAtFlip = [] {
    std::array<int, kAskedInputSize> never{};
    never.fill(-2);
    return never;
  }();
  // The game's waits so far, the flip the last one came in, and the wait during which each entry
  // was last asked about: a game that waits without frames (its pause) reads only what it asks
  // between its waits, until it flips again.
  int waits = 0;
  int waitFlip = -2;
  std::array<int, kAskedInputSize> askedAtWait{};
};

InputState input;
// Set from a signal handler, so only a lock-free flag; once set it stays set.
std::atomic<bool> terminationRequested{false};

bool ValidKey(int key) {
  return key > 0 && key < kKeyCount;
}

void NoteAsked(int code) {
  input.asked[code] = 1;
  input.askedAtFlip[code] = platform_internal::FlipCount();
  input.askedAtWait[code] = input.waits;
}

void ClearKeys() {
  input.hits.fill(0);
  input.down.fill(false);
  input.queueStart = input.queueLength = 0;
}

}  // namespace

// Each question hands its answer through the recording, or takes it from the one that plays.
using platform_internal::Kept;
using platform_internal::PlayingBack;
using platform_internal::Question;
using platform_internal::Replayed;

int KeyHit(int key) {
  platform_internal::PumpEvents();
  if (!ValidKey(key)) return 0;
  NoteAsked(key);
  if (PlayingBack()) return Replayed(Question::kKeyHit, key);
  return Kept(Question::kKeyHit, key, platform_internal::LiveKeyHit(key));
}

bool KeyDown(int key) {
  platform_internal::PumpEvents();
  if (!ValidKey(key)) return false;
  NoteAsked(key);
  if (PlayingBack()) return Replayed(Question::kKeyDown, key) != 0;
  return Kept(Question::kKeyDown, key, input.down[key] ? 1 : 0) != 0;
}

int GetChar() {
  platform_internal::PumpEvents();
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
  platform_internal::PumpEvents();
  if (!PlayingBack()) ClearKeys();
  input.droppedFile.clear();
  input.droppedFileBox[0] = 0;
}

int MouseX() {
  platform_internal::PumpEvents();
  NoteAsked(kAskedMouse);
  if (PlayingBack()) return Replayed(Question::kMouseX, 0);
  return Kept(Question::kMouseX, 0, input.mouseX);
}

int MouseY() {
  platform_internal::PumpEvents();
  NoteAsked(kAskedMouse);
  if (PlayingBack()) return Replayed(Question::kMouseY, 0);
  return Kept(Question::kMouseY, 0, input.mouseY);
}

bool MouseDown(int button) {
  platform_internal::PumpEvents();
  NoteAsked(kAskedMouse);
  if (button < 1 || button > 3) return false;
  if (PlayingBack()) return Replayed(Question::kMouseButton, button) != 0;
  return Kept(Question::kMouseButton, button, input.buttons[button] ? 1 : 0) != 0;
}

std::string DroppedFile() {
  platform_internal::PumpEvents();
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
  platform_internal::PumpEvents();
  if (PlayingBack()) return Replayed(Question::kClose, 0) != 0;
  bool requested = terminationRequested.load();
  if (!requested) {
    requested = input.closeRequested;
    input.closeRequested = false;
  }
  return Kept(Question::kClose, 0, requested ? 1 : 0) != 0;
}

bool AppTerminationRequested() {
  platform_internal::PumpEvents();
  if (PlayingBack()) return Replayed(Question::kTermination, 0) != 0;
  return Kept(Question::kTermination, 0, terminationRequested.load() ? 1 : 0) != 0;
}

namespace platform_internal {

void PumpEvents() {
  backend->pumpEvents();
  UpdatePads();
}

int LiveKeyHit(int key) {
  PumpEvents();
  if (!ValidKey(key)) return 0;
  const int hits = input.hits[key];
  input.hits[key] = 0;
  return hits;
}

bool LiveKeyDown(int key) {
  PumpEvents();
  return ValidKey(key) && input.down[key];
}

bool LiveCloseRequested() {
  PumpEvents();
  return input.closeRequested || terminationRequested.load();
}

void WaitForEvents(int milliseconds) {
  backend->waitForEvents(milliseconds);
}

void ResetInput() {
  input = InputState{};
  ResetPads();
  terminationRequested = false;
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

void InjectTermination() {
  terminationRequested = true;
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

void PointerAt(int& x, int& y) {
  x = input.mouseX;
  y = input.mouseY;
}

bool TerminationRequested() {
  return terminationRequested.load();
}

}  // namespace platform_internal
