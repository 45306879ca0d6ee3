#include "shell/title_loop.h"

#include "fame/hall_of_fame.h"
#include "fame/replay_store.h"
#include "fame/score_file.h"
#include "game/bitmap_text.h"
#include "game/state.h"
#include "instructions/instructions.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "play/play_loop.h"
#include "shell/replay_run.h"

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
  StartGameRecording();
  ResetGame();
  PlayGame();
  Replay replay = FinishGameRecording();
  newEntryRow = CheckHallOfFame();
  KeepGameReplay(newEntryRow, std::move(replay));
  DroppingBalls::DestroyEach();
  MyExplosion::DestroyEach();
  MyBullet::DestroyEach();
  FlushKeys();
}

// Frames the note that a row has no replay stays on the screen.
constexpr int kNoReplayFrames = 90;

// Keys 1 to 7 watch the replay of that row of the table, 0 that of the last game; the name being
// typed takes every key.
void WatchAsked(int& noReplayShown) {
  if (enteringName == 1 || showInstructions == 1) return;
  for (int key = '0'; key <= '0' + kFameRows; ++key) {
    if (KeyHit(key) == 0) continue;
    const Replay* replay = key == '0' ? LastGameReplay() : RowReplay(key - '1');
    if (!replay) {
      noReplayShown = kNoReplayFrames;
      return;
    }
    // A copy: nothing the replay does may reach what is kept.
    const Replay watched = *replay;
    WatchReplay(watched);
    noReplayShown = 0;
    return;
  }
}

}  // namespace

void TitleLoop() {
  int newEntryRow = 0;
  bool questionShown = false;  // the question was on screen in the last frame
  int noReplayShown = 0;

  // Escape first; the close request is asked for only when Escape was not hit.
  while (!KeyHit(kKeyEscape) && !AppTerminate()) {
    // Before the frame is begun: a replay watched shows frames of its own.
    WatchAsked(noReplayShown);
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
    if (noReplayShown > 0) {
      --noReplayShown;
      SetColor(255, 80, 80);
      DrawBitmapText("NO REPLAY", 10, 190, 1.0f);
    }

    const bool questionOnScreen = resetAsked == 1 && enteringName == 0;
    if (questionOnScreen) AskReset(!questionShown);
    questionShown = questionOnScreen;

    SaveChangedHallOfFame();
    Flip();
  }

  SaveHallOfFame();
  EndProgram(0);
}
