#include "play/play_loop.h"

#include "game/bitmap_text.h"
#include "game/state.h"
#include "platform/collision.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/trigonometry.h"
#include "play/bullets.h"
#include "play/cannon.h"
#include "play/chains.h"
#include "play/dropping_balls.h"
#include "play/hud.h"
#include "play/level_end.h"
#include "play/level_object.h"
#include "play/ring.h"

namespace {

void DrawBackground() {
  const MyLevel& current = *levels[level - 1];
  SetColor(current.red, current.green, current.blue);
  SetScale(1, 1);
  DrawImage(imgRoundBack, 0, 0);
}

// The level's clock steps once in the first frame after more than a second, and the next second
// is counted from then, so a pause of any length costs one step.
void CountDown() {
  if (MilliSecsBetween(lastTick, MilliSecs()) > 1000) {
    MyLevel& current = *levels[level - 1];
    current.gameTime -= 1;
    if (current.gameTime == 0) {
      gameOver = 1;
      timeOut = 1;
    }
    lastTick = MilliSecs();
  }
}

void DrawFloorLine() {
  if (fallFlash == 0) {
    SetColor(100, 80, 255);
  } else {
    lineRed = static_cast<int>(220.0 + 25.0 * CosDeg(10.0 * balls[0]->angle));
    SetColor(lineRed, 100, 100);
  }
  DrawLine(40, 440, 430, 440);
}

// Nothing is drawn while paused; a termination request from the system still ends the wait.
void PauseIfAsked() {
  if (!KeyHit(kKeyP)) return;
  while (!KeyHit(kKeyP) && !AppTerminationRequested()) Delay(1);
}

// Draws the banner; true once it has grown to full size.
bool DrawEndBanner(float& zoom) {
  SetAlpha(1.0f);
  if (timeOut == 1) {
    SetColor(200, 200, 80);
    DrawBitmapText("TIME OUT", 256, 16, 2.0f);
  }
  SetColor(100, 100, 200);
  DrawBitmapText("GAME OVER", static_cast<int>((640.0f - 72.0f * zoom) / 2.0f),
                 static_cast<int>((480.0f - 8.0f * zoom) / 2.0f), zoom);
  if (zoom >= 9.0f) return true;
  zoom += 0.05f;
  return false;
}

}  // namespace

bool PlayFrame(float& zoom) {
  DrawBackground();
  ResetCollisions(0);
  if (KeyHit(kKeyEscape) || AppTerminate()) return false;
  CountDown();

  UpdateRing();
  DrawRing();
  UpdateLevelObject();
  DrawHud();
  UpdateExplosions();
  UpdateCannon();
  DrawSpeedMeter();
  UpdateDroppingBalls();
  UpdateBullets();
  CheckChains();
  CheckStrayGroups();
  // The screens drew frames of their own over this one, so its playfield is gone: the next
  // frame, drawn whole for the new level, is the one shown.
  if (CheckLevelEnd()) return true;

  DrawFloorLine();
  PauseIfAsked();
  if (gameOver == 1 && DrawEndBanner(zoom)) return false;
  Flip();
  return true;
}

void PlayGame() {
  float zoom = 0.0f;
  while (PlayFrame(zoom)) {
  }
}
