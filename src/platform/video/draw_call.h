// A drawing call as the shared drawing code hands it to the back end.
#pragma once

#include "platform/graphics.h"

// Where a drawing call puts what: an image's source rectangle at (x, y) with size (w, h) and
// handle (hx, hy), or (no image) a line from (x, y) to (w, h).
struct Placement {
  int sx, sy, sw, sh;
  float x, y, w, h, hx, hy;
  bool operator==(const Placement&) const = default;
};

// A drawing call under the state of its call.
struct DrawCall {
  TImage image;
  Placement where;
  DrawState state;
  bool operator==(const DrawCall&) const = default;
};
