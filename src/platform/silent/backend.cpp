// The silent back end, for runs of the game that nobody watches (checking a replay): no window,
// no sound device, no drawing, and a clock that moves only by the frames (1000/60 ms each) and
// the sleeps, so the game runs as fast as the machine allows. Images are still decoded, because
// the game's collisions use their shapes.
#include "platform/backend.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/audio/device.h"
#include "platform/dialog/kit.h"
#include "platform/network/transport.h"
#include "platform/os/os.h"
#include "platform/system.h"
#include "platform/video/frame_pacer.h"

namespace {

std::uint32_t clock = 0;
FramePacer frames;
bool screenOpen = false;

void Start() {
  clock = 0;
  frames = FramePacer{};
}
int Clock() {
  return static_cast<int>(clock);
}
void Sleep(int milliseconds) {
  clock += static_cast<std::uint32_t>(milliseconds);
}
void Nothing() {}
void NoWait(int) {}
void OpenScreen(bool) {
  screenOpen = true;
}
void CloseScreen() {
  screenOpen = false;
}
bool ScreenOpen() {
  return screenOpen;
}
void NoDraw(const TImage&, const Placement&, const DrawState&) {}
void Flip() {
  clock += static_cast<std::uint32_t>(frames.NextFrameLength());
}
void BlackScreen(std::uint8_t* rgba) {
  std::memset(rgba, 0, static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4);
}
void NoTitle(const std::string&) {}
bool NoWindowIcon(const unsigned char*, int, int) {
  return false;
}
void NoTextures(ImageData&) {}
void NoImageRecord(const ImageData&) {}
void NoLock(bool) {}
void NoSoundRecord(const char*, const std::string&, int, float) {}
void End(int status) {
  platform_internal::StopAudio();
  platform_internal::CloseGraphics();
  std::exit(status);
}
void Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), message.c_str());
  std::exit(1);
}

constexpr Backend kSilentBackend = {
    .start = Start,
    .programFolder = os::ProgramFolder,
    .clock = Clock,
    .sleep = Sleep,
    .pumpEvents = Nothing,
    .waitForEvents = NoWait,
    .openScreen = OpenScreen,
    .closeScreen = CloseScreen,
    .screenOpen = ScreenOpen,
    .draw = NoDraw,
    .flip = Flip,
    .readScreen = BlackScreen,
    .setTitle = NoTitle,
    .setWindowIcon = NoWindowIcon,
    .hidePointer = Nothing,
    .imageLoaded = NoTextures,
    .imageDrawn = NoImageRecord,
    .openAudio = Nothing,
    .closeAudio = Nothing,
    .lockAudio = NoLock,
    .keepAudioTime = Nothing,
    .soundEvent = NoSoundRecord,
    .dialog = LinkedDialogKit,
    .network = OfflineWebTransport,
    .end = End,
    .fail = Fail,
};

}  // namespace

void UseSilentPlatform() {
  platform_internal::UseBackend(kSilentBackend);
}
