// Shared between the platform's own files: which back end runs, and hooks between modules.
#pragma once

#include <cstddef>
#include <string>

struct SDL_Window;
struct ImageData;

namespace platform_internal {

bool Headless();
void SetHeadless(bool on);

// Processes pending window-system events (SDL back end); nothing under the headless back end.
void PumpEvents();
// Waits until the window system has an event, or the time is up, and processes what came (SDL
// back end); returns at once under the headless back end.
void WaitForEvents(int milliseconds);

// Audio back end life.
void StartAudio();
void StopAudio();

// Graphics.
void CloseGraphics();
SDL_Window* GameWindow();
// Turns a position in the window into one on the 640x480 screen.
void WindowToScreen(int& x, int& y);
// Shows the last flipped frame again (the window was uncovered or resized).
void PresentLastFrame();
// Draws the last flipped frame whole and shows it again after the renderer lost what its
// render-target textures held (and, with `texturesLost`, every texture): SDL's direct3d renderer
// rebuilds its device on a resize, a switch of the screen mode or a lost device.
void RestoreAfterRendererReset(bool texturesLost);
// Switches the game window between full screen and a window (Alt+Enter, F11); coming back, the
// window has its size from before.
void SwitchFullScreen();
// Sets the game window's icon from RGBA pixels.
void SetGameWindowIcon(const unsigned char* rgba, int width, int height);
// The flips so far (both back ends).
int FlipCount();
// The flips that drew and showed their frame (SDL back end); a frame exactly like the one on
// screen is not drawn again.
int DrawnFrameCount();
// The drawing calls this frame has kept so far for its flip (SDL back end).
std::size_t FrameCallCount();
// Called by Flip under the headless back end, after the frame is complete.
void HeadlessFlipped();
void RecordImageLoad(const ImageData& image);
void NoteImageDrawn(const ImageData& image);
// Numbers the headless records of images and sounds in one sequence.
int NextRecordSequence();
// The headless back end was told to draw nothing.
bool DrawingOff();
// Empty unless a test chose the program's folder.
const std::string& ProgramFolderOverride();

// Input.
void ResetInput();
void InjectKey(int key, bool down, bool autoRepeat);
void InjectChar(int code);
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button, bool down);
void InjectCloseRequest();
void InjectTermination();
void InjectFocusChange(bool lost);
bool TerminationRequested();

// GUI.
void SetGuiWindowIcon(const unsigned char* rgba, int width, int height);
void ResetGui();

// The headless back end's virtual clock.
void ResetClock();
int VirtualClock();
void HeadlessDelay(int milliseconds);

}  // namespace platform_internal
