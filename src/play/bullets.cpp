#include "play/bullets.h"

#include <cmath>

#include "game/state.h"
#include "platform/audio.h"
#include "platform/collision.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/trigonometry.h"
#include "play/chains.h"
#include "play/play_rules.h"

namespace {

// A bullet reaches a ball within this many pixels on both axes.
constexpr double kReach = 13.0;

bool WithinReach(const MyBullet& bullet, double x, double y) {
  return std::fabs(bullet.x - x) <= kReach && std::fabs(bullet.y - y) <= kReach;
}

void SwingCannon() {
  MyLevel& current = *levels[level - 1];
  current.plyAngle += current.plyAngleADD;
  plyX = static_cast<int>(250.0 + CosDeg(current.plyAngle) * 40.0);
}

// One frame of one bullet. Whatever ends its flight first takes it out of play; the rest of the
// frame still applies to it.
void MoveBullet(const std::shared_ptr<MyBullet>& bullet) {
  bool inPlay = true;
  auto leavePlay = [&] {
    if (!inPlay) return;
    inPlay = false;
    bullet->Destroy();
    bulletsInFlight -= 1;
  };

  bullet->x += bullet->dx;
  bullet->y += bullet->dy;

  // Every ball within reach takes the same colour; the next colour is drawn once.
  bool recoloured = false;
  for (int i = 0; i < kRingSlots; ++i) {
    if (ringColor[i] == 0 || !WithinReach(*bullet, balls[i]->x, balls[i]->y)) continue;
    ringColor[i] = nextColor;
    leavePlay();
    PlaySound(sndHit);
    recoloured = true;
  }
  if (recoloured) nextColor = Rand(1, 5);

  if (bullet->y < bullet->destY) leavePlay();

  droppingList.ForEach([&](const std::shared_ptr<DroppingBalls>& ball) {
    if (!WithinReach(*bullet, ball->x, ball->y)) return;
    StartExplosion(ball->x, static_cast<int>(ball->y));
    ball->Destroy();
    leavePlay();
    ballsLeft -= 1;
    PlaySound(sndChain);
  });

  DrawImage(imgBullet, bullet->x, bullet->y);

  // The level object is in its layer only in the frames before it is hit; a bullet flies on.
  if (!CollideImage(imgBullet, static_cast<int>(bullet->x), static_cast<int>(bullet->y), 0,
                    kLevelObjectLayer, 0)
           .empty()) {
    objHit = 1;
    blastActive = 1;
    blastAlpha = 1.0f;
    blastScale = 5.0f;
    blastX = objX;
    score += 100;
    PlaySound(sndBlast);
  }
}

}  // namespace

void UpdateBullets() {
  SetAlpha(1.0f);
  SetScale(1, 1);
  // The cannon has no image of its own: the ready bullet shows where it stands.
  if (bulletsInFlight < kMaxBulletsInFlight && fallFlash == 0)
    DrawImage(imgBullet, static_cast<float>(plyX), static_cast<float>(plyY));
  SwingCannon();
  bulletList.ForEach(MoveBullet);
}
