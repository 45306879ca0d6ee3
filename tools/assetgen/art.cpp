#include "art.h"

#include <cmath>

const Color kBallColors[5] = {Rgb(255, 70, 80), Rgb(255, 215, 60), Rgb(70, 230, 110),
                              Rgb(60, 150, 255), Rgb(200, 80, 255)};

Color ShadeSphere(Vec2 offset, float radius, Color base) {
  const float x = offset.x / radius, y = offset.y / radius;
  const float z = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
  // Light from the upper left and a little towards the viewer.
  const float lx = -0.48f, ly = -0.58f, lz = 0.66f;
  const float diffuse = std::max(0.0f, x * lx + y * ly + z * lz);
  // Blinn-Phong highlight: the half vector between the light and the viewer (0, 0, 1).
  const float hx = lx, hy = ly, hz = lz + 1.0f;
  const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  const float specular = std::pow(std::max(0.0f, (x * hx + y * hy + z * hz) / hl), 40.0f);
  // Light bounced from below right keeps the shadow side from going flat.
  const float rim = std::pow(std::max(0.0f, 0.6f * x + 0.8f * y), 3.0f) * (1.0f - z);
  Color c = base * (0.28f + 0.82f * diffuse);
  c = c + Color{0.75f, 0.85f, 1.0f} * (0.35f * rim);
  c = c + Color{1, 1, 1} * (0.95f * specular);
  return c;
}

void DrawGlowingBall(Canvas& canvas, Vec2 centre, float radius, Color color) {
  auto ball = [&](Vec2 p) { return SdCircle(p, centre, radius); };
  canvas.Glow(ball, color * 0.5f, radius * 0.5f, 0.35f);
  canvas.Fill(ball, [&](Vec2 p, float) { return ShadeSphere(p - centre, radius, color); });
}

void DrawStars(Canvas& canvas, Rng& rng, int count, const std::function<float(Vec2)>& brightness) {
  for (int i = 0; i < count; ++i) {
    const Vec2 p{rng.Range(0, static_cast<float>(canvas.Width())),
                 rng.Range(0, static_cast<float>(canvas.Height()))};
    // Most stars are faint; a few are big and bright, tinted blue-white or warm.
    const float size = rng.Uniform();
    const float level = brightness(p) * (0.25f + 0.75f * size * size);
    const Color tint = Mix(Rgb(170, 200, 255), Rgb(255, 225, 190), rng.Uniform());
    const float radius = 0.5f + 1.3f * size * size * size;
    const int reach = static_cast<int>(radius * 3) + 1;
    for (int y = static_cast<int>(p.y) - reach; y <= static_cast<int>(p.y) + reach; ++y)
      for (int x = static_cast<int>(p.x) - reach; x <= static_cast<int>(p.x) + reach; ++x) {
        if (x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height()) continue;
        const float d = Length(Vec2{x + 0.5f, y + 0.5f} - p);
        const float light = level * std::exp(-d * d / (radius * radius));
        canvas.At(x, y) = canvas.At(x, y) + tint * light;
      }
  }
}
