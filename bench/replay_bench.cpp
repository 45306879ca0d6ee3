// What recording a game costs: a typical frame of play (level 1, the object turning, the mouse
// sweeping, a shot charged and fired every half second), its logic alone, with the answers to
// its questions kept and without; and the bytes the recording grows by a frame.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/input.h"
#include "platform/input/feed.h"
#include "platform/playback.h"
#include "play/play_loop.h"
#include "shell/startup.h"

namespace {

void TypicalFrames(benchmark::State& state, bool recorded) {
  bench::StartHeadless();
  headless::DrawNothing(true);
  LoadGame();
  SeedRnd(1);
  ResetGame();
  if (recorded) StartRecording();
  float zoom = 0.0f;
  int frame = 0;
  for (auto _ : state) {
    platform_internal::InjectMouseMove(120 + (frame * 3) % 260, 60 + (frame * 2) % 270);
    platform_internal::InjectMouseButton(1, frame % 30 < 18);
    ++frame;
    const double start = bench::ThreadSeconds();
    const bool goesOn = PlayFrame(zoom);
    state.SetIterationTime(bench::ThreadSeconds() - start);
    if (!goesOn) state.SkipWithError("the game ended");
    // The level's clock stands still so that the frames stay alike.
    lastTick = MilliSecs();
  }
  if (recorded) {
    state.counters["packed_bytes_per_frame"] =
        static_cast<double>(TakeRecording().size()) / static_cast<double>(frame);
  }
  bench::StopHeadless();
}

void BM_TypicalFrameLogicOnly(benchmark::State& state) {
  TypicalFrames(state, false);
}
BENCHMARK(BM_TypicalFrameLogicOnly)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

void BM_TypicalFrameLogicOnlyRecorded(benchmark::State& state) {
  TypicalFrames(state, true);
}
BENCHMARK(BM_TypicalFrameLogicOnlyRecorded)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
