// Polled input: key-hit counts, key states, the typed-character queue, the mouse and the close
// and termination requests. The SDL back end feeds it from window-system events; the headless
// back end from a test's script.
#include "platform/input.h"

#include <array>
#include <atomic>

#include "platform/backend.h"
#include "platform/controller.h"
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
  std::array<unsigned char, kAskedInputSize> asked{};
  // The flip during which each entry of `asked` was last asked about; -2: never.
  std::array<int, kAskedInputSize> askedAtFlip = [] {
    std::array<int, kAskedInputSize> never{};
    never.fill(-2);
    return never;
  }();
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
}

void ClearKeys() {
  input.hits.fill(0);
  input.down.fill(false);
  input.queueStart = input.queueLength = 0;
}

}  // namespace

int KeyHit(int key) {
  platform_internal::PumpEvents();
  if (!ValidKey(key)) return 0;
  NoteAsked(key);
  const int hits = input.hits[key];
  input.hits[key] = 0;
  return hits;
}

bool KeyDown(int key) {
  platform_internal::PumpEvents();
  if (!ValidKey(key)) return false;
  NoteAsked(key);
  return input.down[key];
}

int GetChar() {
  platform_internal::PumpEvents();
  NoteAsked(kAskedCharacters);
  if (input.queueLength == 0) return 0;
  const int code = input.queue[input.queueStart];
  input.queueStart = (input.queueStart + 1) % kQueueSize;
  --input.queueLength;
  return code;
}

void FlushKeys() {
  platform_internal::PumpEvents();
  ClearKeys();
}

int MouseX() {
  platform_internal::PumpEvents();
  NoteAsked(kAskedMouse);
  return input.mouseX;
}

int MouseY() {
  platform_internal::PumpEvents();
  NoteAsked(kAskedMouse);
  return input.mouseY;
}

bool MouseDown(int button) {
  platform_internal::PumpEvents();
  NoteAsked(kAskedMouse);
  return button >= 1 && button <= 3 && input.buttons[button];
}

unsigned char* AskedInput() {
  return input.asked.data();
}

bool AppTerminate() {
  platform_internal::PumpEvents();
  if (terminationRequested.load()) return true;
  const bool requested = input.closeRequested;
  input.closeRequested = false;
  return requested;
}

bool AppTerminationRequested() {
  platform_internal::PumpEvents();
  return terminationRequested.load();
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

// Asked about during this frame or the one before: a screen asks for its input every frame.
bool ScreenReads(int code) {
  const int age = FlipCount() - input.askedAtFlip[code];
  return age == 0 || age == 1;
}

void PointerAt(int& x, int& y) {
  x = input.mouseX;
  y = input.mouseY;
}

bool TerminationRequested() {
  return terminationRequested.load();
}

}  // namespace platform_internal
