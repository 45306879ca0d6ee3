// The pictures a run of frames leaves on screen, under the headless back end (which draws every
// call at once, plainly) and in a window on SDL's dummy video driver (which shows what the window
// path draws). The same frames must give the same pictures under both.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "support/backends.h"
#include "support/window_readback.h"
#include "test_support.h"

// One flipped frame's picture, red, green and blue only, hashed.
struct FramePicture {
  std::string frame;  // the scene and the frame's number in it
  std::uint64_t hash;
  bool operator==(const FramePicture&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FramePicture& p) {
  return out << p.frame << " " << std::hex << p.hash << std::dec;
}

inline void PrintTo(const FramePicture& p, std::ostream* out) {
  *out << p;
}

// Pixels as 0xRRGGBB, hashed in order.
class PictureHash {
 public:
  void Add(std::uint32_t rgb) { hash_ = (hash_ ^ rgb) * 1099511628211ull; }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

// The headless screen as drawn so far.
inline std::uint64_t HeadlessPicture() {
  const std::vector<std::uint8_t> rgba = ReadScreenPixels();
  PictureHash hash;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    hash.Add(std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
  return hash.Value();
}

// What the game window shows: its surface.
inline std::uint64_t WindowPicture() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_readback::GameWindow());
  if (!surface) return 0;
  const SDL_PixelFormat* format = surface->format;
  const bool xrgb = format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 &&
                    format->Gmask == 0xFF00 && format->Bmask == 0xFF;
  PictureHash hash;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, row + x * format->BytesPerPixel, format->BytesPerPixel);
      if (xrgb) {
        hash.Add(pixel & 0xFFFFFF);
      } else {
        Uint8 r, g, b;
        SDL_GetRGB(pixel, format, &r, &g, &b);
        hash.Add(std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b);
      }
    }
  }
  return hash.Value();
}

// Runs frames under one back end and collects the picture of every flip. A scene calls
// Frame(name, draw) for each frame; draw draws and flips (or, like a play frame that ends the
// game, may return before its flip: then no picture is taken).
class PictureRun {
 public:
  using Frame = std::function<void(const std::string& name, const std::function<void()>& draw)>;
  using Scenes = std::function<void(const Frame& frame)>;

  static std::vector<FramePicture> Headless(const Scenes& scenes) {
    std::vector<FramePicture> pictures;
    std::uint64_t last = 0;
    headless::Start();
    StartPlatform();
    OpenGraphics(false);
    // The picture is read inside the flip, before the screen clears for the next frame.
    headless::OnFlip([&](int) { last = HeadlessPicture(); });
    scenes([&](const std::string& name, const std::function<void()>& draw) {
      const int before = headless::FlipCount();
      draw();
      if (headless::FlipCount() > before) pictures.push_back({name, last});
    });
    headless::Stop();
    return pictures;
  }

  static std::vector<FramePicture> Window(const Scenes& scenes) {
    std::vector<FramePicture> pictures;
    headless::Stop();
    UseSdlBackend();
    SavedEnv saved({"SDL_VIDEODRIVER"});
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      ADD_FAILURE() << SDL_GetError();
      UseHeadlessBackend();
      return pictures;
    }
    OpenGraphics(false);
    scenes([&](const std::string& name, const std::function<void()>& draw) {
      const int before = platform_internal::FlipCount();
      draw();
      if (platform_internal::FlipCount() > before) pictures.push_back({name, WindowPicture()});
    });
    platform_internal::CloseGraphics();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    UseHeadlessBackend();
    return pictures;
  }
};
