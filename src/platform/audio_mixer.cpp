#include "audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// Adds the channel into out and moves it on; stops early when a non-looping sound ends.
void MixOne(ChannelData& channel, int outputRate, float* out, std::size_t frames) {
  const SoundData* sound = channel.sound.get();
  const std::size_t count = sound ? sound->FrameCount() : 0;
  if (count == 0 || sound->rate <= 0 || outputRate <= 0) {
    channel.ended = true;  // nothing to play, not even in a loop
    return;
  }
  const double step = static_cast<double>(sound->rate) / outputRate;
  const double end = static_cast<double>(count);
  const std::size_t stride = sound->channels == 2 ? 2 : 1;
  const std::size_t right = stride - 1;  // a mono sound feeds both sides
  const std::int16_t* samples = sound->samples.data();
  const float gain = channel.volume * kSampleScale;
  double position = channel.position;
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t a = static_cast<std::size_t>(position);
    std::size_t b = a + 1;
    // The frame after the last is the first in a loop; a sound that ends holds its last frame.
    if (b >= count) b = sound->loop ? 0 : a;
    const float t = static_cast<float>(position - static_cast<double>(a));
    const std::int16_t* pa = samples + a * stride;
    const std::int16_t* pb = samples + b * stride;
    out[2 * i] += (pa[0] + (pb[0] - pa[0]) * t) * gain;
    out[2 * i + 1] += (pa[right] + (pb[right] - pa[right]) * t) * gain;
    position += step;
    if (position >= end) {
      if (!sound->loop) {
        channel.ended = true;
        break;
      }
      position = std::fmod(position, end);  // a step may be longer than a tiny sound
    }
  }
  channel.position = position;
}

}  // namespace

void MixChannels(std::span<const TChannel> channels, int outputRate, float* out,
                 std::size_t frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  for (const TChannel& channel : channels) {
    if (!channel || channel->paused || channel->ended) continue;
    MixOne(*channel, outputRate, out, frames);
  }
  for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AdvanceChannels(std::span<const TChannel> channels, int outputRate, std::uint64_t frames) {
  for (const TChannel& channel : channels) {
    if (!channel || channel->paused || channel->ended) continue;
    const SoundData* sound = channel->sound.get();
    const std::size_t count = sound ? sound->FrameCount() : 0;
    if (count == 0 || sound->rate <= 0 || outputRate <= 0) {
      channel->ended = true;
      continue;
    }
    const double end = static_cast<double>(count);
    const double position = channel->position + static_cast<double>(frames) * sound->rate /
                                                    static_cast<double>(outputRate);
    if (position < end) {
      channel->position = position;
    } else if (sound->loop) {
      channel->position = std::fmod(position, end);
    } else {
      channel->ended = true;
    }
  }
}
