// A colour and a rectangle of the screen, as the tests check pixels.
#pragma once

#include <ostream>

// A colour as drawn, alpha aside.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Left, top, width and height.
struct Rect {
  int x, y, w, h;
};
