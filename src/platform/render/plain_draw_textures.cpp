#include "platform/render/plain_draw_textures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/video/image_data.h"

namespace {

// What the cache may hold: a screen's worth of pixels twice over (a tinted background and the
// title picture), and a few dozen small sprites in their colours.
constexpr long long kMostPixels = 2LL * 640 * 480;
constexpr std::size_t kMostTextures = 48;

struct Made {
  const ImageData* image;
  SDL_Color tint;
  bool cutAlpha;
  SDL_Texture* texture;
  long long pixels;
  std::uint64_t lastUse;
};

std::vector<Made>& Cache() {
  static auto* cache = new std::vector<Made>;  // never destroyed: images outlive statics
  return *cache;
}
std::uint64_t uses = 0;

bool Same(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The image's pixels (alpha cut at one half if asked), tinted as a tinted draw tints them, in
// the texture's format: the frame's own for an opaque image, else one with alpha.
SDL_Texture* Make(SDL_Renderer* renderer, Uint32 frameFormat, const ImageData& image,
                  SDL_Color tint, bool cutAlpha) {
  std::vector<std::uint8_t> cut;
  if (cutAlpha) {
    cut = image.rgba;
    for (std::size_t i = 3; i < cut.size(); i += 4) cut[i] = cut[i] >= 128 ? 255 : 0;
  }
  const std::uint8_t* pixels = cutAlpha ? cut.data() : image.rgba.data();
  const Uint32 format = image.opaque ? frameFormat : Uint32{SDL_PIXELFORMAT_ARGB8888};
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(pixels), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* tinted = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, format);
  SDL_Texture* texture = nullptr;
  if (source && tinted) {
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(source, tint.r, tint.g, tint.b);
    if (SDL_BlitSurface(source, nullptr, tinted, nullptr) == 0)
      texture =
          SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  }
  if (texture) {
    SDL_UpdateTexture(texture, nullptr, tinted->pixels, tinted->pitch);
    SDL_SetTextureBlendMode(texture, image.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(tinted);
  return texture;
}

// Frees the least recently used textures until the cache has room for `pixels` more.
void MakeRoom(long long pixels) {
  std::vector<Made>& cache = Cache();
  auto held = [&] {
    long long sum = 0;
    for (const Made& made : cache) sum += made.pixels;
    return sum;
  };
  while (!cache.empty() && (cache.size() >= kMostTextures || held() + pixels > kMostPixels)) {
    auto oldest = std::min_element(cache.begin(), cache.end(), [](const Made& a, const Made& b) {
      return a.lastUse < b.lastUse;
    });
    SDL_DestroyTexture(oldest->texture);
    cache.erase(oldest);
  }
}

}  // namespace

SDL_Texture* PlainDrawTexture(SDL_Renderer* renderer, Uint32 frameFormat, const ImageData& image,
                              SDL_Color tint, bool cutAlpha) {
  std::vector<Made>& cache = Cache();
  for (Made& made : cache) {
    if (made.image == &image && made.cutAlpha == cutAlpha && Same(made.tint, tint)) {
      made.lastUse = ++uses;
      return made.texture;
    }
  }
  const long long pixels = 1LL * image.width * image.height;
  if (pixels > kMostPixels) return nullptr;
  MakeRoom(pixels);
  SDL_Texture* texture = Make(renderer, frameFormat, image, tint, cutAlpha);
  if (texture) cache.push_back({&image, tint, cutAlpha, texture, pixels, ++uses});
  return texture;
}

void ForgetPlainDrawTextures(const ImageData* image, bool destroy) {
  std::erase_if(Cache(), [&](const Made& made) {
    if (image && made.image != image) return false;
    if (destroy) SDL_DestroyTexture(made.texture);
    return true;
  });
}
