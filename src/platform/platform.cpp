// The platform's top: the back end in use, the start, the screen opened and closed, and the frame
// tick. Only this file calls across the subsystems (input/, audio/, video/, network/); they call
// only down, into the leaves (system, stream, gui, trigonometry, random) and os/.
#include <cstdio>
#include <string>

#include "platform/audio/device.h"
#include "platform/backend.h"
#include "platform/dialog/kit.h"
#include "platform/graphics.h"
#include "platform/input/turns.h"
#include "platform/network/transport.h"
#include "platform/os/os.h"
#include "platform/stream.h"
#include "platform/system.h"
#include "platform/video/drawing.h"
#include "platform/video/image_decode.h"

const Backend* platform_internal::backend = &sdl_backend::kSdlBackend;

void platform_internal::UseBackend(const Backend& chosen) {
  backend = &chosen;
}

using namespace platform_internal;

namespace {

void ChangeToProgramFolder() {
  const std::string folder = backend->programFolder();
  if (folder.empty()) return;
  if (!os::SetWorkingFolder(folder)) std::perror(folder.c_str());
}

}  // namespace

void StartPlatform() {
  ResetInput();
  ForgetWebRequests();
  ChangeToProgramFolder();
  backend->start();
  StartAudio();
}

void OpenGraphics(bool full) {
  CloseGraphics();
  // Clears to black; images that outlived the last screen get their textures again.
  backend->openScreen(full);
}

void platform_internal::CloseGraphics() {
  backend->closeScreen();
  ForgetFrames();
  ResetDrawState();
}

// The frame tick: the frame counted, the sound that arrived taken, the program's own pass, and
// the recording's turn (which counts the frame, or lets the viewer of a replay act, and says
// whether a replay shows it) before the back end shows it.
void Flip() {
  if (!backend->screenOpen()) return;
  CountFlip();
  TakeArrivedSoundData();
  RunFlipPass();
  if (PlaybackFlip()) backend->flip();
}

void SetWindowIcon(const std::string& path) {
  DecodedPixels icon = DecodeIconFile(PlatformPath(path));
  if (icon.rgba.empty()) return;
  if (!backend->setWindowIcon(icon.rgba.data(), icon.width, icon.height))
    SetGuiWindowIcon(icon.rgba.data(), icon.width, icon.height);
}
