// The SDL back end, the real one, as its files share it: the game window and its renderer
// (window.cpp), its frames recorded and matched (frames.cpp), flipped (flip.cpp) and shown
// (showing.cpp), the window system's events (events.cpp), the game controllers (controllers.cpp),
// the audio device (audio_device.cpp), the start and the end of the program and the table
// (backend.cpp), and the X11 probes (x11.cpp).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/video/draw_call.h"
#include "platform/video/frame_pacer.h"
#include "platform/video/screen_boxes.h"

namespace sdl_backend {

// The table of this back end, for UseBackend.
extern const Backend kSdlBackend;

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // A texture that holds the frame on screen, unless that was drawn straight into the window.
  SDL_Texture* frame = nullptr;
  // The frame enlarged by a whole number, for a box that is no whole multiple of it.
  SDL_Texture* enlarged = nullptr;
  int enlargedBy = 0;
  // Full screen made by covering the display, where no window manager does it; and the window's
  // place to go back to.
  bool coversDisplay = false;
  SDL_Rect windowPlace{};
  bool onGpu = false;  // the renderer is not SDL's software one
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
  // This frame so far. While its calls are those of the frame on screen, one by one, only their
  // count is kept; from the first call that differs they are all recorded.
  std::size_t matched = 0;
  bool differs = false;
  std::vector<DrawCall> calls;
  FramePacer pacer;
  int drawnFrames = 0;  // flips that drew and showed their frame
};

extern Screen screen;

constexpr ScreenBox kWholeScreen = {0, 0, kScreenWidth, kScreenHeight};

// window.cpp
void OpenScreen(bool fullScreen);
void CloseScreen();
// Turns a position in the window into one on the 640x480 screen.
void WindowToScreen(int& x, int& y);
// Switches the game window between full screen and a window (Alt+Enter, F11); coming back, the
// window has its size from before.
void SwitchFullScreen();
// The window's size in window points and in drawable pixels.
struct WindowSizes {
  int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
};
WindowSizes CurrentWindowSizes();
// The caption, the icon (false without a window) and the pointer hidden.
void SetTitle(const std::string& title);
bool SetWindowIcon(const unsigned char* rgba, int width, int height);
void HidePointer();

// frames.cpp
// Keeps the call for the flip, unless it is the one the frame on screen has in its place.
void RecordDraw(const TImage& image, const Placement& where, const DrawState& state);
// This frame's calls so far, all recorded.
std::vector<DrawCall>& FrameCalls();
std::vector<CallOutline> OutlinesOf(const std::vector<DrawCall>& calls);
// Draws the calls into the render target (the texture, or null: the window itself), inside the
// boxes only.
void RenderCalls(SDL_Texture* target, const std::vector<ScreenBox>& boxes,
                 const std::vector<DrawCall>& calls, const std::vector<CallOutline>& outlines);
// The texture made to hold the frame on screen again, drawn whole from its calls, after frames
// drawn straight into the window.
void TextureTakesShownFrame();
// The frame so far as RGBA bytes; the next flip then draws its frame whole.
void ReadFrame(std::uint8_t* rgba);

// flip.cpp
void FlipFrame();

// showing.cpp
// Shows the frame on screen again, letterboxed in the window.
void ShowFrame();
// Shows the last flipped frame again (the window was uncovered or resized).
void PresentLastFrame();
// Draws the last flipped frame whole and shows it again after the renderer lost what its
// render-target textures held (and, with `texturesLost`, every texture): SDL's direct3d renderer
// rebuilds its device on a resize, a switch of the screen mode or a lost device.
void RestoreAfterRendererReset(bool texturesLost);
// Draws the parts of the frame that differ from the frame on screen, and shows them.
void DrawAndShowFrame();

// events.cpp
void PumpEvents();
void WaitForEvents(int milliseconds);

// controllers.cpp
// Starts SDL's game controllers, with the mappings of a gamecontrollerdb.txt in the folder.
void StartControllers(const std::string& folder);
// Takes a controller plugged in, lets one go, hands over buttons and sticks; false for events
// of other kinds.
bool HandleControllerEvent(const SDL_Event& event);
// Hands over the sticks and the trigger of every controller as they stand.
void ReadControllers();

// audio_device.cpp
void OpenAudio();
void CloseAudio();
void LockAudio(bool locked);
void KeepAudioTime();

}  // namespace sdl_backend
