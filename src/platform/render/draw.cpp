/*
 * Turns draw calls into calls on the SDL renderer held in the shared target. Open sets the target
 * and gives the live images their textures; before it and after Close, making textures and drawing
 * images do nothing. Render places an image with PlaceImage, then draws it from a kept tinted copy
 * if PlainDraw allows, else from the image's own texture with the draw state set on it; without an
 * image it draws a line. ImageData's constructor and destructor keep the set of live images that
 * Open, Close and RemakeTextures walk.
 */
#include "platform/render/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <vector>

#include "platform/render/plain_draw_textures.h"
#include "platform/system.h"
#include "platform/video/image_data.h"

namespace render {
namespace {

struct Target {
  SDL_Renderer* renderer = nullptr;
  bool plainDraws = false;
  Uint32 frameFormat = SDL_PIXELFORMAT_ARGB8888;
};
Target target;

// Every live image, so closing the renderer can forget the textures it owned.
std::set<ImageData*>& LiveImages() {
  // Never destroyed: images held by the game's globals outlive every other static.
  static auto* images = new std::set<ImageData*>;
  return *images;
}

}  // namespace

void ClearToBlack() {
  SDL_SetRenderDrawBlendMode(target.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(target.renderer, 0, 0, 0, 255);
  SDL_RenderClear(target.renderer);
}

namespace {

SDL_Texture* MakeTexture(const ImageData& image, bool cutAlpha) {
  // Every image's textures are made at start-up: a copy of the pixels only where they change.
  std::vector<std::uint8_t> cut;
  if (cutAlpha) {
    cut = image.rgba;
    // Alpha is the fourth byte of each pixel: 128 becomes 255 and 127 becomes 0.
    for (std::size_t i = 3; i < cut.size(); i += 4) cut[i] = cut[i] >= 128 ? 255 : 0;
  }
  SDL_Texture* texture = SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) FatalError("Cannot make a texture for " + image.path + ": " + SDL_GetError());
  SDL_UpdateTexture(texture, nullptr, cutAlpha ? cut.data() : image.rgba.data(), image.width * 4);
  return texture;
}

}  // namespace

void MakeTextures(ImageData& image) {
  // An image that already has a texture is left alone, so repeated calls are harmless and a remake
  // must null the pointers first.
  if (!target.renderer || image.texture) return;
  image.texture = MakeTexture(image, false);
  // Only soft alpha needs a second, cut texture; other images use the plain one for mask blending
  // too.
  if (image.softAlpha) image.maskTexture = MakeTexture(image, true);
}

namespace {

SDL_BlendMode SdlBlend(int mode) {
  switch (mode) {
    case kSolidBlend:
      return SDL_BLENDMODE_NONE;
    case kLightBlend:
      return SDL_BLENDMODE_ADD;
    case kShadeBlend:
      return SDL_BLENDMODE_MOD;
    default:
      // Mask blending ends up here too: with alpha at 0 or 255, blending keeps or replaces whole
      // pixels.
      return SDL_BLENDMODE_BLEND;
  }
}

std::uint8_t AlphaByte(float alpha) {
  // Rounds to the nearest byte: 0.5 gives 128, and 0.999 already gives 255, which counts as full
  // alpha.
  return static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Blending a wholly opaque image at full alpha gives its own pixels, exactly: such a draw is a
// copy, which the software renderer does much faster.
bool DrawnAsCopy(const ImageData& image, const DrawState& state) {
  const bool mask = state.blend == kMaskBlend;
  const bool fullAlpha = mask || AlphaByte(state.alpha) == 255;
  // Light and shade blending combine with the pixels beneath even for an opaque image, so they are
  // never copies.
  return image.opaque && fullAlpha && (mask || state.blend == kAlphaBlend);
}

// Prepares the image's texture for a draw under the state; null when nothing shows.
SDL_Texture* TextureForDraw(ImageData& image, const DrawState& state, bool transformed) {
  if (!target.renderer) return nullptr;
  const bool mask = state.blend == kMaskBlend;
  SDL_Texture* texture = mask && image.maskTexture ? image.maskTexture : image.texture;
  if (!texture) return nullptr;
  // SDL keeps these settings on the texture between draws, so each draw sets them all anew.
  SDL_SetTextureColorMod(texture, static_cast<Uint8>(state.red), static_cast<Uint8>(state.green),
                         static_cast<Uint8>(state.blue));
  if (mask) {
    // Mask blending draws the texels that are at least half opaque as they are.
    if (state.alpha < 0.5f) return nullptr;
    SDL_SetTextureAlphaMod(texture, 255);
  } else {
    SDL_SetTextureAlphaMod(texture, AlphaByte(state.alpha));
  }
  SDL_SetTextureBlendMode(texture,
                          DrawnAsCopy(image, state) ? SDL_BLENDMODE_NONE : SdlBlend(state.blend));
  // An image drawn at its own size and unturned is sampled to the nearest texel even when it is
  // flagged as filtered.
  const bool smooth = (image.flags & kFilteredImage) && transformed;
  SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

}  // namespace

std::optional<ImagePlacement> PlaceImage(const SDL_Rect& source, const Placement& p,
                                         const DrawState& state) {
  float sx = state.scaleX, sy = state.scaleY, hx = p.hx, hy = p.hy;
  if (sx == 0 || sy == 0 || p.w <= 0 || p.h <= 0) return std::nullopt;
  // The final size is compared with the source rectangle, not the scale with 1: 32 source pixels
  // drawn 64 wide at scale 0.5 are not transformed.
  const bool transformed =
      state.rotation != 0 || std::fabs(sx * p.w) != source.w || std::fabs(sy * p.h) != source.h;
  int flip = SDL_FLIP_NONE;
  if (sx < 0) {
    flip |= SDL_FLIP_HORIZONTAL;
    sx = -sx;
    // Mirroring moves the handle to the other side. With w 32, hx 8, scale -2 and x 100, hx
    // becomes 24 and the centre 48, so the destination starts at 52 and is 64 wide.
    hx = p.w - hx;
  }
  if (sy < 0) {
    flip |= SDL_FLIP_VERTICAL;
    sy = -sy;
    hy = p.h - hy;
  }
  const SDL_FPoint centre = {hx * sx, hy * sy};
  return ImagePlacement{
      {p.x - centre.x, p.y - centre.y, p.w * sx, p.h * sy}, centre, flip, transformed};
}

bool PlainDraw(const ImageData& image, const DrawState& state, const ImagePlacement& placed) {
  if (!target.plainDraws || placed.transformed || placed.flip != SDL_FLIP_NONE) return false;
  // Below one half the answer is no, and the draw goes on to TextureForDraw, which then draws
  // nothing.
  if (state.blend == kMaskBlend) return state.alpha >= 0.5f;
  return state.blend == kAlphaBlend && AlphaByte(state.alpha) == 255 && !image.softAlpha;
}

namespace {

SDL_Texture* PlainDrawTexture(const ImageData& image, const DrawState& state) {
  const SDL_Color tint = {static_cast<Uint8>(state.red), static_cast<Uint8>(state.green),
                          static_cast<Uint8>(state.blue), 255};
  return PlainDrawTexture(target.renderer, target.frameFormat, image, tint,
                          state.blend == kMaskBlend);
}

// Draws the call's source rectangle where PlaceImage puts it.
void RenderImage(ImageData& image, const Placement& p, const DrawState& state) {
  const SDL_Rect source = {p.sx, p.sy, p.sw, p.sh};
  const std::optional<ImagePlacement> placed = PlaceImage(source, p, state);
  if (!placed) return;
  SDL_Texture* texture =
      PlainDraw(image, state, *placed) ? PlainDrawTexture(image, state) : nullptr;
  // The usual path, and also the fallback when no tinted copy could be made, for example of an
  // image too large for the cache.
  if (!texture) texture = TextureForDraw(image, state, placed->transformed);
  if (!texture) return;
  SDL_RenderCopyExF(target.renderer, texture, &source, &placed->destination, state.rotation,
                    &placed->centre, static_cast<SDL_RendererFlip>(placed->flip));
}

}  // namespace

SDL_FPoint LineEnd(float x1, float y1, float x2, float y2, const DrawState& state) {
  const double radians = state.rotation * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  // From (10, 10) to (20, 10) at scale 2 and rotation 90, dx is 20 and the end lands on (10, 30):
  // positive angles turn clockwise on the screen.
  const double dx = (x2 - x1) * state.scaleX, dy = (y2 - y1) * state.scaleY;
  return {static_cast<float>(x1 + dx * c - dy * s), static_cast<float>(y1 + dx * s + dy * c)};
}

namespace {

// A line with its last pixel included.
void RenderLine(float x1, float y1, float x2, float y2, const DrawState& state) {
  const auto [ex, ey] = LineEnd(x1, y1, x2, y2, state);
  // A line has no alpha to cut, so mask blending simply overwrites the pixels, whatever the
  // state's alpha.
  SDL_SetRenderDrawBlendMode(
      target.renderer, state.blend == kMaskBlend ? SDL_BLENDMODE_NONE : SdlBlend(state.blend));
  SDL_SetRenderDrawColor(target.renderer, static_cast<Uint8>(state.red),
                         static_cast<Uint8>(state.green), static_cast<Uint8>(state.blue),
                         AlphaByte(state.alpha));
  SDL_RenderDrawLineF(target.renderer, x1, y1, ex, ey);
  SDL_RenderDrawPointF(target.renderer, ex, ey);  // the last pixel too
}

}  // namespace

void Render(ImageData* image, const Placement& p, const DrawState& state) {
  if (image)
    RenderImage(*image, p, state);
  else
    RenderLine(p.x, p.y, p.w, p.h, state);
}

void Open(SDL_Renderer* renderer, bool plainDraws, Uint32 frameFormat) {
  // Must come before the loop, since MakeTextures does nothing without a renderer.
  target = {renderer, plainDraws, frameFormat};
  // Images that outlived the last renderer.
  for (ImageData* image : LiveImages()) MakeTextures(*image);
}

void Close() {
  // Destroying the renderer frees every texture it made.
  for (ImageData* image : LiveImages()) image->texture = image->maskTexture = nullptr;
  ForgetPlainDrawTextures(nullptr, false);
  // With no renderer in the target, later image draws stop in TextureForDraw.
  target = Target{};
}

void RemakeTextures() {
  for (ImageData* image : LiveImages()) {
    if (image->texture) SDL_DestroyTexture(image->texture);
    if (image->maskTexture) SDL_DestroyTexture(image->maskTexture);
    image->texture = image->maskTexture = nullptr;
    MakeTextures(*image);
  }
  // The renderer lives on here, so the tinted copies are freed as well; later plain draws make
  // them again.
  ForgetPlainDrawTextures(nullptr, true);
}

SDL_Renderer* Renderer() {
  return target.renderer;
}

}  // namespace render

ImageData::ImageData() {
  // Only registers the address; the textures come from MakeTextures or the next Open.
  render::LiveImages().insert(this);
}

ImageData::~ImageData() {
  render::LiveImages().erase(this);
  // Close has nulled both pointers, so an image that outlives the renderer does not free its
  // textures a second time.
  if (texture) SDL_DestroyTexture(texture);
  if (maskTexture) SDL_DestroyTexture(maskTexture);
  // The cache finds copies by the image's address, so one left behind could be drawn for a new
  // image at the same address.
  ForgetPlainDrawTextures(this, true);
}
