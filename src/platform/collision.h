// Pixel-accurate collision layers: 32 layers into which image frames are written as they would be
// drawn (integer position, the current scale and rotation, the image's handle) and against which
// other image frames are tested. Two images overlap where, at some screen pixel, the texels that
// both place there have an alpha of 128 or more; pixels made transparent by the mask never count.
#pragma once

#include <vector>

#include "platform/graphics.h"

// Clears the layers of the mask; a mask of 0 clears every layer.
void ResetCollisions(unsigned layerMask = 0);

// Tests the image frame placed at (x, y) against the layers of testMask and answers the ids of
// what it overlaps (an entry written without id answers its image). Then writes the frame into
// the layers of writeMask under the given id.
std::vector<const void*> CollideImage(const TImage& image, int x, int y, int frame,
                                      unsigned testMask, unsigned writeMask,
                                      const void* id = nullptr);
