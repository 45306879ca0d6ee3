// The sound mixer's work for one second of the game's music, as the device's thread does it:
// blocks of 1024 frames at 44100 Hz, the music decoded as it plays.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "platform/audio.h"
#include "platform/audio/limiter.h"
#include "platform/audio/mixer.h"
#include "shell/startup.h"

namespace {

constexpr int kDeviceRate = 44100;
constexpr std::size_t kBlock = 1024;

void BM_MusicMixedForOneSecond(benchmark::State& state) {
  bench::StartHeadless();
  LoadGame();
  const std::vector<TChannel> channels = {PlaySound(sndMusic)};
  std::vector<float> out(2 * kBlock);
  MixLimiter limiter;
  for (auto _ : state) {
    const double start = bench::ThreadSeconds();
    for (std::size_t mixed = 0; mixed < kDeviceRate; mixed += kBlock)
      MixChannels(channels, kDeviceRate, out.data(), kBlock, limiter);
    state.SetIterationTime(bench::ThreadSeconds() - start);
    benchmark::DoNotOptimize(out.data());
  }
  bench::StopHeadless();
}
BENCHMARK(BM_MusicMixedForOneSecond)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
