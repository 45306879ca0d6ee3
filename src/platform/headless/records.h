// What the headless back end's files share: its virtual clock, the hooks and the records a test
// reads, and the table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/video/frame_pacer.h"

namespace headless_backend {

struct Records {
  // Counts like the real clock: 32 bits that wrap to 0 after 2^32 ms.
  std::uint32_t clock = 0;
  FramePacer frames;
  std::function<void(int)> flipHook;
  std::function<void(int)> delayHook;
  std::vector<headless::ImageLoadRecord> imageLoads;
  std::vector<headless::AudioEvent> audioLog;
  // Numbers the records of images and sounds in one sequence.
  int sequence = 0;
  std::string programFolder;
  bool drawing = true;
  std::vector<std::string> frameImages;
  // The transport a test put in; none: every request is answered "no network".
  const WebTransport* network = nullptr;
};

extern Records records;

extern const Backend kHeadlessBackend;

// The scripted start-up dialog (dialog.cpp), or the real one driven by the script.
const DialogKit& Dialog();
void ResetDialog();
const WebTransport& Network();

}  // namespace headless_backend
