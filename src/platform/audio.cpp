// Sounds and channels on our own mixer (audio_mixer.h), fed to an SDL audio device.
//
// Three ways to run:
// - An SDL device: its callback, on SDL's audio thread, mixes the list of live channels. Every
//   change to that list or to a channel in it happens under the device lock; the callback itself
//   neither allocates nor frees. Channels that ended are dropped from the list by the game's
//   thread (when it next starts a channel), never by the callback.
// - The silent driver, when the SDL back end has no audio device: nothing is mixed, but the
//   channels move on with the wall clock at every call, so sounds still end in their own time.
// - The headless back end: nothing moves on in time; a channel plays until it is stopped.
//
// The audio record (headless::AudioLog) is kept only under the headless back end, so a long game
// on the SDL back end does not pile one up. StopAudio clears it, together with the channel ids.

#include "audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "audio_mixer.h"
#include "audio_ogg.h"
#include "backend.h"
#include "headless.h"
#include "os.h"
#include "stream.h"
#include "system.h"

namespace {

constexpr int kDeviceRate = 44100;
constexpr Uint16 kDeviceFrames = 1024;  // about 23 ms a block at 44100 Hz

struct AudioState {
  SDL_AudioDeviceID device = 0;
  bool sdlAudio = false;       // we initialised SDL's audio subsystem
  int rate = kDeviceRate;      // the device's rate; the silent driver keeps time at it too
  std::vector<TChannel> live;  // what the mixer sees; guarded by the device lock
  MixLimiter limiter;          // the audio thread's alone
  int nextChannelId = 1;
  bool silentClockRunning = false;
  std::chrono::steady_clock::time_point silentClock;
  std::vector<headless::AudioEvent> log;
};

bool openStreamedWhenPlayed = false;

// Never destroyed: an audio thread still running while the program exits must not find the
// channel list gone. StopAudio empties it.
AudioState& State() {
  static AudioState* state = new AudioState;
  return *state;
}

class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

void SDLCALL MixCallback(void* userdata, Uint8* stream, int length) {
  auto& state = *static_cast<AudioState*>(userdata);
  std::memset(stream, 0, static_cast<std::size_t>(length));
  const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
  MixChannels(state.live, state.rate, reinterpret_cast<float*>(stream), frames, state.limiter);
}

// The silent driver catches up with the wall clock.
void CatchUp() {
  AudioState& state = State();
  if (state.device || platform_internal::Headless()) return;
  const auto now = std::chrono::steady_clock::now();
  if (!state.silentClockRunning) {
    state.silentClockRunning = true;
    state.silentClock = now;
    return;
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(now - state.silentClock).count();
  const auto frames = static_cast<std::uint64_t>(elapsed) * state.rate / 1000000;
  if (frames == 0) return;
  AdvanceChannels(state.live, state.rate, frames);
  state.silentClock += std::chrono::microseconds(frames * 1000000 / state.rate);
}

void Record(const char* op, const std::string& file, int channel, float value) {
  if (platform_internal::Headless())
    State().log.push_back({op, file, channel, value, platform_internal::NextRecordSequence()});
}

// A streamed sound loaded before its file was there opens at its first play, once the file is.
void OpenWhenPlayed(SoundData& sound) {
  if (!sound.openedWhenPlayed) return;
  const std::string file = PlatformPath(sound.path);
  std::error_code error;
  while (!std::filesystem::exists(file, error) && !platform_internal::TerminationRequested())
    Delay(10);
  sound.openedWhenPlayed = false;
  const std::string failure = OpenOggStream(file, sound);
  if (!failure.empty()) FatalError("Could not load the sound \"" + sound.path + "\": " + failure);
}

TChannel NewChannel(const TSound& sound, bool paused, const char* op) {
  if (!sound) return nullptr;
  OpenWhenPlayed(*sound);
  CatchUp();
  AudioState& state = State();
  auto channel = std::make_shared<ChannelData>();
  channel->id = state.nextChannelId++;
  channel->sound = sound;
  channel->paused = paused;
  if (sound->Streamed()) channel->cursor = NewOggCursor(*sound);
  std::vector<TChannel> ended;  // released after the lock, off the audio thread's path
  {
    DeviceLock lock(state.device);
    for (TChannel& live : state.live)
      if (live->ended) ended.push_back(std::move(live));
    std::erase(state.live, nullptr);
    state.live.push_back(channel);
  }
  Record(op, sound->path, channel->id, 0);
  return channel;
}

// Applies change to a channel that has not ended; false when it had (or there is none).
template <class Change>
bool ChangeChannel(const TChannel& channel, Change change) {
  if (!channel) return false;
  CatchUp();
  DeviceLock lock(State().device);
  if (channel->ended) return false;
  change(*channel);
  return true;
}

}  // namespace

TSound LoadSound(const std::string& path, int flags) {
  auto sound = std::make_shared<SoundData>();
  sound->path = path;
  sound->loop = (flags & kLoopSound) != 0;
  std::error_code missing;
  if ((flags & kStreamSound) && openStreamedWhenPlayed &&
      !std::filesystem::exists(PlatformPath(path), missing)) {
    sound->openedWhenPlayed = true;
    Record("load", path, 0, 0);
    return sound;
  }
  const std::string error = (flags & kStreamSound) ? OpenOggStream(PlatformPath(path), *sound)
                                                   : DecodeOggFile(PlatformPath(path), *sound);
  if (!error.empty()) FatalError("Could not load the sound \"" + path + "\": " + error);
  Record("load", path, 0, 0);
  return sound;
}

void OpenStreamedSoundsWhenPlayed(bool on) {
  openStreamedWhenPlayed = on;
}

TChannel PlaySound(const TSound& sound) {
  return NewChannel(sound, false, "play");
}

TChannel CueSound(const TSound& sound) {
  return NewChannel(sound, true, "cue");
}

void SetChannelVolume(const TChannel& channel, float volume) {
  const float level = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (ChangeChannel(channel, [level](ChannelData& c) { c.volume = level; }))
    Record("volume", channel->sound->path, channel->id, level);
}

void SetChannelPaused(const TChannel& channel, bool paused) {
  if (ChangeChannel(channel, [paused](ChannelData& c) { c.paused = paused; }))
    Record(paused ? "pause" : "unpause", channel->sound->path, channel->id, 0);
}

void StopChannel(const TChannel& channel) {
  if (ChangeChannel(channel, [](ChannelData& c) { c.ended = true; }))
    Record("stop", channel->sound->path, channel->id, 0);
}

// A paused or cued channel still counts as playing: it has not ended.
bool ChannelPlaying(const TChannel& channel) {
  if (!channel) return false;
  CatchUp();
  DeviceLock lock(State().device);
  return !channel->ended;
}

namespace platform_internal {

void StartAudio() {
  AudioState& state = State();
  if (state.device) return;
  state.rate = kDeviceRate;
  state.limiter.gain = 1.0f;
  state.silentClockRunning = false;
  if (Headless()) return;

  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = MixCallback;
  want.userdata = &state;
  SDL_AudioSpec have{};
  {
    // Without a sound device the sound system's own libraries list every step that failed on
    // the standard error stream; the one line below tells the player all that matters.
    const int standardError = os::SilenceStandardError();
    state.sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // SDL converts to whatever the hardware wants, except the rate: the mixer resamples to it.
    if (state.sdlAudio)
      state.device =
          SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    os::RestoreStandardError(standardError);
  }
  if (!state.sdlAudio) {
    std::fprintf(stderr, "No audio (%s); the game runs silent.\n", SDL_GetError());
    return;
  }
  if (!state.device) {
    std::fprintf(stderr, "No audio device (%s); the game runs silent.\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.sdlAudio = false;
    return;
  }
  state.rate = have.freq > 0 ? have.freq : kDeviceRate;
  SDL_PauseAudioDevice(state.device, 0);
}

void StopAudio() {
  AudioState& state = State();
  std::vector<TChannel> channels;
  {
    DeviceLock lock(state.device);
    for (const TChannel& channel : state.live) channel->ended = true;
    channels.swap(state.live);
  }
  if (state.device) SDL_CloseAudioDevice(state.device);
  state.device = 0;
  if (state.sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state.sdlAudio = false;
  state.silentClockRunning = false;
  state.nextChannelId = 1;
  std::vector<headless::AudioEvent>().swap(state.log);
  // The channels (and the sounds only they held) go here, after the device thread has stopped.
}

}  // namespace platform_internal

const std::vector<headless::AudioEvent>& headless::AudioLog() {
  return State().log;
}
