/*
 * Fits the game screen into a drawable area; the choice of scaling and both point mappings start
 * from that same box, so they agree on where the picture lies. Points pass through drawable pixels
 * on the way and are rewritten in place.
 */
#include "platform/video/letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics.h"

Letterbox FitScreen(int outputWidth, int outputHeight) {
  // The tighter axis sets the scale: 1366x768 gives 1.6, so a 1024x768 box with bars 171 wide.
  const float scale = std::min(static_cast<float>(outputWidth) / kScreenWidth,
                               static_cast<float>(outputHeight) / kScreenHeight);
  const int width = static_cast<int>(kScreenWidth * scale);
  const int height = static_cast<int>(kScreenHeight * scale);
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

Scaling ChooseScaling(int outputWidth, int outputHeight, bool onGpu) {
  const Letterbox box = FitScreen(outputWidth, outputHeight);
  const int whole = box.width / kScreenWidth;
  // Without the first test an empty box would pass as zero times the screen.
  if (whole >= 1 && box.width == whole * kScreenWidth && box.height == whole * kScreenHeight)
    return {box, 1, false};
  if (box.width < kScreenWidth) return {box, 1, true};
  if (!onGpu) return {box, 1, false};
  // Rounds up, so the last step only shrinks: for a box 1440 wide, 3 times gives 1920.
  return {box, (box.width + kScreenWidth - 1) / kScreenWidth, true};
}

void WindowPointToScreen(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         int& x, int& y) {
  if (windowWidth <= 0 || windowHeight <= 0) return;
  const Letterbox box = FitScreen(outputWidth, outputHeight);
  // Truncation can empty a tiny output's box (1x1 gives 1x0), and both sides are divisors below.
  if (box.width <= 0 || box.height <= 0) return;
  // The pointer stands for the middle of its window pixel, so a picture scaled by a fraction
  // still maps the screen's middle onto the game's.
  const double px = (x + 0.5) * outputWidth / windowWidth;
  const double py = (y + 0.5) * outputHeight / windowHeight;
  const int sx = static_cast<int>(std::floor((px - box.x) * kScreenWidth / box.width));
  const int sy = static_cast<int>(std::floor((py - box.y) * kScreenHeight / box.height));
  x = std::clamp(sx, 0, kScreenWidth - 1);
  y = std::clamp(sy, 0, kScreenHeight - 1);
}

void ScreenPointToWindow(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         int& x, int& y) {
  if (outputWidth <= 0 || outputHeight <= 0) return;
  const Letterbox box = FitScreen(outputWidth, outputHeight);
  const double px = box.x + (x + 0.5) * box.width / kScreenWidth;
  const double py = box.y + (y + 0.5) * box.height / kScreenHeight;
  // Dropping the fraction gives the window pixel holding the centre: with window and output both
  // 1280x960, 10 becomes 21, which maps back to 10.
  x = static_cast<int>(px * windowWidth / outputWidth);
  y = static_cast<int>(py * windowHeight / outputHeight);
}
