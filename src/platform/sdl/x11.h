// What the SDL back end asks of the X server, all in this one file (x11.cpp); elsewhere, or on
// another video driver, the answers are those that change nothing.
#pragma once

struct SDL_Window;

// Whether a window manager looks after the game window's full-screen state. Full screen is a
// request to the manager; where none runs (a bare X server, a kiosk), nobody answers it and the
// platform covers the display with the window itself.
bool WindowManagerDoesFullScreen(SDL_Window* window);

// Whether the window's X server can hand out no direct rendering (Xvfb, a remote desktop), so
// that its only OpenGL is one emulated on the CPU.
bool XServerLacksDirectRendering(SDL_Window* window);
