/*
 * Turns a text into straight strokes and answers how far a point lies from the nearest one. The
 * constructor does the work: it takes each letter's outline from ShapeOf, scales and places it,
 * and stores neighbouring points as pairs. Distance then only reads that list.
 */
#include "lettering.h"

#include <limits>

#include "files.h"

namespace {

// Letter outlines as polylines in a box `width` wide and 1 tall, y down. Corners are cut at 45
// degrees by kCut, which gives the letters their machined look.
constexpr float kCut = 0.22f;

struct Shape {
  float width;
  std::vector<std::vector<Vec2>> lines;
};

// Both coordinates are fractions of the inner height, so a width of 0.72 is also the letter's
// aspect ratio. Characters without a case end in Fail, lower-case ones included.
Shape ShapeOf(char letter) {
  const float w = 0.72f, c = kCut;
  switch (letter) {
    case 'Z':
      return {w, {{{0, 0}, {w, 0}, {0, 1}, {w, 1}}}};
    case 'I':
      return {0, {{{0, 0}, {0, 1}}}};
    case 'R':
      return {w,
              {{{0, 1}, {0, 0}, {w - c, 0}, {w, c}, {w, 0.52f - c}, {w - c, 0.52f}, {0, 0.52f}},
               {{w * 0.42f, 0.52f}, {w, 1}}}};
    case 'K':
      return {w, {{{0, 0}, {0, 1}}, {{w, 0}, {0.02f, 0.56f}}, {{w * 0.3f, 0.4f}, {w, 1}}}};
    case 'U':
      return {w, {{{0, 0}, {0, 1 - c}, {c, 1}, {w - c, 1}, {w, 1 - c}, {w, 0}}}};
    case 'L':
      return {w * 0.85f, {{{0, 0}, {0, 1}, {w * 0.85f, 1}}}};
    case 'O':
      return {w,
              {{{c, 0},
                {w - c, 0},
                {w, c},
                {w, 1 - c},
                {w - c, 1},
                {c, 1},
                {0, 1 - c},
                {0, c},
                {c, 0}}}};
    case 'N':
      return {w, {{{0, 1}, {0, 0}, {w, 1}, {w, 0}}}};
    case 'A':
      return {w, {{{0, 1}, {0, c}, {c, 0}, {w - c, 0}, {w, c}, {w, 1}}, {{0, 0.58f}, {w, 0.58f}}}};
    case 'D':
      return {w, {{{0, 0}, {w - c, 0}, {w, c}, {w, 1 - c}, {w - c, 1}, {0, 1}, {0, 0}}}};
    case 'G':
      return {w,
              {{{w, c},
                {w - c, 0},
                {c, 0},
                {0, c},
                {0, 1 - c},
                {c, 1},
                {w - c, 1},
                {w, 1 - c},
                {w, 0.56f},
                {w * 0.48f, 0.56f}}}};
    case '.':
      return {0.12f, {{{0, 0.94f}, {0.12f, 0.94f}}}};
    case ' ':
      return {0.4f, {}};
    default:
      Fail(std::string("no display letter for ") + letter);
  }
}

}  // namespace

Lettering::Lettering(const std::string& text, Vec2 origin, float height, float stroke, float gap)
    : halfStroke_(stroke / 2), top_(origin.y), height_(height) {
  // Strokes are centred on the outline, so the inner box is inset by half a stroke.
  const float inner = height - stroke;
  float x = origin.x + stroke / 2;
  for (char letter : text) {
    const Shape shape = ShapeOf(letter);
    for (const auto& line : shape.lines)
      for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 a{x + line[i].x * inner, origin.y + stroke / 2 + line[i].y * inner};
        const Vec2 b{x + line[i + 1].x * inner, origin.y + stroke / 2 + line[i + 1].y * inner};
        strokes_.push_back({a, b});
      }
    // The outline runs along the middle of the stroke, so a full stroke is added to the letter's
    // own width. That gives 'I', whose outline has no width, its room: with height 100, stroke 10
    // and gap 5 it advances 15, while 'Z' advances 0.72 * 90 + 15 = 79.8.
    x += shape.width * inner + stroke + gap;
  }
  // Takes back the gap after the last letter and the half stroke x started with, leaving the
  // distance between the outer edges.
  width_ = x - gap - stroke / 2 - origin.x;
}

float Lettering::Distance(Vec2 p) const {
  // A text without strokes, such as one of spaces only, keeps this value and so counts as far away
  // from every point.
  float best = std::numeric_limits<float>::max();
  for (const Stroke& s : strokes_) best = std::min(best, SdSegment(p, s.a, s.b, halfStroke_));
  return best;
}
