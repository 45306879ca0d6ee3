// Sounds decoded from Ogg Vorbis and mixed on the audio device. Each play gets a new channel, so
// plays overlap. Without an audio device every operation still works and nothing is heard.
#pragma once

#include <memory>
#include <string>

constexpr int kLoopSound = 1;
// Kept compressed and decoded while it plays, for long music: no decoding at load time and a
// fraction of the memory.
constexpr int kStreamSound = 2;

struct SoundData;
using TSound = std::shared_ptr<SoundData>;
struct ChannelData;
using TChannel = std::shared_ptr<ChannelData>;

// Loads an Ogg Vorbis file. A missing or broken file stops the program with a message naming it.
TSound LoadSound(const std::string& path, int flags);
// Starts the sound on a new channel.
TChannel PlaySound(const TSound& sound);
// Puts the sound on a new channel, paused at its start.
TChannel CueSound(const TSound& sound);
void SetChannelVolume(const TChannel& channel, float volume);
void SetChannelPaused(const TChannel& channel, bool paused);
void StopChannel(const TChannel& channel);
bool ChannelPlaying(const TChannel& channel);
