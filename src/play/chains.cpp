#include "play/chains.h"

#include "game/state.h"
#include "platform/audio.h"
#include "platform/graphics.h"
#include "play/ring.h"

namespace {

// Removes the run of n balls that begins at slot first (wrapped), in ascending order.
void ExplodeRun(int first, int n) {
  if (n > maxInARow) maxInARow = n;
  for (int s = first; s < first + n; ++s) {
    const int slot = WrapSlot(s);
    score += 1;
    StartExplosion(balls[slot]->x, balls[slot]->y);
    ballsLeft -= 1;
    ringColor[slot] = 0;
  }
  PlaySound(sndChain);
}

}  // namespace

void StartExplosion(int x, int y) {
  auto explosion = MyExplosion::New();
  explosion->x = x;
  explosion->y = y;
  explosion->alpha = 1.0f;
  explosion->scale = 1.0f;
}

void CheckChains() {
  for (int i = 0; i < kRingSlots; ++i) {
    while (i < kRingSlots && ringColor[i] == 0) ++i;
    if (i == kRingSlots) return;

    const int color = ringColor[i];
    int n = 1;
    while (n < kRingSlots && ringColor[WrapSlot(i + n)] == color) ++n;
    // Only the scan's first slot looks back across the wrap: a run that reaches back over slot 0
    // from a later slot has already been examined there.
    int back = 0;
    if (i == 0) {
      while (n + back < kRingSlots && ringColor[kRingSlots - 1 - back] == color) ++back;
    }
    n += back;
    if (n > 3) ExplodeRun(i - back, n);
  }
}

void UpdateExplosions() {
  explosionList.ForEach([](const std::shared_ptr<MyExplosion>& explosion) {
    SetBlend(kAlphaBlend);
    SetAlpha(explosion->alpha);
    SetScale(explosion->scale, explosion->scale);
    DrawImage(imgExplosion, static_cast<float>(explosion->x), static_cast<float>(explosion->y));
    explosion->scale += 0.05f;
    explosion->alpha -= 0.05f;
    if (!(explosion->alpha > 0.0f)) explosion->Destroy();
  });
}
