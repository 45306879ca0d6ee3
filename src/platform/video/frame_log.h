// An optional log of every shown frame, for measuring the real program from outside: when the
// environment variable ZIRKULON_FRAME_LOG names a file, each flip appends one line
//   flip <number> <entered> <woke> <shown> <drawn> <cpu>
// with steady-clock (CLOCK_MONOTONIC) nanoseconds: Flip entered, the pacing wait over, the frame
// on screen; drawn is 0 when the frame was the same as the one on screen and was not redrawn;
// cpu is the processor time of the whole process so far, in nanoseconds. The renderer in use is
// logged once as "renderer <name>", and events of the start-up dialog as "<name> <time> <cpu>".
#pragma once

#include <cstdint>

namespace frame_log {

bool On();
std::int64_t Now();
std::int64_t ProcessCpu();
void Renderer(const char* name);
void Flip(int number, std::int64_t entered, std::int64_t woke, std::int64_t shown, bool drawn);
void Event(const char* name);

}  // namespace frame_log
