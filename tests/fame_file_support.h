// What the tests of the score file share: tables, their bytes as the game writes them, and a
// fixture with an application-data folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fame/hall_of_fame.h"
#include "fame/score_file.h"
#include "game/state.h"
#include "platform/stream.h"
#include "test_support.h"

namespace fame_file_test {

namespace fs = std::filesystem;

struct Row {
  std::string name;
  int score, maxInARow, rounds;
  bool operator==(const Row&) const = default;
};

inline void PrintTo(const Row& row, std::ostream* out) {
  *out << "{" << ::testing::PrintToString(row.name) << ", " << row.score << ", " << row.maxInARow
       << ", " << row.rounds << "}";
}

inline const std::vector<Row> kDefaults = {
    {"QUILBO", 500, 5, 0}, {"VORKA", 300, 4, 0}, {"PLOXEN", 250, 4, 0},  {"TRUMIKA", 200, 4, 0},
    {"ZEBRO", 150, 4, 0},  {"WUMP", 100, 4, 0},  {"GRAFENOX", 50, 4, 0},
};

inline std::vector<Row> Table() {
  std::vector<Row> rows;
  for (int i = 0; i < kFameRows; ++i) {
    rows.push_back({fameNames[i], fameScores[i], fameMaxInARow[i], fameRounds[i]});
  }
  return rows;
}

inline void SetTable(const std::vector<Row>& rows) {
  fameNames.assign(kFameRows, "");
  fameScores.assign(kFameRows, 0);
  fameMaxInARow.assign(kFameRows, 0);
  fameRounds.assign(kFameRows, 0);
  for (int i = 0; i < kFameRows; ++i) {
    fameNames[i] = rows[i].name;
    fameScores[i] = rows[i].score;
    fameMaxInARow[i] = rows[i].maxInARow;
    fameRounds[i] = rows[i].rounds;
  }
}

inline std::string Int(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// The file bytes of a table as the game writes them.
inline std::string Bytes(const std::vector<Row>& rows, const std::string& lineEnd = "\r\n") {
  std::string bytes;
  for (const Row& row : rows) {
    bytes += row.name + lineEnd + Int(row.score) + Int(row.maxInARow) + Int(row.rounds);
  }
  return bytes;
}

// Something that is neither the defaults nor any file's table, to see what a load replaced.
inline const std::vector<Row> kBefore(kFameRows, Row{"BEFORE", 9, 9, 9});
// A third table, for saves that must be told from the others.
inline const std::vector<Row> kOther = {
    {"ANOTHER", 1, 2, 3}, {"B", 4, 5, 6}, {"", 7, 8, 9},          {"DD", 10, 11, 12},
    {"E", -1, -2, -3},    {"F", 0, 0, 0}, {"GGGGGGGG", 99, 1, 1},
};

// Each test gets its own application-data folder (through XDG_DATA_HOME) so the player's real
// file is never touched, and the table starts as kBefore.
class FameFileTest : public TempFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
    appDir_ = dir_ / "appdata";
    setenv("XDG_DATA_HOME", appDir_.string().c_str(), 1);
    setenv("HOME", (dir_ / "home").string().c_str(), 1);
    folder_ = appDir_ / "Zirkulon";
    file_ = folder_ / "scores.dat";
    LoadHallOfFame();  // of no file: forgets what an earlier test's file was like
    SetTable(kBefore);
  }
  void TearDown() override {
    SetScoreWriteOpener(nullptr);
    SaveHallOfFameOnEachChange(false);
    TempFolderTest::TearDown();
  }

  void WriteFile(const std::string& bytes) {
    fs::create_directories(folder_);
    WriteFileBytes(file_, bytes);
  }
  std::string FileBytes() const { return ReadFileBytes(file_); }
  // The names in the game's folder.
  std::set<std::string> FolderNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.insert(entry.path().filename().string());
    return names;
  }

  SavedEnv savedEnv_{"XDG_DATA_HOME", "HOME"};
  fs::path appDir_, folder_, file_;
};

// A save that cannot finish leaves the previous file exactly as it was, and no temporary file.
class FameFailedSaveTest : public FameFileTest {
 protected:
  void SetUp() override {
    FameFileTest::SetUp();
    ResetHallOfFame();
    SaveHallOfFame();
    old_ = FileBytes();
    ASSERT_EQ(old_.size(), 139u);
    SetTable(kBefore);
  }
  void ExpectOldFileKept() {
    EXPECT_EQ(FileBytes(), old_);
    EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"}) << "the temporary file is gone";
  }
  std::string old_;
};

}  // namespace fame_file_test
