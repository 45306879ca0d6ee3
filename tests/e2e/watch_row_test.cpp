// A game played through the real window earns a row of the hall of fame, and on the title the
// row's key watches it again to its end: at once, and after the program was started anew.
// Watching changes neither the table nor the files; the row's file verifies to the row's result.
#include <map>
#include <thread>

#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

// Rows 1 to 4 out of reach and rows 5 to 7 below any game's score: a game earns row 5.
const std::vector<FameRow> kTable = {{"ALPHA", 900000, 9, 2}, {"BETA", 800000, 9, 2},
                                     {"GAMMA", 700000, 9, 2}, {"DELTA", 600000, 9, 1},
                                     {"EPSILON", -10, 1, 0},  {"ZETA", -20, 1, 0},
                                     {"ETA", -30, 1, 0}};
constexpr int kEarnedRow = 4;
const char* const kRowKey = "5";

constexpr Place kLastAim = kShotsThroughTheRing[std::size(kShotsThroughTheRing) - 1];

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = FileBytes(entry.path());
  return files;
}

class WatchRowTest : public SessionFixture {
 protected:
  void SetUp() override { StartSession(Desktop::kBare); }

  // The row's key on the title: the game shows with the REPLAY mark and its own cross, not the
  // one the pointer (moved away first) would place, and the title is back at its end.
  void WatchTheRow() {
    S().MoveMouse(40, 40);
    S().X().PressKey(kRowKey);
    EXPECT_TRUE(S().WaitForFrame(
        [](const Picture& f) {
          return ShowsReplayMark(f) && ShowsRing(f) && ShowsAimingCross(f, kLastAim.x, kLastAim.y);
        },
        kReactLimit))
        << "the game played, marked as a replay";
    // The watched game is as long as the one played.
    ASSERT_TRUE(S().WaitForFrame(
        [](const Picture& f) { return ShowsTitlePicture(f) && !ShowsReplayMark(f); }, kStartLimit))
        << "the title is back";
  }
};

TEST_F(WatchRowTest, AGameThatEarnsARowIsWatchedByTheRowsKey) {
  S().WriteScoreFile(ScoreFileBytes(kTable));
  ASSERT_TRUE(S().StartFreshGame());
  for (const Place& aim : kShotsThroughTheRing)
    ASSERT_TRUE(S().FireAt(aim.x, aim.y)) << aim.x << "," << aim.y;
  // The cross rests a while at the last aim, long enough to be seen there again when watching.
  std::this_thread::sleep_for(milliseconds(1500));
  // A run exploded may have cut off a group whose fall ended the game already.
  if (ShowsRing(S().GameFrame())) S().X().PressKey("Escape");
  ASSERT_TRUE(S().WaitForFrame([](const Picture& f) { return ShowsNameEntry(f, kEarnedRow, 0); },
                               kReactLimit))
      << "the game earned row 5";
  S().X().Type("watcher");
  S().X().PressKey("Return");
  ASSERT_TRUE(S().WaitForFrame(
      [](const Picture& f) { return ShowsTitlePicture(f) && !ShowsNameEntry(f, kEarnedRow, 7); },
      kReactLimit));

  WatchTheRow();
  const Picture afterWatching = S().LastFrame();
  S().X().PressKey("Escape");
  ASSERT_EQ(S().WaitExit(kReactLimit), 0);

  const auto rows = FameRowsOf(S().ReadScoreFile());
  ASSERT_EQ(rows.size(), 7u);
  const FameRow& earned = rows[kEarnedRow];
  EXPECT_EQ(earned.name, "WATCHER");
  EXPECT_GE(earned.score, 0);
  EXPECT_EQ(rows[kEarnedRow + 1].name, kTable[kEarnedRow].name) << "the rows below moved down";
  EXPECT_TRUE(ShowsHallOfFame(afterWatching, rows)) << "the table as it was after watching";
  const fs::path folder = S().ScoreFile().parent_path();
  const std::string replay = FileBytes(folder / "replay-5.zrp");
  const std::string result = "score " + std::to_string(earned.score) + ", longest run " +
                             std::to_string(earned.maxInARow) + ", rounds " +
                             std::to_string(earned.rounds);
  EXPECT_EQ(RecordedResult(replay), result) << "row 5 keeps the game's replay";
  EXPECT_EQ(FileBytes(folder / "replay-last.zrp"), replay) << "it was the last game too";

  // Anew from the files: the row's key watches the same game, and nothing changes by it.
  const auto before = FilesIn(folder);
  ASSERT_TRUE(S().StartWindowedToTitle());
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), rows));
  WatchTheRow();
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), rows));
  S().X().PressKey("Escape");
  ASSERT_EQ(S().WaitExit(kReactLimit), 0);
  EXPECT_TRUE(FilesIn(folder) == before) << "watching changed the files in " << folder;

  S().StartProgram({"--verify", (folder / "replay-5.zrp").string()});
  EXPECT_EQ(S().WaitExit(kStartLimit), 0) << S().ProgramLog();
  EXPECT_NE(S().ProgramOutput().find(result + " (as recorded)"), std::string::npos)
      << S().ProgramOutput();
}

}  // namespace
}  // namespace e2e
