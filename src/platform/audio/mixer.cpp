#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// Adds the channel into out and moves it on; stops early when a non-looping sound ends.
// frameAt(index, wrapped, out) gives the frame's left and right samples; wrapped tells the first
// frame fetched as the one after the last.
template <class FrameAt>
void MixFrames(ChannelData& channel, const SoundData& sound, std::size_t count, int outputRate,
               float volume, float* out, std::size_t frames, FrameAt frameAt) {
  const double step = static_cast<double>(sound.rate) / outputRate;
  const double end = static_cast<double>(count);
  const float gain = channel.volume * volume * kSampleScale;
  double position = channel.position;
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t a = static_cast<std::size_t>(position);
    std::size_t b = a + 1;
    // The frame after the last is the first in a loop; a sound that ends holds its last frame.
    const bool wrapped = b >= count && sound.loop;
    if (b >= count) b = sound.loop ? 0 : a;
    const float t = static_cast<float>(position - static_cast<double>(a));
    std::int16_t pa[2], pb[2];
    frameAt(a, false, pa);
    frameAt(b, wrapped, pb);
    out[2 * i] += (pa[0] + (pb[0] - pa[0]) * t) * gain;
    out[2 * i + 1] += (pa[1] + (pb[1] - pa[1]) * t) * gain;
    position += step;
    if (position >= end) {
      if (!sound.loop) {
        channel.ended = true;
        break;
      }
      position = std::fmod(position, end);  // a step may be longer than a tiny sound
    }
  }
  channel.position = position;
}

void MixOne(ChannelData& channel, int outputRate, float volume, float* out, std::size_t frames) {
  const SoundData* sound = channel.sound.get();
  const std::size_t count = sound ? sound->FrameCount() : 0;
  if (count == 0 || sound->rate <= 0 || outputRate <= 0 || (sound->Streamed() && !channel.cursor)) {
    channel.ended = true;  // nothing to play, not even in a loop
    return;
  }
  if (sound->Streamed()) {
    SoundCursor& cursor = *channel.cursor;
    MixFrames(channel, *sound, count, outputRate, volume, out, frames,
              [&](std::size_t index, bool wrapped, std::int16_t frame[2]) {
                // The loop's last step needs the first frame while the cursor is at the end.
                if (wrapped) {
                  frame[0] = sound->firstFrame[0];
                  frame[1] = sound->firstFrame[1];
                } else {
                  cursor.Frame(index, frame);
                }
              });
    return;
  }
  const std::size_t stride = sound->channels == 2 ? 2 : 1;
  const std::size_t right = stride - 1;  // a mono sound feeds both sides
  const std::int16_t* samples = sound->samples.data();
  MixFrames(channel, *sound, count, outputRate, volume, out, frames,
            [&](std::size_t index, bool, std::int16_t frame[2]) {
              frame[0] = samples[index * stride];
              frame[1] = samples[index * stride + right];
            });
}

// Moves the channel on as mixing would, without a sound.
void AdvanceOne(ChannelData& channel, int outputRate, std::uint64_t frames) {
  const SoundData* sound = channel.sound.get();
  const std::size_t count = sound ? sound->FrameCount() : 0;
  if (count == 0 || sound->rate <= 0 || outputRate <= 0) {
    channel.ended = true;
    return;
  }
  const double end = static_cast<double>(count);
  const double position = channel.position + static_cast<double>(frames) * sound->rate /
                                                 static_cast<double>(outputRate);
  if (position < end) {
    channel.position = position;
  } else if (sound->loop) {
    channel.position = std::fmod(position, end);
  } else {
    channel.ended = true;
  }
}

}  // namespace

void MixChannels(std::span<const TChannel> channels, int outputRate, float* out, std::size_t frames,
                 MixLimiter& limiter, float musicVolume) {
  std::fill(out, out + 2 * frames, 0.0f);
  for (const TChannel& channel : channels) {
    if (!channel || channel->paused || channel->ended) continue;
    const float volume = channel->sound && channel->sound->music ? musicVolume : 1.0f;
    if (volume > 0)
      MixOne(*channel, outputRate, volume, out, frames);
    else
      AdvanceOne(*channel, outputRate, frames);
  }
  LimitMix(out, frames, outputRate, limiter);
}

void AdvanceChannels(std::span<const TChannel> channels, int outputRate, std::uint64_t frames) {
  for (const TChannel& channel : channels) {
    if (!channel || channel->paused || channel->ended) continue;
    AdvanceOne(*channel, outputRate, frames);
  }
}
