/*
 * Returns at once until the level is cleared and no explosion is left. It then holds the game in
 * its own loop of drawn and flipped frames until a key ends it. The bonus is added and the level
 * changed only afterwards, so the screen shows the finished level's figures throughout.
 */
#include "play/level_end.h"

#include <string>

#include "game/bitmap_text.h"
#include "game/state.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "play/game_completed.h"
#include "play/ring.h"

namespace {

bool LevelCleared() {
  // Level 4 has no object to hit, so having no balls left is enough.
  if (level == 4) return ballsLeft == 0;
  return ballsLeft == 0 && objHit == 1 && blastActive == 0;
}

void DrawLevelEndScreen(const MyLevel& current) {
  SetColor(current.red, current.green, current.blue);
  SetScale(1, 1);
  DrawImage(imgPanelBack, 0, 0);
  SetColor(255, 255, 0);
  DrawBitmapText("WELL DONE!", 240, 20, 2.0f);

  SetColor(200, 180, 150);
  const std::string time = std::to_string(current.gameTime);
  const std::string dropped = std::to_string(droppedCount);
  const std::string bonus = std::to_string(40 - droppedCount);
  const int timeLength = static_cast<int>(time.size());
  const int droppedLength = static_cast<int>(dropped.size());
  const int bonusLength = static_cast<int>(bonus.size());
  DrawBitmapText("SCORE FROM REMAINING TIME: " + time, (360 - 10 * timeLength) / 2, 80, 1.25f);
  DrawBitmapText("NUMBER OF DROPPING BALLS: " + dropped, (370 - 10 * droppedLength) / 2, 120,
                 1.25f);
  DrawBitmapText("SCORE += 40 - " + dropped + " = " + bonus,
                 (488 - 10 * droppedLength - 8 * bonusLength) / 2, 135, 1.0f);
  DrawBitmapText("PRESS SPACE TO CONTINUE", 205, 350, 1.25f);
}

}  // namespace

bool CheckLevelEnd() {
  if (!LevelCleared() || explosionList.Count() > 0) return false;

  // Keys pressed during play do not act on the screen.
  FlushKeys();
  MyBullet::DestroyEach();

  const MyLevel& current = *levels[level - 1];
  // Escape and the close box go on to the next level just as Space does.
  do {
    DrawLevelEndScreen(current);
    Flip();
  } while (!KeyHit(kKeySpace) && !KeyHit(kKeyEscape) && !AppTerminate());

  // With 12 balls dropped and 95 seconds left this adds 28 + 95 = 123.
  score = score + 40 - droppedCount + current.gameTime;
  if (level >= 4) {
    // GameCompleted sets the level, ring and clocks for the new round itself, so the steps below
    // must not run.
    GameCompleted();
    return true;
  }
  level += 1;
  FillRing();
  bulletsInFlight = 0;
  objHit = 0;
  return true;
}
