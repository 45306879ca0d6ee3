// Every text of the game: 8x8 characters from the font sheet, scaled by a factor.
#pragma once

#include <string>

// Draws text with its first character's top-left corner at (x, y) in the current colour, alpha,
// blend and rotation; sets the scale to (scale, scale) and leaves it so.
void DrawBitmapText(const std::string& text, int x, int y, float scale);
