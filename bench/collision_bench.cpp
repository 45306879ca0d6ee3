// The collision query a bullet makes against the turning level object.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/collision.h"

namespace {

void BM_BulletAgainstTurningObject(benchmark::State& state) {
  bench::StartHeadless();
  AutoMidHandle(true);
  const TImage object = LoadImage("gfx\\object.png", kDefaultImageFlags);
  const TImage bullet = LoadImage("gfx\\bullet.png", kMaskedImage);
  float angle = 0;
  int hits = 0;
  for (auto _ : state) {
    ResetCollisions(0);
    // The angle drops one degree per pass, so the object is entered at a new rotation each time;
    // bullets are tested unrotated.
    SetRotation(angle -= 1.0f);
    CollideImage(object, 250, 200, 0, 0, 1);
    SetRotation(0);
    // Five bullets at x 230 to 270 straddle the object's x of 250.
    for (int b = 0; b < 5; ++b)
      hits += static_cast<int>(CollideImage(bullet, 230 + b * 10, 195, 0, 1, 0).size());
  }
  // Keeps the compiler from treating the summed hits as unused.
  benchmark::DoNotOptimize(hits);
  bench::StopHeadless();
}
BENCHMARK(BM_BulletAgainstTurningObject)->Unit(benchmark::kMicrosecond);

}  // namespace
