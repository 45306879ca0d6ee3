// Sends the games of the outbox to the shared hall of fame, one at a time, beside the game: a
// frame only starts a request or looks whether its answer has come, and never during a game or a
// replay (the title's frames only). A game the server has goes from the outbox to the results
// shared; one it refuses for good stays with its reason; after no answer, a busy server or a
// wrong address, the game waits and is sent again.
#pragma once

#include <string>

#include "game/replay_file.h"

// What became of the last game this run put in the outbox, for the world's page.
struct LastSharedGame {
  enum class State { kNone, kWaiting, kTaken, kRefused };
  State state = State::kNone;
  std::string id;      // when taken
  std::string reason;  // when refused, or why it still waits
};
extern LastSharedGame lastSharedGame;

// A finished game with a score above 0 goes to the outbox of the game's folder, when sharing is
// active.
void ShareFinishedGame(const Replay& replay, const std::string& gameFolder);
// Once a frame of the title: moves the outbox on.
void SendingPass(const std::string& gameFolder);
// Forgets a request on its way and every wait, as at the start (for a test's fresh run).
void ResetSending();
