// The score file as the game loads it at start-up: any bytes give seven rows.
#include <cstdint>
#include <cstdlib>

#include "fame/score_file.h"
#include "fuzz_input.h"
#include "game/state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("XDG_DATA_HOME", FuzzFolder().c_str(), 1);
  fameNames.assign(kFameRows, "");
  fameScores.assign(kFameRows, 0);
  fameMaxInARow.assign(kFameRows, 0);
  fameRounds.assign(kFameRows, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (WriteFuzzInput("Zirkulon/scores.dat", data, size) != ScoreFilePath()) std::abort();
  LoadHallOfFame();
  if (fameNames.size() != kFameRows || fameScores.size() != kFameRows ||
      fameMaxInARow.size() != kFameRows || fameRounds.size() != kFameRows)
    std::abort();
  return 0;
}
