// The title screen's frame: the picture, then the hall of fame or the instructions page.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "fame/hall_of_fame.h"
#include "instructions/instructions.h"
#include "shell/startup.h"

namespace {

template <void (*DrawPage)()>
void RunTitleFrames(benchmark::State& state) {
  bench::StartHeadless();
  LoadGame();
  for (auto _ : state) {
    SetColor(255, 255, 255);
    SetScale(1, 1);
    SetBlend(kAlphaBlend);
    DrawImage(imgTitle, 0, 0);
    DrawPage();
    Flip();
  }
  bench::StopHeadless();
}

void DrawFame() {
  DrawHallOfFame(0);
}

void BM_TitleFrameHallOfFame(benchmark::State& state) {
  RunTitleFrames<DrawFame>(state);
}
BENCHMARK(BM_TitleFrameHallOfFame)->Unit(benchmark::kMillisecond);

// A score file whose first name is a megabyte long: the title costs what a plain one does.
void DrawFameWithAMegabyteName() {
  constexpr std::size_t kLength = 1 << 20;
  if (fameNames[0].size() != kLength) fameNames[0].assign(kLength, 'W');
  DrawHallOfFame(0);
}

void BM_TitleFrameMegabyteName(benchmark::State& state) {
  RunTitleFrames<DrawFameWithAMegabyteName>(state);
}
BENCHMARK(BM_TitleFrameMegabyteName)->Unit(benchmark::kMillisecond);

void BM_TitleFrameInstructions(benchmark::State& state) {
  RunTitleFrames<DrawInstructions>(state);
}
BENCHMARK(BM_TitleFrameInstructions)->Unit(benchmark::kMillisecond);

}  // namespace
