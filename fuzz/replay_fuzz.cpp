// A replay file as --verify, --replay and the hall of fame read it, and its answers played back
// to a game's questions: any bytes are refused or played, within bounds.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "game/replay_file.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseSilentPlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput("replay.zrp", data, size);
  Replay replay;
  std::string error;
  if (!ReadReplayFile(path, replay, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!StartPlayback(replay.answers, nullptr, ReplayBounds(replay))) return 0;
  // Questions of every kind, as a game asks them, up to a bound.
  for (int i = 0; i < 20000 && !AppTerminate(); ++i) {
    KeyHit(i % 256);
    KeyDown(i % 7);
    GetChar();
    MouseX();
    MouseY();
    MouseDown(1 + i % 3);
    AppTerminationRequested();
    MilliSecs();
  }
  StopPlayback();
  return 0;
}
