// A game set up as the title loop leaves it before PlayGame: assets loaded, level table built,
// a new game reset. Tests call the per-frame passes one by one or run whole frames.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/input.h"
#include "play/play_loop.h"
#include "shell/startup.h"
#include "test_support.h"

class PlayTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setenv("XDG_DATA_HOME", (dir_ / "appdata").c_str(), 1);
    ResetAllState();
    LoadGame();
    SeedRnd(1);
    ResetGame();
    headless::OnFlip([this](int flip) {
      auto found = script_.find(flip);
      if (found != script_.end()) found->second();
    });
  }
  void TearDown() override {
    ResetAllState();
    unsetenv("XDG_DATA_HOME");
    HeadlessTest::TearDown();
  }

  // What to do right after the given flip (1 for the first frame shown), before the next frame.
  void At(int flip, std::function<void()> action) { script_[flip] = std::move(action); }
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

  // How often the sound file was played since the audio record had `since` entries.
  static int Plays(const std::string& file, std::size_t since = 0) {
    int n = 0;
    const auto& log = headless::AudioLog();
    for (std::size_t i = since; i < log.size(); ++i)
      n += log[i].op == "play" && log[i].file == file ? 1 : 0;
    return n;
  }
  static std::size_t AudioMark() { return headless::AudioLog().size(); }

  std::map<int, std::function<void()>> script_;
};

inline const char* const kHitSound = "fx\\hit.ogg";
inline const char* const kChainSound = "fx\\explosion2.ogg";
inline const char* const kBlastSound = "fx\\explosion.ogg";
inline const char* const kFallOutSound = "fx\\explosion_single_large_08.ogg";
