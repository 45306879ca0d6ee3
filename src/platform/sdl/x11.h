// Whether a window manager looks after the game window's full-screen state. Full screen is a
// request to the manager; where none runs (a bare X server, a kiosk), nobody answers it and the
// platform covers the display with the window itself.
#pragma once

struct SDL_Window;

bool WindowManagerDoesFullScreen(SDL_Window* window);
