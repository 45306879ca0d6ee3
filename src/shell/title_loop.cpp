#include "shell/title_loop.h"

#include <string>
#include <utility>

#include "fame/fame_folder.h"
#include "fame/hall_of_fame.h"
#include "fame/replay_store.h"
#include "fame/score_file.h"
#include "game/bitmap_text.h"
#include "game/state.h"
#include "instructions/instructions.h"
#include "online/sending.h"
#include "online/sharing.h"
#include "online/world_table.h"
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
  LeaveWorldPage();
  StartGameRecording();
  ResetGame();
  PlayGame();
  Replay replay = FinishGameRecording();
  ShareFinishedGame(replay, ScoreFolder());
  newEntryRow = CheckHallOfFame();
  KeepGameReplay(newEntryRow, std::move(replay));
  DroppingBalls::DestroyEach();
  MyExplosion::DestroyEach();
  MyBullet::DestroyEach();
  FlushKeys();
}

// The title's pages, one after the other at each Space: the hall of fame, the instructions and,
// with a shared hall of fame's server set, the world's table.
constexpr int kFamePage = 0, kInstructionsPage = 1, kWorldPage = 2;

int NextPage(int page) {
  if (page == kInstructionsPage && !sharingServer.empty()) return kWorldPage;
  return page == kFamePage ? kInstructionsPage : kFamePage;
}

// A short note on the title about a replay asked for that cannot be watched.
struct TitleNote {
  std::string text;
  int frames = 0;  // the frames it stays on the screen
};
constexpr int kNoteFrames = 90;

// Why a replay asked for is not watched.
const char* RefusalNote(ReplayRefusal refusal) {
  switch (refusal) {
    case ReplayRefusal::kNone:
      return "NO REPLAY";
    case ReplayRefusal::kLaterFormat:
      return "REPLAY FROM A LATER VERSION";
    case ReplayRefusal::kTooLong:
      return "REPLAY TOO LONG";
    default:
      return "NOT A REPLAY";
  }
}

// A copy is watched: nothing the replay does may reach what is kept.
void Watch(Replay watched, TitleNote& note) {
  WatchReplay(watched);
  note.frames = 0;
}

// Keys 1 to 7 watch the replay of that row of the table, 0 that of the last game, and a replay
// file dropped onto the window is watched; the name being typed takes every key, and a file
// dropped then is not taken.
void WatchAsked(TitleNote& note) {
  const std::string dropped = DroppedFile();
  if (enteringName == 1) return;
  if (!dropped.empty()) {
    Replay replay;
    std::string error;
    ReplayRefusal refusal;
    if (ReadReplayFile(dropped, replay, error, refusal))
      Watch(std::move(replay), note);
    else
      note = {RefusalNote(refusal), kNoteFrames};
    return;
  }
  if (showInstructions == kInstructionsPage) return;
  if (showInstructions == kWorldPage) {
    for (int key = '1'; key < '1' + kFameRows; ++key)
      if (KeyHit(key)) FetchWorldReplay(key - '1');
    if (KeyHit(kKeyLeft) || KeyHit(kKeyRight)) SwitchWorldPeriod();
    Replay fetched;
    if (TakeWorldReplay(fetched)) Watch(std::move(fetched), note);
    if (const std::string said = TakeWorldNote(); !said.empty()) note = {said, kNoteFrames};
    return;
  }
  for (int key = '0'; key <= '0' + kFameRows; ++key) {
    if (KeyHit(key) == 0) continue;
    const int row = key == '0' ? -1 : key - '1';
    const Replay* replay = row < 0 ? LastGameReplay() : RowReplay(row);
    if (replay)
      Watch(*replay, note);
    else
      note = {RefusalNote(RefusedReplay(row)), kNoteFrames};
    return;
  }
}

}  // namespace

void TitleLoop() {
  int newEntryRow = 0;
  bool questionShown = false;  // the question was on screen in the last frame
  TitleNote note;

  // Escape first; the close request is asked for only when Escape was not hit.
  while (!KeyHit(kKeyEscape) && !AppTerminate()) {
    // Before the frame is begun: a replay watched shows frames of its own.
    WatchAsked(note);
    SetColor(255, 255, 255);
    SetScale(1, 1);
    SetBlend(kAlphaBlend);
    DrawImage(imgTitle, 0, 0);

    if (enteringName == 1) UpdateNameEntry(newEntryRow);
    if (showInstructions == kFamePage)
      DrawHallOfFame(newEntryRow);
    else if (showInstructions == kInstructionsPage)
      DrawInstructions();
    else
      DrawWorldTable();
    // Beside the frames of the title only: a game's and a replay's are recorded.
    SendingPass(ScoreFolder());
    if (showInstructions == kWorldPage) WorldTablePass(ScoreFolder());

    if (KeyHit(kKeySpace)) showInstructions = NextPage(showInstructions);
    if (showInstructions != kWorldPage) LeaveWorldPage();
    if (KeyHit(kKeyReturn)) PlayOneGame(newEntryRow);
    if (KeyHit(kKeyF1)) resetAsked = 1;
    if (note.frames > 0) {
      --note.frames;
      SetColor(255, 80, 80);
      DrawBitmapText(note.text, 10, 190, 1.0f);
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
