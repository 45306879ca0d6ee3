#include "play/ring.h"

#include "game/state.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "play/degrees.h"

namespace {

constexpr float kCentreX = 250.0f;
constexpr float kCentreY = 200.0f;
constexpr double kRadius = 150.0;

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
  for (int i = 0; i < kRingSlots; ++i) {
    if (!SetBallColor(ringColor[i])) continue;
    DrawImage(imgBall, static_cast<float>(balls[i]->x), static_cast<float>(balls[i]->y));
  }
  SetColor(255, 255, 255);
}
