// The small images: loading text, speed gauge, aiming cross, font sheet, ball, bullet, blast and
// the three level objects.
#include <cmath>
#include <string>
#include <vector>

#include "art.h"
#include "assets.h"
#include "canvas.h"
#include "font.h"
#include "image_writers.h"
#include "lettering.h"
#include "noise.h"

namespace {

// The darkest colour a masked image may use where it is meant to be seen.
const Color kMaskFloor = Rgb(8, 8, 12);

void WriteMasked(const std::string& path, const Canvas& canvas) {
  WritePng(path, canvas.Width(), canvas.Height(), 3, ToMaskedRgb(canvas, kMaskFloor));
}

// Light falling on a flat facet tilted towards `facing` (a direction in the image plane): the
// facets looking to the upper left are lit.
float FacetLight(Vec2 facing) {
  const float len = Length(facing);
  if (len == 0) return 0.7f;
  const Vec2 light{-0.6f, -0.8f};
  return 0.62f + 0.38f * Dot(facing * (1.0f / len), light);
}

}  // namespace

// "LOADING..." in the title's lettering, cyan fading to violet, glowing on the black screen.
void MakeLoadingText(const std::string& folder) {
  Canvas canvas(104, 22, Rgb(0, 0, 0), 1.0f);
  const Lettering measure("LOADING...", {0, 0}, 13, 2.6f, 2.4f);
  const Lettering text("LOADING...", {(104 - measure.Width()) / 2, 4.5f}, 13, 2.6f, 2.4f);
  auto shape = [&](Vec2 p) { return text.Distance(p); };
  canvas.Glow(shape, Rgb(40, 120, 255), 1.6f, 0.5f);
  canvas.Fill(shape, [&](Vec2 p, float d) {
    const Color body = Mix(Rgb(120, 250, 255), Rgb(210, 120, 255), Clamp01((p.y - 4.5f) / 13));
    return Mix(Rgb(255, 255, 255), body, Clamp01(-d * 0.9f + 0.2f));
  });
  // The glow fades out before the image's edge, so no rectangle shows on the screen.
  canvas.Each([](Vec2 p, Color& c, float&) {
    const float edge = std::min({p.x, p.y, 104 - p.x, 22 - p.y});
    c = c * SmoothStep(0.5f, 3.0f, edge);
  });
  WritePng(folder + "/gfx/loading.png", canvas.Width(), canvas.Height(), 3,
           ToRgb(canvas, Color{}, false));
}

// The shot-speed gauge: a glass tube 100 pixels tall, cool at the bottom and hot at the top, with
// a tick every ten pixels, in a metal frame.
void MakeSpeedMeter(const std::string& folder) {
  constexpr int kWidth = 16, kHeight = 101;
  Canvas canvas(kWidth, kHeight, Rgb(40, 44, 56), 1.0f);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const float t = y / 100.0f;  // 0 at the top
      Color heat = t < 0.5f ? Mix(Rgb(255, 60, 50), Rgb(255, 220, 60), t * 2)
                            : Mix(Rgb(255, 220, 60), Rgb(40, 220, 150), (t - 0.5f) * 2);
      // Rounded glass: brighter down the middle, a highlight stripe on the left.
      const float across = (x - 7.5f) / 6.5f;
      heat = heat * (0.55f + 0.45f * (1 - across * across));
      if (x == 4) heat = Mix(heat, Rgb(255, 255, 255), 0.35f);
      Color c = heat;
      const bool frame = x == 0 || x == kWidth - 1 || y == 0 || y == kHeight - 1;
      const bool tick = y % 10 == 0 && (x <= 3 || x >= kWidth - 4);
      const bool bigTick = y % 50 == 0 && (x <= 5 || x >= kWidth - 6);
      if (tick || bigTick) c = Rgb(24, 26, 34);
      if (frame) c = (x == 0 || y == 0) ? Rgb(150, 160, 180) : Rgb(70, 76, 92);
      canvas.At(x, y) = c;
    }
  WritePng(folder + "/gfx/bullet_speed_meter.png", kWidth, kHeight, 3,
           ToRgb(canvas, kMaskFloor, false));
}

// The aiming cross: a bright cyan ring with four ticks and a centre dot, outlined in dark so it
// shows on light and dark ground alike. 27x27, centred on pixel (13, 13).
void MakeAimCross(const std::string& folder) {
  constexpr int kSize = 27;
  const Vec2 centre{13.5f, 13.5f};
  auto mark = [&](Vec2 p) {
    float d = std::abs(Length(p - centre) - 8.5f) - 0.8f;  // the ring
    for (int k = 0; k < 4; ++k) {
      const Vec2 dir = Polar({0, 0}, 1.0f, k * kPi / 2);
      d = std::min(d, SdSegment(p, centre + dir * 4.0f, centre + dir * 6.0f, 0.55f));
      d = std::min(d, SdSegment(p, centre + dir * 11.0f, centre + dir * 12.6f, 0.55f));
    }
    return std::min(d, SdCircle(p, centre, 0.9f));
  };
  std::vector<bool> lit(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) lit[y * kSize + x] = mark({x + 0.5f, y + 0.5f}) < 0;
  Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool nearLit = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && lit[ny * kSize + nx])
            nearLit = true;
        }
      const float r = Length(Vec2{x + 0.5f, y + 0.5f} - centre);
      if (lit[y * kSize + x]) {
        canvas.At(x, y) = Mix(Rgb(230, 255, 255), Rgb(60, 230, 255), Clamp01(r / 10));
        canvas.AlphaAt(x, y) = 1;
      } else if (nearLit) {
        canvas.At(x, y) = Rgb(10, 30, 44);
        canvas.AlphaAt(x, y) = 1;
      }
    }
  WriteMasked(folder + "/gfx/aim.png", canvas);
}

// The font sheet: one row of 8x8 cells from code 32 to 126, white on black.
void MakeFontSheet(const std::string& folder) {
  constexpr int kCells = kLastFontCode - kFirstFontCode + 1;
  const int width = kCells * 8;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width * 8 * 3), 0);
  for (int cell = 0; cell < kCells; ++cell)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (GlyphPixel(kFirstFontCode + cell, x, y))
          for (int c = 0; c < 3; ++c)
            pixels[static_cast<size_t>((y * width + cell * 8 + x) * 3 + c)] = 255;
  WritePng(folder + "/gfx/plimsotte_8x8.png", width, 8, 3, pixels);
}

// The ball: a glossy near-white sphere the game tints with the ball's colour.
void MakeBall(const std::string& folder) {
  Canvas canvas(24, 24);
  const Vec2 centre{12, 12};
  canvas.Fill([&](Vec2 p) { return SdCircle(p, centre, 11.6f); },
              [&](Vec2 p, float) { return ShadeSphere(p - centre, 11.6f, Grey(232)); });
  WriteMasked(folder + "/gfx/ball.png", canvas);
}

// The shot: a white-hot core in a warm yellow shell, 9 pixels across.
void MakeBullet(const std::string& folder) {
  Canvas canvas(9, 9);
  const Vec2 centre{4.5f, 4.5f};
  canvas.Fill([&](Vec2 p) { return SdCircle(p, centre, 4.3f); },
              [&](Vec2 p, float) {
                const float r = Length(p - centre) / 4.3f;
                return r < 0.45f ? Rgb(255, 255, 250)
                                 : Mix(Rgb(255, 245, 170), Rgb(255, 170, 60), (r - 0.45f) / 0.55f);
              });
  WriteMasked(folder + "/gfx/bullet.png", canvas);
}

// The blast: a soft fireball with its own alpha, white-hot in the middle, through yellow and
// orange to a ragged red edge that fades to nothing.
void MakeExplosion(const std::string& folder) {
  constexpr int kSize = 64;
  Canvas canvas(kSize, kSize);
  const Vec2 centre{32, 32};
  canvas.Each([&](Vec2 p, Color& c, float& a) {
    const Vec2 d = p - centre;
    const float angle = std::atan2(d.y, d.x);
    // Flame tongues: the radius is stretched by noise around the circle.
    const float ragged = Fbm(std::cos(angle) * 4.0f + 5, std::sin(angle) * 4.0f + 5, 4, 77);
    const float r = Length(d) / (19.0f + 12.0f * ragged);
    const float heat = Clamp01(1.0f - r);
    c = heat > 0.75f   ? Mix(Rgb(255, 230, 140), Rgb(255, 255, 245), (heat - 0.75f) / 0.25f)
        : heat > 0.45f ? Mix(Rgb(255, 150, 40), Rgb(255, 230, 140), (heat - 0.45f) / 0.3f)
                       : Mix(Rgb(190, 40, 20), Rgb(255, 150, 40), heat / 0.45f);
    a = std::pow(SmoothStep(0.0f, 1.0f, heat), 0.8f);
    // Nothing at all outside the inscribed circle, so the square's edge never shows.
    a *= Clamp01((31.5f - Length(d)) * 0.5f);
  });
  WritePng(folder + "/gfx/explosion2.png", kSize, kSize, 4, ToRgba(canvas));
}

// Level object one: a faceted golden six-pointed star with a ruby at its heart.
void MakeStarObject(const std::string& folder) {
  Canvas canvas(56, 56);
  const Vec2 centre{28, 28};
  constexpr int kPoints = 6;
  const float outer = 26.5f, inner = 15.0f;
  for (int k = 0; k < kPoints; ++k) {
    const float tipAngle = -kPi / 2 + k * 2 * kPi / kPoints;
    const Vec2 tip = Polar(centre, outer, tipAngle);
    for (int side = -1; side <= 1; side += 2) {
      const Vec2 valley = Polar(centre, inner, tipAngle + side * kPi / kPoints);
      const std::vector<Vec2> facet{centre, tip, valley};
      // Each half of a point slopes away from the ridge line, towards its valley.
      const Vec2 facing = Polar({0, 0}, 1, tipAngle + side * kPi / 2);
      const float light = FacetLight(facing);
      canvas.Fill([&](Vec2 p) { return SdPolygon(p, facet); },
                  [&](Vec2 p, float) {
                    const float toTip = Length(p - centre) / outer;
                    return Mix(Rgb(255, 190, 50), Rgb(255, 240, 170), toTip * 0.5f) * light;
                  });
    }
  }
  // Bright ridges from the centre to each tip.
  for (int k = 0; k < kPoints; ++k) {
    const Vec2 tip = Polar(centre, outer - 1.5f, -kPi / 2 + k * 2 * kPi / kPoints);
    canvas.Fill([&](Vec2 p) { return SdSegment(p, centre, tip, 0.45f); },
                [](Vec2, float) { return Rgb(255, 250, 210); }, 0.7f);
  }
  const Vec2 gem = centre;
  canvas.Fill([&](Vec2 p) { return SdCircle(p, gem, 6.5f); },
              [](Vec2, float) { return Rgb(120, 50, 10); });
  canvas.Fill([&](Vec2 p) { return SdCircle(p, gem, 5.2f); },
              [&](Vec2 p, float) { return ShadeSphere(p - gem, 5.2f, Rgb(255, 40, 60)); });
  WriteMasked(folder + "/gfx/object.png", canvas);
}

// Level object two: a cut crystal seen from above, an octagon of blue-green facets around a
// flat table with a glint.
void MakeCrystalObject(const std::string& folder) {
  Canvas canvas(56, 56);
  const Vec2 centre{28, 28};
  constexpr int kSides = 8;
  const float outer = 26.5f, table = 13.0f;
  auto corner = [&](float radius, int i) {
    return Polar(centre, radius, kPi / kSides + i * 2 * kPi / kSides);
  };
  for (int i = 0; i < kSides; ++i) {
    const Vec2 o0 = corner(outer, i), o1 = corner(outer, i + 1);
    const Vec2 t0 = corner(table, i), t1 = corner(table, i + 1);
    const Vec2 mid = Polar(centre, outer, (i + 1) * 2 * kPi / kSides);
    // Each side is cut as two facets meeting at the middle of the outer edge.
    const std::vector<std::vector<Vec2>> facets{{t0, o0, mid}, {t0, mid, t1}, {t1, mid, o1}};
    for (size_t f = 0; f < facets.size(); ++f) {
      const Vec2 middle = (facets[f][0] + facets[f][1] + facets[f][2]) * (1.0f / 3);
      Vec2 facing = middle - centre;
      facing = Rotate(facing, (static_cast<float>(f) - 1.0f) * 0.45f);
      const float light = FacetLight(facing);
      const Color tone = f == 1 ? Rgb(70, 210, 240) : Rgb(40, 150, 220);
      canvas.Fill([&](Vec2 p) { return SdPolygon(p, facets[f]); },
                  [&](Vec2, float) { return tone * (0.35f + 0.75f * light * light); });
    }
  }
  // The table: a flat top, brighter towards the light, with a white glint.
  std::vector<Vec2> top;
  for (int i = 0; i < kSides; ++i) top.push_back(corner(table, i));
  canvas.Fill([&](Vec2 p) { return SdPolygon(p, top); },
              [&](Vec2 p, float) {
                const float t = Clamp01((p.x - centre.x + p.y - centre.y) / (4 * table) + 0.5f);
                return Mix(Rgb(190, 250, 255), Rgb(60, 170, 230), t);
              });
  canvas.Fill(
      [&](Vec2 p) {
        return SdSegment(p, centre + Vec2{-7, -2}, centre + Vec2{-2, -7}, 1.3f);
      },
      [](Vec2, float) { return Rgb(255, 255, 255); }, 0.9f);
  // Thin dark lines between the facets keep the cut readable while it spins.
  for (int i = 0; i < kSides; ++i) {
    const Vec2 o0 = corner(outer, i), t0 = corner(table, i), t1 = corner(table, i + 1);
    const Vec2 mid = Polar(centre, outer, (i + 1) * 2 * kPi / kSides);
    // Named copies, not a structured binding: clang 14 (the fuzz build) cannot capture those.
    for (const auto& line :
         {std::pair{t0, o0}, std::pair{t0, mid}, std::pair{t1, mid}, std::pair{t0, t1}})
      canvas.Fill([&](Vec2 p) { return SdSegment(p, line.first, line.second, 0.35f); },
                  [](Vec2, float) { return Rgb(20, 60, 100); }, 0.6f);
  }
  WriteMasked(folder + "/gfx/object2.png", canvas);
}

// Level object three: a spiked space mine, a dark plum sphere with eight steel spikes and
// glowing pink lamps.
void MakeMineObject(const std::string& folder) {
  Canvas canvas(56, 56);
  const Vec2 centre{28, 28};
  constexpr int kSpikes = 8;
  for (int k = 0; k < kSpikes; ++k) {
    const float angle = k * 2 * kPi / kSpikes;
    const Vec2 tip = Polar(centre, 27.0f, angle);
    for (int side = -1; side <= 1; side += 2) {
      const std::vector<Vec2> half{Polar(centre, 12.0f, angle), tip,
                                   Polar(centre, 13.5f, angle + side * 0.42f)};
      const float light = FacetLight(Polar({0, 0}, 1, angle + side * kPi / 2));
      canvas.Fill([&](Vec2 p) { return SdPolygon(p, half); },
                  [&](Vec2, float) { return Rgb(200, 190, 215) * light; });
    }
  }
  const float radius = 15.5f;
  canvas.Fill([&](Vec2 p) { return SdCircle(p, centre, radius); },
              [&](Vec2 p, float) { return ShadeSphere(p - centre, radius, Rgb(150, 60, 140)); });
  // A belt round the middle and four lamps on it.
  canvas.Fill([&](Vec2 p) { return std::abs(SdCircle(p, centre, 9.5f)) - 0.8f; },
              [](Vec2, float) { return Rgb(70, 20, 70); }, 0.8f);
  for (int k = 0; k < 4; ++k) {
    const Vec2 lamp = Polar(centre, 9.5f, kPi / 4 + k * kPi / 2);
    canvas.Fill([&](Vec2 p) { return SdCircle(p, lamp, 2.6f); },
                [&](Vec2 p, float) {
                  return Mix(Rgb(255, 240, 250), Rgb(255, 60, 170), Length(p - lamp) / 2.6f);
                });
  }
  canvas.Fill([&](Vec2 p) { return SdCircle(p, centre, 3.2f); },
              [&](Vec2 p, float) { return ShadeSphere(p - centre, 3.2f, Rgb(255, 80, 120)); });
  WriteMasked(folder + "/gfx/object3.png", canvas);
}
