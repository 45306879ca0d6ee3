// Frame timing at 60 frames per second on a millisecond clock: 16 ms a frame plus 40/60 ms
// carried, so 60 frames take exactly 1000 ms.
#pragma once

#include <cstdint>

#include "platform/system.h"

class FramePacer {
 public:
  // The length in whole milliseconds of the next frame: 16 or 17.
  int NextFrameLength() {
    remainder_ += 40;
    if (remainder_ < 60) return 16;
    remainder_ -= 60;
    return 17;
  }

  // How long to wait at a flip at time `now` so the frame lasts its length; when the program is
  // behind it does not wait and the next frame is measured from now. Readings are only ever
  // compared by their difference, so the clock's 32-bit wrap changes nothing.
  int WaitBeforeFlip(int now) {
    if (!started_) {
      started_ = true;
      due_ = now;
    }
    int wait = MilliSecsBetween(now, due_);
    // Behind, or a clock that went back by more than a frame: start the beat again from now.
    if (wait <= 0 || wait > kLongestFrame) {
      wait = 0;
      due_ = now;
    }
    due_ = static_cast<int>(static_cast<std::uint32_t>(due_) +
                            static_cast<std::uint32_t>(NextFrameLength()));
    return wait;
  }

 private:
  static constexpr int kLongestFrame = 17;
  bool started_ = false;
  int due_ = 0;
  int remainder_ = 0;
};
