// Drawing: a 640x480 back-buffered screen, images with a handle, and a drawing state (colour,
// alpha, blend mode, scale, rotation) that persists between calls and frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Image load flags.
constexpr int kMaskedImage = 1;    // pixels of the mask colour become transparent (no own alpha)
constexpr int kFilteredImage = 2;  // smoothed when scaled or rotated
constexpr int kDefaultImageFlags = -1;  // masked and filtered

// Blend modes.
constexpr int kMaskBlend = 1;  // pixels at least half opaque drawn as they are, the rest not at all
constexpr int kSolidBlend = 2;  // no blending
constexpr int kAlphaBlend = 3;  // mixed by alpha
constexpr int kLightBlend = 4;  // added
constexpr int kShadeBlend = 5;  // multiplied

struct ImageData;
using TImage = std::shared_ptr<ImageData>;

// Opens the game screen: a centred window with a 640x480 client area, or desktop full screen with
// the 640x480 screen scaled to fit. Clears to black and resets the drawing state.
void OpenGraphics(bool fullScreen);
bool GraphicsOpen();

// Shows the back buffer and paces the game to 60 flips per second.
void Flip();
// A pass of the program's own, run at every flip before the frame is shown, whatever the screen,
// and at every wait of the game (a pause shows no frames); for keys that act alike everywhere.
// Null for none; forgotten when the screen closes.
void SetFlipPass(void (*pass)());

void SetColor(int red, int green, int blue);
void SetAlpha(float alpha);
void SetBlend(int mode);
void SetScale(float scaleX, float scaleY);
void SetRotation(float degrees);
void SetMaskColor(int red, int green, int blue);
// Images loaded from now on have their handle at their centre instead of their top-left corner.
void AutoMidHandle(bool on);

struct DrawState {
  int red, green, blue;
  float alpha;
  int blend;
  float scaleX, scaleY;
  float rotation;
  bool operator==(const DrawState&) const = default;
};
DrawState GetDrawState();

// Loads a PNG or JPEG image. A missing or broken file stops the program with a message naming it.
TImage LoadImage(const std::string& path, int flags);
int ImageWidth(const TImage& image);
int ImageHeight(const TImage& image);
float ImageHandleX(const TImage& image);
float ImageHandleY(const TImage& image);

// Draws the image with its handle at (x, y) under the current drawing state.
void DrawImage(const TImage& image, float x, float y, int frame = 0);
// Draws the source rectangle (sx, sy, sw, sh) of the image into the destination rectangle of size
// (w, h) whose handle point (hx, hy) lands on (x, y); the current scale and rotation apply.
// Source pixels outside the image draw nothing.
void DrawSubImageRect(const TImage& image, float x, float y, float w, float h, float sx, float sy,
                      float sw, float sh, float hx = 0, float hy = 0, int frame = 0);
// Draws a line with its last pixel included; scale and rotation apply to the offset from the
// first point.
void DrawLine(float x1, float y1, float x2, float y2);

// The back buffer as RGBA bytes, 640x480, row by row.
std::vector<std::uint8_t> ReadScreenPixels();
