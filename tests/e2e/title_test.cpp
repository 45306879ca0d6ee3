// The title screen as a player uses it: its two pages, and a new name entered in the hall of
// fame and kept in the score file.
#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

// Drives the title screen by keys and checks both the picture and the score file left at the end.
// The first test turns the pages with the default table; the second leaves a game at score 0 and
// types a name into a prepared table. Each step waits for its frame before the next key, so that
// no key arrives on the wrong screen.
class TitleTest : public SessionTest {};

TEST_P(TitleTest, SpaceSwitchesBetweenHallOfFameAndInstructions) {
  ASSERT_TRUE(S().StartWindowedToTitle());
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), DefaultFame()));

  S().X().PressKey("space");
  ASSERT_TRUE(S().WaitForFrame(ShowsInstructions, kReactLimit));
  EXPECT_TRUE(ShowsTitlePicture(S().LastFrame()));

  S().X().PressKey("space");
  ASSERT_TRUE(S().WaitForFrame(
      [](const Picture& frame) { return bool(ShowsHallOfFame(frame, DefaultFame())); },
      kReactLimit));

  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
  EXPECT_EQ(S().ReadScoreFile(), ScoreFileBytes(DefaultFame())) << "the table is saved at the end";
}

// A table in which a score of 0 earns row 5: the rows from there move down one place.
const std::vector<FameRow> kLowTable = {
    {"ALPHA", 500, 5, 1},   {"BETA", 400, 4, 0}, {"GAMMA", 300, 4, 0}, {"DELTA", 200, 4, 0},
    {"EPSILON", 100, 4, 0}, {"ZETA", -1, 3, 2},  {"ETA", -2, 2, 0}};
// Counted from 0: a score of 0 lies below EPSILON's 100 and above ZETA's -1, so it takes the sixth
// place.
constexpr int kEntryRow = 5;

// The table keeps its seven rows, so ETA falls off the end when ZETA moves to row 6.
std::vector<FameRow> WithEntry(const std::string& name) {
  return {kLowTable[0], kLowTable[1],    kLowTable[2], kLowTable[3],
          kLowTable[4], {name, 0, 0, 0}, kLowTable[5]};
}

TEST_P(TitleTest, AGameLeftAtOnceEntersANameThatTheScoreFileKeeps) {
  S().WriteScoreFile(ScoreFileBytes(kLowTable));
  ASSERT_TRUE(S().StartWindowedToTitle());
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), kLowTable)) << "the table comes from the file";

  ASSERT_TRUE(S().StartGame());
  // A run may already have exploded, and points would spoil the expected row: 120, for example,
  // would beat EPSILON's 100 and land in row 4.
  if (!ShowsScoreZero(S().LastFrame())) {
    ASSERT_TRUE(S().StartFreshGame());
  }
  S().X().PressKey("Escape");
  ASSERT_TRUE(S().WaitForFrame(
      [](const Picture& frame) {
        return ShowsNameEntry(frame, kEntryRow, 0) &&
               ShowsHallOfFame(frame, WithEntry(""), kEntryRow);
      },
      kReactLimit))
      << "back on the title screen with the entry open in row 5";

  S().X().Type("zed");
  ASSERT_TRUE(S().WaitForFrame(
      [](const Picture& frame) {
        return ShowsNameEntry(frame, kEntryRow, 3) &&
               ShowsHallOfFame(frame, WithEntry("ZED"), kEntryRow);
      },
      kReactLimit));

  S().X().PressKey("Return");
  ASSERT_TRUE(S().WaitForFrame(
      [](const Picture& frame) {
        // No row is passed as highlighted here, so the new entry must have lost its entry colour
        // as well as its cursor.
        return !ShowsNameEntry(frame, kEntryRow, 3) && ShowsTitlePicture(frame) &&
               ShowsHallOfFame(frame, WithEntry("ZED"));
      },
      kReactLimit))
      << "the entry is over and no new game started";

  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
  EXPECT_EQ(S().ReadScoreFile(), ScoreFileBytes(WithEntry("ZED")));
}

INSTANTIATE_TEST_SUITE_P(Desktops, TitleTest, ::testing::Values(Desktop::kBare), DesktopName);

}  // namespace
}  // namespace e2e
