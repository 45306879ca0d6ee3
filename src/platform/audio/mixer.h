// The sound mixer behind audio.h: decoded sounds, the channels that play them, and the function
// that mixes a set of channels into a block of stereo float frames at the device's rate. The
// caller owns all locking; MixChannels neither allocates nor frees, so it may run on the audio
// thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/limiter.h"

// A long sound is kept as its compressed bytes and decoded while it plays, each channel with a
// cursor of its own; every other sound is decoded whole into samples.
struct SoundData {
  std::string path;  // as given to LoadSound
  bool loop = false;
  bool music = false;  // scaled by the music's volume as well as the channel's
  int rate = 44100;    // frames per second
  int channels = 1;    // 1 (mono) or 2 (interleaved left, right)
  std::vector<std::int16_t> samples;

  std::vector<std::uint8_t> compressed;    // a streamed sound's file
  std::size_t streamedFrames = 0;          // a streamed sound's length
  std::array<std::int16_t, 2> firstFrame;  // a streamed sound's start, for a loop's last step
  bool openedWhenPlayed = false;           // a streamed sound whose file was not there yet
  // A streamed sound that plays while its file still arrives: compressed holds what came so far,
  // and its length is not known (streamedFrames is kLengthNotKnown) until the last byte is in.
  bool arriving = false;
  static constexpr std::size_t kLengthNotKnown = static_cast<std::size_t>(-1);

  bool Streamed() const { return !compressed.empty(); }
  std::size_t FrameCount() const {
    if (Streamed()) return streamedFrames;
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

// Reads a streamed sound's frames in order, decoding as it goes; any other order costs a seek.
class SoundCursor {
 public:
  virtual ~SoundCursor() = default;
  // The frame's left and right (the same for mono); silence past the end or on damaged data.
  virtual void Frame(std::size_t index, std::int16_t out[2]) = 0;
};

struct ChannelData {
  int id = 0;
  TSound sound;                         // keeps the samples alive while the channel may be mixed
  std::unique_ptr<SoundCursor> cursor;  // a streamed sound's decoder, made with the channel
  double position = 0;  // in the sound's frames, with the fraction between two frames
  float volume = 1;     // 0..1
  bool paused = false;
  bool ended = false;  // reached the end of a non-looping sound, or was stopped
};

// Mixes `frames` stereo frames into `out` (2 * frames floats, left then right): the sum of every
// channel that is neither paused nor ended, resampled from the sound's rate to outputRate by
// linear interpolation and scaled by the channel's volume (and a music channel's by
// musicVolume), then through the limiter, which carries its state from call to call. Every mixed
// channel moves on, a silenced music channel too; a looping one wraps to its start, a non-looping
// one ends after its last frame. Null entries are skipped.
void MixChannels(std::span<const TChannel> channels, int outputRate, float* out, std::size_t frames,
                 MixLimiter& limiter, float musicVolume = 1.0f);

// Moves the channels on by `frames` frames at outputRate exactly as MixChannels would, without
// producing any sound; the silent driver keeps time with it.
void AdvanceChannels(std::span<const TChannel> channels, int outputRate, std::uint64_t frames);
