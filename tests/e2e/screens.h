// What the title screen's pages look like to a player: the title picture, the hall of fame in
// its colours at its places, the instructions page, the name entry; checked on a game picture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/picture.h"

namespace e2e {

struct FameRow {
  std::string name;
  int score, maxInARow, rounds;
};

const std::vector<FameRow>& DefaultFame();

// The title picture is on screen where no text lies over it.
bool ShowsTitlePicture(const Picture& frame);

// The table: heading, column heads and rows, each in its colour in its own box and that colour
// nowhere else; the row `highlighted` in the entry colour, or none for -1.
::testing::AssertionResult ShowsHallOfFame(const Picture& frame, const std::vector<FameRow>& rows,
                                           int highlighted = -1);
bool ShowsInstructions(const Picture& frame);
// The name-entry prompt and its cursor under the place of the next letter.
bool ShowsNameEntry(const Picture& frame, int row, int nameLength);

// The bytes of a score file holding the rows.
std::string ScoreFileBytes(const std::vector<FameRow>& rows);

}  // namespace e2e
