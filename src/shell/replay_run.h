// Playing a replay: watched on the screen, or run with nobody watching to check its result.
#pragma once

#include <string>

#include "game/replay_file.h"

struct ReplayOutcome {
  // The game asked exactly what the replay holds and was not stopped early.
  bool faithful = false;
  int score = 0, maxInARow = 0, rounds = 0;
  bool MatchesRecord(const Replay& replay) const {
    return faithful && score == replay.score && maxInARow == replay.maxInARow &&
           rounds == replay.rounds;
  }
};

// Plays the replay from its start to its end. The viewer holds Space or the right arrow to run
// it four times as fast, presses P to pause and Escape to stop; a mark in the corner says that
// it is a replay. Afterwards the game's own state (the random generator, the symbols, the
// cannon's swings) is as it was before.
ReplayOutcome WatchReplay(const Replay& replay);
// The same with no viewer: every frame is played, none is shown.
ReplayOutcome RunReplay(const Replay& replay);
