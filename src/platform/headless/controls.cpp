// The headless back end's own controls, for tests: the choice of the back end, the virtual
// clock, the hooks, scripted input and the records.
#include "platform/audio/device.h"
#include "platform/backend.h"
#include "platform/collision.h"
#include "platform/dialog/kit.h"
#include "platform/headless/headless.h"
#include "platform/headless/records.h"
#include "platform/input/feed.h"
#include "platform/input/turns.h"
#include "platform/network/transport.h"

using headless_backend::records;

namespace headless {

// Lets a test drive the program without a window: it picks the headless back end, feeds input
// through the platform's Inject functions, and sets or reads the records that the back end shares.
// Start begins with Stop, which clears those records, so hooks, program folder and transport have
// to be set after Start.
void Start() {
  Stop();
  platform_internal::UseBackend(headless_backend::kHeadlessBackend);
}

void Stop() {
  platform_internal::StopAudio();
  platform_internal::CloseGraphics();
  platform_internal::ResetGui();
  headless_backend::ResetDialog();
  ResetCollisions(0);
  platform_internal::ResetInput();
  platform_internal::ForgetWebRequests();
  // Comes last, so that anything the steps above still record is dropped too.
  records = headless_backend::Records{};
}

void UseWebTransport(const WebTransport& transport) {
  // Only the address is kept, so the transport must outlive its use here.
  records.network = &transport;
}

void SetProgramFolder(const std::string& path) {
  records.programFolder = path;
}

int FlipCount() {
  return platform_internal::FlipCount();
}
// A flip empties this list after its hook has run, so the flip hook is the place to read a
// finished frame.
const std::vector<std::string>& FrameImages() {
  return records.frameImages;
}
void DrawNothing(bool on) {
  records.drawing = !on;
}

void OnFlip(std::function<void(int)> hook) {
  records.flipHook = std::move(hook);
}
void OnDelay(std::function<void(int)> hook) {
  records.delayHook = std::move(hook);
}
// Unlike a sleep, this does not call the delay hook.
void AdvanceClock(int milliseconds) {
  records.clock += static_cast<std::uint32_t>(milliseconds);
}

void PressKey(int key) {
  platform_internal::InjectKey(key, true, false);
  platform_internal::InjectKey(key, false, false);
  if (key == 8 || key == 13) platform_internal::InjectChar(key);
}

void SetKeyDown(int key, bool down, bool autoRepeat) {
  platform_internal::InjectKey(key, down, autoRepeat);
}

void TypeText(const std::string& latin1) {
  // Unsigned, so that a Latin-1 code such as 233 is not passed on as a negative number.
  for (unsigned char c : latin1) platform_internal::InjectChar(c);
}

void MoveMouse(int x, int y) {
  platform_internal::InjectMouseMove(x, y);
}
void SetMouseButton(int button, bool down) {
  platform_internal::InjectMouseButton(button, down);
}
void RequestClose() {
  platform_internal::InjectCloseRequest();
}
void DropFile(const std::string& path) {
  platform_internal::InjectDroppedFile(path);
}
void RequestTerminate() {
  platform_internal::InjectTermination();
}
void ChangeFocus(bool lost) {
  platform_internal::InjectFocusChange(lost);
}

const std::vector<AudioEvent>& AudioLog() {
  return records.audioLog;
}

const std::vector<ImageLoadRecord>& ImageLoads() {
  return records.imageLoads;
}

}  // namespace headless
