#include "game/bitmap_text.h"

#include <algorithm>
#include <cmath>

#include "game/state.h"
#include "platform/graphics.h"

void DrawBitmapText(const std::string& text, int x, int y, float scale) {
  SetScale(scale, scale);
  const float step = 8.0f * scale;
  // Glyphs of no size show nothing, nor do those of a scale that is not a finite number.
  if (!(std::fabs(step) > 0.0f) || !std::isfinite(step)) return;
  // A glyph, turned about its top-left corner or not, lies within this distance of that corner.
  // Glyphs wholly off the screen are left out, so a text of any length costs what its visible
  // part costs.
  const float reach = 1.5f * std::fabs(step) + 2.0f;
  const float top = static_cast<float>(y);
  if (top + reach < 0.0f || top - reach > static_cast<float>(kScreenHeight)) return;
  // The glyphs whose corner lies within reach of the screen's left and right edges, give or take
  // one; each is still tested below by the position it is drawn at.
  const double fromLeft = (-static_cast<double>(reach) - x) / step;
  const double fromRight = (kScreenWidth + static_cast<double>(reach) - x) / step;
  const double low = std::min(fromLeft, fromRight), high = std::max(fromLeft, fromRight);
  const double count = static_cast<double>(text.size());
  const auto first = static_cast<std::size_t>(std::clamp(std::floor(low) - 1.0, 0.0, count));
  const auto end = static_cast<std::size_t>(std::clamp(std::ceil(high) + 2.0, 0.0, count));
  for (std::size_t i = first; i < end; ++i) {
    const int code = static_cast<unsigned char>(text[i]);
    // Each glyph advances along the screen's x axis by its scaled width; the source cell for a
    // code outside the sheet lies outside the image and draws nothing.
    const float glyphX = static_cast<float>(x) + static_cast<float>(i) * 8.0f * scale;
    if (glyphX + reach < 0.0f || glyphX - reach > static_cast<float>(kScreenWidth)) continue;
    DrawSubImageRect(imgFont, glyphX, static_cast<float>(y), 8, 8,
                     static_cast<float>((code - 32) * 8), 0, 8, 8, 0, 0, 0);
  }
}
