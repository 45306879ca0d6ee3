// A soak of the whole program under the headless back end: seeded input every frame, random and
// hostile in some stretches, the scripted player's in others, through the title screen, games,
// level-end and congratulations screens and name entry, checking after every frame what must
// always hold. Every game played is played again from its replay and must end the same way.
#pragma once

#include <string>
#include <vector>

#include "game/replay_file.h"

struct SoakResult {
  long frames = 0;
  int runs = 0;  // program starts; Escape or the close box on the title screen ends one
  int games = 0;
  int levelsCleared = 0;
  int completions = 0;
  int nameEntries = 0;
  int timeOuts = 0;
  int landings = 0;
  int pauses = 0;
  int replaysVerified = 0;
  std::vector<std::string> violations;  // the first few broken rules, with the frame
};

// Plays the replay again, through its file, with nobody watching: empty when it asks the questions
// it holds and ends with the result given (and recorded), else what differs.
std::string CheckReplayPlaysBack(const Replay& replay, int score, int maxInARow, int rounds);

// Runs the program again and again until `frames` frames have been flipped, keeping the score
// file in `dataHome`.
SoakResult RunSoak(long frames, unsigned seed, const std::string& dataHome);

std::string Describe(const SoakResult& result);
