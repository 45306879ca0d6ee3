// System services, through the back end in use.
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/os/os.h"
#include "platform/stream.h"
#include "platform/video/image_decode.h"

using platform_internal::backend;

namespace {

std::string appTitle;

void ChangeToProgramFolder() {
  const std::string folder = backend->programFolder();
  if (folder.empty()) return;
  if (!os::SetWorkingFolder(folder)) std::perror(folder.c_str());
}

}  // namespace

void StartPlatform() {
  platform_internal::ResetInput();
  ChangeToProgramFolder();
  backend->start();
  platform_internal::StartAudio();
}

void SetAppTitle(const std::string& title) {
  appTitle = title;
  backend->setTitle(title);
}

const std::string& AppTitle() {
  return appTitle;
}

int MilliSecs() {
  using platform_internal::Question;
  if (platform_internal::PlayingBack()) return platform_internal::Replayed(Question::kClock, 0);
  return platform_internal::Kept(Question::kClock, 0, backend->clock());
}

void Delay(int milliseconds) {
  platform_internal::NoteWait();
  platform_internal::RunFlipPass();
  backend->sleep(platform_internal::PlaybackWait(milliseconds < 0 ? 0 : milliseconds));
}

void HidePointer() {
  backend->hidePointer();
}

void SetWindowIcon(const std::string& path) {
  platform_internal::DecodedPixels icon = platform_internal::DecodeIconFile(PlatformPath(path));
  if (icon.rgba.empty()) return;
  if (!backend->setWindowIcon(icon.rgba.data(), icon.width, icon.height))
    platform_internal::SetGuiWindowIcon(icon.rgba.data(), icon.width, icon.height);
}

bool WriteToTerminal(const std::string& text, bool error) {
  return os::WriteToTerminal(text, error);
}

bool SystemHasManualPages() {
  return os::HasManualPages();
}

void EndProgram(int status) {
  backend->end(status);
  std::exit(status);  // not reached: the back end ends the program
}

void FatalError(const std::string& message) {
  backend->fail(message);
  std::exit(1);  // not reached: the back end ends the program
}
