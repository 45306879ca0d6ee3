// What the platform's own files know of an image. Its textures belong to the renderer that
// draws it (render/draw.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Texture;

struct ImageData {
  std::string path;
  int width = 0;
  int height = 0;
  int flags = 0;
  float handleX = 0;
  float handleY = 0;
  std::vector<std::uint8_t> rgba;  // row by row; the mask already applied to alpha
  bool opaque = false;             // every pixel's alpha is 255
  bool softAlpha = false;          // some alpha lies between 0 and 255
  // Both made when the image loads (or the graphics open), so no draw can fail for want of one.
  SDL_Texture* texture = nullptr;
  // The alpha cut at one half, for mask blending; only where alpha is soft, since an alpha of
  // only 0 and 255 draws the same from the texture itself.
  SDL_Texture* maskTexture = nullptr;

  ImageData();
  ~ImageData();
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  std::uint8_t AlphaAt(int x, int y) const {
    return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
  }
};
