// The three full-screen pictures: the title screen, the play field and the level-end panel.
#include <cmath>
#include <string>

#include "art.h"
#include "assets.h"
#include "canvas.h"
#include "image_writers.h"
#include "lettering.h"
#include "noise.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kJpegQuality = 92;
// JPEG may round a dark pixel down to pure black, which the game would make transparent, so
// nothing is darker than this.
const Color kJpegFloor = Rgb(10, 10, 14);

void WriteBackground(const std::string& path, const Canvas& canvas) {
  WriteJpeg(path, canvas.Width(), canvas.Height(), ToRgb(canvas, kJpegFloor, true), kJpegQuality);
}

// A bevelled edge: light on the upper-left side of the shape's border, dark on the lower right.
// `sdf` is the shape, `width` the bevel's width in pixels.
template <class Sdf>
void Bevel(Canvas& canvas, Sdf sdf, float width, float strength) {
  canvas.Each([&](Vec2 p, Color& c, float&) {
    const float d = sdf(p);
    if (d > 0 || d < -width) return;
    // The direction the border faces, from the distance field's gradient.
    const float gx = sdf(p + Vec2{1, 0}) - sdf(p - Vec2{1, 0});
    const float gy = sdf(p + Vec2{0, 1}) - sdf(p - Vec2{0, 1});
    const float len = std::sqrt(gx * gx + gy * gy);
    if (len == 0) return;
    const float facing = -(gx * -0.6f + gy * -0.8f) / len;  // 1 facing away from the light
    const float edge = 1.0f - Clamp01(-d / width);
    c = c * (1.0f - strength * facing * edge);
  });
}

}  // namespace

// The title: ZIRKULON in chrome-and-sunset letters with a neon rim over a violet nebula at the
// top, a calm dark band for the hall of fame and the instructions, and a glowing grid floor with
// a few balls at the bottom.
void MakeTitleScreen(const std::string& folder) {
  Canvas canvas(kWidth, kHeight, Rgb(12, 12, 17), 1.0f);

  // The sky: violet nebula clouds at the top and bottom, nearly nothing in the middle band.
  canvas.Each([](Vec2 p, Color& c, float&) {
    const float top = 1.0f - SmoothStep(60.0f, 150.0f, p.y);
    const float bottom = SmoothStep(400.0f, 470.0f, p.y);
    const float cloud = Fbm(p.x / 140.0f, p.y / 90.0f, 5, 7);
    const float wisps = Fbm(p.x / 60.0f + 3, p.y / 40.0f, 4, 8);
    const float nebula = SmoothStep(0.35f, 0.8f, cloud) * (0.6f + 0.4f * wisps);
    c = c + Mix(Rgb(60, 20, 110), Rgb(20, 60, 120), SmoothStep(150, 500, p.x)) *
                (nebula * (top * 1.3f + bottom * 0.8f));
    c = c + Rgb(6, 2, 10) * (top + bottom);
  });
  Rng rng(1984);
  DrawStars(canvas, rng, 420, [](Vec2 p) {
    const bool band = p.y > 138 && p.y < 432;
    return band ? 0.16f : 0.9f;
  });

  // The floor: a perspective grid glowing pink towards the horizon.
  const float horizon = 440;
  canvas.Each([&](Vec2 p, Color& c, float&) {
    if (p.y < horizon) {
      c = c + Rgb(255, 60, 180) * (0.35f * std::exp(-(horizon - p.y) / 4.0f));
      return;
    }
    const float depth = (p.y - horizon + 2) / 40.0f;  // 0 far, 1 at the screen's edge
    c = Mix(c, Rgb(20, 8, 34), 0.8f);
    const float z = 1.0f / depth;                           // distance into the floor
    const float across = (p.x - 320.0f) / (depth * 60.0f);  // grid units sideways
    const float lineZ = std::abs(z - std::round(z * 2) / 2) * depth * 60.0f;
    const float lineX = std::abs(across - std::round(across)) * depth * 60.0f;
    const float line = std::max(Clamp01(1.2f - lineZ * 0.9f), Clamp01(1.2f - lineX));
    c = c + Mix(Rgb(255, 60, 200), Rgb(120, 90, 255), depth) * (line * (0.4f + 0.6f * depth));
    c = c + Rgb(255, 60, 180) * (0.3f * std::exp(-(p.y - horizon) / 3.0f));
  });
  // Two little stacks of balls resting on the floor, one at each side.
  const Vec2 stacks[6] = {{38, 465},  {63, 465},  {50.5f, 443},
                          {577, 465}, {602, 465}, {589.5f, 443}};
  const int colors[6] = {0, 1, 2, 3, 4, 1};
  for (int i = 0; i < 6; ++i) DrawGlowingBall(canvas, stacks[i], 12, kBallColors[colors[i]]);

  // The name: chrome above the horizon line, sunset below, a cyan neon rim and a deep glow.
  const float height = 88, stroke = 16, gap = 12;
  const Lettering measure("ZIRKULON", {0, 0}, height, stroke, gap);
  const Lettering name("ZIRKULON", {(kWidth - measure.Width()) / 2, 28}, height, stroke, gap);
  auto letters = [&](Vec2 p) { return name.Distance(p); };
  auto shadow = [&](Vec2 p) { return name.Distance(p - Vec2{6, 7}); };
  Canvas glow(kWidth, kHeight);
  glow.FillColor([&](Vec2 p) { return letters(p) - 5; }, Rgb(200, 40, 255));
  canvas.AddLight(glow.Blurred(14), 0.55f);
  canvas.FillColor(shadow, Rgb(24, 6, 36), 0.9f);
  canvas.FillColor([&](Vec2 p) { return letters(p) - 3.5f; }, Rgb(20, 8, 40));
  canvas.Fill([&](Vec2 p) { return letters(p) - 2.2f; },
              [](Vec2, float) { return Rgb(110, 240, 255); });
  canvas.Fill(letters, [&](Vec2 p, float d) {
    const float t = (p.y - name.Top()) / name.Height();
    Color c = t < 0.52f ? Mix(Rgb(255, 255, 245), Rgb(255, 185, 60), t / 0.52f)
                        : Mix(Rgb(150, 30, 120), Rgb(255, 130, 70), (t - 0.52f) / 0.48f);
    if (std::abs(t - 0.52f) < 0.012f) c = Rgb(255, 255, 255);
    // A lit inner edge gives the strokes some roundness.
    return Mix(c, Rgb(255, 255, 255), 0.35f * Clamp01(1.0f + d / 2.5f));
  });
  // A neon line under the name, fading out at both ends.
  canvas.Each([](Vec2 p, Color& c, float&) {
    const float fade = SmoothStep(60, 200, p.x) * (1 - SmoothStep(440, 580, p.x));
    const float d = std::abs(p.y - 131.0f);
    c = c + Rgb(90, 220, 255) * (fade * (Clamp01(1.2f - d) + 0.25f * std::exp(-d / 2.5f)));
  });

  WriteBackground(folder + "/gfx/titlescreen.jpg", canvas);
}

// The play field: a grey machined arena plate (the game tints it per level). A channel runs
// under the ring of balls round (250, 200); a striped ledge lies under the floor line at y 440;
// the heads-up column right of x 450 is a quiet recessed panel with a slot for the speed gauge.
void MakePlayBackground(const std::string& folder) {
  Canvas canvas(kWidth, kHeight, Grey(128), 1.0f);
  const Vec2 ring{250, 200};

  // Brushed metal: fine horizontal grain over a soft top-to-bottom falloff.
  canvas.Each([](Vec2 p, Color& c, float&) {
    const float grain = ValueNoise(p.x / 40.0f, p.y * 1.3f, 3) - 0.5f;
    const float cloud = Fbm(p.x / 120.0f, p.y / 120.0f, 3, 4) - 0.5f;
    c = Grey(140) * (1.0f - 0.15f * p.y / kHeight) + Grey(255) * (0.03f * grain + 0.08f * cloud);
  });
  // Panel seams and rivets on the plate round the arena.
  canvas.Each([&](Vec2 p, Color& c, float&) {
    if (p.x > 446) return;
    for (float seam : {110.0f, 330.0f})
      if (std::abs(p.y - seam) < 1.0f && Length(p - ring) > 205) c = c * 0.72f;
  });

  // The arena: a sunken disc with a bevelled rim.
  auto arena = [&](Vec2 p) { return SdCircle(p, ring, 196); };
  canvas.Fill(arena, [&](Vec2 p, float) {
    const float r = Length(p - ring) / 196;
    return Grey(112) * (0.92f + 0.1f * r);
  });
  Bevel(
      canvas, [&](Vec2 p) { return -SdCircle(p, ring, 203) - 7; }, 7, -0.35f);
  Bevel(canvas, arena, 6, 0.3f);
  // The ball channel, r 136 to 164, darker and sunken.
  auto channel = [&](Vec2 p) { return std::abs(Length(p - ring) - 150) - 15; };
  canvas.Fill(channel, [&](Vec2 p, float) {
    const float across = (Length(p - ring) - 150) / 15;
    return Grey(86) * (0.9f + 0.1f * across * across);
  });
  Bevel(
      canvas, [&](Vec2 p) { return SdCircle(p, ring, 135) * -1; }, 4, -0.5f);
  Bevel(
      canvas, [&](Vec2 p) { return SdCircle(p, ring, 165); }, 4, 0.5f);
  // Inside the ring: faint radial spokes and circles, and a hub.
  canvas.Each([&](Vec2 p, Color& c, float&) {
    const Vec2 d = p - ring;
    const float r = Length(d);
    if (r > 132) return;
    const float angle = std::atan2(d.y, d.x);
    const float spoke = std::abs(std::remainder(angle, kPi / 8)) * r;
    float shade = 1.0f;
    if (spoke < 0.8f && r > 30) shade -= 0.08f;
    for (float circle : {60.0f, 100.0f})
      if (std::abs(r - circle) < 0.8f) shade -= 0.08f;
    c = c * shade;
  });
  auto hub = [&](Vec2 p) { return SdCircle(p, ring, 18); };
  canvas.FillColor(hub, Grey(128));
  Bevel(canvas, hub, 4, 0.4f);

  // The floor: a hazard-striped ledge under the line at y 440, x 40 to 430.
  auto ledge = [](Vec2 p) { return SdRoundBox(p, {235, 455}, {200, 12}, 3); };
  canvas.Fill(ledge, [](Vec2 p, float) {
    const float stripe = std::fmod(p.x + p.y + 1000.0f, 24.0f) < 12.0f ? 1.0f : 0.0f;
    return Mix(Grey(70), Grey(165), stripe);
  });
  Bevel(canvas, ledge, 3, 0.35f);
  canvas.Each([](Vec2 p, Color& c, float&) {
    if (p.x > 36 && p.x < 434 && p.y > 436 && p.y < 442) c = c * (0.75f + 0.04f * (p.y - 436));
  });

  // The heads-up column: a recessed, even panel with a slot for the gauge at (519, 216).
  auto column = [](Vec2 p) { return SdRoundBox(p, {546, 240}, {90, 228}, 8); };
  canvas.Fill(column, [](Vec2 p, float) { return Grey(100) * (1.0f - 0.08f * p.y / kHeight); });
  Bevel(
      canvas, [&](Vec2 p) { return -column(p) - 5; }, 5, -0.4f);
  auto slot = [](Vec2 p) { return SdRoundBox(p, {527, 266.5f}, {13, 55}, 3); };
  canvas.FillColor(slot, Grey(62));
  Bevel(
      canvas, [&](Vec2 p) { return -slot(p) - 3; }, 3, -0.5f);
  for (Vec2 rivet : {Vec2{466, 24}, Vec2{626, 24}, Vec2{466, 456}, Vec2{626, 456}}) {
    auto head = [&](Vec2 p) { return SdCircle(p, rivet, 3.5f); };
    canvas.Fill(head, [&](Vec2 p, float) { return ShadeSphere(p - rivet, 3.5f, Grey(150)); });
  }

  // A soft vignette keeps the eye in the middle.
  canvas.Each([](Vec2 p, Color& c, float&) {
    const float dx = (p.x - 320) / 420, dy = (p.y - 240) / 330;
    c = c * (1.0f - 0.25f * SmoothStep(0.5f, 1.1f, dx * dx + dy * dy));
  });
  WriteBackground(folder + "/gfx/bg2.jpg", canvas);
}

// The level-end and congratulations picture: grey rays bursting from the middle, soft rings and
// out-of-focus spheres towards the edges, quieter in the middle where the text goes.
void MakePanelBackground(const std::string& folder) {
  Canvas canvas(kWidth, kHeight, Grey(90), 1.0f);
  const Vec2 middle{320, 240};
  canvas.Each([&](Vec2 p, Color& c, float&) {
    const Vec2 d = p - middle;
    const float r = Length(d);
    const float angle = std::atan2(d.y, d.x);
    const float ray = 0.5f + 0.5f * std::cos(angle * 16);
    const float soft = SmoothStep(0.2f, 0.8f, ray);
    const float edge = SmoothStep(60, 330, r);
    float v = 74 + 40 * edge + 22 * soft * edge;
    v += 8 * std::sin(r / 9.0f) * (1 - edge) * 0.5f;
    v += 10 * (Fbm(p.x / 90, p.y / 90, 4, 21) - 0.5f);
    c = Grey(static_cast<int>(v));
  });
  Rng rng(7);
  for (int i = 0; i < 26; ++i) {
    const float angle = rng.Range(0, 2 * kPi);
    const float distance = rng.Range(200, 380);
    const Vec2 at = Polar(middle, distance, angle);
    const float radius = rng.Range(10, 38);
    const float light = rng.Range(0.08f, 0.22f);
    // Out-of-focus discs of light: even, with a brighter rim, as a lens draws them.
    canvas.Each([&](Vec2 p, Color& c, float&) {
      const float d = SdCircle(p, at, radius);
      const float cover = Clamp01(0.5f - d);
      const float rim = Clamp01(1 + d / 3);
      c = c + Grey(255) * (cover * (light + 0.1f * rim));
    });
  }
  // Sparkles: four-pointed glints scattered round the edge.
  for (int i = 0; i < 14; ++i) {
    const Vec2 at = Polar(middle, rng.Range(170, 360), rng.Range(0, 2 * kPi));
    const float size = rng.Range(6, 16);
    canvas.Each([&](Vec2 p, Color& c, float&) {
      const Vec2 d = p - at;
      if (std::abs(d.x) > size * 3 || std::abs(d.y) > size * 3) return;
      const float rays = std::exp(-std::abs(d.x) / size - std::abs(d.y) * 1.2f) +
                         std::exp(-std::abs(d.y) / size - std::abs(d.x) * 1.2f);
      const float core = std::exp(-Dot(d, d) / 6.0f);
      c = c + Grey(255) * (0.45f * rays + 0.5f * core);
    });
  }
  canvas.Each([](Vec2 p, Color& c, float&) {
    const float dx = (p.x - 320) / 400, dy = (p.y - 240) / 300;
    c = c * (1.0f - 0.35f * SmoothStep(0.6f, 1.3f, dx * dx + dy * dy));
  });
  WriteBackground(folder + "/gfx/bg.jpg", canvas);
}
