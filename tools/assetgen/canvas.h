// Drawing on floating-point RGBA canvases: shapes given by signed distance functions, glows,
// blurs, and conversion to 8-bit pixels for the image writers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

constexpr float kPi = 3.14159265358979f;

struct Color {
  float r = 0, g = 0, b = 0;
};

inline Color operator+(Color a, Color b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Color operator-(Color a, Color b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Color operator*(Color a, float s) {
  return {a.r * s, a.g * s, a.b * s};
}
inline Color operator*(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Color Mix(Color a, Color b, float t) {
  return a + (b - a) * t;
}
// A colour from 0-255 channel values.
inline Color Rgb(int r, int g, int b) {
  return {r / 255.0f, g / 255.0f, b / 255.0f};
}
inline Color Grey(int v) {
  return Rgb(v, v, v);
}

struct Vec2 {
  float x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
  return {a.x * s, a.y * s};
}
inline float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float Length(Vec2 a) {
  return std::sqrt(Dot(a, a));
}
inline Vec2 Rotate(Vec2 a, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}
// The point at the angle (radians, 0 pointing right, growing clockwise on screen) and radius.
inline Vec2 Polar(Vec2 centre, float radius, float radians) {
  return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float SmoothStep(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

// Signed distances in pixels, negative inside.
float SdCircle(Vec2 p, Vec2 centre, float radius);
// A stroke of the given half width between a and b with round ends.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
// An axis-aligned box with rounded corners of the given radius.
float SdRoundBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius);
// A closed polygon, any winding.
float SdPolygon(Vec2 p, const std::vector<Vec2>& points);

class Canvas {
 public:
  Canvas(int width, int height, Color fill = {}, float alpha = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Color& At(int x, int y) { return color_[Index(x, y)]; }
  const Color& At(int x, int y) const { return color_[Index(x, y)]; }
  float& AlphaAt(int x, int y) { return alpha_[Index(x, y)]; }
  float AlphaAt(int x, int y) const { return alpha_[Index(x, y)]; }

  // Calls visit(p, colour, alpha) for every pixel, p being the pixel's centre.
  template <class Visit>
  void Each(Visit visit) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        visit(Vec2{x + 0.5f, y + 0.5f}, color_[Index(x, y)], alpha_[Index(x, y)]);
  }

  // Paints the shape sdf(p) < 0 over the canvas, antialiased across one pixel, with the colour
  // shade(p, distance) and the given opacity.
  template <class Sdf, class Shade>
  void Fill(Sdf sdf, Shade shade, float opacity = 1.0f) {
    Each([&](Vec2 p, Color& c, float& a) {
      const float d = sdf(p);
      const float cover = Clamp01(0.5f - d) * opacity;
      if (cover <= 0) return;
      // "Over" in straight alpha: on an opaque canvas this is a plain mix, on a transparent one
      // the edge keeps the shape's own colour.
      const float under = a * (1.0f - cover);
      const float out = cover + under;
      c = (shade(p, d) * cover + c * under) * (1.0f / out);
      a = out;
    });
  }
  template <class Sdf>
  void FillColor(Sdf sdf, Color color, float opacity = 1.0f) {
    Fill(
        sdf, [color](Vec2, float) { return color; }, opacity);
  }

  // Adds light around the shape: full strength inside, falling off as exp(-distance / radius).
  template <class Sdf>
  void Glow(Sdf sdf, Color color, float radius, float strength = 1.0f) {
    Each([&](Vec2 p, Color& c, float& a) {
      const float d = std::max(0.0f, sdf(p));
      const float k = strength * std::exp(-d / radius);
      c = c + color * k;
      a = std::max(a, Clamp01(k));
    });
  }

  // Adds another canvas of the same size, scaled, to the colour (a light layer).
  void AddLight(const Canvas& other, float scale);
  // A Gaussian-like blur (three box passes) of colour and alpha.
  Canvas Blurred(float radius) const;

 private:
  int Index(int x, int y) const { return y * width_ + x; }

  int width_, height_;
  std::vector<Color> color_;
  std::vector<float> alpha_;
};

// 8-bit conversions. Every channel is clamped to [floor, 1] first; a little ordered noise breaks
// up banding in smooth gradients when dither is set.
std::vector<std::uint8_t> ToRgb(const Canvas& canvas, Color floor, bool dither);
// Straight (not premultiplied) alpha.
std::vector<std::uint8_t> ToRgba(const Canvas& canvas);
// For images the game loads masked: pixels at least half covered keep their colour, raised to
// at least floor so they never turn into the mask colour; the rest become pure black.
std::vector<std::uint8_t> ToMaskedRgb(const Canvas& canvas, Color floor);
