// Symbols on the balls: with them on, every ball that shows a colour (in the ring, falling, as the
// next ball) carries its colour's symbol upright over its middle, and nothing else changes.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/video/image_data.h"
#include "play/dropping_balls.h"
#include "play/hud.h"
#include "play/ring.h"
#include "play_support.h"

namespace {

struct BallAt {
  int x, y, color;
};

struct SymbolCase {
  std::string name;
  std::function<std::vector<BallAt>()> setUp;  // the balls that the drawing will show
  std::function<void()> draw;
};

class BallSymbolsTest : public PlayTest {
 protected:
  // The screen after the case's drawing, on a fresh frame, with symbols on or off.
  static ScreenShot Drawn(const SymbolCase& c, int symbols) {
    Flip();
    c.setUp();
    ballSymbols = symbols;
    // As the frames before leave the drawing state.
    SetBlend(kAlphaBlend);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetScale(1, 1);
    SetRotation(0);
    c.draw();
    return ScreenShot();
  }
};

// Every pixel of `marked` is that of `plain`, but where a symbol's cell lies over a ball's middle:
// there its solid pixels show in the symbol's own colours (neither tinted nor turned) and its
// clear pixels leave the ball as it was. The number of pixels that break this.
int SymbolMismatches(const ScreenShot& plain, const ScreenShot& marked,
                     const std::vector<BallAt>& balls) {
  const TImage sheet = LoadImage("gfx/symbols.png", kMaskedImage);
  int mismatches = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      std::optional<Rgba> symbol;
      for (const BallAt& ball : balls) {
        const int cx = x - (ball.x - 8), cy = y - (ball.y - 8);
        if (cx < 0 || cy < 0 || cx >= 16 || cy >= 16) continue;
        const std::uint8_t* p =
            &sheet->rgba[(static_cast<std::size_t>(cy) * 80 + 16 * (ball.color - 1) + cx) * 4];
        symbol = Rgba{p[0], p[1], p[2], p[3]};
      }
      const Rgba got = marked.At(x, y);
      if (!symbol || symbol->a == 0) {
        mismatches += got == plain.At(x, y) ? 0 : 1;
      } else if (symbol->a == 255) {
        const bool near = std::abs(got.r - symbol->r) <= 2 && std::abs(got.g - symbol->g) <= 2 &&
                          std::abs(got.b - symbol->b) <= 2;
        mismatches += near ? 0 : 1;
      }
    }
  return mismatches;
}

TEST_F(BallSymbolsTest, EveryShownBallCarriesItsColoursSymbolUpright) {
  std::vector<SymbolCase> cases = {
      {"the ring, turned a third of the way round",
       [] {
         // Every colour twice, with empty slots between, on a ring turned by an odd angle.
         SetRingText(RingText({{0, "12345"}, {14, "54321"}, {30, "3"}}));
         level = 1;
         for (int i = 0; i < kRingSlots; ++i) balls[i]->angle = 123.0f + 9.0f * i;
         UpdateRing();
         std::vector<BallAt> shown;
         for (int i = 0; i < kRingSlots; ++i)
           if (ringColor[i] != 0) shown.push_back({balls[i]->x, balls[i]->y, ringColor[i]});
         return shown;
       },
       DrawRing},
      {"falling balls",
       [] {
         DroppingBalls::DestroyEach();
         std::vector<BallAt> shown;
         for (int color = 1; color <= 5; ++color) {
           auto ball = DroppingBalls::New();
           ball->x = 60 + 40 * color;
           ball->y = 99.5f;  // falls by 0.5 to 100 when drawn
           ball->addY = 0.5f;
           ball->color = color;
           shown.push_back({ball->x, 100, color});
         }
         return shown;
       },
       UpdateDroppingBalls},
  };
  for (int color = 1; color <= 5; ++color)
    cases.push_back({"the next ball of colour " + std::to_string(color),
                     [color] {
                       EmptyRing();
                       nextColor = color;
                       return std::vector<BallAt>{{524, 156, color}};
                     },
                     DrawHud});

  for (const SymbolCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenShot plain = Drawn(c, 0);
    const ScreenShot marked = Drawn(c, 1);
    const std::vector<BallAt> balls = c.setUp();
    ASSERT_FALSE(balls.empty());
    EXPECT_EQ(SymbolMismatches(plain, marked, balls), 0);
    // The symbols do show: their pixels differ from the plain balls'.
    int changed = 0;
    for (const BallAt& ball : balls)
      for (int y = ball.y - 8; y < ball.y + 8; ++y)
        for (int x = ball.x - 8; x < ball.x + 8; ++x)
          changed += marked.At(x, y) == plain.At(x, y) ? 0 : 1;
    EXPECT_GT(changed, 20 * static_cast<int>(balls.size()));
    EXPECT_EQ(GetDrawState().red + GetDrawState().green + GetDrawState().blue, 3 * 255)
        << "white again afterwards";
  }
}

}  // namespace
