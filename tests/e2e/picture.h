// Pixels read back from the X server, and the questions the end-to-end tests ask of them:
// colours counted in boxes, with a small tolerance for what a GPU driver may round differently.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pixel_types.h"

namespace e2e {

inline constexpr int kGameWidth = 640;
inline constexpr int kGameHeight = 480;
inline constexpr Rect kWholeGame{0, 0, kGameWidth, kGameHeight};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows from the top

  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  bool Near(int x, int y, Rgb colour, int tolerance) const {
    const Rgb c = At(x, y);
    return std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
           std::abs(c.b - colour.b) <= tolerance;
  }
  // Pixels of the colour in the area; what lies outside the picture counts as none.
  int Count(Rgb colour, Rect area, int tolerance = 2) const {
    int n = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, height); ++y)
      for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, width); ++x)
        n += Near(x, y, colour, tolerance) ? 1 : 0;
    return n;
  }
  int Count(Rgb colour) const { return Count(colour, {0, 0, width, height}); }
  // Pixels brighter than near-black in the area.
  int Lit(Rect area) const {
    int n = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, height); ++y)
      for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, width); ++x) {
        const Rgb c = At(x, y);
        n += c.r + c.g + c.b > 24 ? 1 : 0;
      }
    return n;
  }
  // Pixels that differ from the other picture of the same size, in the area.
  int Changed(const Picture& other, Rect area) const {
    int n = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, height); ++y)
      for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, width); ++x)
        n += other.Near(x, y, At(x, y), 8) ? 0 : 1;
    return n;
  }

  // The 640x480 game picture that this picture shows scaled into the area, one pixel read at
  // the middle of where each game pixel lands.
  Picture GameFrom(Rect area) const {
    Picture game{kGameWidth, kGameHeight, std::vector<std::uint8_t>(kGameWidth * kGameHeight * 3)};
    for (int y = 0; y < kGameHeight; ++y)
      for (int x = 0; x < kGameWidth; ++x) {
        const int sx = area.x + static_cast<int>((x + 0.5) * area.w / kGameWidth);
        const int sy = area.y + static_cast<int>((y + 0.5) * area.h / kGameHeight);
        const Rgb c = At(std::clamp(sx, 0, width - 1), std::clamp(sy, 0, height - 1));
        const std::size_t i = (static_cast<std::size_t>(y) * kGameWidth + x) * 3;
        game.rgb[i] = static_cast<std::uint8_t>(c.r);
        game.rgb[i + 1] = static_cast<std::uint8_t>(c.g);
        game.rgb[i + 2] = static_cast<std::uint8_t>(c.b);
      }
    return game;
  }
};

// Writes the picture as an 8-bit RGB PNG; false when it cannot.
bool WritePicturePng(const Picture& picture, const std::string& path);

}  // namespace e2e
