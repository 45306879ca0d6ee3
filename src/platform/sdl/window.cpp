// The SDL back end's game window: opened as a centred window or desktop full screen, switched
// between the two, its renderer chosen, its caption, icon and pointer.
#include <cstdio>
#include <string>

#include "platform/render/draw.h"
#include "platform/sdl/emulated_gpu.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11.h"
#include "platform/system.h"
#include "platform/video/frame_log.h"
#include "platform/video/letterbox.h"

namespace sdl_backend {

Screen screen;

namespace {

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

void OpenScreen(bool full) {
  OpenWindowScreen(full);
  render::Open(screen.renderer, !screen.onGpu, screen.frameFormat);
  render::ClearToBlack();
}

void CloseScreen() {
  render::Close();
  if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
  if (screen.window) SDL_DestroyWindow(screen.window);
  screen = Screen{};
}

WindowSizes CurrentWindowSizes() {
  WindowSizes sizes;
  SDL_GetWindowSize(screen.window, &sizes.windowWidth, &sizes.windowHeight);
  // Not the renderer's output size: while the back buffer is the render target, that is the
  // back buffer's 640x480.
  SDL_GetWindowSizeInPixels(screen.window, &sizes.outputWidth, &sizes.outputHeight);
  return sizes;
}

void WindowToScreen(int& x, int& y) {
  if (!screen.window || !screen.renderer) return;
  const WindowSizes sizes = CurrentWindowSizes();
  WindowPointToScreen(sizes.windowWidth, sizes.windowHeight, sizes.outputWidth, sizes.outputHeight,
                      x, y);
}

void SwitchFullScreen() {
  if (!screen.window) return;
  SetFullScreen(!InFullScreen());
  PresentLastFrame();
}

bool SetWindowIcon(const unsigned char* rgba, int width, int height) {
  if (!screen.window) return false;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!icon) return true;
  SDL_SetWindowIcon(screen.window, icon);
  SDL_FreeSurface(icon);
  return true;
}

void SetTitle(const std::string& title) {
  if (screen.window) SDL_SetWindowTitle(screen.window, title.c_str());
}

void HidePointer() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

}  // namespace sdl_backend
