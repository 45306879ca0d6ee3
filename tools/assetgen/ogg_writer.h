// Ogg Vorbis encoding of finished sounds.
#pragma once

#include <string>
#include <vector>

// Writes one (mono) or two (stereo) channels of samples in [-1, 1] at 44.1 kHz with the given
// Vorbis quality (-0.1 to 1.0). The stream serial number is fixed, so equal samples give equal
// bytes; the decoded length is exactly the number of samples given.
void WriteOgg(const std::string& path, const std::vector<std::vector<float>>& channels,
              float quality);
