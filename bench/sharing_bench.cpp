// Frames with sharing on beside the same frames with it off: a game waits in the outbox and the
// world's table is asked for, on a local server that never answers or that answers a byte every
// 100 ms. The requests run beside the game, so a frame must cost what it costs with sharing off.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "fame/fame_folder.h"
#include "fame/hall_of_fame.h"
#include "local_web_server.h"
#include "online/sending.h"
#include "online/sharing.h"
#include "online/world_table.h"
#include "platform/network/transport.h"
#include "shell/startup.h"
#include "support/replay_bytes.h"

namespace {

enum class Server { kNone, kSilent, kTrickling };

// The headless game loaded; with a server, sharing on, a finished game on its way to it and the
// world's table asked for, as the title's first frames leave them.
void StartSharing(Server server) {
  bench::StartHeadless();
  LoadGame();
  headless::UseWebTransport(LinkedWebTransport());
  if (server == Server::kNone) return;
  sharingServer =
      LocalWebServer() + (server == Server::kSilent ? "/hostile/silent" : "/hostile/trickle");
  sharingOn = 1;
  sharingName = "BENCH";
  Replay game;
  game.score = 500;
  game.frames = 100;
  game.answers = replay_bytes::ExpectedAnswers(500);
  ShareFinishedGame(game, ScoreFolder());
  SendingPass(ScoreFolder());
  WorldTablePass(ScoreFolder());
}

// The title's frame with the passes it makes: the hall of fame is drawn whatever the server, so
// that only the network's part differs.
template <Server kServer>
void BM_TitleFrameSharing(benchmark::State& state) {
  StartSharing(kServer);
  for (auto _ : state) {
    SetColor(255, 255, 255);
    SetScale(1, 1);
    SetBlend(kAlphaBlend);
    DrawImage(imgTitle, 0, 0);
    DrawHallOfFame(0);
    SendingPass(ScoreFolder());
    WorldTablePass(ScoreFolder());
    Flip();
  }
  bench::StopHeadless();
}
BENCHMARK(BM_TitleFrameSharing<Server::kNone>)
    ->Name("BM_TitleFrameSharingOff")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleFrameSharing<Server::kSilent>)
    ->Name("BM_TitleFrameSharingServerSilent")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleFrameSharing<Server::kTrickling>)
    ->Name("BM_TitleFrameSharingServerTrickling")
    ->Unit(benchmark::kMillisecond);

// Typical play on level 1, drawn, while the requests go on.
template <Server kServer>
void BM_PlayFrameSharing(benchmark::State& state) {
  StartSharing(kServer);
  bench::RunTypicalPlayFrames(state);
  bench::StopHeadless();
}
BENCHMARK(BM_PlayFrameSharing<Server::kNone>)
    ->Name("BM_PlayFrameSharingOff")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameSharing<Server::kSilent>)
    ->Name("BM_PlayFrameSharingServerSilent")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameSharing<Server::kTrickling>)
    ->Name("BM_PlayFrameSharingServerTrickling")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
