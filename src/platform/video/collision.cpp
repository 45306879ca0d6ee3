// Collision layers: each layer keeps the image frames written into it, placed as they would be
// drawn; a query maps every screen pixel both frames cover back into each image.
#include "platform/collision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/trigonometry.h"
#include "platform/video/image_data.h"

namespace {

// A frame as it stood when written to a layer: position, scale and rotation are copied in, so
// later changes to the drawing state do not move it.
struct Placement {
  TImage image;
  int x = 0, y = 0;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;
  const void* id = nullptr;

  // Screen pixel centre to texel: undo the position, rotation and scale about the handle.
  double cosine = 1, sine = 0;

  // Undoes the rotation with its transpose, then divides by the scale, so neither scale may be 0.
  // With x 100, scale 2, handle 0 and no rotation, a px of 105.5 gives 5.5, then 2.75, and so
  // texel 2.
  bool Solid(double px, double py) const {
    const double dx = px - x, dy = py - y;
    const double rx = dx * cosine + dy * sine;
    const double ry = -dx * sine + dy * cosine;
    const double tx = rx / scaleX + image->handleX;
    const double ty = ry / scaleY + image->handleY;
    // Checked before the cast, which cuts toward zero and would turn -0.5 into texel 0.
    if (tx < 0 || ty < 0 || tx >= image->width || ty >= image->height) return false;
    return image->AlphaAt(static_cast<int>(tx), static_cast<int>(ty)) >= 128;
  }

  // Screen bounds of the placed frame, in whole pixels.
  void Bounds(int& left, int& top, int& right, int& bottom) const {
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (int corner = 0; corner < 4; ++corner) {
      const double cx = ((corner & 1) ? image->width : 0) - image->handleX;
      const double cy = ((corner & 2) ? image->height : 0) - image->handleY;
      const double sx = cx * scaleX, sy = cy * scaleY;
      const double px = x + sx * cosine - sy * sine;
      const double py = y + sx * sine + sy * cosine;
      minX = std::min(minX, px);
      maxX = std::max(maxX, px);
      minY = std::min(minY, py);
      maxY = std::max(maxY, py);
    }
    // Rounded outwards so that no partly covered pixel is lost; right and bottom are exclusive.
    // Edges at 10.2 and 14.5 give 10 and 15, so pixels 10 to 14.
    left = static_cast<int>(std::floor(minX));
    top = static_cast<int>(std::floor(minY));
    right = static_cast<int>(std::ceil(maxX));
    bottom = static_cast<int>(std::ceil(maxY));
  }
};

std::array<std::vector<Placement>, 32> layers;

bool Overlap(const Placement& a, const Placement& b) {
  int al, at, ar, ab, bl, bt, br, bb;
  a.Bounds(al, at, ar, ab);
  b.Bounds(bl, bt, br, bb);
  const int left = std::max(al, bl), right = std::min(ar, br);
  const int top = std::max(at, bt), bottom = std::min(ab, bb);
  for (int py = top; py < bottom; ++py)
    for (int px = left; px < right; ++px)
      if (a.Solid(px + 0.5, py + 0.5) && b.Solid(px + 0.5, py + 0.5)) return true;
  return false;
}

}  // namespace

// A mask of 0 clears all 32 layers. Nothing else here empties a layer, so the frames pile up until
// this is called.
void ResetCollisions(unsigned layerMask) {
  for (int i = 0; i < 32; ++i)
    if (layerMask == 0 || (layerMask & (1u << i))) layers[i].clear();
}

std::vector<const void*> CollideImage(const TImage& image, int x, int y, int /*frame*/,
                                      unsigned testMask, unsigned writeMask, const void* id) {
  std::vector<const void*> hits;
  if (!image) return hits;
  const DrawState state = GetDrawState();
  Placement placed;
  placed.image = image;
  placed.x = x;
  placed.y = y;
  placed.scaleX = state.scaleX;
  placed.scaleY = state.scaleY;
  placed.rotation = state.rotation;
  placed.id = id ? id : image.get();
  const double radians = state.rotation * std::numbers::pi / 180.0;
  placed.cosine = CosRadians(radians);
  placed.sine = SinRadians(radians);
  // A scale of 0 would make Solid divide by zero, so such a frame is neither tested nor stored.
  const bool visible = placed.scaleX != 0 && placed.scaleY != 0;

  for (int i = 0; i < 32 && visible; ++i) {
    if (!(testMask & (1u << i))) continue;
    for (const Placement& other : layers[i]) {
      // An id already hit is not tested again, which saves the pixel walk and keeps each id in the
      // answer once.
      if (std::find(hits.begin(), hits.end(), other.id) != hits.end()) continue;
      if (Overlap(placed, other)) hits.push_back(other.id);
    }
  }
  // Written only after all the tests, so this frame cannot hit itself when both masks name the
  // same layer.
  for (int i = 0; i < 32 && visible; ++i)
    if (writeMask & (1u << i)) layers[i].push_back(placed);
  return hits;
}
