// Ogg Vorbis decoding for LoadSound.
#pragma once

#include <memory>
#include <string>

#include "platform/core/audio_mixer.h"

// Decodes the whole file at fsPath (a path ready for the file system) into sound: its rate, one
// or two channels (more are reduced to front left and right) and 16-bit samples. Returns an empty
// string on success, else the reason it failed; nothing is held open or allocated afterwards
// either way, apart from what was decoded into sound.
std::string DecodeOggFile(const std::string& fsPath, SoundData& sound);

// Reads the whole file at fsPath into sound's compressed bytes, to be decoded while it plays:
// checks its headers and first block, takes its rate, channels, length and first frame. Returns
// an empty string on success, else the reason it failed.
std::string OpenOggStream(const std::string& fsPath, SoundData& sound);
// A decoder of its own over a streamed sound's bytes, for one channel; the sound outlives it.
std::unique_ptr<SoundCursor> NewOggCursor(const SoundData& sound);
