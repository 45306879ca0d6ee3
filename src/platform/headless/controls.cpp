// The headless back end's own controls: virtual clock, hooks, scripted input and records.
#include "platform/headless/headless.h"

#include <cstdint>

#include "platform/backend.h"
#include "platform/collision.h"
#include "platform/core/frame_pacer.h"
#include "platform/image_data.h"

namespace {

// Counts like the real clock: 32 bits that wrap to 0 after 2^32 ms.
std::uint32_t virtualClock = 0;
FramePacer virtualFrames;
std::function<void(int)> flipHook;
std::function<void(int)> delayHook;
std::vector<headless::ImageLoadRecord> imageLoads;
int recordSequence = 0;
std::string programFolder;
bool drawing = true;
std::vector<std::string> frameImages;

}  // namespace

namespace headless {

void Start() {
  Stop();
  platform_internal::SetHeadless(true);
}

void Stop() {
  platform_internal::StopAudio();
  platform_internal::CloseGraphics();
  platform_internal::ResetGui();
  ResetCollisions(0);
  platform_internal::ResetInput();
  platform_internal::ResetClock();
  flipHook = nullptr;
  delayHook = nullptr;
  imageLoads.clear();
  recordSequence = 0;
  programFolder.clear();
  drawing = true;
  frameImages.clear();
}

void SetProgramFolder(const std::string& path) {
  programFolder = path;
}

int FlipCount() {
  return platform_internal::FlipCount();
}
const std::vector<std::string>& FrameImages() {
  return frameImages;
}
void DrawNothing(bool on) {
  drawing = !on;
}

void OnFlip(std::function<void(int)> hook) {
  flipHook = std::move(hook);
}
void OnDelay(std::function<void(int)> hook) {
  delayHook = std::move(hook);
}
void AdvanceClock(int milliseconds) {
  virtualClock += static_cast<std::uint32_t>(milliseconds);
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
void RequestTerminate() {
  platform_internal::InjectTermination();
}
void ChangeFocus(bool lost) {
  platform_internal::InjectFocusChange(lost);
}

const std::vector<ImageLoadRecord>& ImageLoads() {
  return imageLoads;
}

}  // namespace headless

namespace platform_internal {

void ResetClock() {
  virtualClock = 0;
  virtualFrames = FramePacer{};
}

int VirtualClock() {
  return static_cast<int>(virtualClock);
}

void HeadlessDelay(int milliseconds) {
  virtualClock += static_cast<std::uint32_t>(milliseconds);
  if (auto hook = delayHook) hook(VirtualClock());  // a copy: the hook may replace itself
}

// A flip takes 1000/60 ms of the virtual clock.
void HeadlessFlipped() {
  virtualClock += static_cast<std::uint32_t>(virtualFrames.NextFrameLength());
  if (auto hook = flipHook) hook(FlipCount());
  frameImages.clear();
}

void NoteImageDrawn(const ImageData& image) {
  frameImages.push_back(image.path);
}

void RecordImageLoad(const ImageData& image) {
  imageLoads.push_back(
      {image.path, image.flags, image.handleX, image.handleY, FlipCount(), NextRecordSequence()});
}

int NextRecordSequence() {
  return ++recordSequence;
}

bool DrawingOff() {
  return Headless() && !drawing;
}

const std::string& ProgramFolderOverride() {
  return programFolder;
}

}  // namespace platform_internal
