// The replays kept with the hall of fame: they move with their rows, a reset drops them, the
// last game is kept, and they are saved beside the table without changing the table's file.
#include "fame/replay_store.h"
#include "fame_file_support.h"
#include "support/replay_bytes.h"

namespace {

using namespace fame_file_test;

Replay GameWith(int score, int maxInARow = 4, int rounds = 0) {
  Replay replay;
  replay.score = score;
  replay.maxInARow = maxInARow;
  replay.rounds = rounds;
  replay.frames = 100;
  // Told apart by their answers too.
  replay.answers = replay_bytes::ExpectedAnswers(static_cast<std::uint32_t>(score));
  return replay;
}

class FameReplaysTest : public FameFileTest {
 protected:
  void SetUp() override {
    FameFileTest::SetUp();
    ResetHallOfFame();
    // Every default row with a replay of its own result.
    for (int row = 0; row < kFameRows; ++row)
      KeepGameReplay(row, GameWith(fameScores[row], fameMaxInARow[row], fameRounds[row]));
  }
  void TearDown() override {
    ForgetReplays();
    FameFileTest::TearDown();
  }

  // The game with the score ends, and its result and replay are taken as the title loop takes them.
  static int EndGame(int gameScore) {
    score = gameScore;
    maxInARow = 4;
    rounds = 0;
    const int row = CheckHallOfFame();
    KeepGameReplay(row, GameWith(gameScore));
    enteringName = 0;
    return row;
  }
  static std::vector<int> RowReplayScores() {
    std::vector<int> scores;
    for (int row = 0; row < kFameRows; ++row)
      scores.push_back(RowReplay(row) ? RowReplay(row)->score : -1);
    return scores;
  }
};

TEST_F(FameReplaysTest, RowsMovingDownTakeTheirReplaysWithThem) {
  struct Case {
    int score;
    std::vector<int> rows;  // each row's replay by its score afterwards; -1 none
  };
  const Case cases[] = {
      {260, {500, 300, 260, 250, 200, 150, 100}},  // the lowest row and its replay go
      {200, {500, 300, 250, 200, 150, 100, 50}},   // a tie takes the row over
      {10, {500, 300, 250, 200, 150, 100, 50}},    // no row
      {900, {900, 500, 300, 250, 200, 150, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    SetUp();
    EndGame(c.score);
    EXPECT_EQ(RowReplayScores(), c.rows);
    ASSERT_TRUE(LastGameReplay());
    EXPECT_EQ(LastGameReplay()->score, c.score) << "the last game is kept, row or not";
  }
}

TEST_F(FameReplaysTest, AResetDropsTheRowsReplaysButNotTheLastGame) {
  EndGame(10);
  ResetHallOfFame();
  EXPECT_EQ(RowReplayScores(), std::vector<int>(kFameRows, -1));
  ASSERT_TRUE(LastGameReplay());

  SaveHallOfFame();
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"scores.dat", "replay-last.zrp"}));
}

TEST_F(FameReplaysTest, SavedReplaysComeBackWithTheirRowsAndTheTableFileIsUnchanged) {
  EndGame(260);
  SaveHallOfFame();
  const std::vector<Row> table = Table();
  EXPECT_EQ(FileBytes(), Bytes(table)) << "the table's file is as it was without replays";
  EXPECT_EQ(FolderNames().size(), 1u + kFameRows + 1u);

  ForgetReplays();
  SetTable(kBefore);
  LoadHallOfFame();
  EXPECT_EQ(Table(), table);
  EXPECT_EQ(RowReplayScores(), (std::vector<int>{500, 300, 260, 250, 200, 150, 100}));
  ASSERT_TRUE(LastGameReplay());
  EXPECT_EQ(LastGameReplay()->answers, GameWith(260).answers);
}

TEST_F(FameReplaysTest, AFileThatIsNotTheRowsOrNoReplayAtAllIsNotShown) {
  SaveHallOfFame();
  // Row 2's file holds another result (the table was saved, the replays not); row 3's is damaged.
  ASSERT_TRUE(WriteReplayFile(ReplayFilePath(2), GameWith(1234)));
  WriteFileBytes(ReplayFilePath(3), "ZRKREPLY broken");
  ForgetReplays();
  LoadHallOfFame();
  EXPECT_EQ(RowReplayScores(), (std::vector<int>{500, 300, -1, -1, 150, 100, 50}));

  // The next save removes the stale file and keeps the damaged one aside.
  SaveHallOfFame();
  const std::set<std::string> names = FolderNames();
  EXPECT_FALSE(names.count("replay-3.zrp"));
  EXPECT_FALSE(names.count("replay-4.zrp"));
  EXPECT_EQ(ReadFileBytes(ReplayFilePath(3) + ".damaged"), "ZRKREPLY broken");
}

TEST_F(FameReplaysTest, ATableThatIsNotSavedKeepsItsRowsFiles) {
  SaveHallOfFame();
  const std::string row2 = ReadFileBytes(ReplayFilePath(2));
  // The table's save fails: the game's rows move, the file's do not, nor may their replays.
  SetScoreWriteOpener([](const std::string&, std::string&) { return nullptr; });
  EndGame(260);
  SaveHallOfFame();
  EXPECT_EQ(ReadFileBytes(ReplayFilePath(2)), row2);
  Replay last;
  std::string error;
  ASSERT_TRUE(ReadReplayFile(ReplayFilePath(-1), last, error)) << error;
  EXPECT_EQ(last.score, 260) << "the last game is kept all the same";
}

// A file this version cannot play, a later version's or one too long, is the player's all the
// same: it says why on the title, stays as it is, and moves with its row.
TEST_F(FameReplaysTest, AReplayThisVersionDoesNotPlayStaysWithItsRowAsItIs) {
  SaveHallOfFame();
  std::string later = EncodeReplay(GameWith(250));
  later[8] = 9;
  later = replay_bytes::Resealed(later);
  Replay tooLong = GameWith(200);
  tooLong.frames = kMaxReplayFrames + 1;
  WriteFileBytes(ReplayFilePath(2), later);
  ASSERT_TRUE(WriteReplayFile(ReplayFilePath(3), tooLong));
  const std::string tooLongBytes = ReadFileBytes(ReplayFilePath(3));
  ForgetReplays();
  LoadHallOfFame();
  EXPECT_EQ(RowReplayScores(), (std::vector<int>{500, 300, -1, -1, 150, 100, 50}));
  EXPECT_EQ(RefusedReplay(2), ReplayRefusal::kLaterFormat);
  EXPECT_EQ(RefusedReplay(3), ReplayRefusal::kTooLong);
  EXPECT_EQ(RefusedReplay(4), ReplayRefusal::kNone);

  SaveHallOfFame();
  EXPECT_EQ(ReadFileBytes(ReplayFilePath(2)), later);
  EXPECT_EQ(ReadFileBytes(ReplayFilePath(3)), tooLongBytes);
  EXPECT_EQ(FolderNames().size(), 1u + kFameRows + 1u) << "a file was kept aside";

  // A game takes row 2: the rows below move down, the files with them.
  EndGame(260);
  EXPECT_EQ(RefusedReplay(3), ReplayRefusal::kLaterFormat);
  EXPECT_EQ(RefusedReplay(4), ReplayRefusal::kTooLong);
  SaveHallOfFame();
  EXPECT_EQ(ReadFileBytes(ReplayFilePath(3)), later);
  EXPECT_EQ(ReadFileBytes(ReplayFilePath(4)), tooLongBytes);
}

// The table's file was damaged: its bytes are kept aside at the next save, and so are the rows'
// replays that went with it, never deleted.
TEST_F(FameReplaysTest, TheReplaysOfADamagedTableAreKeptAsideWithIt) {
  const std::vector<Row> table = {{"A", 900, 9, 1}, {"B", 800, 8, 1}, {"C", 700, 7, 1},
                                  {"D", 600, 6, 1}, {"E", 550, 6, 0}, {"F", 520, 6, 0},
                                  {"G", 510, 6, 0}};
  SetTable(table);
  for (int row = 0; row < kFameRows; ++row)
    KeepGameReplay(row, GameWith(table[row].score, table[row].maxInARow, table[row].rounds));
  SaveHallOfFame();
  std::vector<std::string> replays;
  for (int row = 0; row < kFameRows; ++row) replays.push_back(ReadFileBytes(ReplayFilePath(row)));
  WriteFile(Bytes(table).substr(0, 50));

  ForgetReplays();
  LoadHallOfFame();
  EXPECT_EQ(Table(), kDefaults);
  EXPECT_EQ(RowReplayScores(), std::vector<int>(kFameRows, -1));
  SaveHallOfFame();
  EXPECT_EQ(ReadFileBytes(file_.string() + ".damaged"), Bytes(table).substr(0, 50));
  for (int row = 0; row < kFameRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ReadFileBytes(ReplayFilePath(row) + ".damaged"), replays[row]);
  }
}

}  // namespace
