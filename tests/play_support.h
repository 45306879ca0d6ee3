// A game set up as the title loop leaves it before PlayGame: assets loaded, level table built,
// a new game reset. Tests call the per-frame passes one by one or run whole frames.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/state.h"
#include "platform/input.h"
#include "play/play_loop.h"
#include "shell/startup.h"
#include "support/reset_state.h"
#include "test_support.h"

class PlayTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setenv("XDG_DATA_HOME", (dir_ / "appdata").string().c_str(), 1);
    ResetAllState();
    LoadGame();
    SeedRnd(1);
    ResetGame();
    headless::OnFlip([this](int flip) { script_.Run(flip); });
  }
  void TearDown() override {
    ResetAllState();
    unsetenv("XDG_DATA_HOME");
    HeadlessTest::TearDown();
  }

  // What to do right after the given flip (1 for the first frame shown), before the next frame.
  void At(int flip, std::function<void()> action) { script_.At(flip, std::move(action)); }
  // Runs PlayGame until it returns; with a frame count, Escape ends it after that many flips.
  void Play(int frames = 0) {
    if (frames > 0) At(frames, [] { headless::PressKey(kKeyEscape); });
    PlayGame();
  }
  int Flips() const { return headless::FlipCount(); }

  // Puts colours into the ring from slot 0 on; the rest of the slots are emptied.
  static void SetRing(const std::vector<int>& colors) {
    for (int i = 0; i < kRingSlots; ++i)
      ringColor[i] = i < static_cast<int>(colors.size()) ? colors[i] : 0;
  }
  static void EmptyRing() { SetRing({}); }
  // A ring written as text, slot 0 first: '.' an empty slot, '1' to '5' a ball of that colour.
  static void SetRingText(const std::string& slots) {
    for (int i = 0; i < kRingSlots; ++i)
      ringColor[i] = i < static_cast<int>(slots.size()) && slots[i] != '.' ? slots[i] - '0' : 0;
  }
  // Every slot at a place of its own, so whatever is created at a slot's place tells the slot.
  static void PlaceSlotsApart() {
    for (int i = 0; i < kRingSlots; ++i) {
      balls[i]->x = 100 + 5 * i;
      balls[i]->y = 300 - 3 * i;
    }
  }
  static int SlotPlacedAt(int x, int y) {
    for (int i = 0; i < kRingSlots; ++i)
      if (balls[i]->x == x && balls[i]->y == y) return i;
    return -1;
  }

  // How often the sound file was played since the audio record had `since` entries.
  static int Plays(const std::string& file, std::size_t since = 0) {
    int n = 0;
    const auto& log = headless::AudioLog();
    for (std::size_t i = since; i < log.size(); ++i)
      n += log[i].op == "play" && log[i].file == file ? 1 : 0;
    return n;
  }
  static std::size_t AudioMark() { return headless::AudioLog().size(); }

  FlipScript script_;
};

// A ring as text for SetRingText, from stretches of colours each beginning at a slot (wrapping
// past slot 39); all other slots empty. {{38, "1234"}} puts 1 and 2 at slots 38 and 39, 3 and 4
// at slots 0 and 1.
inline std::string RingText(std::initializer_list<std::pair<int, std::string>> stretches) {
  std::string slots(kRingSlots, '.');
  for (const auto& [first, colours] : stretches)
    for (std::size_t k = 0; k < colours.size(); ++k) slots[(first + k) % kRingSlots] = colours[k];
  return slots;
}

// The box of a text of n characters at the scale, drawn from (x, y): 8 by 8 pixels a character
// at scale 1.
inline Rect TextBox(int x, int y, int characters, float scale = 1.0f) {
  const int size = static_cast<int>(8 * scale);
  return {x, y, characters * size, size};
}

inline const char* const kHitSound = "fx\\hit.ogg";
inline const char* const kChainSound = "fx\\explosion2.ogg";
inline const char* const kBlastSound = "fx\\explosion.ogg";
inline const char* const kFallOutSound = "fx\\explosion_single_large_08.ogg";
