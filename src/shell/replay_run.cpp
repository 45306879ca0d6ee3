#include "shell/replay_run.h"

#include <functional>

#include "game/bitmap_text.h"
#include "game/state.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "platform/system.h"
#include "play/play_loop.h"

namespace {

constexpr int kKeyRight = 39;
constexpr int kFastSpeed = 4;
int viewerSpeed = 1;

// What a replay changes of the game's own state, put back after it.
struct OwnStart {
  std::uint64_t randState = RandState();
  int symbols = ballSymbols;
  float plyAngles[kLevelCount];
  OwnStart() {
    for (int i = 0; i < kLevelCount; ++i) plyAngles[i] = levels[i]->plyAngle;
  }
  void Restore() const {
    SetRandState(randState);
    ballSymbols = symbols;
    for (int i = 0; i < kLevelCount; ++i) levels[i]->plyAngle = plyAngles[i];
  }
};

void ClearEffects() {
  DroppingBalls::DestroyEach();
  MyExplosion::DestroyEach();
  MyBullet::DestroyEach();
}

ReplayOutcome Play(const Replay& replay, std::function<void(bool atFlip)> viewerTurn) {
  const OwnStart own;
  // A game begins with no bullet, explosion or falling ball, as the title loop leaves it.
  ClearEffects();
  ApplyReplayStart(replay);
  ReplayOutcome outcome;
  if (StartPlayback(replay.answers, std::move(viewerTurn), ReplayBounds(replay))) {
    ResetGame();
    PlayGame();
    outcome.faithful = StopPlayback();
    outcome.score = score;
    outcome.maxInARow = maxInARow;
    outcome.rounds = rounds;
  }
  ClearEffects();
  own.Restore();
  FlushKeys();
  return outcome;
}

// The mark drawn over each frame shown, in the drawing state the game left, which the next frame
// finds again.
void DrawReplayMark() {
  const DrawState game = GetDrawState();
  SetColor(255, 60, 60);
  SetAlpha(1.0f);
  SetBlend(kAlphaBlend);
  SetRotation(0);
  DrawBitmapText("REPLAY", 588, 468, 1.0f);
  SetColor(game.red, game.green, game.blue);
  SetAlpha(game.alpha);
  SetBlend(game.blend);
  SetRotation(game.rotation);
  SetScale(game.scaleX, game.scaleY);
}

bool ViewerStops() {
  return ViewerKeyHit(kKeyEscape) > 0 || ViewerCloseRequested();
}

// The viewer's turn at each frame, and at each wait of the game: a pause in the replay draws no
// frames and must not hold the viewer.
void ViewerTurn(bool atFlip) {
  if (ViewerStops()) {
    EndPlayback();
    return;
  }
  if (ViewerKeyHit(kKeyP) > 0) {
    while (ViewerKeyHit(kKeyP) == 0) {
      if (ViewerStops()) {
        EndPlayback();
        return;
      }
      Delay(10);
    }
  }
  const int wanted = ViewerKeyDown(kKeySpace) || ViewerKeyDown(kKeyRight) ? kFastSpeed : 1;
  if (wanted != viewerSpeed) SetPlaybackSpeed(viewerSpeed = wanted);
  if (atFlip && PlaybackFrameShown()) DrawReplayMark();
}

}  // namespace

ReplayOutcome WatchReplay(const Replay& replay) {
  viewerSpeed = 1;
  return Play(replay, ViewerTurn);
}

ReplayOutcome RunReplay(const Replay& replay) {
  return Play(replay, nullptr);
}
