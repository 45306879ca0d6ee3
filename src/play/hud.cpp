/*
 * Prints the captions and figures at fixed pixel positions and then the next ball, all read from
 * the shared game state; the text takes whatever colour the caller left.
 */
#include "play/hud.h"

#include "game/bitmap_text.h"
#include "game/state.h"
#include "platform/graphics.h"
#include "play/ring.h"

std::string TimeText(int seconds) {
  const int minutes = seconds / 60;
  const std::string rest = std::to_string(seconds - 60 * minutes);
  // A single digit gets a leading zero: 65 seconds give 1 and "5", so "1:05".
  return std::to_string(minutes) + (rest.size() == 1 ? ":0" : ":") + rest;
}

void DrawHud() {
  DrawBitmapText("SCORE:", 460, 50, 1.0f);
  DrawBitmapText(std::to_string(score), 516, 50, 1.0f);
  DrawBitmapText("MAX IN A ROW: " + std::to_string(maxInARow), 460, 62, 1.0f);
  DrawBitmapText("LEVEL:", 460, 78, 1.0f);
  DrawBitmapText(std::to_string(level), 516, 78, 1.0f);
  DrawBitmapText("ROUNDS: " + std::to_string(rounds), 460, 90, 1.0f);
  DrawBitmapText("NEXT BALL", 489, 130, 1.0f);
  DrawBitmapText("BULLET SPEED", 476, 200, 1.0f);
  DrawBitmapText("TIME", 512, 352, 1.0f);
  // Centred under the label, on x 529.
  const std::string time = TimeText(levels[level - 1]->gameTime);
  DrawBitmapText(time, (640 - 8 * static_cast<int>(time.size())) / 2 + 209, 363, 1.0f);

  SetColor(255, 255, 255);
  DrawBall(nextColor, 524, 156);
  // DrawBall leaves the colour changed, so white is put back for what is drawn next.
  SetColor(255, 255, 255);
}
