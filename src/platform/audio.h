// Sounds decoded from Ogg Vorbis and mixed on the audio device. Each play gets a new channel, so
// plays overlap. Without an audio device every operation still works and nothing is heard.
#pragma once

#include <memory>
#include <string>

constexpr int kLoopSound = 1;
// Kept compressed and decoded while it plays, for long music: no decoding at load time and a
// fraction of the memory.
constexpr int kStreamSound = 2;
// Music rather than an effect: its channels follow the music's volume (SetMusicVolume).
constexpr int kMusicSound = 4;

struct SoundData;
using TSound = std::shared_ptr<SoundData>;
struct ChannelData;
using TChannel = std::shared_ptr<ChannelData>;

// Loads an Ogg Vorbis file. A missing or broken file stops the program with a message naming it.
TSound LoadSound(const std::string& path, int flags);
// Once on, a streamed sound whose file is not there yet when it is loaded opens at its first play,
// waiting for the file then (the browser's page fetches such a file after the start, while the
// player looks at the title). Off at first: a missing file stops the program at the load.
void OpenStreamedSoundsWhenPlayed(bool on);
// Starts the sound on a new channel.
TChannel PlaySound(const TSound& sound);
// Puts the sound on a new channel, paused at its start.
TChannel CueSound(const TSound& sound);
void SetChannelVolume(const TChannel& channel, float volume);
void SetChannelPaused(const TChannel& channel, bool paused);
void StopChannel(const TChannel& channel);
bool ChannelPlaying(const TChannel& channel);
// The volume of every channel of music on top of its own (0 to 1; 1 at the start), so the player
// can quiet the music and keep the effects. Music at 0 goes on silently, costing no decoding.
void SetMusicVolume(float volume);
