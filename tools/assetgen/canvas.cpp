/*
 * Measures how far a point lies from simple shapes, blurs and adds canvases, and packs finished
 * canvases into rows of bytes. The distance functions serve as the sdf argument of Fill and Glow,
 * which write the colour and alpha arrays. Colour stays an unclamped float through drawing,
 * blurring and adding light; it is limited only in the conversions at the end, where ToByte does
 * the rounding.
 */
#include "canvas.h"

float SdCircle(Vec2 p, Vec2 centre, float radius) {
  return Length(p - centre) - radius;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  const Vec2 pa = p - a, ba = b - a;
  // When a and b coincide the length is zero, so h becomes 0 and the stroke turns into a disc
  // around a.
  const float len2 = Dot(ba, ba);
  const float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
  return Length(pa - ba * h) - halfWidth;
}

float SdRoundBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius) {
  // The box is shrunk by the radius here and grown back by the final subtraction, which rounds the
  // corners. With half size 10 and radius 2, a point 12 to the right of the centre gives q = (4,
  // -8) and a distance of 4 - 2 = 2.
  const Vec2 q{std::abs(p.x - centre.x) - halfSize.x + radius,
               std::abs(p.y - centre.y) - halfSize.y + radius};
  const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. Needs at least one
// point, and neighbouring points that differ, because the squared edge length is a divisor.
float SdPolygon(Vec2 p, const std::vector<Vec2>& points) {
  const size_t n = points.size();
  float best = Dot(p - points[0], p - points[0]);
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2 e = points[j] - points[i], w = p - points[i];
    const float h = Clamp01(Dot(w, e) / Dot(e, e));
    const Vec2 closest = w - e * h;
    best = std::min(best, Dot(closest, closest));
    const bool up = points[i].y <= p.y, down = points[j].y > p.y;
    const float cross = e.x * w.y - e.y * w.x;
    // Each edge crossed by a ray going right from p flips the state. One end is tested with <= and
    // the other with >, so a vertex level with p is not counted twice.
    if (up == down && (cross > 0) == up) inside = !inside;
  }
  return inside ? -std::sqrt(best) : std::sqrt(best);
}

Canvas::Canvas(int width, int height, Color fill, float alpha)
    : width_(width),
      height_(height),
      color_(static_cast<size_t>(width * height), fill),
      alpha_(static_cast<size_t>(width * height), alpha) {}

void Canvas::AddLight(const Canvas& other, float scale) {
  for (size_t i = 0; i < color_.size(); ++i) color_[i] = color_[i] + other.color_[i] * scale;
}

namespace {

// One box pass along rows (step 1) or columns (step width) with edge clamping.
template <class T>
void BoxPass(std::vector<T>& data, int count, int lines, int stride, int lineStride, int radius,
             T zero) {
  // Results wait here because the running sum still has to subtract original values that lie
  // behind the current position.
  std::vector<T> line(static_cast<size_t>(count));
  const float norm = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    T* base = data.data() + l * lineStride;
    auto get = [&](int i) { return base[std::clamp(i, 0, count - 1) * stride]; };
    T sum = zero;
    for (int i = -radius; i <= radius; ++i) sum = sum + get(i);
    for (int i = 0; i < count; ++i) {
      line[static_cast<size_t>(i)] = sum * norm;
      // Slides the window by one sample, so the cost does not grow with the radius. For 3, 0, 0
      // and radius 1 the sums are 6, 3, 0 and the results 2, 1, 0.
      sum = sum + get(i + radius + 1) - get(i - radius);
    }
    for (int i = 0; i < count; ++i) base[i * stride] = line[static_cast<size_t>(i)];
  }
}

}  // namespace

// Works on a copy and blurs colour and alpha separately, without weighting colour by alpha. The
// box radius is at least 1, so even a radius of 0 softens the picture.
Canvas Canvas::Blurred(float radius) const {
  Canvas out = *this;
  // Three box passes of this size approximate a Gaussian of the given standard deviation.
  const int box = std::max(1, static_cast<int>(std::lround(radius * 0.8f)));
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(out.color_, width_, height_, 1, width_, box, Color{});
    BoxPass(out.color_, height_, width_, width_, 1, box, Color{});
    BoxPass(out.alpha_, width_, height_, 1, width_, box, 0.0f);
    BoxPass(out.alpha_, height_, width_, width_, 1, box, 0.0f);
  }
  return out;
}

namespace {

std::uint8_t ToByte(float v, float floor, float offset) {
  const float clamped = std::clamp(v, floor, 1.0f);
  // The cast truncates, so an offset of 0.5 rounds to nearest. The second clamp stops the offset
  // from pushing the value past 255.
  return static_cast<std::uint8_t>(std::clamp(clamped * 255.0f + offset, floor * 255.0f, 255.0f));
}

// A 4x4 ordered dither threshold in (-0.5, 0.5).
float Bayer(int x, int y) {
  static const int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kMatrix[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
}

}  // namespace

std::vector<std::uint8_t> ToRgb(const Canvas& canvas, Color floor, bool dither) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<size_t>(canvas.Width() * canvas.Height() * 3));
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color c = canvas.At(x, y);
      // With dither the offset runs from 0.03125 to 0.96875: a level of 100.25 becomes 101 in 4 of
      // 16 cells and 100 in the rest. One offset for all three channels makes equal channels round
      // alike.
      const float offset = 0.5f + (dither ? Bayer(x, y) : 0.0f);
      out.push_back(ToByte(c.r, floor.r, offset));
      out.push_back(ToByte(c.g, floor.g, offset));
      out.push_back(ToByte(c.b, floor.b, offset));
    }
  return out;
}

std::vector<std::uint8_t> ToRgba(const Canvas& canvas) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<size_t>(canvas.Width() * canvas.Height() * 4));
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color c = canvas.At(x, y);
      out.push_back(ToByte(c.r, 0, 0.5f));
      out.push_back(ToByte(c.g, 0, 0.5f));
      out.push_back(ToByte(c.b, 0, 0.5f));
      out.push_back(ToByte(canvas.AlphaAt(x, y), 0, 0.5f));
    }
  return out;
}

std::vector<std::uint8_t> ToMaskedRgb(const Canvas& canvas, Color floor) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<size_t>(canvas.Width() * canvas.Height() * 3));
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color c = canvas.At(x, y);
      // Coverage becomes a yes or no here, since the output has no alpha channel.
      const bool opaque = canvas.AlphaAt(x, y) >= 0.5f;
      out.push_back(opaque ? ToByte(c.r, floor.r, 0.5f) : 0);
      out.push_back(opaque ? ToByte(c.g, floor.g, 0.5f) : 0);
      out.push_back(opaque ? ToByte(c.b, floor.b, 0.5f) : 0);
    }
  return out;
}
