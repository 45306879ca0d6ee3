// The drawing kit over SDL_Renderer. The game draws into an off-screen 640x480 back buffer;
// a flip shows it (scaled to fit and letterboxed in full screen) and keeps it as the front
// buffer, so the window can be repainted while the game waits without flipping.
#include "platform/graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/backend.h"
#include "platform/frame_log.h"
#include "platform/frame_pacer.h"
#include "platform/headless.h"
#include "platform/image_data.h"
#include "platform/letterbox.h"
#include "platform/stream.h"
#include "platform/system.h"

namespace {

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless: the back buffer
  SDL_Texture* back = nullptr;     // SDL: the back buffer
  SDL_Texture* front = nullptr;    // SDL: the last flipped frame
  FramePacer pacer;
};

Screen screen;
int flips = 0;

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
  std::vector<std::uint8_t> pixels = image.rgba;
  if (cutAlpha)
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = pixels[i] >= 128 ? 255 : 0;
  SDL_Texture* texture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) FatalError("Cannot make a texture for " + image.path + ": " + SDL_GetError());
  SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
  return texture;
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

// Prepares the image's texture for a draw under the current state; null when nothing shows.
SDL_Texture* TextureForDraw(ImageData& image, bool transformed) {
  if (!screen.renderer) return nullptr;
  const bool mask = state.blend == kMaskBlend;
  SDL_Texture*& texture = mask ? image.maskTexture : image.texture;
  if (!texture) texture = MakeTexture(image, mask);
  SDL_SetTextureColorMod(texture, static_cast<Uint8>(state.red), static_cast<Uint8>(state.green),
                         static_cast<Uint8>(state.blue));
  if (mask) {
    // Mask blending draws the texels that are at least half opaque as they are.
    if (state.alpha < 0.5f) return nullptr;
    SDL_SetTextureAlphaMod(texture, 255);
  } else {
    SDL_SetTextureAlphaMod(texture, AlphaByte(state.alpha));
  }
  SDL_SetTextureBlendMode(texture, SdlBlend(state.blend));
  const bool smooth = (image.flags & kFilteredImage) && transformed;
  SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

// Draws the source rectangle so that the point (hx, hy) of a w by h destination rectangle lands
// on (x, y), scaled and rotated about that point by the current state.
void DrawTransformed(ImageData& image, const SDL_Rect& source, float x, float y, float w, float h,
                     float hx, float hy) {
  if (platform_internal::DrawingOff()) return;
  float sx = state.scaleX, sy = state.scaleY;
  if (sx == 0 || sy == 0 || w <= 0 || h <= 0) return;
  const bool transformed =
      state.rotation != 0 || std::fabs(sx * w) != source.w || std::fabs(sy * h) != source.h;
  SDL_Texture* texture = TextureForDraw(image, transformed);
  if (!texture) return;
  int flip = SDL_FLIP_NONE;
  if (sx < 0) {
    flip |= SDL_FLIP_HORIZONTAL;
    sx = -sx;
    hx = w - hx;
  }
  if (sy < 0) {
    flip |= SDL_FLIP_VERTICAL;
    sy = -sy;
    hy = h - hy;
  }
  const SDL_FPoint centre = {hx * sx, hy * sy};
  const SDL_FRect destination = {x - centre.x, y - centre.y, w * sx, h * sy};
  SDL_RenderCopyExF(screen.renderer, texture, &source, &destination, state.rotation, &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

void PacedWait() {
  const int wait = screen.pacer.WaitBeforeFlip(static_cast<int>(SDL_GetTicks()));
  if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
}

SDL_Rect LetterboxRect() {
  int outputWidth = kScreenWidth, outputHeight = kScreenHeight;
  SDL_GetRendererOutputSize(screen.renderer, &outputWidth, &outputHeight);
  const Letterbox box = FitScreen(outputWidth, outputHeight);
  return {box.x, box.y, box.width, box.height};
}

// The window's size in window points and in drawable pixels.
struct WindowSizes {
  int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
};
WindowSizes CurrentWindowSizes() {
  WindowSizes sizes;
  SDL_GetWindowSize(screen.window, &sizes.windowWidth, &sizes.windowHeight);
  SDL_GetRendererOutputSize(screen.renderer, &sizes.outputWidth, &sizes.outputHeight);
  return sizes;
}

void ShowFrame(SDL_Texture* frame) {
  SDL_SetRenderTarget(screen.renderer, nullptr);
  ClearToBlack();
  SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
  const SDL_Rect box = LetterboxRect();
  SDL_RenderCopy(screen.renderer, frame, nullptr, &box);
  SDL_RenderPresent(screen.renderer);
  SDL_SetRenderTarget(screen.renderer, screen.back);
}

void OpenHeadlessScreen() {
  screen.surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!screen.surface) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  screen.renderer = SDL_CreateSoftwareRenderer(screen.surface);
  if (!screen.renderer) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
}

void OpenWindowScreen(bool full) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  const Uint32 windowFlags = full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  screen.window =
      SDL_CreateWindow(AppTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kScreenWidth, kScreenHeight, windowFlags);
  if (!screen.window) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  screen.renderer =
      SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!screen.renderer)
    screen.renderer =
        SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!screen.renderer) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  SDL_RendererInfo info{};
  if (frame_log::On() && SDL_GetRendererInfo(screen.renderer, &info) == 0)
    frame_log::Renderer(info.name);
  for (SDL_Texture** buffer : {&screen.back, &screen.front}) {
    *buffer = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                kScreenWidth, kScreenHeight);
    if (!*buffer) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
    SDL_SetRenderTarget(screen.renderer, *buffer);
    ClearToBlack();
  }
  SDL_SetRenderTarget(screen.renderer, screen.back);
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
}

void OpenGraphics(bool full) {
  platform_internal::CloseGraphics();
  if (platform_internal::Headless())
    OpenHeadlessScreen();
  else
    OpenWindowScreen(full);
  ClearToBlack();
  state = kFreshState;
}

bool GraphicsOpen() {
  return screen.renderer != nullptr;
}

void Flip() {
  if (!screen.renderer) return;
  ++flips;
  if (platform_internal::Headless()) {
    platform_internal::HeadlessFlipped();
  } else {
    const std::int64_t entered = frame_log::On() ? frame_log::Now() : 0;
    PacedWait();
    const std::int64_t woke = frame_log::On() ? frame_log::Now() : 0;
    ShowFrame(screen.back);
    std::swap(screen.back, screen.front);
    SDL_SetRenderTarget(screen.renderer, screen.back);
    if (frame_log::On()) frame_log::Flip(flips, entered, woke, frame_log::Now(), true);
  }
  if (!platform_internal::DrawingOff()) ClearToBlack();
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
  if (midHandles) {
    image->handleX = 0.5f * static_cast<float>(image->width);
    image->handleY = 0.5f * static_cast<float>(image->height);
  }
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
  const SDL_Rect source = {0, 0, image->width, image->height};
  DrawTransformed(*image, source, x, y, static_cast<float>(image->width),
                  static_cast<float>(image->height), image->handleX, image->handleY);
}

void DrawSubImageRect(const TImage& image, float x, float y, float w, float h, float sx, float sy,
                      float sw, float sh, float hx, float hy, int /*frame*/) {
  if (!image) return;
  // Only whole source rectangles inside the image draw; anything reaching outside draws nothing.
  if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > static_cast<float>(image->width) ||
      sy + sh > static_cast<float>(image->height))
    return;
  const SDL_Rect source = {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw),
                           static_cast<int>(sh)};
  DrawTransformed(*image, source, x, y, w, h, hx, hy);
}

void DrawLine(float x1, float y1, float x2, float y2) {
  if (!screen.renderer || platform_internal::DrawingOff()) return;
  const double radians = state.rotation * M_PI / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double dx = (x2 - x1) * state.scaleX, dy = (y2 - y1) * state.scaleY;
  const float ex = static_cast<float>(x1 + dx * c - dy * s);
  const float ey = static_cast<float>(y1 + dx * s + dy * c);
  SDL_SetRenderDrawBlendMode(
      screen.renderer, state.blend == kMaskBlend ? SDL_BLENDMODE_NONE : SdlBlend(state.blend));
  SDL_SetRenderDrawColor(screen.renderer, static_cast<Uint8>(state.red),
                         static_cast<Uint8>(state.green), static_cast<Uint8>(state.blue),
                         AlphaByte(state.alpha));
  SDL_RenderDrawLineF(screen.renderer, x1, y1, ex, ey);
  SDL_RenderDrawPointF(screen.renderer, ex, ey);  // the last pixel too
}

std::vector<std::uint8_t> ReadScreenPixels() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4);
  if (screen.renderer) {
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
  if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
  if (screen.surface) SDL_FreeSurface(screen.surface);
  if (screen.window) SDL_DestroyWindow(screen.window);
  screen = Screen{};
  flips = 0;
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
  if (screen.window && screen.renderer) ShowFrame(screen.front);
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

}  // namespace platform_internal
