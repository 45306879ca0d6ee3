// The drawing kit's shared part: the drawing state, image loading, and the drawing calls handed
// to the back end, which draws them (headless/, sdl/).
#include "platform/graphics.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/playback.h"
#include "platform/stream.h"
#include "platform/system.h"
#include "platform/video/draw_call.h"
#include "platform/video/drawing.h"
#include "platform/video/image_data.h"
#include "platform/video/image_decode.h"

using platform_internal::backend;

namespace {

const DrawState kFreshState = {255, 255, 255, 1.0f, kMaskBlend, 1.0f, 1.0f, 0.0f};
DrawState state = kFreshState;
// Read only while an image loads, as is midHandles: a change touches later loads, not images
// already in memory.
int maskRed = 0, maskGreen = 0, maskBlue = 0;
bool midHandles = false;

// A frame a replay skips is not drawn.
void Draw(const TImage& image, const Placement& where) {
  // The state goes along with each call, so the setters below only store values and reach the back
  // end with the next draw.
  if (PlaybackFrameShown()) backend->draw(image, where, state);
}

}  // namespace

bool GraphicsOpen() {
  return backend->screenOpen();
}

// Out-of-range parts are pulled to the nearest end: 300 becomes 255 and -20 becomes 0.
void SetColor(int red, int green, int blue) {
  state.red = std::clamp(red, 0, 255);
  state.green = std::clamp(green, 0, 255);
  state.blue = std::clamp(blue, 0, 255);
}
void SetAlpha(float alpha) {
  state.alpha = alpha;
}
void SetBlend(int mode) {
  state.blend = mode;
}
// CollideImage reads scale and rotation too, through GetDrawState, so what is set here shapes
// collisions as well as drawing.
void SetScale(float scaleX, float scaleY) {
  state.scaleX = scaleX;
  state.scaleY = scaleY;
}
void SetRotation(float degrees) {
  state.rotation = degrees;
}
// Not clamped: a part outside 0 to 255 equals no pixel byte, so no pixel would be masked.
void SetMaskColor(int red, int green, int blue) {
  maskRed = red;
  maskGreen = green;
  maskBlue = blue;
}
void AutoMidHandle(bool on) {
  midHandles = on;
}
DrawState GetDrawState() {
  return state;
}

// Does not return on a failed load, since FatalError ends the program; callers get a complete
// image.
TImage LoadImage(const std::string& path, int flags) {
  if (flags == kDefaultImageFlags) flags = kMaskedImage | kFilteredImage;
  std::string error;
  platform_internal::DecodedPixels pixels =
      platform_internal::DecodeImageFile(PlatformPath(path), error);
  if (pixels.rgba.empty()) FatalError("Cannot load image " + PlatformPath(path) + ": " + error);
  auto image = std::make_shared<ImageData>();
  image->path = path;
  image->width = pixels.width;
  image->height = pixels.height;
  image->flags = flags;
  image->rgba = std::move(pixels.rgba);
  // A file with its own alpha keeps it. Otherwise only an exact match of all three parts turns
  // transparent: with a mask of 0, 0, 0 a pixel of 0, 0, 1 stays as it is.
  if ((flags & kMaskedImage) && !pixels.hasAlpha) {
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
      if (image->rgba[i] == maskRed && image->rgba[i + 1] == maskGreen &&
          image->rgba[i + 2] == maskBlue)
        image->rgba[i + 3] = 0;
    }
  }
  // Must follow the masking, which changes alpha. One alpha of 0 clears opaque alone; one of 100
  // also sets softAlpha.
  image->opaque = true;
  for (std::size_t i = 3; i < image->rgba.size(); i += 4) {
    const std::uint8_t alpha = image->rgba[i];
    if (alpha != 255) image->opaque = false;
    if (alpha != 0 && alpha != 255) image->softAlpha = true;
  }
  // Halves are kept: an image 33 wide gets a handle at 16.5.
  if (midHandles) {
    image->handleX = 0.5f * static_cast<float>(image->width);
    image->handleY = 0.5f * static_cast<float>(image->height);
  }
  // Comes last, so the back end sees the final pixels, flags and handle.
  backend->imageLoaded(*image);
  return image;
}

int ImageWidth(const TImage& image) {
  return image ? image->width : 0;
}
int ImageHeight(const TImage& image) {
  return image ? image->height : 0;
}
float ImageHandleX(const TImage& image) {
  return image ? image->handleX : 0;
}
float ImageHandleY(const TImage& image) {
  return image ? image->handleY : 0;
}

void DrawImage(const TImage& image, float x, float y, int /*frame*/) {
  if (!image) return;
  // Told even when a replay skips the frame, because only Draw checks for that.
  backend->imageDrawn(*image);
  // The size is unscaled; the scale travels in the state.
  const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  Draw(image, {0, 0, image->width, image->height, x, y, w, h, image->handleX, image->handleY});
}

void DrawSubImageRect(const TImage& image, float x, float y, float w, float h, float sx, float sy,
                      float sw, float sh, float hx, float hy, int /*frame*/) {
  if (!image) return;
  // Only whole source rectangles inside the image draw; anything reaching outside draws nothing.
  if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > static_cast<float>(image->width) ||
      sy + sh > static_cast<float>(image->height))
    return;
  // Fractions are cut off only after the check above: an sx of 3.7 reads from column 3.
  Draw(image, {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw),
               static_cast<int>(sh), x, y, w, h, hx, hy});
}

void DrawLine(float x1, float y1, float x2, float y2) {
  Draw(nullptr, {0, 0, 0, 0, x1, y1, x2, y2, 0, 0});
}

// Four bytes a pixel at the fixed screen size; with no screen open the buffer comes back all
// zeros.
std::vector<std::uint8_t> ReadScreenPixels() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4);
  if (backend->screenOpen()) backend->readScreen(pixels.data());
  return pixels;
}

namespace platform_internal {

// Images already loaded keep their handles and masked pixels.
void ResetDrawState() {
  state = kFreshState;
  maskRed = maskGreen = maskBlue = 0;
  midHandles = false;
}

}  // namespace platform_internal
