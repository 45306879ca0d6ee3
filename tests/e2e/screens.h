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
// A table that no game played in a test reaches: the game ends with no name to type.
const std::vector<FameRow>& OutOfReachFame();

// The title picture is on screen where no text lies over it.
bool ShowsTitlePicture(const Picture& frame);

// The table: heading, column heads and rows, each in its colour in its own box and that colour
// nowhere else; the row `highlighted` in the entry colour, or none for -1.
::testing::AssertionResult ShowsHallOfFame(const Picture& frame, const std::vector<FameRow>& rows,
                                           int highlighted = -1);
bool ShowsInstructions(const Picture& frame);
// The world's table of a shared hall of fame: its heading ("WORLD: THIS WEEK"), the column heads
// and the rows, each with its rank before it, in the hall of fame's colours and that row colour
// nowhere else.
struct WorldRow {
  int rank;
  FameRow row;
};
::testing::AssertionResult ShowsWorldTable(const Picture& frame, const std::string& heading,
                                           const std::vector<WorldRow>& rows);
// A line of text in the game's font (8 pixels a letter, times the scale) with its top-left
// corner at the point: each letter's pixels in the colour, and none of the colour between them.
bool ShowsText(const Picture& frame, const std::string& text, int x, int y, double scale,
               Rgb colour);
inline constexpr Rgb kWorldOwnLine{200, 200, 10};
inline constexpr Rgb kWorldOffline{255, 80, 80};
// The name-entry prompt and its cursor under the place of the next letter.
bool ShowsNameEntry(const Picture& frame, int row, int nameLength);

// A picture file of the program's, as decoded: "gfx/bg2.jpg".
const Picture& ProgramPicture(const std::string& file);

// Where a masked picture (black is see-through) shows best in the frame, its top-left corner
// searched within the area; how many of its visible pixels match there, as a share.
struct Found {
  int x, y;
  double share;
};
Found FindPicture(const Picture& frame, const Picture& art, Rect corners);

// The aiming cross with its top-left corner exactly at the point.
bool ShowsAimingCross(const Picture& frame, int x, int y);
// The ring around (250, 200), radius 150: how much of the band that its balls cover differs from
// the empty play background of level 1, as a share.
double RingCover(const Picture& frame);
bool ShowsRing(const Picture& frame);
// How many pixels of the ring's band, above and below the level object's path and the aiming
// cross, differ between two pictures: a turning ring changes them every frame.
int RingChanged(const Picture& a, const Picture& b);
// The display's score is 0: no run exploded yet.
bool ShowsScoreZero(const Picture& frame);
// The ball colour whose symbol shows centred on (x, y), upright and in its own colours; 0 for
// none.
int BallSymbolAt(const Picture& frame, int x, int y);
// The level mark of the speed meter: the row from x 519 to 534 that is all white, or -1.
int MeterMark(const Picture& frame);

// The red REPLAY mark in the bottom right corner of a game being watched.
bool ShowsReplayMark(const Picture& frame);

// The bytes of a score file holding the rows, and the rows of a score file's bytes.
std::string ScoreFileBytes(const std::vector<FameRow>& rows);
std::vector<FameRow> FameRowsOf(const std::string& bytes);
// The result that a replay file's bytes record, in the words of --verify: "score 120, longest
// run 5, rounds 0"; empty when the bytes are too short to hold one.
std::string RecordedResult(const std::string& replayBytes);

}  // namespace e2e
