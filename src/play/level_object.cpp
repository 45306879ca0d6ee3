#include "play/level_object.h"

#include "game/state.h"
#include "platform/collision.h"
#include "platform/graphics.h"
#include "platform/trigonometry.h"
#include "play/play_rules.h"

namespace {

constexpr float kObjectY = 200.0f;

// Drawn in the white and scale 1 that the ring leaves.
void DrawAndMoveObject(const TImage& image) {
  SetRotation(objAngle);
  SetAlpha(1.0f);
  DrawImage(image, objX, kObjectY);
  // The collision shape turns with the image but sits at the whole pixel left of objX.
  CollideImage(image, static_cast<int>(objX), static_cast<int>(kObjectY), 0, 0, kLevelObjectLayer);
  objAngle -= 1.0f;
  objStep = static_cast<float>(CosDeg(3.0 * objAngle) * 4.0);
  objX += objStep;
  SetRotation(0);
}

// Leaves its alpha, blend and scale in force, so the display drawn next fades with it.
void DrawBlast() {
  SetAlpha(blastAlpha);
  SetBlend(kAlphaBlend);
  SetScale(blastScale, blastScale);
  DrawImage(imgExplosion, blastX, kObjectY);
  blastAlpha -= 0.05f;
  blastScale += 0.5f;
  if (!(blastAlpha > 0.0f)) blastActive = 0;
}

}  // namespace

void UpdateLevelObject() {
  if (level == 4) return;
  if (objHit == 0) DrawAndMoveObject(levels[level - 1]->gfxObj);
  if (blastActive == 1) DrawBlast();
}
