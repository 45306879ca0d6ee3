// The drawing kit over SDL_Renderer.
//
// Headless, every call draws at once into a 640x480 surface that tests read back.
//
// In a window, the calls of a frame are only recorded; the flip compares them with the calls of
// the frame on screen. A frame that would look exactly the same (the same images, rectangles
// and drawing state, in the same order) is neither drawn nor shown again, so a still screen costs
// next to nothing; any other frame is drawn into an off-screen 640x480 texture and shown, scaled
// to fit the window's drawable pixels and letterboxed (letterbox.h says how it is scaled). The
// texture keeps the frame on screen, so the window can be repainted while the game waits without
// flipping, also after a resize or a switch between full screen and the window.
#include "platform/graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/backend.h"
#include "platform/emulated_gpu.h"
#include "platform/frame_log.h"
#include "platform/frame_pacer.h"
#include "platform/headless.h"
#include "platform/image_data.h"
#include "platform/letterbox.h"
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
};

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless: the back buffer
  // SDL: the frame on screen, its calls, and whether the texture still holds it.
  SDL_Texture* frame = nullptr;
  // SDL: the frame enlarged by a whole number, for a box that is no whole multiple of it.
  SDL_Texture* enlarged = nullptr;
  int enlargedBy = 0;
  // SDL: full screen made by covering the display, where no window manager does it; and the
  // window's place to go back to.
  bool coversDisplay = false;
  SDL_Rect windowPlace{};
  bool onGpu = false;  // SDL: the renderer is not SDL's software one
  std::vector<DrawCall> shown;
  bool shownInTexture = false;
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
  // Blending a wholly opaque image at full alpha gives its own pixels, exactly; the software
  // renderer is much faster at copying them.
  const bool fullAlpha = mask || AlphaByte(state.alpha) == 255;
  const bool copy = image.opaque && fullAlpha && (mask || state.blend == kAlphaBlend);
  SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SdlBlend(state.blend));
  const bool smooth = (image.flags & kFilteredImage) && transformed;
  SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

// Draws the source rectangle so that the point (hx, hy) of a w by h destination rectangle lands
// on (x, y), scaled and rotated about that point by the state.
void RenderImage(ImageData& image, const SDL_Rect& source, float x, float y, float w, float h,
                 float hx, float hy, const DrawState& state) {
  float sx = state.scaleX, sy = state.scaleY;
  if (sx == 0 || sy == 0 || w <= 0 || h <= 0) return;
  const bool transformed =
      state.rotation != 0 || std::fabs(sx * w) != source.w || std::fabs(sy * h) != source.h;
  SDL_Texture* texture = TextureForDraw(image, state, transformed);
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

// A line with its last pixel included; scale and rotation apply to the offset from the first
// point.
void RenderLine(float x1, float y1, float x2, float y2, const DrawState& state) {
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

void Render(ImageData* image, const Placement& p, const DrawState& state) {
  if (image)
    RenderImage(*image, {p.sx, p.sy, p.sw, p.sh}, p.x, p.y, p.w, p.h, p.hx, p.hy, state);
  else
    RenderLine(p.x, p.y, p.w, p.h, state);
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
    if (same.image == image && same.where == where && same.state == state) {
      ++screen.matched;
      return;
    }
  }
  FrameCalls().push_back({image, where, state});
}

// Draws this frame's calls into the texture.
void RenderFrame() {
  SDL_SetRenderTarget(screen.renderer, screen.frame);
  ClearToBlack();
  for (const DrawCall& call : FrameCalls()) Render(call.image.get(), call.where, call.state);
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
  ClearToBlack();
  SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(shown, scaling.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const SDL_Rect box = {scaling.box.x, scaling.box.y, scaling.box.width, scaling.box.height};
  SDL_RenderCopy(screen.renderer, shown, nullptr, &box);
  SDL_RenderPresent(screen.renderer);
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
  screen.renderer =
      SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!screen.renderer)
    screen.renderer =
        SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!screen.renderer) FatalError(std::string("Cannot open graphics: ") + SDL_GetError());
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(screen.renderer, &info) == 0) {
    screen.onGpu = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    if (frame_log::On()) frame_log::Renderer(info.name);
  }
  screen.frame = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_TARGET, kScreenWidth, kScreenHeight);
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
  const bool same =
      screen.shownInTexture && !screen.differs && screen.matched == screen.shown.size();
  if (!same) {
    ++drawnFrames;
    RenderFrame();
    ShowFrame();
    screen.shownInTexture = true;
    screen.shown.swap(screen.calls);
  }
  screen.calls.clear();
  screen.matched = 0;
  screen.differs = false;
  if (frame_log::On()) frame_log::Flip(flips, entered, woke, frame_log::Now(), !same);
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
    // frame on screen.
    if (screen.window) {
      RenderFrame();
      screen.shownInTexture = false;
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
  if (screen.window && screen.renderer && screen.shownInTexture) ShowFrame();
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
