// The sound mixer behind audio.h: decoded sounds, the channels that play them, and the function
// that mixes a set of channels into a block of stereo float frames at the device's rate. The
// caller owns all locking; MixChannels neither allocates nor frees, so it may run on the audio
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audio.h"

struct SoundData {
  std::string path;  // as given to LoadSound
  bool loop = false;
  int rate = 44100;  // frames per second
  int channels = 1;  // 1 (mono) or 2 (interleaved left, right)
  std::vector<std::int16_t> samples;

  std::size_t FrameCount() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

struct ChannelData {
  int id = 0;
  TSound sound;         // keeps the samples alive while the channel may be mixed
  double position = 0;  // in the sound's frames, with the fraction between two frames
  float volume = 1;     // 0..1
  bool paused = false;
  bool ended = false;  // reached the end of a non-looping sound, or was stopped
};

// Mixes `frames` stereo frames into `out` (2 * frames floats, left then right): the sum of every
// channel that is neither paused nor ended, resampled from the sound's rate to outputRate by
// linear interpolation and scaled by the channel's volume, clamped to -1..1. Every mixed channel
// moves on; a looping one wraps to its start, a non-looping one ends after its last frame.
// Null entries are skipped.
void MixChannels(std::span<const TChannel> channels, int outputRate, float* out,
                 std::size_t frames);

// Moves the channels on by `frames` frames at outputRate exactly as MixChannels would, without
// producing any sound; the silent driver keeps time with it.
void AdvanceChannels(std::span<const TChannel> channels, int outputRate, std::uint64_t frames);
