// A soak of the whole program under the headless back end: random but seeded player input every
// frame, through the title screen, games, level-end and congratulations screens and name entry,
// checking after every frame what must always hold.
#pragma once

#include <string>
#include <vector>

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
  std::vector<std::string> violations;  // the first few broken rules, with the frame
};

// Runs the program again and again until `frames` frames have been flipped, keeping the score
// file in `dataHome`.
SoakResult RunSoak(long frames, unsigned seed, const std::string& dataHome);

std::string Describe(const SoakResult& result);
