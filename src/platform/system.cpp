// System services and the choice of back end.
#include "platform/system.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/image_data.h"
#include "platform/os.h"
#include "platform/stream.h"

namespace {

bool headlessBackend = false;
std::string appTitle;

// PCG32: small, fast and the same on every platform for the same seed.
std::uint64_t rngState = 0x853c49e6748fea9bULL;
const std::uint64_t kRngIncrement = 0xda3e39cb94b95bdbULL;

std::uint32_t NextRandom() {
  const std::uint64_t old = rngState;
  rngState = old * 6364136223846793005ULL + kRngIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

void ChangeToProgramFolder() {
  std::string folder = platform_internal::ProgramFolderOverride();
  if (folder.empty()) folder = os::ProgramFolder();
  if (folder.empty()) return;
  if (!os::SetWorkingFolder(folder)) std::perror(folder.c_str());
}

}  // namespace

void StartPlatform() {
  using namespace platform_internal;
  ResetInput();
  ResetClock();
  ChangeToProgramFolder();
  if (!Headless()) {
    // Termination requests from the system are ours to handle, not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
      FatalError(std::string("Cannot start SDL: ") + SDL_GetError());
    // Video's start (the display connection and its extensions) is made while the start-up
    // dialog waits for the player, not after Play; a failure shows when the screen opens.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    os::CatchTerminationRequests(InjectTermination);
  }
  StartAudio();
}

void SetAppTitle(const std::string& title) {
  appTitle = title;
  if (SDL_Window* window = platform_internal::GameWindow())
    SDL_SetWindowTitle(window, title.c_str());
}

const std::string& AppTitle() {
  return appTitle;
}

int MilliSecs() {
  if (headlessBackend) return platform_internal::VirtualClock();
  return static_cast<int>(SDL_GetTicks());
}

void Delay(int milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  if (headlessBackend)
    platform_internal::HeadlessDelay(milliseconds);
  else
    SDL_Delay(static_cast<Uint32>(milliseconds));
}

void SeedRnd(int seed) {
  rngState = 0;
  NextRandom();
  rngState += static_cast<std::uint32_t>(seed);
  NextRandom();
}

int Rand(int low, int high) {
  if (high < low) std::swap(low, high);
  const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
  if (range > 0xFFFFFFFFull) return static_cast<int>(NextRandom());
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = (0x100000000ull / range) * range;
  std::uint64_t value;
  do value = NextRandom();
  while (value >= limit);
  return static_cast<int>(low + static_cast<std::int64_t>(value % range));
}

void HidePointer() {
  if (!headlessBackend && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

void SetWindowIcon(const std::string& path) {
  platform_internal::DecodedPixels icon = platform_internal::DecodeIconFile(PlatformPath(path));
  if (icon.rgba.empty()) return;
  if (platform_internal::GameWindow())
    platform_internal::SetGameWindowIcon(icon.rgba.data(), icon.width, icon.height);
  else
    platform_internal::SetGuiWindowIcon(icon.rgba.data(), icon.width, icon.height);
}

bool WriteToTerminal(const std::string& text, bool error) {
  return os::WriteToTerminal(text, error);
}

bool SystemHasManualPages() {
  return os::HasManualPages();
}

void EndProgram(int status) {
  if (headlessBackend) throw headless::ProgramExit{status, ""};
  platform_internal::StopAudio();
  platform_internal::CloseGraphics();
  SDL_Quit();
  std::exit(status);
}

void FatalError(const std::string& message) {
  if (headlessBackend) throw headless::ProgramExit{1, message};
  std::fprintf(stderr, "Zirkulon: %s\n", message.c_str());
  if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zirkulon", message.c_str(),
                             platform_internal::GameWindow());
  std::exit(1);
}

namespace platform_internal {

bool Headless() {
  return headlessBackend;
}
void SetHeadless(bool on) {
  headlessBackend = on;
}

}  // namespace platform_internal
