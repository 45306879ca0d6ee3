#include "play/dropping_balls.h"

#include "game/state.h"
#include "platform/audio.h"
#include "platform/graphics.h"
#include "play/chains.h"
#include "play/ring.h"

namespace {

constexpr int kLastSlot = kRingSlots - 1;
constexpr float kFloorY = 430.0f;

void DropSlot(int slot) {
  auto ball = DroppingBalls::New();
  ball->x = balls[slot]->x;
  ball->y = static_cast<float>(balls[slot]->y);
  ball->addY = 0.01f;
  ball->color = ringColor[slot];
  ringColor[slot] = 0;
  droppedCount += 1;
}

// Balls next to the stretch, counted from slot `from` in steps of `direction` (wrapped) up to the
// first empty slot, looking at no more than `limit` slots.
int CountNeighbours(int from, int direction, int limit) {
  int count = 0;
  while (count < limit && ringColor[WrapSlot(from + direction * count)] != 0) ++count;
  return count;
}

// A stretch of one to three balls from slot first. A group that crosses from slot 39 to slot 0
// shows up as two stretches; it is judged as a whole from the one at the start of the ring.
void DropIfStray(int first, int n) {
  if (first <= 2) {
    const int back = CountNeighbours(first - 1, -1, 4 - n);
    if (n + back > 3) return;
    for (int s = first + n - 1; s >= first - back; --s) DropSlot(WrapSlot(s));
  } else if (first <= 36) {
    for (int s = first; s < first + n; ++s) DropSlot(s);
  } else {
    const int ahead = CountNeighbours(first + n, 1, 5 - n);
    if (n + ahead > 3) return;
    for (int s = first; s < first + n + ahead; ++s) DropSlot(WrapSlot(s));
  }
}

}  // namespace

void CheckStrayGroups() {
  // Stretches: runs of balls that do not cross from slot 39 to slot 0.
  for (int i = 0; i < kRingSlots; ++i) {
    while (i < kRingSlots && ringColor[i] == 0) ++i;
    if (i == kRingSlots) return;
    const int first = i;
    while (i < kLastSlot && ringColor[i + 1] != 0) ++i;
    const int n = i - first + 1;
    // i is the stretch's last slot; the loop steps past the empty slot after it.
    if (i < kLastSlot) ++i;
    if (n <= 3) DropIfStray(first, n);
  }
}

void UpdateDroppingBalls() {
  bool floorReached = false;
  SetScale(1, 1);
  droppingList.ForEach([&](const std::shared_ptr<DroppingBalls>& ball) {
    ball->y += ball->addY;
    ball->addY += 0.01f;
    DrawBall(ball->color, static_cast<float>(ball->x), ball->y);
    SetColor(255, 255, 255);
    if (ball->y >= kFloorY) {
      gameOver = 1;
      ball->Destroy();
      floorReached = true;
    }
  });
  // However many land in one frame: one explosion on the cannon, one sound.
  if (floorReached) {
    StartExplosion(plyX, plyY);
    PlaySound(sndFallOut);
    fallFlash = 1;
  }
}
