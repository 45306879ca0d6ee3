// What a back end does for the platform's shared files, as one table, and the call that chooses
// one. The SDL back end (sdl/) is the real one and runs unless another is chosen; the headless
// one (headless/) serves the tests. The shared files go through the table for everything that
// differs and never ask which back end runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics.h"

struct DialogKit;
struct Placement;
struct WebTransport;

struct Backend {
  // Start-up, after the shared input is reset and before the audio starts; the folder that
  // StartPlatform makes the working directory (empty: none).
  void (*start)();
  std::string (*programFolder)();
  // Milliseconds on the back end's clock (32 bits that wrap), and a sleep on it.
  int (*clock)();
  void (*sleep)(int milliseconds);
  // Hands the window system's pending events to the shared input; waits for the next one, or
  // until the time is up, and hands over what came.
  void (*pumpEvents)();
  void (*waitForEvents)(int milliseconds);
  // The 640x480 screen: opened (full screen or a window), closed, whether it is open; one drawing
  // call under its state; the flip; the frame so far as RGBA bytes, row by row.
  void (*openScreen)(bool fullScreen);
  void (*closeScreen)();
  bool (*screenOpen)();
  void (*draw)(const TImage& image, const Placement& where, const DrawState& state);
  void (*flip)();
  void (*readScreen)(std::uint8_t* rgba);
  // The game window's caption, its icon (false when there is no game window), the pointer hidden.
  void (*setTitle)(const std::string& title);
  bool (*setWindowIcon)(const unsigned char* rgba, int width, int height);
  void (*hidePointer)();
  // An image was loaded (its textures are made here), or drawn whole by DrawImage.
  void (*imageLoaded)(ImageData& image);
  void (*imageDrawn)(const ImageData& image);
  // The audio device: opened, closed, and locked while the channels it mixes change. Keeping
  // time moves the channels on with the time that passed where no device moves them.
  void (*openAudio)();
  void (*closeAudio)();
  void (*lockAudio)(bool locked);
  void (*keepAudioTime)();
  // A sound's load, play, cue, volume, pause, unpause or stop, for a back end that keeps them.
  void (*soundEvent)(const char* op, const std::string& file, int channel, float value);
  // The start-up dialog's kit.
  const DialogKit& (*dialog)();
  // What runs the network's requests.
  const WebTransport& (*network)();
  // The program's end with the status, and its stop for a fatal error: neither comes back, but
  // a back end may leave by an exception.
  void (*end)(int status);
  void (*fail)(const std::string& message);
};

namespace sdl_backend {

// The real back end (sdl/backend.cpp).
extern const Backend kSdlBackend;

}  // namespace sdl_backend

namespace platform_internal {

// The back end in use (platform.cpp); the real one unless another is chosen.
extern const Backend* backend;
// Chooses the back end for everything from now on.
void UseBackend(const Backend& chosen);
// Closes the screen and forgets the drawing state, the frames counted and the program's own pass
// (platform.cpp); for a back end's end.
void CloseGraphics();

// What the whole platform shares (system.cpp, a leaf). The flips since the screen opened, one
// more, and the program's own pass (SetFlipPass) run at a flip or a wait of the game; both
// forgotten when the screen closes.
int FlipCount();
void CountFlip();
void RunFlipPass();
void ForgetFrames();
// The system asked the program to end (a signal, the session's end, the window system's quit):
// every question about it answers yes from then on, until the input is reset at a start.
void InjectTermination();
bool TerminationRequested();
void ForgetTermination();

}  // namespace platform_internal
