// The SDL back end's start, clock and end, and its table: the one in use unless another is
// chosen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/device.h"
#include "platform/dialog/kit.h"
#include "platform/input/feed.h"
#include "platform/network/transport.h"
#include "platform/os/os.h"
#include "platform/render/draw.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"

namespace sdl_backend {
namespace {

void Start() {
  // Termination requests from the system are ours to handle, not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    FatalError(std::string("Cannot start SDL: ") + SDL_GetError());
  // Video's start (the display connection and its extensions) is made while the start-up
  // dialog waits for the player, not after Play; a failure shows when the screen opens.
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  StartControllers(os::ProgramFolder());
  os::CatchTerminationRequests(platform_internal::InjectTermination, ProgramName());
}

int Clock() {
  return static_cast<int>(SDL_GetTicks());
}

void Sleep(int milliseconds) {
  SDL_Delay(static_cast<Uint32>(milliseconds));
}

bool ScreenOpen() {
  return screen.renderer != nullptr;
}

void Draw(const TImage& image, const Placement& where, const DrawState& state) {
  if (screen.renderer) RecordDraw(image, where, state);
}

void ImageLoaded(ImageData& image) {
  render::MakeTextures(image);
}

void ImageDrawn(const ImageData&) {}

void SoundEvent(const char*, const std::string&, int, float) {}

void End(int status) {
  platform_internal::StopAudio();
  platform_internal::CloseGraphics();
  SDL_Quit();
  std::exit(status);
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), message.c_str());
  if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ProgramName().c_str(), message.c_str(),
                             screen.window);
  std::exit(1);
}

}  // namespace

constexpr Backend kSdlBackend = {
    .start = Start,
    .programFolder = os::ProgramFolder,
    .clock = Clock,
    .sleep = Sleep,
    .pumpEvents = PumpEvents,
    .waitForEvents = WaitForEvents,
    .openScreen = OpenScreen,
    .closeScreen = CloseScreen,
    .screenOpen = ScreenOpen,
    .draw = Draw,
    .flip = FlipFrame,
    .readScreen = ReadFrame,
    .setTitle = SetTitle,
    .setWindowIcon = SetWindowIcon,
    .hidePointer = HidePointer,
    .imageLoaded = ImageLoaded,
    .imageDrawn = ImageDrawn,
    .openAudio = OpenAudio,
    .closeAudio = CloseAudio,
    .lockAudio = LockAudio,
    .keepAudioTime = KeepAudioTime,
    .soundEvent = SoundEvent,
    .dialog = LinkedDialogKit,
    .network = LinkedWebTransport,
    .end = End,
    .fail = Fail,
};

}  // namespace sdl_backend
