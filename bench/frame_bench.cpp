// What a frame costs: the title screen with the hall of fame drawn, and the collision query a
// bullet makes against the level object. Run with `make bench`; the game has 16.7 ms a frame.
#include <benchmark/benchmark.h>

#include "fame/hall_of_fame.h"
#include "game/state.h"
#include "platform/collision.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace {

void StartHeadless() {
  headless::Start();
  StartPlatform();
  OpenGraphics(false);
  imgTitle = LoadImage("gfx\\titlescreen.jpg", kDefaultImageFlags);
  imgFont = LoadImage("gfx\\plimsotte_8x8.png", kMaskedImage);
  fameNames.assign(kFameRows, "");
  fameScores.assign(kFameRows, 0);
  fameMaxInARow.assign(kFameRows, 0);
  fameRounds.assign(kFameRows, 0);
  ResetHallOfFame();
}

void StopHeadless() {
  ResetAllState();
  headless::Stop();
}

void BM_TitleFrame(benchmark::State& state) {
  StartHeadless();
  for (auto _ : state) {
    SetColor(255, 255, 255);
    SetScale(1, 1);
    SetBlend(kAlphaBlend);
    DrawImage(imgTitle, 0, 0);
    DrawHallOfFame(0);
    Flip();
  }
  StopHeadless();
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

void BM_BulletAgainstTurningObject(benchmark::State& state) {
  StartHeadless();
  AutoMidHandle(true);
  const TImage object = LoadImage("gfx\\object.png", kDefaultImageFlags);
  const TImage bullet = LoadImage("gfx\\bullet.png", kMaskedImage);
  float angle = 0;
  int hits = 0;
  for (auto _ : state) {
    ResetCollisions(0);
    SetRotation(angle -= 1.0f);
    CollideImage(object, 250, 200, 0, 0, 1);
    SetRotation(0);
    for (int b = 0; b < 5; ++b)
      hits += static_cast<int>(CollideImage(bullet, 230 + b * 10, 195, 0, 1, 0).size());
  }
  benchmark::DoNotOptimize(hits);
  StopHeadless();
}
BENCHMARK(BM_BulletAgainstTurningObject)->Unit(benchmark::kMicrosecond);

}  // namespace
