// Frame timing at 60 frames per second on a millisecond clock: 16 ms a frame plus 40/60 ms
// carried, so 60 frames take exactly 1000 ms.
#pragma once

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
  // behind it does not wait and the next frame is measured from now.
  int WaitBeforeFlip(int now) {
    if (!started_) {
      started_ = true;
      due_ = now;
    }
    const int wait = now < due_ ? due_ - now : 0;
    if (wait == 0) due_ = now;
    due_ += NextFrameLength();
    return wait;
  }

 private:
  bool started_ = false;
  int due_ = 0;
  int remainder_ = 0;
};
