// The last step of the mix: a limiter that turns a sum louder than the ceiling down to it,
// smoothly, instead of cutting its peaks off (which cracks). A mix below the ceiling passes
// untouched, so nothing gets quieter than it was; a loud moment is turned down only as much and
// as long as it needs.
#pragma once

#include <array>
#include <cstddef>

// -1 dBFS: the peak of every effect on its own; the music peaks at -6 dBFS.
constexpr float kMixCeiling = 0.891f;

// What the limiter carries from one block of the mix to the next.
struct MixLimiter {
  static constexpr std::size_t kStretch = 4096;  // frames looked at together
  float gain = 1.0f;
  std::array<float, kStretch> allowed{};  // scratch, so the audio thread allocates nothing
};

// Limits `frames` stereo frames (left, right interleaved) at outputRate in place. No sample
// comes out beyond the ceiling. The gain falls gently (from 1 to 0 in 2 ms at the steepest),
// starting early enough within the block to meet a peak in time, and rises back to 1 with a time
// constant of 100 ms. Only a peak at the very start of a block, which the block before could not
// see coming, is met at once.
void LimitMix(float* samples, std::size_t frames, int outputRate, MixLimiter& limiter);
