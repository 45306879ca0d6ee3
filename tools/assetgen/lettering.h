// Big display lettering for the title and the loading text: letters built from straight strokes
// with cut corners, described as a signed distance field so they can be filled, outlined and lit.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

class Lettering {
 public:
  // The text (letters ZIRKULONADG and '.') with its top-left at `origin`, letters `height` pixels
  // tall, strokes `stroke` pixels wide and `gap` pixels between letters.
  Lettering(const std::string& text, Vec2 origin, float height, float stroke, float gap);

  // Signed distance to the strokes, in pixels.
  float Distance(Vec2 p) const;
  float Width() const { return width_; }
  float Top() const { return top_; }
  float Height() const { return height_; }

 private:
  struct Stroke {
    Vec2 a, b;
  };
  std::vector<Stroke> strokes_;
  float halfStroke_;
  float width_;
  float top_, height_;
};
