#include "platform/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAttackSeconds = 0.002;   // the whole way from 1 to 0 in 2 ms
constexpr double kReleaseSeconds = 0.100;  // back towards 1 with this time constant

// The gain that brings the frame within the ceiling.
float NeededGain(const float* frame) {
  const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
  return peak > kMixCeiling ? kMixCeiling / peak : 1.0f;
}

void LimitStretch(float* samples, std::size_t frames, float attack, double release,
                  MixLimiter& limiter) {
  float* allowed = limiter.allowed.data();
  bool loud = false;
  for (std::size_t i = 0; i < frames; ++i) {
    allowed[i] = NeededGain(samples + 2 * i);
    loud = loud || allowed[i] < 1.0f;
  }
  if (!loud && limiter.gain == 1.0f) return;  // the usual case: nothing to do

  // From the end backwards: the gain may fall only by `attack` a frame, so it starts falling
  // early enough before a loud frame. What follows the stretch is not known yet.
  for (std::size_t i = frames - 1; i-- > 0;)
    allowed[i] = std::min(allowed[i], allowed[i + 1] + attack);
  // In double: in single precision the last steps of the release would be lost below 1.
  double gain = limiter.gain;
  for (std::size_t i = 0; i < frames; ++i) {
    gain = std::min<double>(allowed[i], gain + (1.0 - gain) * release);
    samples[2 * i] = static_cast<float>(samples[2 * i] * gain);
    samples[2 * i + 1] = static_cast<float>(samples[2 * i + 1] * gain);
  }
  // Near enough to 1 is 1 again, and the mix passes untouched from there.
  limiter.gain = gain > 0.9999 ? 1.0f : static_cast<float>(gain);
}

}  // namespace

void LimitMix(float* samples, std::size_t frames, int outputRate, MixLimiter& limiter) {
  const double rate = outputRate > 0 ? outputRate : 44100;
  const auto attack = static_cast<float>(1.0 / (kAttackSeconds * rate));
  const double release = 1.0 - std::exp(-1.0 / (kReleaseSeconds * rate));
  for (std::size_t done = 0; done < frames; done += MixLimiter::kStretch)
    LimitStretch(samples + 2 * done, std::min(MixLimiter::kStretch, frames - done), attack, release,
                 limiter);
}
