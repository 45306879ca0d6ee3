// Where the 640x480 screen lies in a window's drawable area (as large as fits, centred, with
// black bars), and the mapping of points between the two.
#pragma once

struct Letterbox {
  int x, y, width, height;
};

Letterbox FitScreen(int outputWidth, int outputHeight);

// A window point (window coordinates, which differ from drawable pixels on high-density
// displays) to the game pixel under it; a point on a bar or outside the picture clamps to the
// nearest game pixel.
void WindowPointToScreen(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         int& x, int& y);
// The window point at the centre of a game pixel, so it maps back to that pixel.
void ScreenPointToWindow(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         int& x, int& y);
