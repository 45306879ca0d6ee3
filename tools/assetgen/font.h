// The game's 8x8 bitmap font.
#pragma once

constexpr int kFirstFontCode = 32;
constexpr int kLastFontCode = 126;

// Whether pixel (x, y) of the 8x8 cell of the character code is lit.
bool GlyphPixel(int code, int x, int y);
