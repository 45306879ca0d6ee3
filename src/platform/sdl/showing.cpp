// The frames of the game window shown: each frame drawn into an off-screen 640x480 texture,
// which keeps the frame on screen, and shown, scaled to fit the window's drawable pixels and
// letterboxed (letterbox.h says how it is scaled). With SDL's software renderer in a window of
// the screen's own size, only the changed parts are shown again, or drawn straight into the
// window. The texture also lets the window be repainted while the game waits without flipping,
// also after a resize or a switch between full screen and the window.
#include <string>
#include <vector>

#include "platform/render/draw.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"
#include "platform/video/letterbox.h"

namespace sdl_backend {
namespace {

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

}  // namespace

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
  if (box.x != 0 || box.y != 0 || box.w != outputWidth || box.h != outputHeight)
    render::ClearToBlack();
  SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(shown, scaling.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_RenderCopy(screen.renderer, shown, nullptr, &box);
  SDL_RenderPresent(screen.renderer);
  screen.windowHoldsFrame = true;
}

// Draws the parts of the frame that differ from the frame on screen, and shows them: straight
// into the window where it can (DrawsIntoWindow), else into the texture, which is then shown.
void DrawAndShowFrame() {
  ++screen.drawnFrames;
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

void PresentLastFrame() {
  screen.windowHoldsFrame = false;
  if (!screen.window || !screen.renderer || !screen.shownKnown) return;
  TextureTakesShownFrame();
  ShowFrame();
}

void RestoreAfterRendererReset(bool texturesLost) {
  if (!screen.window || !screen.renderer) return;
  if (texturesLost) {
    render::RemakeTextures();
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

}  // namespace sdl_backend
