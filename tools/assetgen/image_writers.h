// Writers for the image formats the game reads: PNG, JPEG and the window icon's ICO.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

// channels 3 (RGB) or 4 (RGBA), rows top to bottom.
void WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<std::uint8_t>& pixels);
// RGB rows top to bottom; full-resolution colour (no chroma subsampling).
void WriteJpeg(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
               int quality);
// One 32-bit BGRA DIB entry per canvas (square, at most 255 wide), in the given order; alpha
// comes from the canvas.
void WriteIco(const std::string& path, const std::vector<Canvas>& images);
