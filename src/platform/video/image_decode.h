// Decoding the image files, PNG and JPEG pictures and the first image of an .ico file, into
// RGBA bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform_internal {

struct DecodedPixels {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<std::uint8_t> rgba;
};

// Decodes a PNG or JPEG file (told apart by their first bytes). Empty pixels and an error text
// on failure.
DecodedPixels DecodeImageFile(const std::string& path, std::string& error);
// Decodes the first image of an .ico file (32-bit bitmap or PNG); empty on failure.
DecodedPixels DecodeIconFile(const std::string& path);

}  // namespace platform_internal
