#include "shell/title_loop.h"

#include "fame/hall_of_fame.h"
#include "fame/score_file.h"
#include "game/bitmap_text.h"
#include "game/state.h"
#include "instructions/instructions.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "play/play_loop.h"

namespace {

// The reset question; only presses of Y and N made while it is on screen answer it.
void AskReset(bool firstFrameShown) {
  if (firstFrameShown) {
    KeyHit(kKeyY);
    KeyHit(kKeyN);
  }
  SetColor(255, 80, 80);
  DrawBitmapText("ARE YOU SURE? (Y/N)", 10, 190, 1.0f);
  if (KeyHit(kKeyY)) {
    ResetHallOfFame();
    resetAsked = 0;
  } else if (KeyHit(kKeyN)) {
    resetAsked = 0;
  }
}

void PlayOneGame(int& newEntryRow) {
  ResetGame();
  PlayGame();
  newEntryRow = CheckHallOfFame();
  DroppingBalls::DestroyEach();
  MyExplosion::DestroyEach();
  MyBullet::DestroyEach();
  FlushKeys();
}

}  // namespace

void TitleLoop() {
  int newEntryRow = 0;
  bool questionShown = false;  // the question was on screen in the last frame

  // Escape first; the close request is asked for only when Escape was not hit.
  while (!KeyHit(kKeyEscape) && !AppTerminate()) {
    SetColor(255, 255, 255);
    SetScale(1, 1);
    SetBlend(kAlphaBlend);
    DrawImage(imgTitle, 0, 0);

    if (enteringName == 1) UpdateNameEntry(newEntryRow);
    if (showInstructions == 0)
      DrawHallOfFame(newEntryRow);
    else
      DrawInstructions();

    if (KeyHit(kKeySpace)) showInstructions = 1 - showInstructions;
    if (KeyHit(kKeyReturn)) PlayOneGame(newEntryRow);
    if (KeyHit(kKeyF1)) resetAsked = 1;

    const bool questionOnScreen = resetAsked == 1 && enteringName == 0;
    if (questionOnScreen) AskReset(!questionShown);
    questionShown = questionOnScreen;

    SaveChangedHallOfFame();
    Flip();
  }

  SaveHallOfFame();
  EndProgram(0);
}
