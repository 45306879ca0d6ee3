// The polled input as the back ends feed it, shared by the files of input/: the questions
// (input.cpp) read it, the controllers (controller.cpp) and the back ends (feed.h) write it.
#pragma once

#include <array>
#include <bitset>
#include <string>

#include "platform/backend.h"
#include "platform/input.h"

namespace platform_internal {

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

extern InputState input;

inline bool ValidKey(int key) {
  return key > 0 && key < kKeyCount;
}

// The game asked about this entry of AskedInput's table now; inline, as every question does it.
inline void NoteAsked(int code) {
  input.asked[code] = 1;
  input.askedAtFlip[code] = FlipCount();
  input.askedAtWait[code] = input.waits;
}
// Forgets the key-hit counts, the keys held and the typed characters.
void ClearKeys();
// Whether the current screen reads the input of this entry of AskedInput's table.
bool ScreenReads(int code);
// The entries of AskedInput's table asked about during the frame the last flip showed: all the
// screen read in it, as long as the frame after has asked nothing yet.
std::bitset<kAskedInputSize> LastFrameReads();

}  // namespace platform_internal

namespace platform_internal {

// The controllers (controller.cpp). Moves the pointer by the sticks and the d-pad for the time
// since the last call, and presses what waited for a button held long enough; every question
// about input calls it.
void UpdatePads();
// Forgets every controller and the stick's aim, without letting anything go.
void ResetPads();

}  // namespace platform_internal
