// Ogg Vorbis decoding for LoadSound.
#pragma once

#include <string>

#include "audio_mixer.h"

// Decodes the whole file at fsPath (a path ready for the file system) into sound: its rate, one
// or two channels (more are reduced to front left and right) and 16-bit samples. Returns an empty
// string on success, else the reason it failed; nothing is held open or allocated afterwards
// either way, apart from what was decoded into sound.
std::string DecodeOggFile(const std::string& fsPath, SoundData& sound);
