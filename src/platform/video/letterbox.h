// Where the 640x480 screen lies in a window's drawable area (as large as fits, centred, with
// black bars), how it is scaled there, and the mapping of points between the two.
#pragma once

struct Letterbox {
  int x, y, width, height;
};

Letterbox FitScreen(int outputWidth, int outputHeight);

// How the frame fills its letterbox. A box that is a whole multiple of 640x480 shows every game
// pixel as a square of screen pixels (nearest neighbour). Any other box is filled too, so that
// the picture stays as large as the window allows. On a GPU the frame is then first enlarged
// pixel for pixel by the next whole number and smoothed down into the box: every game pixel shows
// at the same size, sharp inside, with at most one softened screen pixel at its edges, where
// plain nearest-neighbour scaling would make some game pixels a screen pixel wider than others.
// SDL's software renderer (where the GPU is only emulated) would take about three and a half
// times as long for that as for a plain copy, more than a frame lasts at full HD, so there the
// frame goes into the box nearest-neighbour as it is. A box smaller than the frame is smoothed.
struct Scaling {
  Letterbox box;
  int enlarge;  // the frame is first enlarged this many times pixel for pixel; 1: not at all
  bool smooth;  // the last step into the box is smoothed, not nearest neighbour
};

Scaling ChooseScaling(int outputWidth, int outputHeight, bool onGpu);

// A window point (window coordinates, which differ from drawable pixels on high-density
// displays) to the game pixel under it; a point on a bar or outside the picture clamps to the
// nearest game pixel.
void WindowPointToScreen(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         int& x, int& y);
// The window point at the centre of a game pixel, so it maps back to that pixel.
void ScreenPointToWindow(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         int& x, int& y);
