// Sounds and channels on our own mixer (mixer.h), which the back end's audio device plays.
// Every change to the list of live channels, or to a channel in it, happens under the device's
// lock; the device's callback mixes them (MixLiveChannels) and neither allocates nor frees.
// Channels that ended are dropped from the list by the game's thread (when it next starts a
// channel), never by the callback. Where no device plays them, the back end moves them on with
// the time that passed (the SDL back end without a device) or not at all (the headless one: a
// channel plays until it is stopped).
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/device.h"
#include "platform/audio/mixer.h"
#include "platform/audio/ogg.h"
#include "platform/backend.h"
#include "platform/stream.h"
#include "platform/system.h"

using platform_internal::backend;

namespace {

struct AudioState {
  std::vector<TChannel> live;  // what the mixer sees; guarded by the device lock
  float musicVolume = 1;       // guarded by the device lock
  int nextChannelId = 1;
  std::vector<TSound> arriving;  // streamed sounds that play while their files arrive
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
  DeviceLock() { backend->lockAudio(true); }
  ~DeviceLock() { backend->lockAudio(false); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
};

void CatchUp() {
  backend->keepAudioTime();
}

void Record(const char* op, const std::string& file, int channel, float value) {
  backend->soundEvent(op, file, channel, value);
}

// The page writes a file it fetches under this name while it arrives, and renames it when whole.
std::string ArrivingPath(const std::string& file) {
  return file + ".part";
}

// Enough of an arriving file to start on: its headers and a second or two of music, which on
// the slowest connection the page should meet arrives long before it has played.
constexpr std::uintmax_t kEnoughToStart = 16 * 1024;

// A streamed sound loaded before its file was there opens at its first play, once the file is,
// or once enough of it has arrived: then it plays from what came, and TakeArrivedSoundData gives
// it the rest.
void OpenWhenPlayed(const TSound& sound) {
  if (!sound->openedWhenPlayed) return;
  const std::string file = PlatformPath(sound->path);
  const std::string arriving = ArrivingPath(file);
  std::error_code error;
  for (;;) {
    if (std::filesystem::exists(file, error) || platform_internal::TerminationRequested()) break;
    const std::uintmax_t size = std::filesystem::file_size(arriving, error);
    if (!error && size >= kEnoughToStart && OpenArrivingOggStream(arriving, *sound).empty()) {
      sound->openedWhenPlayed = false;
      State().arriving.push_back(sound);
      return;
    }
    Delay(10);
  }
  sound->openedWhenPlayed = false;
  const std::string failure = OpenOggStream(file, *sound);
  if (!failure.empty()) FatalError("Could not load the sound \"" + sound->path + "\": " + failure);
}

// Appends what arrived of the file since the last look, or, once it is whole, takes all of it.
void TakeArrived(SoundData& sound) {
  const std::string file = PlatformPath(sound.path);
  std::error_code missing;
  if (std::filesystem::exists(file, missing)) {
    SoundData whole;
    std::string failure = OpenOggStream(file, whole);
    if (failure.empty()) failure = CheckFinishedOggStream(sound, whole);
    if (!failure.empty()) FatalError("Could not load the sound \"" + sound.path + "\": " + failure);
    DeviceLock lock;
    sound.compressed = std::move(whole.compressed);
    sound.streamedFrames = whole.streamedFrames;
    sound.arriving = false;
    return;
  }
  std::ifstream part(ArrivingPath(file), std::ios::binary);
  if (!part.seekg(static_cast<std::streamoff>(sound.compressed.size()))) return;
  const std::vector<std::uint8_t> more{std::istreambuf_iterator<char>(part), {}};
  if (more.empty()) return;
  DeviceLock lock;
  sound.compressed.insert(sound.compressed.end(), more.begin(), more.end());
}

TChannel NewChannel(const TSound& sound, bool paused, const char* op) {
  if (!sound) return nullptr;
  OpenWhenPlayed(sound);
  CatchUp();
  AudioState& state = State();
  auto channel = std::make_shared<ChannelData>();
  channel->id = state.nextChannelId++;
  channel->sound = sound;
  channel->paused = paused;
  if (sound->Streamed()) channel->cursor = NewOggCursor(*sound);
  std::vector<TChannel> ended;  // released after the lock, off the audio thread's path
  {
    DeviceLock lock;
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
  DeviceLock lock;
  if (channel->ended) return false;
  change(*channel);
  return true;
}

float VolumeLevel(float volume) {
  return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

TSound LoadSound(const std::string& path, int flags) {
  auto sound = std::make_shared<SoundData>();
  sound->path = path;
  sound->loop = (flags & kLoopSound) != 0;
  sound->music = (flags & kMusicSound) != 0;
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
  const float level = VolumeLevel(volume);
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

void SetMusicVolume(float volume) {
  const float level = VolumeLevel(volume);
  CatchUp();
  {
    DeviceLock lock;
    State().musicVolume = level;
  }
  Record("music", "", 0, level);
}

// A paused or cued channel still counts as playing: it has not ended.
bool ChannelPlaying(const TChannel& channel) {
  if (!channel) return false;
  CatchUp();
  DeviceLock lock;
  return !channel->ended;
}

namespace platform_internal {

void StartAudio() {
  backend->openAudio();
}

void StopAudio() {
  AudioState& state = State();
  std::vector<TChannel> channels;
  {
    DeviceLock lock;
    for (const TChannel& channel : state.live) channel->ended = true;
    channels.swap(state.live);
    state.musicVolume = 1;
  }
  backend->closeAudio();
  state.nextChannelId = 1;
  state.arriving.clear();
  // The channels (and the sounds only they held) go here, after the device thread has stopped.
}

void TakeArrivedSoundData() {
  std::vector<TSound>& arriving = State().arriving;
  for (const TSound& sound : arriving) TakeArrived(*sound);
  std::erase_if(arriving, [](const TSound& sound) { return !sound->arriving; });
}

void MixLiveChannels(float* stereo, std::size_t frames, int rate, MixLimiter& limiter) {
  MixChannels(State().live, rate, stereo, frames, limiter, State().musicVolume);
}

void AdvanceLiveChannels(std::uint64_t frames, int rate) {
  AdvanceChannels(State().live, rate, frames);
}

}  // namespace platform_internal
