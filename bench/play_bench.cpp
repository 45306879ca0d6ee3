// One frame of play, timed on its own: the state is put back before every frame, outside the
// timing, so every frame is the same heavy one.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/input.h"
#include "platform/input/feed.h"
#include "play/play_loop.h"
#include "shell/startup.h"

namespace {

constexpr int kExplosions = 40;
constexpr int kBullets = 5;
constexpr int kDroppingBalls = 10;

void StartGame(bool drawNothing, bool inWindow) {
  if (inWindow) {
    bench::StartWindow();
  } else {
    bench::StartHeadless();
    headless::DrawNothing(drawNothing);
  }
  LoadGame();
  SeedRnd(1);
  ResetGame();
}

// A full ring with no run of four, so nothing explodes by itself.
void FillRingWithoutRuns() {
  for (int i = 0; i < kRingSlots; ++i) ringColor[i] = i % 5 + 1;
  ballsLeft = kRingSlots;
}

// Level 4 (the pulsing ring) at its busiest: 40 balls, 40 fresh explosions, 5 bullets flying up
// and 10 balls falling, none of them near enough to another to end its flight.
void SetHeavyFrame() {
  MyExplosion::DestroyEach();
  MyBullet::DestroyEach();
  DroppingBalls::DestroyEach();
  level = 4;
  FillRingWithoutRuns();
  for (int i = 0; i < kExplosions; ++i) {
    auto explosion = MyExplosion::New();
    explosion->x = 60 + (i % 10) * 40;
    explosion->y = 60 + (i / 10) * 80;
    explosion->alpha = 1.0f;
    explosion->scale = 1.0f;
  }
  for (int i = 0; i < kBullets; ++i) {
    auto bullet = MyBullet::New();
    bullet->x = 120.0f + i * 60.0f;
    bullet->y = 470.0f;
    bullet->dy = -6.0f;
    bullet->destX = static_cast<int>(bullet->x);
    bullet->destY = 0;
  }
  bulletsInFlight = kBullets;
  for (int i = 0; i < kDroppingBalls; ++i) {
    auto ball = DroppingBalls::New();
    ball->x = 40 + i * 40;
    ball->y = 330.0f;
    ball->addY = 0.01f;
    ball->color = i % 5 + 1;
  }
  gameOver = 0;
  lastTick = MilliSecs();
}

// Level 1 with the level object turning and its blast at its largest and faintest.
void SetBlastFrame() {
  level = 1;
  FillRingWithoutRuns();
  objHit = 0;
  blastActive = 1;
  blastScale = 14.5f;
  blastAlpha = 0.05f;
  blastX = 250.0f;
  gameOver = 0;
  lastTick = MilliSecs();
}

template <void (*Set)()>
void RunFrames(benchmark::State& state, bool drawNothing, bool inWindow = false) {
  StartGame(drawNothing, inWindow);
  float zoom = 0.0f;
  for (auto _ : state) {
    Set();
    const double start = bench::ThreadSeconds();
    const bool goesOn = PlayFrame(zoom);
    state.SetIterationTime(bench::ThreadSeconds() - start);
    if (!goesOn) state.SkipWithError("the game ended");
  }
  if (inWindow)
    bench::StopWindow();
  else
    bench::StopHeadless();
}

void BM_PlayFrameHeavyLogicOnly(benchmark::State& state) {
  RunFrames<SetHeavyFrame>(state, true);
}
BENCHMARK(BM_PlayFrameHeavyLogicOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PlayFrameHeavyDrawn(benchmark::State& state) {
  RunFrames<SetHeavyFrame>(state, false);
}
BENCHMARK(BM_PlayFrameHeavyDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same frame with symbols on all 50 balls.
void SetHeavyFrameWithSymbols() {
  SetHeavyFrame();
  ballSymbols = 1;
}

void BM_PlayFrameHeavyDrawnWithSymbols(benchmark::State& state) {
  RunFrames<SetHeavyFrameWithSymbols>(state, false);
}
BENCHMARK(BM_PlayFrameHeavyDrawnWithSymbols)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlayFrameBlastDrawn(benchmark::State& state) {
  RunFrames<SetBlastFrame>(state, false);
}
BENCHMARK(BM_PlayFrameBlastDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

// Typical play in a window: each frame drawn and shown by the window path.
void BM_PlayFrameInWindow(benchmark::State& state) {
  bench::StartWindow();
  LoadGame();
  bench::RunTypicalPlayFrames(state);
  bench::StopWindow();
}
BENCHMARK(BM_PlayFrameInWindow)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);

// The blast frame of level 1 drawn and shown in a window.
void BM_PlayFrameBlastInWindow(benchmark::State& state) {
  RunFrames<SetBlastFrame>(state, false, true);
}
BENCHMARK(BM_PlayFrameBlastInWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
