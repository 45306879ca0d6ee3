// What every in-process benchmark shares: a headless platform with the game's own assets, and a
// folder of its own for the score file, so a run never touches the player's hall of fame.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "game/state.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/input/feed.h"
#include "platform/system.h"
#include "play/play_loop.h"
#include "support/backends.h"
#include "support/reset_state.h"

namespace bench {

// The headless back end with its screen open; the score file goes to a fresh temporary folder.
inline void StartHeadless() {
  static const std::string appData = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zirkulon-bench-XXXXXX");
    const char* made = mkdtemp(pattern.data());
    return std::string(made ? made : "/tmp");
  }();
  setenv("XDG_DATA_HOME", appData.c_str(), 1);
  ResetAllState();
  headless::Start();
  StartPlatform();
  OpenGraphics(false);
}

inline void StopHeadless() {
  ResetAllState();
  headless::Stop();
}

// A game window on SDL's dummy video driver: the window path draws and shows every frame as in
// a real window (the showing itself costs nothing there), paced to 60 flips a second.
inline void StartWindow() {
  StartHeadless();
  headless::Stop();
  UseSdlBackend();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  OpenGraphics(false);
}

inline void StopWindow() {
  ResetAllState();
  platform_internal::CloseGraphics();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  unsetenv("SDL_VIDEODRIVER");
  UseHeadlessBackend();
}

// The time this thread has spent on a processor: the machine is shared, and a figure that
// counted the time other programs took it away would say more about them than about the game.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Typical play on level 1 from a fresh game: the mouse sweeping, a shot charged and fired every
// half second, the level's clock standing still so that the frames stay alike. Each frame is
// timed by this thread's processor time.
inline void RunTypicalPlayFrames(benchmark::State& state) {
  SeedRnd(1);
  ResetGame();
  float zoom = 0.0f;
  int frame = 0;
  for (auto _ : state) {
    platform_internal::InjectMouseMove(120 + (frame * 3) % 260, 60 + (frame * 2) % 270);
    platform_internal::InjectMouseButton(1, frame % 30 < 18);
    lastTick = MilliSecs();
    ++frame;
    const double start = ThreadSeconds();
    const bool goesOn = PlayFrame(zoom);
    state.SetIterationTime(ThreadSeconds() - start);
    if (!goesOn) state.SkipWithError("the game ended");
  }
}

}  // namespace bench
