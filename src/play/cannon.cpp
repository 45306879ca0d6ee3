#include "play/cannon.h"

#include "game/state.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/trigonometry.h"
#include "play/play_rules.h"

namespace {

// The target point lies this far right of and below the aiming cross's top-left corner.
constexpr int kAimOffset = 13;
// The cross's top-left corner stays within these.
constexpr int kAimRight = 418;
constexpr int kAimTop = 20;
constexpr int kAimBottom = 420;

void Charge() {
  charging = 1;
  shotPower += 0.05f;
  meterFill += 1.0f;
  if (meterFill > 100.0f) meterFill = 100.0f;
  if (shotPower > 9.0f) shotPower = 9.0f;
}

// Fires at the aiming point of the frame before, which is read after this.
void Fire() {
  bulletsInFlight += 1;
  auto bullet = MyBullet::New();
  bullet->x = static_cast<float>(plyX);
  bullet->y = static_cast<float>(plyY);
  const int targetX = aimX + kAimOffset;
  const int targetY = aimY + kAimOffset;
  const float direction = static_cast<float>(
      Atan2Deg(static_cast<double>(targetY) - bullet->y, static_cast<double>(targetX) - bullet->x));
  bullet->dx = static_cast<float>(CosDeg(direction) * shotPower);
  bullet->dy = static_cast<float>(SinDeg(direction) * shotPower);
  bullet->destX = targetX;
  bullet->destY = targetY;
  meterFill = 0.0f;
  shotPower = 4.0f;
  charging = 0;
}

}  // namespace

void UpdateCannon() {
  if (MouseDown(1)) {
    Charge();
  } else if (bulletsInFlight < kMaxBulletsInFlight && charging == 1) {
    Fire();
  }

  // A controller's sticks aim from the cannon and keep the cross where it can be.
  SetStickAim(plyX - kAimOffset, plyY - kAimOffset, 0, kAimTop, kAimRight, kAimBottom);
  // No lower limit on x: every target point still lies above the launch point.
  aimX = MouseX();
  aimY = MouseY();
  if (aimX > kAimRight) aimX = kAimRight;
  if (aimY > kAimBottom) aimY = kAimBottom;
  if (aimY < kAimTop) aimY = kAimTop;

  SetScale(1, 1);
  SetColor(255, 255, 255);
  SetAlpha(1.0f);
  SetRotation(0);
  DrawImage(imgAim, static_cast<float>(aimX), static_cast<float>(aimY));
}

void DrawSpeedMeter() {
  SetColor(255, 255, 255);
  SetAlpha(1.0f);
  SetScale(1, 1);
  DrawImage(imgSpeedMeter, 519, 216);
  DrawLine(519, 316 - meterFill, 534, 316 - meterFill);
}
