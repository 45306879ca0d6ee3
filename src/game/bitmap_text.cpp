#include "game/bitmap_text.h"

#include "game/state.h"
#include "platform/graphics.h"

void DrawBitmapText(const std::string& text, int x, int y, float scale) {
  SetScale(scale, scale);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int code = static_cast<unsigned char>(text[i]);
    // Each glyph advances along the screen's x axis by its scaled width; the source cell for a
    // code outside the sheet lies outside the image and draws nothing.
    const float glyphX = static_cast<float>(x) + static_cast<float>(i) * 8.0f * scale;
    DrawSubImageRect(imgFont, glyphX, static_cast<float>(y), 8, 8,
                     static_cast<float>((code - 32) * 8), 0, 8, 8, 0, 0, 0);
  }
}
