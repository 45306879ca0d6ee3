// The drawing kit over SDL_Renderer.
//
// Headless, every call draws at once into a 640x480 surface that tests read back.
//
// In a window, the calls of a frame are only recorded; the flip compares them with the calls of
// the frame on screen. A frame that would look exactly the same (the same images, rectangles
// and drawing state, in the same order) is neither drawn nor shown again, so a still screen costs
// next to nothing. Any other frame is drawn into an off-screen 640x480 texture, which keeps the
// frame on screen, and shown, scaled to fit the window's drawable pixels and letterboxed
// (letterbox.h says how it is scaled): only the parts of the screen that its changed calls reach
// are drawn again (screen_boxes.h), and with SDL's software renderer in a window of the screen's
// own size only those parts are shown again. The picture is the very one a whole redraw gives.
// The texture also lets the window be repainted while the game waits without flipping, also
// after a resize or a switch between full screen and the window.
#include "platform/graphics.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <optional>
#include <set>

#include "platform/backend.h"
#include "platform/emulated_gpu.h"
#include "platform/frame_log.h"
#include "platform/frame_pacer.h"
#include "platform/headless.h"
#include "platform/image_data.h"
#include "platform/letterbox.h"
#include "platform/plain_draw_textures.h"
#include "platform/screen_boxes.h"
#include "platform/stream.h"
#include "platform/system.h"
#include "platform/window_manager.h"

namespace {

// Where a drawing call puts what: an image's source rectangle at (x, y) with size (w, h) and
// handle (hx, hy), or (no image) a line from (x, y) to (w, h).
struct Placement {
  int sx, sy, sw, sh;
  float x, y, w, h, hx, hy;
  bool operator==(const Placement&) const = default;
};

// A recorded drawing call, under the state of its call.
struct DrawCall {
  TImage image;
  Placement where;
  DrawState state;
  bool operator==(const DrawCall&) const = default;
};

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless: the back buffer
  // SDL: a texture that holds the frame on screen, unless that was drawn straight into the
  // window.
  SDL_Texture* frame = nullptr;
  // SDL: the frame enlarged by a whole number, for a box that is no whole multiple of it.
  SDL_Texture* enlarged = nullptr;
  int enlargedBy = 0;
  // SDL: full screen made by covering the display, where no window manager does it; and the
  // window's place to go back to.
  bool coversDisplay = false;
  SDL_Rect windowPlace{};
  bool onGpu = false;  // SDL: the renderer is not SDL's software one
  // The frame on screen: whether it is known, its calls, where each of them draws, and whether
  // the texture holds it.
  bool shownKnown = false;
  std::vector<DrawCall> shown;
  std::vector<CallOutline> shownOutlines;
  bool shownInTexture = false;
  // SDL's software renderer draws the window from a surface of our own; while that holds the
  // frame on screen at the screen's own size, a new frame need only draw and show its changed
  // parts there.
  bool windowHoldsFrame = false;
  // The texture's pixel format: the window's own where the software renderer copies the frame
  // into it, so that the copy is one of rows.
  Uint32 frameFormat = SDL_PIXELFORMAT_ARGB8888;
  int stillFlips = 0;  // flips in a row that showed the frame on screen again
  // SDL: this frame so far. While its calls are those of the frame on screen, one by one, only
  // their count is kept; from the first call that differs they are all recorded.
  std::size_t matched = 0;
  bool differs = false;
  std::vector<DrawCall> calls;
  FramePacer pacer;
};

Screen screen;
int flips = 0;
int drawnFrames = 0;

const DrawState kFreshState = {255, 255, 255, 1.0f, kMaskBlend, 1.0f, 1.0f, 0.0f};
DrawState state = kFreshState;
int maskRed = 0, maskGreen = 0, maskBlue = 0;
bool midHandles = false;

// Every live image, so closing the renderer can forget the textures it owned.
std::set<ImageData*>& LiveImages() {
  // Never destroyed: images held by the game's globals outlive every other static.
  static auto* images = new std::set<ImageData*>;
  return *images;
}

void ClearToBlack() {
  SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
  SDL_RenderClear(screen.renderer);
}

SDL_Texture* MakeTexture(const ImageData& image, bool cutAlpha) {
  // Every image's textures are made at start-up: a copy of the pixels only where they change.
  std::vector<std::uint8_t> cut;
  if (cutAlpha) {
    cut = image.rgba;
    for (std::size_t i = 3; i < cut.size(); i += 4) cut[i] = cut[i] >= 128 ? 255 : 0;
  }
  SDL_Texture* texture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) FatalError("Cannot make a texture for " + image.path + ": " + SDL_GetError());
  SDL_UpdateTexture(texture, nullptr, cutAlpha ? cut.data() : image.rgba.data(), image.width * 4);
  return texture;
}

// Makes the image's textures while a renderer is open: a refusal stops the program at the load,
// not later in play.
void MakeTextures(ImageData& image) {
  if (!screen.renderer || image.texture) return;
  image.texture = MakeTexture(image, false);
  if (image.softAlpha) image.maskTexture = MakeTexture(image, true);
}

SDL_BlendMode SdlBlend(int mode) {
  switch (mode) {
    case kSolidBlend:
      return SDL_BLENDMODE_NONE;
    case kLightBlend:
      return SDL_BLENDMODE_ADD;
    case kShadeBlend:
      return SDL_BLENDMODE_MOD;
    default:
      return SDL_BLENDMODE_BLEND;
  }
}

std::uint8_t AlphaByte(float alpha) {
  return static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Blending a wholly opaque image at full alpha gives its own pixels, exactly: such a draw is a
// copy, which the software renderer does much faster.
bool DrawnAsCopy(const ImageData& image, const DrawState& state) {
  const bool mask = state.blend == kMaskBlend;
  const bool fullAlpha = mask || AlphaByte(state.alpha) == 255;
  return image.opaque && fullAlpha && (mask || state.blend == kAlphaBlend);
}

// Prepares the image's texture for a draw under the state; null when nothing shows.
SDL_Texture* TextureForDraw(ImageData& image, const DrawState& state, bool transformed) {
  if (!screen.renderer) return nullptr;
  const bool mask = state.blend == kMaskBlend;
  SDL_Texture* texture = mask && image.maskTexture ? image.maskTexture : image.texture;
  if (!texture) return nullptr;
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
  const bool smooth = (image.flags & kFilteredImage) && transformed;
  SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

// Where a draw of a source rectangle lands: the destination rectangle, the point in it that it
// turns about, and the mirroring that negative scales ask for.
struct ImagePlacement {
  SDL_FRect destination;
  SDL_FPoint centre;
  int flip;
  bool transformed;  // scaled or turned
};

// The point (hx, hy) of a w by h destination rectangle lands on (x, y), and the state scales and
// turns the rectangle about that point; nothing lands for a scale or size of zero.
std::optional<ImagePlacement> PlaceImage(const SDL_Rect& source, const Placement& p,
                                         const DrawState& state) {
  float sx = state.scaleX, sy = state.scaleY, hx = p.hx, hy = p.hy;
  if (sx == 0 || sy == 0 || p.w <= 0 || p.h <= 0) return std::nullopt;
  const bool transformed =
      state.rotation != 0 || std::fabs(sx * p.w) != source.w || std::fabs(sy * p.h) != source.h;
  int flip = SDL_FLIP_NONE;
  if (sx < 0) {
    flip |= SDL_FLIP_HORIZONTAL;
    sx = -sx;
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

// A plain draw (see plain_draw_textures.h): by the software renderer in a window, neither
// scaled, turned nor mirrored, at full alpha, of pixels each wholly opaque or wholly clear (as
// mask blending makes them all).
bool PlainDraw(const ImageData& image, const DrawState& state, const ImagePlacement& placed) {
  if (screen.onGpu || !screen.window || placed.transformed || placed.flip != SDL_FLIP_NONE)
    return false;
  if (state.blend == kMaskBlend) return state.alpha >= 0.5f;
  return state.blend == kAlphaBlend && AlphaByte(state.alpha) == 255 && !image.softAlpha;
}

SDL_Texture* PlainDrawTexture(const ImageData& image, const DrawState& state) {
  const SDL_Color tint = {static_cast<Uint8>(state.red), static_cast<Uint8>(state.green),
                          static_cast<Uint8>(state.blue), 255};
  return PlainDrawTexture(screen.renderer, screen.frameFormat, image, tint,
                          state.blend == kMaskBlend);
}

// Draws the call's source rectangle where PlaceImage puts it.
void RenderImage(ImageData& image, const Placement& p, const DrawState& state) {
  const SDL_Rect source = {p.sx, p.sy, p.sw, p.sh};
  const std::optional<ImagePlacement> placed = PlaceImage(source, p, state);
  if (!placed) return;
  SDL_Texture* texture =
      PlainDraw(image, state, *placed) ? PlainDrawTexture(image, state) : nullptr;
  if (!texture) texture = TextureForDraw(image, state, placed->transformed);
  if (!texture) return;
  SDL_RenderCopyExF(screen.renderer, texture, &source, &placed->destination, state.rotation,
                    &placed->centre, static_cast<SDL_RendererFlip>(placed->flip));
}

// A line's last point: the offset from the first point, scaled and turned by the state.
SDL_FPoint LineEnd(float x1, float y1, float x2, float y2, const DrawState& state) {
  const double radians = state.rotation * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double dx = (x2 - x1) * state.scaleX, dy = (y2 - y1) * state.scaleY;
  return {static_cast<float>(x1 + dx * c - dy * s), static_cast<float>(y1 + dx * s + dy * c)};
}

// A line with its last pixel included.
void RenderLine(float x1, float y1, float x2, float y2, const DrawState& state) {
  const auto [ex, ey] = LineEnd(x1, y1, x2, y2, state);
  SDL_SetRenderDrawBlendMode(
      screen.renderer, state.blend == kMaskBlend ? SDL_BLENDMODE_NONE : SdlBlend(state.blend));
  SDL_SetRenderDrawColor(screen.renderer, static_cast<Uint8>(state.red),
                         static_cast<Uint8>(state.green), static_cast<Uint8>(state.blue),
                         AlphaByte(state.alpha));
  SDL_RenderDrawLineF(screen.renderer, x1, y1, ex, ey);
  SDL_RenderDrawPointF(screen.renderer, ex, ey);  // the last pixel too
}

void Render(ImageData* image, const Placement& p, const DrawState& state) {
  if (image)
    RenderImage(*image, p, state);
  else
    RenderLine(p.x, p.y, p.w, p.h, state);
}

constexpr ScreenBox kWholeScreen = {0, 0, kScreenWidth, kScreenHeight};

// Equal calls have equal keys (and so do most unequal ones only by chance).
std::uint64_t KeyOf(const DrawCall& call) {
  static_assert(sizeof(Placement) == 10 * 4 && sizeof(DrawState) == 8 * 4, "no padding");
  std::uint64_t words[(sizeof(ImageData*) + sizeof(Placement) + sizeof(DrawState)) / 8];
  auto* bytes = reinterpret_cast<unsigned char*>(words);
  const ImageData* image = call.image.get();
  std::memcpy(bytes, &image, sizeof image);
  std::memcpy(bytes + sizeof image, &call.where, sizeof call.where);
  std::memcpy(bytes + sizeof image + sizeof call.where, &call.state, sizeof call.state);
  std::uint64_t key = 14695981039346656037ull;
  for (std::uint64_t word : words) {
    key = (key ^ word) * 0x9E3779B97F4A7C15ull;
    key ^= key >> 29;
  }
  return key;
}

// Whole pixels at least as far out as the coordinates, kept far from the limits of int.
int PixelBelow(double v) {
  return std::isnan(v) ? INT_MIN / 4 : static_cast<int>(std::clamp(std::floor(v), -1e8, 1e8));
}
int PixelAbove(double v) {
  return std::isnan(v) ? INT_MAX / 4 : static_cast<int>(std::clamp(std::ceil(v), -1e8, 1e8));
}

// Every pixel the call can change, with room for the renderer's rounding, and whether a box's
// edge may cut it (see CallOutline).
CallOutline OutlineOf(const DrawCall& call) {
  constexpr int kMargin = 2;
  const Placement& p = call.where;
  CallOutline outline{KeyOf(call), {}, false};
  if (!call.image) {
    const SDL_FPoint end = LineEnd(p.x, p.y, p.w, p.h, call.state);
    outline.box = {PixelBelow(std::min(p.x, end.x)) - kMargin,
                   PixelBelow(std::min(p.y, end.y)) - kMargin,
                   PixelAbove(std::max(p.x, end.x)) + kMargin + 1,
                   PixelAbove(std::max(p.y, end.y)) + kMargin + 1};
    // A slanted line cut by a box's edge may take other pixels than the whole line.
    outline.whole = !(p.x == end.x || p.y == end.y);
    return outline;
  }
  const SDL_Rect source = {p.sx, p.sy, p.sw, p.sh};
  const std::optional<ImagePlacement> placed = PlaceImage(source, p, call.state);
  if (!placed) return outline;
  const SDL_FRect& d = placed->destination;
  if (call.state.rotation == 0 && placed->flip == SDL_FLIP_NONE) {
    outline.box = {PixelBelow(d.x) - kMargin, PixelBelow(d.y) - kMargin,
                   PixelAbove(static_cast<double>(d.x) + d.w) + kMargin,
                   PixelAbove(static_cast<double>(d.y) + d.h) + kMargin};
  } else {
    // Turned about its centre, the image stays within the reach of its farthest corner.
    const double cx = static_cast<double>(d.x) + placed->centre.x;
    const double cy = static_cast<double>(d.y) + placed->centre.y;
    const double rx = std::max<double>(placed->centre.x, d.w - placed->centre.x);
    const double ry = std::max<double>(placed->centre.y, d.h - placed->centre.y);
    const double reach = std::sqrt(rx * rx + ry * ry);
    outline.box = {PixelBelow(cx - reach) - kMargin, PixelBelow(cy - reach) - kMargin,
                   PixelAbove(cx + reach) + kMargin + 1, PixelAbove(cy + reach) + kMargin + 1};
  }
  // A scaled copy cut by a box's edge samples its source at other places than the whole copy.
  outline.whole = static_cast<int>(d.w) != source.w || static_cast<int>(d.h) != source.h;
  return outline;
}

std::vector<CallOutline> OutlinesOf(const std::vector<DrawCall>& calls) {
  std::vector<CallOutline> outlines;
  outlines.reserve(calls.size());
  for (const DrawCall& call : calls) outlines.push_back(OutlineOf(call));
  return outlines;
}

// This frame's calls so far, all recorded.
std::vector<DrawCall>& FrameCalls() {
  if (!screen.differs) {
    screen.calls.assign(screen.shown.begin(),
                        screen.shown.begin() + static_cast<std::ptrdiff_t>(screen.matched));
    screen.differs = true;
  }
  return screen.calls;
}

// Headless draws at once; a window keeps the call for the flip.
void Draw(const TImage& image, const Placement& where) {
  if (platform_internal::DrawingOff() || !screen.renderer) return;
  if (!screen.window) {
    Render(image.get(), where, state);
    return;
  }
  if (!screen.differs && screen.matched < screen.shown.size()) {
    const DrawCall& same = screen.shown[screen.matched];
    if (same.where == where && same.image == image && same.state == state) {
      ++screen.matched;
      return;
    }
  }
  FrameCalls().push_back({image, where, state});
}

// The pixels a call copies over whatever lies under them: those of an opaque image drawn as a
// plain copy to whole pixels (a background); empty for any other call.
ScreenBox CopiedOver(const DrawCall& call) {
  if (!call.image) return {};
  const Placement& p = call.where;
  const SDL_Rect source = {p.sx, p.sy, p.sw, p.sh};
  const std::optional<ImagePlacement> placed = PlaceImage(source, p, call.state);
  if (!placed || !call.image->opaque || !PlainDraw(*call.image, call.state, *placed)) return {};
  const SDL_FRect& d = placed->destination;
  const auto whole = [](float v) { return v >= 0 && v <= 1e6f && v == std::floor(v); };
  if (!whole(d.x) || !whole(d.y) || !whole(d.w) || !whole(d.h)) return {};
  const int x = static_cast<int>(d.x), y = static_cast<int>(d.y);
  return {x, y, x + static_cast<int>(d.w), y + static_cast<int>(d.h)};
}

// Draws the calls into the render target (the texture, or the window itself), inside the boxes
// only: each box is cleared (unless the first call copies over all of it) and every call that
// reaches it is drawn again, in order.
void RenderCalls(SDL_Texture* target, const std::vector<ScreenBox>& boxes,
                 const std::vector<DrawCall>& calls, const std::vector<CallOutline>& outlines) {
  SDL_SetRenderTarget(screen.renderer, target);
  const ScreenBox covered = calls.empty() ? ScreenBox{} : CopiedOver(calls.front());
  for (const ScreenBox& box : boxes) {
    const SDL_Rect clip = {box.left, box.top, box.right - box.left, box.bottom - box.top};
    SDL_RenderSetClipRect(screen.renderer, &clip);
    if (!covered.Holds(box)) {
      SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
      SDL_RenderFillRect(screen.renderer, &clip);
    }
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (outlines[i].box.Meets(box)) Render(calls[i].image.get(), calls[i].where, calls[i].state);
  }
  SDL_RenderSetClipRect(screen.renderer, nullptr);
}

void RenderWholeFrame() {
  RenderCalls(screen.frame, {kWholeScreen}, FrameCalls(), OutlinesOf(FrameCalls()));
}

// The texture made to hold the frame on screen again, drawn whole from its calls, after frames
// drawn straight into the window.
void TextureTakesShownFrame() {
  if (screen.shownInTexture || !screen.shownKnown) return;
  RenderCalls(screen.frame, {kWholeScreen}, screen.shown, screen.shownOutlines);
  screen.shownInTexture = true;
}

void PacedWait() {
  const int wait = screen.pacer.WaitBeforeFlip(static_cast<int>(SDL_GetTicks()));
  if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
}

// The window's size in window points and in drawable pixels.
struct WindowSizes {
  int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
};
WindowSizes CurrentWindowSizes() {
  WindowSizes sizes;
  SDL_GetWindowSize(screen.window, &sizes.windowWidth, &sizes.windowHeight);
  // Not the renderer's output size: while the back buffer is the render target, that is the
  // back buffer's 640x480.
  SDL_GetWindowSizeInPixels(screen.window, &sizes.outputWidth, &sizes.outputHeight);
  return sizes;
}

// With SDL's software renderer, a window of the screen's own size whose surface holds the frame
// on screen, in the pixel format frames are drawn in, takes the changed parts of a frame straight
// into its surface: no texture between, and no copy of it.
bool DrawsIntoWindow() {
  if (screen.onGpu || !screen.windowHoldsFrame) return false;
  SDL_SetRenderTarget(screen.renderer, nullptr);
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(screen.renderer, &outputWidth, &outputHeight);
  if (outputWidth != kScreenWidth || outputHeight != kScreenHeight) return false;
  const SDL_Surface* surface = SDL_GetWindowSurface(screen.window);
  return surface && surface->format->format == screen.frameFormat;
}

// Shows the boxes of the window's surface; with copyFromTexture, copies them from the texture
// first.
void ShowBoxes(const std::vector<ScreenBox>& boxes, bool copyFromTexture) {
  std::vector<SDL_Rect> rects;
  for (const ScreenBox& b : boxes)
    rects.push_back({b.left, b.top, b.right - b.left, b.bottom - b.top});
  if (copyFromTexture) {
    SDL_SetRenderTarget(screen.renderer, nullptr);
    SDL_SetTextureBlendMode(screen.frame, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(screen.frame, SDL_ScaleModeNearest);
    for (const SDL_Rect& rect : rects) SDL_RenderCopy(screen.renderer, screen.frame, &rect, &rect);
  }
  SDL_RenderFlush(screen.renderer);
  if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(screen.window, rects.data(), static_cast<int>(rects.size()));
}

// Copies the boxes of the texture into the window's surface and shows only them. Only for the
// software renderer in a window of the screen's own size that still holds the last frame.
bool ShowChangedParts(const std::vector<ScreenBox>& boxes) {
  if (screen.onGpu || !screen.windowHoldsFrame) return false;
  SDL_SetRenderTarget(screen.renderer, nullptr);
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(screen.renderer, &outputWidth, &outputHeight);
  if (outputWidth != kScreenWidth || outputHeight != kScreenHeight) return false;
  ShowBoxes(boxes, true);
  return true;
}

// The frame copied pixel for pixel into a texture `factor` times its size, or null when no such
// texture can be had (the frame is then smoothed as it is).
SDL_Texture* EnlargedFrame(int factor) {
  if (screen.enlargedBy != factor) {
    if (screen.enlarged) SDL_DestroyTexture(screen.enlarged);
    // In the window's own format: SDL's software renderer smooths fast only between equal
    // formats.
    for (const Uint32 format :
         {SDL_GetWindowPixelFormat(screen.window), Uint32{SDL_PIXELFORMAT_ARGB8888}}) {
      if (SDL_BYTESPERPIXEL(format) != 4) continue;
      screen.enlarged = SDL_CreateTexture(screen.renderer, format, SDL_TEXTUREACCESS_TARGET,
                                          kScreenWidth * factor, kScreenHeight * factor);
      if (screen.enlarged) break;
    }
    screen.enlargedBy = factor;
  }
  if (!screen.enlarged || SDL_SetRenderTarget(screen.renderer, screen.enlarged) != 0)
    return nullptr;
  SDL_SetTextureBlendMode(screen.frame, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(screen.frame, SDL_ScaleModeNearest);
  SDL_RenderCopy(screen.renderer, screen.frame, nullptr, nullptr);
  return screen.enlarged;
}

void ShowFrame() {
  // The renderer's output size is the window's drawable pixels only while it draws to the window.
  SDL_SetRenderTarget(screen.renderer, nullptr);
  int outputWidth = kScreenWidth, outputHeight = kScreenHeight;
  SDL_GetRendererOutputSize(screen.renderer, &outputWidth, &outputHeight);
  const Scaling scaling = ChooseScaling(outputWidth, outputHeight, screen.onGpu);
  SDL_Texture* shown = screen.frame;
  if (scaling.enlarge > 1) {
    if (SDL_Texture* enlarged = EnlargedFrame(scaling.enlarge)) shown = enlarged;
    SDL_SetRenderTarget(screen.renderer, nullptr);
  }
  const SDL_Rect box = {scaling.box.x, scaling.box.y, scaling.box.width, scaling.box.height};
  // Only the bars around a letterboxed frame need clearing.
  if (box.x != 0 || box.y != 0 || box.w != outputWidth || box.h != outputHeight) ClearToBlack();
  SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(shown, scaling.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_RenderCopy(screen.renderer, shown, nullptr, &box);
  SDL_RenderPresent(screen.renderer);
  screen.windowHoldsFrame = true;
}

// Draws the parts of the frame that differ from the frame on screen, and shows them: straight
// into the window where it can (DrawsIntoWindow), else into the texture, which is then shown.
void DrawAndShowFrame() {
  ++drawnFrames;
  const std::vector<DrawCall>& calls = FrameCalls();
  std::vector<CallOutline> outlines = OutlinesOf(calls);
  const bool intoWindow = DrawsIntoWindow();
  if (!intoWindow) TextureTakesShownFrame();
  const std::vector<ScreenBox> boxes =
      screen.shownKnown
          ? ChangedBoxes(
                screen.shownOutlines, outlines,
                [](std::size_t i, std::size_t j) { return screen.calls[i] == screen.shown[j]; },
                kWholeScreen)
          : std::vector<ScreenBox>{kWholeScreen};
  if (intoWindow) {
    RenderCalls(nullptr, boxes, calls, outlines);
    ShowBoxes(boxes, false);
    screen.shownInTexture = false;
  } else {
    RenderCalls(screen.frame, boxes, calls, outlines);
    if (!ShowChangedParts(boxes)) ShowFrame();
    screen.shownInTexture = true;
  }
  screen.shownKnown = true;
  screen.shown.swap(screen.calls);
  screen.shownOutlines.swap(outlines);
}

// A screen that stays still (the title, a panel waiting for a key) changes only when the player
// does something: after its first few still frames, each flip waits for the window system's
// next event (a key, the mouse, the window uncovered, a close request) instead of the next
// sixtieth of a second, so the program sleeps instead of waking sixty times a second to draw
// nothing. The wait is bounded, so a termination request from the system is still seen soon.
void WaitWhileStill(bool same) {
  constexpr int kStillFlipsBeforeWaiting = 3;
  constexpr int kLongestWait = 250;  // milliseconds
  screen.stillFlips = same ? screen.stillFlips + 1 : 0;
  if (screen.stillFlips >= kStillFlipsBeforeWaiting) platform_internal::WaitForEvents(kLongestWait);
}

bool InFullScreen() {
  return screen.coversDisplay || (SDL_GetWindowFlags(screen.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Full screen through the window manager, or where none runs, by moving the window over the
// whole display and back to its place.
void SetFullScreen(bool full) {
  if (screen.coversDisplay && !full) {
    const SDL_Rect& place = screen.windowPlace;
    SDL_SetWindowSize(screen.window, place.w, place.h);
    SDL_SetWindowPosition(screen.window, place.x, place.y);
    screen.coversDisplay = false;
  } else if (!WindowManagerDoesFullScreen(screen.window)) {
    if (!full || screen.coversDisplay) return;
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(screen.window), &display) != 0) return;
    SDL_Rect& place = screen.windowPlace;
    SDL_GetWindowPosition(screen.window, &place.x, &place.y);
    SDL_GetWindowSize(screen.window, &place.w, &place.h);
    SDL_SetWindowPosition(screen.window, display.x, display.y);
    SDL_SetWindowSize(screen.window, display.w, display.h);
    SDL_RaiseWindow(screen.window);
    screen.coversDisplay = true;
  } else if (SDL_SetWindowFullscreen(screen.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
             0) {
    std::fprintf(stderr, "Cannot switch the screen mode: %s\n", SDL_GetError());
  }
}

void OpenHeadlessScreen() {
  screen.surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!screen.surface) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  screen.renderer = SDL_CreateSoftwareRenderer(screen.surface);
  if (!screen.renderer) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
}

// SDL's software renderer for a window plots a line point by point unless told otherwise, and
// the one for a surface (the headless back end's) draws it as a line: told so, both draw the
// same pixels.
void DrawLinesAsOffScreen() {
  SDL_SetHint(SDL_HINT_RENDER_LINE_METHOD, "2");
}

// The window's own format where the software renderer draws the window from a surface of 32-bit
// red, green and blue in the usual places (with alpha or without: every draw gives such a
// surface the same colours as the headless back end's); else that of the headless back end.
Uint32 FrameFormat() {
  SDL_Surface* surface = screen.onGpu ? nullptr : SDL_GetWindowSurface(screen.window);
  if (surface && (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                  surface->format->format == SDL_PIXELFORMAT_ARGB8888))
    return surface->format->format;
  return SDL_PIXELFORMAT_ARGB8888;
}

void OpenWindowScreen(bool full) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  // A window that the player may resize and maximise, drawn in its real pixels on a high-density
  // display; full screen covers the desktop and keeps the window's 640x480 for coming back.
  const Uint32 windowFlags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // On X11 the window's class is the program's file name, as the desktop entry expects.
  screen.window =
      SDL_CreateWindow(AppTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kScreenWidth, kScreenHeight, windowFlags);
  if (!screen.window) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(screen.window, kScreenWidth / 2, kScreenHeight / 2);
  // Nobody answers the full-screen request where no window manager runs: the window stays at
  // 640x480 while SDL takes it for the size of the display.
  if (full && !WindowManagerDoesFullScreen(screen.window)) {
    SDL_SetWindowFullscreen(screen.window, 0);
    SDL_SetWindowSize(screen.window, kScreenWidth, kScreenHeight);
    SDL_SetWindowPosition(screen.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SetFullScreen(true);
  }
  // An emulated GPU costs more than SDL's own software path, and loads a compiler besides; a
  // renderer the user asked for by name is left to SDL.
  if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && OnlyEmulatedGpu(screen.window)) {
    // Or the software renderer's window surface would itself be an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver && SDL_strcasecmp(driver, "software") == 0) DrawLinesAsOffScreen();
  screen.renderer =
      SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!screen.renderer) {
    DrawLinesAsOffScreen();
    screen.renderer =
        SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!screen.renderer) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(screen.renderer, &info) == 0) {
    screen.onGpu = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    if (frame_log::On()) frame_log::Renderer(info.name);
  }
  screen.frameFormat = FrameFormat();
  screen.frame = SDL_CreateTexture(screen.renderer, screen.frameFormat, SDL_TEXTUREACCESS_TARGET,
                                   kScreenWidth, kScreenHeight);
  if (!screen.frame) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  SDL_SetRenderTarget(screen.renderer, screen.frame);
  // Full screen starts with the pointer on the middle of the game's screen, wherever the
  // letterbox puts it.
  if (full) {
    const WindowSizes sizes = CurrentWindowSizes();
    int x = kScreenWidth / 2, y = kScreenHeight / 2;
    ScreenPointToWindow(sizes.windowWidth, sizes.windowHeight, sizes.outputWidth,
                        sizes.outputHeight, x, y);
    SDL_WarpMouseInWindow(screen.window, x, y);
  }
}

}  // namespace

ImageData::ImageData() {
  LiveImages().insert(this);
}

ImageData::~ImageData() {
  LiveImages().erase(this);
  if (texture) SDL_DestroyTexture(texture);
  if (maskTexture) SDL_DestroyTexture(maskTexture);
  ForgetPlainDrawTextures(this, true);
}

void OpenGraphics(bool full) {
  platform_internal::CloseGraphics();
  if (platform_internal::Headless())
    OpenHeadlessScreen();
  else
    OpenWindowScreen(full);
  ClearToBlack();
  state = kFreshState;
  // Images that outlived the last renderer.
  for (ImageData* image : LiveImages()) MakeTextures(*image);
}

bool GraphicsOpen() {
  return screen.renderer != nullptr;
}

void Flip() {
  if (!screen.renderer) return;
  ++flips;
  if (platform_internal::Headless()) {
    platform_internal::HeadlessFlipped();
    if (!platform_internal::DrawingOff()) ClearToBlack();
    return;
  }
  const std::int64_t entered = frame_log::On() ? frame_log::Now() : 0;
  PacedWait();
  const std::int64_t woke = frame_log::On() ? frame_log::Now() : 0;
  const bool same = screen.shownKnown && !screen.differs && screen.matched == screen.shown.size();
  if (!same) DrawAndShowFrame();
  screen.calls.clear();
  screen.matched = 0;
  screen.differs = false;
  if (frame_log::On()) frame_log::Flip(flips, entered, woke, frame_log::Now(), !same);
  WaitWhileStill(same);
}

void SetColor(int red, int green, int blue) {
  state.red = std::clamp(red, 0, 255);
  state.green = std::clamp(green, 0, 255);
  state.blue = std::clamp(blue, 0, 255);
}
void SetAlpha(float alpha) {
  state.alpha = alpha;
}
void SetBlend(int mode) {
  state.blend = mode;
}
void SetScale(float scaleX, float scaleY) {
  state.scaleX = scaleX;
  state.scaleY = scaleY;
}
void SetRotation(float degrees) {
  state.rotation = degrees;
}
void SetMaskColor(int red, int green, int blue) {
  maskRed = red;
  maskGreen = green;
  maskBlue = blue;
}
void AutoMidHandle(bool on) {
  midHandles = on;
}
DrawState GetDrawState() {
  return state;
}

TImage LoadImage(const std::string& path, int flags) {
  if (flags == kDefaultImageFlags) flags = kMaskedImage | kFilteredImage;
  std::string error;
  platform_internal::DecodedPixels pixels =
      platform_internal::DecodeImageFile(PlatformPath(path), error);
  if (pixels.rgba.empty()) FatalError("Cannot load image " + PlatformPath(path) + ": " + error);
  auto image = std::make_shared<ImageData>();
  image->path = path;
  image->width = pixels.width;
  image->height = pixels.height;
  image->flags = flags;
  image->rgba = std::move(pixels.rgba);
  if ((flags & kMaskedImage) && !pixels.hasAlpha) {
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
      if (image->rgba[i] == maskRed && image->rgba[i + 1] == maskGreen &&
          image->rgba[i + 2] == maskBlue)
        image->rgba[i + 3] = 0;
    }
  }
  image->opaque = true;
  for (std::size_t i = 3; i < image->rgba.size(); i += 4) {
    const std::uint8_t alpha = image->rgba[i];
    if (alpha != 255) image->opaque = false;
    if (alpha != 0 && alpha != 255) image->softAlpha = true;
  }
  if (midHandles) {
    image->handleX = 0.5f * static_cast<float>(image->width);
    image->handleY = 0.5f * static_cast<float>(image->height);
  }
  MakeTextures(*image);
  if (platform_internal::Headless()) platform_internal::RecordImageLoad(*image);
  return image;
}

int ImageWidth(const TImage& image) {
  return image ? image->width : 0;
}
int ImageHeight(const TImage& image) {
  return image ? image->height : 0;
}
float ImageHandleX(const TImage& image) {
  return image ? image->handleX : 0;
}
float ImageHandleY(const TImage& image) {
  return image ? image->handleY : 0;
}

void DrawImage(const TImage& image, float x, float y, int /*frame*/) {
  if (!image) return;
  if (platform_internal::Headless()) platform_internal::NoteImageDrawn(*image);
  const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  Draw(image, {0, 0, image->width, image->height, x, y, w, h, image->handleX, image->handleY});
}

void DrawSubImageRect(const TImage& image, float x, float y, float w, float h, float sx, float sy,
                      float sw, float sh, float hx, float hy, int /*frame*/) {
  if (!image) return;
  // Only whole source rectangles inside the image draw; anything reaching outside draws nothing.
  if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > static_cast<float>(image->width) ||
      sy + sh > static_cast<float>(image->height))
    return;
  Draw(image, {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw),
               static_cast<int>(sh), x, y, w, h, hx, hy});
}

void DrawLine(float x1, float y1, float x2, float y2) {
  Draw(nullptr, {0, 0, 0, 0, x1, y1, x2, y2, 0, 0});
}

std::vector<std::uint8_t> ReadScreenPixels() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4);
  if (screen.renderer) {
    // In a window, the frame so far is drawn into the texture, which then no longer holds the
    // frame on screen; the next flip draws its frame whole.
    if (screen.window) {
      RenderWholeFrame();
      screen.shownKnown = screen.shownInTexture = false;
    }
    SDL_Rect whole = {0, 0, kScreenWidth, kScreenHeight};
    SDL_RenderReadPixels(screen.renderer, &whole, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                         kScreenWidth * 4);
  }
  return pixels;
}

namespace platform_internal {

void CloseGraphics() {
  // Destroying the renderer frees every texture it made.
  for (ImageData* image : LiveImages()) image->texture = image->maskTexture = nullptr;
  ForgetPlainDrawTextures(nullptr, false);
  if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
  if (screen.surface) SDL_FreeSurface(screen.surface);
  if (screen.window) SDL_DestroyWindow(screen.window);
  screen = Screen{};
  flips = 0;
  drawnFrames = 0;
  state = kFreshState;
  maskRed = maskGreen = maskBlue = 0;
  midHandles = false;
}

SDL_Window* GameWindow() {
  return screen.window;
}

void WindowToScreen(int& x, int& y) {
  if (!screen.window || !screen.renderer) return;
  const WindowSizes sizes = CurrentWindowSizes();
  WindowPointToScreen(sizes.windowWidth, sizes.windowHeight, sizes.outputWidth, sizes.outputHeight,
                      x, y);
}

void PresentLastFrame() {
  screen.windowHoldsFrame = false;
  if (!screen.window || !screen.renderer || !screen.shownKnown) return;
  TextureTakesShownFrame();
  ShowFrame();
}

void RestoreAfterRendererReset(bool texturesLost) {
  if (!screen.window || !screen.renderer) return;
  if (texturesLost) {
    for (ImageData* image : LiveImages()) {
      if (image->texture) SDL_DestroyTexture(image->texture);
      if (image->maskTexture) SDL_DestroyTexture(image->maskTexture);
      image->texture = image->maskTexture = nullptr;
      MakeTextures(*image);
    }
    ForgetPlainDrawTextures(nullptr, true);
    // The enlarged copy is made afresh from the frame at the next showing.
    if (screen.enlarged) SDL_DestroyTexture(screen.enlarged);
    screen.enlarged = nullptr;
    screen.enlargedBy = 0;
    SDL_DestroyTexture(screen.frame);
    screen.frame = SDL_CreateTexture(screen.renderer, screen.frameFormat, SDL_TEXTUREACCESS_TARGET,
                                     kScreenWidth, kScreenHeight);
    if (!screen.frame) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  }
  // The texture no longer holds the frame on screen: it is drawn whole from its calls.
  screen.shownInTexture = false;
  PresentLastFrame();
}

void SwitchFullScreen() {
  if (!screen.window) return;
  SetFullScreen(!InFullScreen());
  PresentLastFrame();
}

void SetGameWindowIcon(const unsigned char* rgba, int width, int height) {
  if (!screen.window) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!icon) return;
  SDL_SetWindowIcon(screen.window, icon);
  SDL_FreeSurface(icon);
}

int FlipCount() {
  return flips;
}

int DrawnFrameCount() {
  return drawnFrames;
}

std::size_t FrameCallCount() {
  return screen.differs ? screen.calls.size() : screen.matched;
}

}  // namespace platform_internal
