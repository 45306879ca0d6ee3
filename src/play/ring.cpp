#include "play/ring.h"

#include "game/state.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/trigonometry.h"

namespace {

constexpr float kCentreX = 250.0f;
constexpr float kCentreY = 200.0f;
constexpr double kRadius = 150.0;
// The symbol sheet: a square cell per ball colour, colour 1 first.
constexpr float kSymbolCell = 16.0f;

}  // namespace

int WrapSlot(int slot) {
  if (slot < 0) return slot + kRingSlots;
  if (slot >= kRingSlots) return slot - kRingSlots;
  return slot;
}

bool SetBallColor(int color) {
  static const int kBallColors[5][3] = {
      {80, 100, 255}, {255, 255, 100}, {100, 255, 100}, {255, 80, 255}, {255, 100, 80}};
  if (color < 1 || color > 5) return false;
  const int* rgb = kBallColors[color - 1];
  SetColor(rgb[0], rgb[1], rgb[2]);
  return true;
}

void DrawBall(int color, float x, float y) {
  if (!SetBallColor(color)) return;
  DrawImage(imgBall, x, y);
  if (ballSymbols == 0) return;
  // The symbol stands upright whichever way the ring turns, as the ball's highlight does: a
  // turning triangle or cross would look like another shape at every moment.
  SetColor(255, 255, 255);
  const float half = kSymbolCell / 2;
  DrawSubImageRect(imgSymbols, x, y, kSymbolCell, kSymbolCell, kSymbolCell * (color - 1), 0,
                   kSymbolCell, kSymbolCell, half, half);
}

void UpdateRing() {
  const float step = levels[level - 1]->ballAngleAdd;
  for (int i = 0; i < kRingSlots; ++i) {
    // On level 4 the spread follows slot 0's angle as it stands now: for slot 0 before this
    // frame's step, for the others after it.
    if (level == 4) {
      const double a0 = balls[0]->angle;
      ringSpread = static_cast<float>(0.75 * (CosDeg(a0) + SinDeg(a0)));
    }
    MyBall& ball = *balls[i];
    if (ringColor[i] != 0) {
      ball.x = static_cast<int>(kCentreX + CosDeg(ball.angle) * kRadius * ringSpread);
      ball.y = static_cast<int>(kCentreY + SinDeg(ball.angle) * kRadius * ringSpread);
    }
    ball.angle += step;
  }
}

void FillRing() {
  for (int slot = 0; slot < kRingSlots; ++slot) ringColor[slot] = Rand(1, 5);
  ballsLeft = 40;
}

void DrawRing() {
  SetColor(255, 255, 255);
  SetAlpha(1.0f);
  SetScale(1, 1);
  for (int i = 0; i < kRingSlots; ++i)
    DrawBall(ringColor[i], static_cast<float>(balls[i]->x), static_cast<float>(balls[i]->y));
  SetColor(255, 255, 255);
}
