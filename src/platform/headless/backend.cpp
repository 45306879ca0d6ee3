// The headless back end, for tests: the screen is a 640x480 surface drawn at once by SDL's
// software renderer, the clock is virtual (each flip takes 1000/60 ms of it, each sleep its
// time), there is no window, no event and no audio device, and the images loaded and drawn and
// the sounds' operations are recorded. The end of the program is an exception (ProgramExit), so
// a test can watch a whole run of the program end.
#include "platform/backend.h"

#include <SDL.h>

#include "platform/headless/records.h"
#include "platform/network/transport.h"
#include "platform/os/os.h"
#include "platform/render/draw.h"
#include "platform/system.h"
#include "platform/video/image_data.h"

namespace headless_backend {

Records records;

namespace {

SDL_Surface* surface = nullptr;
SDL_Renderer* renderer = nullptr;

void Start() {
  records.clock = 0;
  records.frames = FramePacer{};
}

std::string ProgramFolder() {
  return records.programFolder.empty() ? os::ProgramFolder() : records.programFolder;
}

int Clock() {
  return static_cast<int>(records.clock);
}

void Sleep(int milliseconds) {
  records.clock += static_cast<std::uint32_t>(milliseconds);
  if (auto hook = records.delayHook) hook(Clock());  // a copy: the hook may replace itself
}

void NoEvents() {}
void NoWait(int) {}

void OpenScreen(bool) {
  surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  render::Open(renderer, false, SDL_PIXELFORMAT_ARGB8888);
  render::ClearToBlack();
}

void CloseScreen() {
  render::Close();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  renderer = nullptr;
  surface = nullptr;
}

bool ScreenOpen() {
  return renderer != nullptr;
}

// Every call draws at once.
void Draw(const TImage& image, const Placement& where, const DrawState& state) {
  if (records.drawing && renderer) render::Render(image.get(), where, state);
}

// A flip takes 1000/60 ms of the virtual clock.
void Flip() {
  records.clock += static_cast<std::uint32_t>(records.frames.NextFrameLength());
  if (auto hook = records.flipHook) hook(platform_internal::FlipCount());
  records.frameImages.clear();
  if (records.drawing) render::ClearToBlack();
}

void ReadScreen(std::uint8_t* rgba) {
  SDL_Rect whole = {0, 0, kScreenWidth, kScreenHeight};
  SDL_RenderReadPixels(renderer, &whole, SDL_PIXELFORMAT_ABGR8888, rgba, kScreenWidth * 4);
}

void SetTitle(const std::string&) {}
bool NoWindowIcon(const unsigned char*, int, int) {
  return false;
}
void HidePointer() {}

void ImageLoaded(ImageData& image) {
  render::MakeTextures(image);
  records.imageLoads.push_back({image.path, image.flags, image.handleX, image.handleY,
                                platform_internal::FlipCount(), ++records.sequence});
}

void ImageDrawn(const ImageData& image) {
  records.frameImages.push_back(image.path);
}

// Nothing moves on in time: a channel plays until it is stopped.
void NoAudioDevice() {}
void NoLock(bool) {}

void CloseAudio() {
  std::vector<headless::AudioEvent>().swap(records.audioLog);
}

void SoundEvent(const char* op, const std::string& file, int channel, float value) {
  records.audioLog.push_back({op, file, channel, value, ++records.sequence});
}

void End(int status) {
  throw headless::ProgramExit{status, ""};
}

void Fail(const std::string& message) {
  throw headless::ProgramExit{1, message};
}

}  // namespace

const WebTransport& Network() {
  return records.network ? *records.network : OfflineWebTransport();
}

constexpr Backend kHeadlessBackend = {
    .start = Start,
    .programFolder = ProgramFolder,
    .clock = Clock,
    .sleep = Sleep,
    .pumpEvents = NoEvents,
    .waitForEvents = NoWait,
    .openScreen = OpenScreen,
    .closeScreen = CloseScreen,
    .screenOpen = ScreenOpen,
    .draw = Draw,
    .flip = Flip,
    .readScreen = ReadScreen,
    .setTitle = SetTitle,
    .setWindowIcon = NoWindowIcon,
    .hidePointer = HidePointer,
    .imageLoaded = ImageLoaded,
    .imageDrawn = ImageDrawn,
    .openAudio = NoAudioDevice,
    .closeAudio = CloseAudio,
    .lockAudio = NoLock,
    .keepAudioTime = NoAudioDevice,
    .soundEvent = SoundEvent,
    .dialog = Dialog,
    .network = Network,
    .end = End,
    .fail = Fail,
};

}  // namespace headless_backend
