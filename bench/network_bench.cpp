// A title frame that polls for a request's answer, with nothing in flight and with four requests
// waiting on a local server that never answers: the frame must cost the same, since the waiting
// happens beside the game.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "fame/hall_of_fame.h"
#include "local_web_server.h"
#include "platform/network.h"
#include "platform/network/transport.h"
#include "shell/startup.h"

namespace {

void BM_TitleFramePollingTheNetwork(benchmark::State& state) {
  bench::StartHeadless();
  LoadGame();
  headless::UseWebTransport(LinkedWebTransport());
  WebRequest request;
  request.url = LocalWebServer() + "/silent";
  request.timeLimitMilliseconds = 600000;
  std::vector<int> handles;
  for (int i = 0; i < state.range(0); ++i) handles.push_back(StartWebRequest(request));
  WebAnswer answer;
  for (auto _ : state) {
    DrawImage(imgTitle, 0, 0);
    DrawHallOfFame(0);
    for (int handle : handles) benchmark::DoNotOptimize(TakeWebAnswer(handle, answer));
    Flip();
  }
  for (int handle : handles) DropWebRequest(handle);
  bench::StopHeadless();
}
BENCHMARK(BM_TitleFramePollingTheNetwork)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
