// The ball symbols: one plain shape for each ball colour, so that a player who cannot tell the
// colours apart can tell the balls apart by their shape.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assets.h"
#include "canvas.h"
#include "image_writers.h"

namespace {

// One cell of the sheet a symbol, centred on the ball it is drawn on.
constexpr int kCell = 16;

struct Symbol {
  std::function<float(Vec2)> shape;  // signed distance around the cell's centre
  bool light;                        // light with a dark rim on the darker balls, else dark
};

// A star of `points` tips between the two radii, the first tip straight up.
std::vector<Vec2> StarPoints(int points, float outer, float inner) {
  std::vector<Vec2> corners;
  for (int k = 0; k < 2 * points; ++k)
    corners.push_back(Polar({0, 0}, k % 2 ? inner : outer, -kPi / 2 + k * kPi / points));
  return corners;
}

}  // namespace

// gfx/symbols.png: one row of five 16x16 cells, colour 1 first, with their own alpha. Blue
// carries a square, yellow a star, green a triangle, magenta a ring and red a cross: no two alike
// in outline, so they differ even where the colour does not show. Light shapes with a dark rim
// stand on the blue, magenta and red balls, dark ones on the light yellow and green balls.
void MakeBallSymbols(const std::string& folder) {
  const std::vector<Vec2> star = StarPoints(5, 6.6f, 2.8f);
  const std::vector<Vec2> triangle = {{0, -5.6f}, {5.4f, 4.2f}, {-5.4f, 4.2f}};
  const Symbol symbols[5] = {
      {[](Vec2 p) {
         return SdRoundBox(p, {0, 0}, {3.8f, 3.8f}, 0.6f);
       },
       true},
      {[&](Vec2 p) { return SdPolygon(p, star); }, false},
      {[&](Vec2 p) { return SdPolygon(p, triangle) - 0.3f; }, false},
      {[](Vec2 p) {
         return std::abs(SdCircle(p, {0, 0}, 3.9f)) - 1.35f;
       },
       true},
      {[](Vec2 p) {
         return std::min(SdSegment(p, {-3.6f, -3.6f}, {3.6f, 3.6f}, 1.3f),
                         SdSegment(p, {-3.6f, 3.6f}, {3.6f, -3.6f}, 1.3f));
       },
       true},
  };
  const Color kDark = Rgb(24, 22, 34), kLight = Rgb(255, 255, 255);
  Canvas canvas(5 * kCell, kCell);
  for (int k = 0; k < 5; ++k) {
    const Vec2 centre{kCell * (k + 0.5f), kCell / 2.0f};
    const Symbol& symbol = symbols[k];
    auto shape = [&](Vec2 p) { return symbol.shape(p - centre); };
    if (symbol.light) {
      canvas.FillColor([&](Vec2 p) { return shape(p) - 1.1f; }, kDark, 0.85f);
      canvas.FillColor(shape, kLight);
    } else {
      canvas.FillColor(shape, kDark);
    }
  }
  WritePng(folder + "/gfx/symbols.png", canvas.Width(), canvas.Height(), 4, ToRgba(canvas));
}
