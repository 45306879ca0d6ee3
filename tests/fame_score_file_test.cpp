// The score file: where it lies, its bytes, what a load makes of any file, and the careful save
// that never loses the table.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fame_file_support.h"

namespace {

using namespace fame_file_test;

TEST_F(FameFileTest, TheFileLiesInTheGamesFolderOfTheApplicationDataFolder) {
  EXPECT_EQ(ScoreFilePath(), file_.generic_string());
}

TEST_F(FameFileTest, TheDefaultTableIs139BytesExactly) {
  ResetHallOfFame();
  SaveHallOfFame();
  std::string expected = std::string("QUILBO\r\n") + Int(500) + Int(5) + Int(0) + "VORKA\r\n" +
                         Int(300) + Int(4) + Int(0) + "PLOXEN\r\n" + Int(250) + Int(4) + Int(0) +
                         "TRUMIKA\r\n" + Int(200) + Int(4) + Int(0) + "ZEBRO\r\n" + Int(150) +
                         Int(4) + Int(0) + "WUMP\r\n" + Int(100) + Int(4) + Int(0) +
                         "GRAFENOX\r\n" + Int(50) + Int(4) + Int(0);
  ASSERT_EQ(expected.size(), 139u);
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(FileBytes().substr(8, 4), std::string("\xF4\x01\x00\x00", 4));
}

TEST_F(FameFileTest, SaveThenLoadKeepsEveryRowInItsPlace) {
  // Out of order, negative, extreme, empty, long and Latin-1 values all come back as they were.
  const std::vector<Row> table = {
      {"ZZ", 7, 1, 2},
      {"", -1, -1, -1},
      {"LONGERTHANEIGHT", 900, 12, 3},
      {"\xC4\xE9", INT_MIN, INT_MAX, 0},
      {"A", 0, 0, 0},
      {"WUMP", 100, 4, 0},
      {"GRAFENOX", 50, 4, 1},
  };
  SetTable(table);
  SaveHallOfFame();
  std::string bytes = FileBytes();
  EXPECT_EQ(bytes, Bytes(table));
  // Row 1, after the 16 bytes of row 0: the empty name is CR LF alone, and -1 is 255 255 255 255.
  EXPECT_EQ(bytes.substr(16, 14), "\r\n" + std::string(12, '\xFF'));

  SetTable(kBefore);
  LoadHallOfFame();
  EXPECT_EQ(Table(), table);
}

TEST_F(FameFileTest, LoadTakesTheFileAsItStandsOrFallsBackToTheDefaults) {
  const std::vector<Row> unordered = {
      {"LOW", 10, 1, 0},   {"HIGH", 9000, 20, 2}, {"MID", 300, 4, 1}, {"NEG", -5, 0, 0},
      {"SAME", 300, 4, 1}, {"TOP", 100000, 9, 5}, {"LAST", 1, 1, 1},
  };
  std::string good = Bytes(unordered);
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file at all
    std::vector<Row> expected;
  };
  auto named = [&](std::vector<std::string> names) {
    std::vector<Row> rows = unordered;
    for (int i = 0; i < kFameRows; ++i) rows[i].name = names[i];
    return rows;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, kDefaults},
      {"zero bytes", "", kDefaults},
      {"cut in the last record's rounds", good.substr(0, good.size() - 1), kDefaults},
      {"cut after the last name", good.substr(0, good.size() - 12), kDefaults},
      {"six records", Bytes({unordered.begin(), unordered.end() - 1}), kDefaults},
      {"out of order, kept as stored", good, unordered},
      {"extra bytes after seven records", good + "MORE\r\n" + Int(1), unordered},
      {"LF alone ends a name", Bytes(unordered, "\n"), unordered},
      {"CR inside a name is dropped",
       Bytes(named({"L\rOW", "\rHIGH", "MID\r", "N\r\rEG", "SAME", "TOP", "LAST"})), unordered},
      {"NUL ends a name", Bytes(unordered, std::string(1, '\0')), unordered},
      {"a name of Latin-1 bytes",
       Bytes(named({"\xFF\xE9", "HIGH", "MID", "NEG", "SAME", "TOP", "LAST"})),
       named({"\xFF\xE9", "HIGH", "MID", "NEG", "SAME", "TOP", "LAST"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    fs::remove(file_, ignored);
    if (c.bytes) WriteFile(*c.bytes);
    SetTable(kBefore);
    LoadHallOfFame();
    EXPECT_EQ(Table(), c.expected);
  }
}

TEST_F(FameFileTest, LoadOfAFolderInPlaceOfTheFileGivesTheDefaults) {
  fs::create_directories(file_);
  LoadHallOfFame();
  EXPECT_EQ(Table(), kDefaults);
}

TEST_F(FameFileTest, SaveCreatesTheMissingFolders) {
  ASSERT_FALSE(fs::exists(appDir_));
  ResetHallOfFame();
  SaveHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kDefaults));
  EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"}) << "no temporary file is left";
}

// Where the program may vanish without warning, each change of the table reaches the file at the
// next check, and only a change does; elsewhere the checks write nothing.
TEST_F(FameFileTest, SavesOnEachChangeOnlyWhereAskedAndOnlyWhenTheTableChanged) {
  WriteFile(Bytes(kOther));
  LoadHallOfFame();
  SetTable(kDefaults);
  SaveChangedHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kOther)) << "not asked for: the file waits for the last save";

  SaveHallOfFameOnEachChange(true);
  SaveChangedHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kDefaults));
  // A file changed behind the game's back shows whether a check saved again.
  WriteFile(Bytes(kOther));
  SaveChangedHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kOther)) << "an unchanged table is not saved again";

  // A letter typed into a row, then the row as it was: each is a change from the last save.
  std::vector<Row> typed = kDefaults;
  typed[3].name = "TRUMIKAX";
  SetTable(typed);
  SaveChangedHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(typed));
  SetTable(kDefaults);
  SaveChangedHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kDefaults));

  // A fresh load is the table to compare with.
  WriteFile(Bytes(kOther));
  LoadHallOfFame();
  WriteFile(Bytes(kDefaults));
  SaveChangedHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kDefaults)) << "the table loaded is not saved again";

  SaveHallOfFameOnEachChange(false);
  SetTable(typed);
  SaveChangedHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kDefaults)) << "turned off again";
}

TEST_F(FameFailedSaveTest, WhenTheTemporaryFileCannotBeCreated) {
  SetScoreWriteOpener([](const std::string&, std::string&) { return nullptr; });
  SaveHallOfFame();
  ExpectOldFileKept();
}

TEST_F(FameFailedSaveTest, WhenTheFolderCannotBeCreated) {
  fs::remove_all(appDir_);
  std::ofstream(appDir_) << "a file where the folder should be";
  SaveHallOfFame();
  EXPECT_FALSE(fs::is_directory(folder_));
}

TEST_F(FameFailedSaveTest, ASuccessfulSaveReplacesTheFile) {
  SaveHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kBefore));
  EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"});
}

TEST_F(FameFileTest, ASaveLeavesAnotherProgramsTemporaryFileAlone) {
  // What a save of another program (or of an older version of the game) is writing just now.
  fs::create_directories(folder_);
  WriteFileBytes(folder_ / "scores.dat.tmp", "half a tab");
  SetTable(kOther);
  SaveHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kOther));
  EXPECT_EQ(ReadFileBytes(folder_ / "scores.dat.tmp"), "half a tab");
}

// A file that cannot be read as a table keeps its bytes beside the new one.
TEST_F(FameFileTest, ADamagedFileIsKeptBesideTheNewOne) {
  const std::string good = Bytes(kBefore);
  const fs::path kept = folder_ / "scores.dat.damaged";
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file at all
    bool damaged;
  };
  const Case cases[] = {
      {"garbage", std::string("\x89PNG\r\n\x1a\n garbage"), true},
      {"cut short", good.substr(0, 100), true},
      {"zero bytes", "", true},
      {"a good file", good, false},
      {"no file", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    if (c.bytes) WriteFile(*c.bytes);
    LoadHallOfFame();
    EXPECT_EQ(Table(), c.damaged ? kDefaults : c.bytes ? kBefore : kDefaults);
    SetTable(kOther);
    SaveHallOfFame();
    EXPECT_EQ(FileBytes(), Bytes(kOther));
    if (c.damaged) {
      EXPECT_EQ(ReadFileBytes(kept), *c.bytes);
      EXPECT_EQ(FolderNames(), (std::set<std::string>{"scores.dat", "scores.dat.damaged"}));
    } else {
      EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"});
    }
    // The next save replaces a good file: the copy stays as it was.
    SetTable(kDefaults);
    SaveHallOfFame();
    EXPECT_EQ(FileBytes(), Bytes(kDefaults));
    EXPECT_EQ(fs::exists(kept), c.damaged);
    if (c.damaged) {
      EXPECT_EQ(ReadFileBytes(kept), *c.bytes);
    }
  }
}

TEST_F(FameFileTest, ALaterDamagedFileReplacesTheOlderCopy) {
  WriteFile("first damage");
  LoadHallOfFame();
  SaveHallOfFame();
  WriteFile("second");
  LoadHallOfFame();
  SaveHallOfFame();
  EXPECT_EQ(ReadFileBytes(folder_ / "scores.dat.damaged"), "second");
  EXPECT_EQ(FileBytes(), Bytes(kDefaults));
}

// The permission bits of what the path leads to.

TEST_F(FameFileTest, ASaveRemovesWhatKilledSavesLeftButNoLiveSavesFile) {
  fs::create_directories(folder_);
  const std::vector<std::string> leftovers = {"scores.dat.Ab3xY9.zirkulon-tmp",
                                              "scores.dat.000000.zirkulon-tmp",
                                              "scores.dat.damaged.QQ12zz.zirkulon-tmp"};
  // The player's own files, and those of the older form of the name, whatever they look like.
  const std::vector<std::string> kept = {
      "scores.dat.tmp",
      "scores.dat.backup",
      "scores.dat.copy01",
      "scores.dat.Ab3xY9",
      "scores.dat.damaged.QQ12zz",
      "scores.dat.Ab3xY9z.zirkulon-tmp",
      "scores.dat.Ab-xY9.zirkulon-tmp",
      "scores.dat.Ab3xY9.zirkulon-tmpx",
      "other.dat.Ab3xY9.zirkulon-tmp",
      "scores.dat.damaged",
      "scores.datAb3xY9.zirkulon-tmp",
  };
  for (const std::string& name : leftovers) WriteFileBytes(folder_ / name, "half a table");
  for (const std::string& name : kept) WriteFileBytes(folder_ / name, "not ours");
  // Names of the same pattern that are no files of a save.
  fs::create_directories(folder_ / "scores.dat.Folder.zirkulon-tmp");
  // A save still writing: its file is held open.
  std::string live;
  std::unique_ptr<TStream> writing = CreateUniqueStream(file_.string(), live);
  ASSERT_NE(writing, nullptr);
  ASSERT_TRUE(writing->WriteLine("LIVE"));
  ASSERT_TRUE(writing->Sync());

  SaveHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kBefore));
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert(
      {"scores.dat", "scores.dat.Folder.zirkulon-tmp", fs::path(live).filename().string()});
  EXPECT_EQ(FolderNames(), expected);
  EXPECT_EQ(ReadFileBytes(live), "LIVE\r\n");
  // Once that save is gone without finishing, its file is a leftover too.
  writing.reset();
  SaveHallOfFame();
  expected.erase(fs::path(live).filename().string());
  EXPECT_EQ(FolderNames(), expected);
}

}  // namespace
