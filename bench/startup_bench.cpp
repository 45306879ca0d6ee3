// Start-up and the score file. Start-up runs the whole program headless, from the dialog's Play
// to the flip of the first title frame (loading picture, every image and sound, the hall of fame,
// the level table); Escape right after that frame ends the run.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "fame/score_file.h"
#include "platform/input.h"
#include "shell/startup.h"

namespace {

// The loading screen flips twice; the title loop's first frame is the third flip.
constexpr int kFirstTitleFlip = 3;

void BM_StartupToFirstTitleFrame(benchmark::State& state) {
  for (auto _ : state) {
    bench::StartHeadless();
    headless::ScriptGui({{GuiEventKind::kGadgetAction, "Play"}});
    double seconds = 0;
    const double start = bench::ThreadSeconds();
    headless::OnFlip([&](int flip) {
      if (flip != kFirstTitleFlip) return;
      seconds = bench::ThreadSeconds() - start;
      headless::PressKey(kKeyEscape);
    });
    try {
      RunZirkulon();
    } catch (const headless::ProgramExit&) {
    }
    state.SetIterationTime(seconds);
    if (seconds == 0) state.SkipWithError("no title frame");
    bench::StopHeadless();
  }
}
BENCHMARK(BM_StartupToFirstTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScoreFileLoad(benchmark::State& state) {
  bench::StartHeadless();
  LoadGame();
  SaveHallOfFame();
  for (auto _ : state) LoadHallOfFame();
  bench::StopHeadless();
}
BENCHMARK(BM_ScoreFileLoad)->Unit(benchmark::kMicrosecond);

void BM_ScoreFileSave(benchmark::State& state) {
  bench::StartHeadless();
  LoadGame();
  for (auto _ : state) SaveHallOfFame();
  bench::StopHeadless();
}
BENCHMARK(BM_ScoreFileSave)->Unit(benchmark::kMicrosecond);

}  // namespace
