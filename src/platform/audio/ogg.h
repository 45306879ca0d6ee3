// Ogg Vorbis decoding for LoadSound.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/mixer.h"

// Decodes the whole file at fsPath (a path ready for the file system) into sound: its rate, one
// or two channels (more are reduced to front left and right) and 16-bit samples. Returns an empty
// string on success, else the reason it failed; nothing is held open or allocated afterwards
// either way, apart from what was decoded into sound.
std::string DecodeOggFile(const std::string& fsPath, SoundData& sound);

// Reads the whole file at fsPath into sound's compressed bytes, to be decoded while it plays:
// checks its headers and first block, takes its rate, channels, length and first frame. Returns
// an empty string on success, else the reason it failed.
std::string OpenOggStream(const std::string& fsPath, SoundData& sound);
// As OpenOggStream, for a file that is still arriving: takes what is there so far, which must
// hold the headers and a first block, and marks the sound as arriving (mixer.h). The rest
// is appended to its compressed bytes as it comes, and FinishArrivingOggStream ends that.
std::string OpenArrivingOggStream(const std::string& fsPath, SoundData& sound);
// Checks a whole file that began as an arriving stream: what finished's OpenOggStream read must
// begin with the bytes the sound has played from. Returns an empty string when it may take them.
std::string CheckFinishedOggStream(const SoundData& arriving, const SoundData& finished);
// A decoder of its own over a streamed sound's bytes, for one channel; the sound outlives it.
std::unique_ptr<SoundCursor> NewOggCursor(const SoundData& sound);
