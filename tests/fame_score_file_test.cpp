#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fame/hall_of_fame.h"
#include "fame/score_file.h"
#include "game/state.h"
#include "in_child.h"
#include "platform/stream.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Row {
  std::string name;
  int score, maxInARow, rounds;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << "{" << ::testing::PrintToString(row.name) << ", " << row.score << ", " << row.maxInARow
       << ", " << row.rounds << "}";
}

const std::vector<Row> kDefaults = {
    {"QUILBO", 500, 5, 0}, {"VORKA", 300, 4, 0}, {"PLOXEN", 250, 4, 0},  {"TRUMIKA", 200, 4, 0},
    {"ZEBRO", 150, 4, 0},  {"WUMP", 100, 4, 0},  {"GRAFENOX", 50, 4, 0},
};

std::vector<Row> Table() {
  std::vector<Row> rows;
  for (int i = 0; i < kFameRows; ++i) {
    rows.push_back({fameNames[i], fameScores[i], fameMaxInARow[i], fameRounds[i]});
  }
  return rows;
}

void SetTable(const std::vector<Row>& rows) {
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

std::string Int(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// The file bytes of a table as the game writes them.
std::string Bytes(const std::vector<Row>& rows, const std::string& lineEnd = "\r\n") {
  std::string bytes;
  for (const Row& row : rows) {
    bytes += row.name + lineEnd + Int(row.score) + Int(row.maxInARow) + Int(row.rounds);
  }
  return bytes;
}

// Something that is neither the defaults nor any file's table, to see what a load replaced.
const std::vector<Row> kBefore(kFameRows, Row{"BEFORE", 9, 9, 9});
// A third table, for saves that must be told from the others.
const std::vector<Row> kOther = {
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
    setenv("XDG_DATA_HOME", appDir_.c_str(), 1);
    setenv("HOME", (dir_ / "home").c_str(), 1);
    folder_ = appDir_ / "Zirkulon";
    file_ = folder_ / "scores.dat";
    LoadHallOfFame();  // of no file: forgets what an earlier test's file was like
    SetTable(kBefore);
  }
  void TearDown() override {
    SetScoreWriteOpener(nullptr);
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

TEST_F(FameFileTest, TheFileLiesInTheGamesFolderOfTheApplicationDataFolder) {
  EXPECT_EQ(ScoreFilePath(), file_.string());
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

TEST_F(FameFileTest, WithoutAnApplicationDataFolderNothingIsWrittenAndLoadGivesDefaults) {
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(ScoreFilePath(), "");
  fs::path work = dir_ / "cwd";
  fs::create_directories(work);
  {
    InFolder inWork(work);
    SaveHallOfFame();
    LoadHallOfFame();
  }
  EXPECT_TRUE(fs::is_empty(work));
  EXPECT_EQ(Table(), kDefaults);
}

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
  // The temporary file is created as usual, but what is written to it goes to a full disk.
  void OpenOnFullDisk(bool buffered) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    SetScoreWriteOpener(
        [buffered](const std::string& path, std::string& created) -> std::unique_ptr<TStream> {
          if (!CreateUniqueStream(path, created)) return nullptr;
          std::ofstream(created, std::ios::binary) << "partial";
          std::FILE* full = std::fopen("/dev/full", "wb");
          if (full && !buffered) std::setvbuf(full, nullptr, _IONBF, 0);
          return full ? std::make_unique<TStream>(full) : nullptr;
        });
  }
  std::string old_;
};

TEST_F(FameFailedSaveTest, WhenTheTemporaryFileCannotBeCreated) {
  SetScoreWriteOpener([](const std::string&, std::string&) { return nullptr; });
  SaveHallOfFame();
  ExpectOldFileKept();
}

TEST_F(FameFailedSaveTest, WhenTheFirstWriteFails) {
  OpenOnFullDisk(false);
  SaveHallOfFame();
  ExpectOldFileKept();
}

TEST_F(FameFailedSaveTest, WhenOnlyTheFlushFails) {
  OpenOnFullDisk(true);
  SaveHallOfFame();
  ExpectOldFileKept();
}

TEST_F(FameFailedSaveTest, WhenOnlyTheFlushToDiskFails) {
  // Every byte reaches the system (the pipe's buffer takes them all), but the system cannot put
  // them on a disk: a pipe has none.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  SetScoreWriteOpener([&](const std::string& path, std::string& created) {
    std::unique_ptr<TStream> stream;
    if (CreateUniqueStream(path, created))
      stream = std::make_unique<TStream>(fdopen(pipeEnds[1], "wb"));
    return stream;
  });
  SaveHallOfFame();
  close(pipeEnds[0]);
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

// Two programs that save at once, and saves cut off at any moment.
class FameSaveRaceTest : public FameFileTest {
 protected:
  // A child process that saves `rows` (alternating with `other`, when given) `times` times, or
  // for ever with times < 0, writing a byte to `report` (when given) after each save; it never
  // returns.
  pid_t StartSaver(const std::vector<Row>& rows, const std::vector<Row>* other, int times,
                   int report = -1) {
    const pid_t child = fork();
    if (child != 0) return child;
    for (int i = 0; times < 0 || i < times; ++i) {
      SetTable(other && i % 2 ? *other : rows);
      SaveHallOfFame();
      if (report >= 0 && write(report, "s", 1) != 1) _exit(1);
    }
    _exit(0);
  }
  // The file holds one of the two tables, byte for byte.
  void ExpectOneOf(const std::string& a, const std::string& b, const std::string& when) {
    const std::string bytes = FileBytes();
    EXPECT_TRUE(bytes == a || bytes == b) << when << ": " << ::testing::PrintToString(bytes);
  }
};

TEST_F(FameSaveRaceTest, ASaveLeavesAnotherProgramsTemporaryFileAlone) {
  // What a save of another program (or of an older version of the game) is writing just now.
  fs::create_directories(folder_);
  WriteFileBytes(folder_ / "scores.dat.tmp", "half a tab");
  SetTable(kOther);
  SaveHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kOther));
  EXPECT_EQ(ReadFileBytes(folder_ / "scores.dat.tmp"), "half a tab");
}

TEST_F(FameSaveRaceTest, TwoProgramsSavingAtOnceEachLeaveAWholeTable) {
  const std::string a = Bytes(kDefaults), b = Bytes(kOther);
  const pid_t first = StartSaver(kDefaults, nullptr, 100);
  const pid_t second = StartSaver(kOther, nullptr, 100);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  // Every look at the file while they save finds one whole table.
  int running = 2, looks = 0;
  while (running > 0) {
    for (pid_t child : {first, second}) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        --running;
      }
    }
    if (fs::exists(file_)) {
      ExpectOneOf(a, b, "look " + std::to_string(looks));
      if (HasFailure()) break;
    }
    ++looks;
  }
  for (pid_t child : {first, second}) waitpid(child, nullptr, 0);
  ExpectOneOf(a, b, "at the end");
  EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"}) << "no temporary file is left";
}

TEST_F(FameSaveRaceTest, ASaveKilledAtAnyMomentLeavesOneWholeTable) {
  const std::string a = Bytes(kDefaults), b = Bytes(kOther);
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> delay(0, 5000);  // microseconds, a few saves' time
  for (int round = 0; round < 200 && !HasFailure(); ++round) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t saver = StartSaver(kDefaults, &kOther, -1, report[1]);
    ASSERT_GT(saver, 0);
    close(report[1]);
    // Once the first save is complete the file exists; from then on the kill may come anywhere.
    char saved = 0;
    const bool firstSaveDone = read(report[0], &saved, 1) == 1;
    usleep(static_cast<useconds_t>(delay(random)));
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
    close(report[0]);
    ASSERT_TRUE(firstSaveDone) << "round " << round;
    ASSERT_TRUE(fs::exists(file_)) << "round " << round;
    ExpectOneOf(a, b, "round " + std::to_string(round));
  }
  // The temporary files the killed saves left behind go with the next save.
  SaveHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kBefore));
  EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"});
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
mode_t Mode(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Everything in the folder as it stands: each name's kind, identity, permission bits and
// contents or link target; any replacement or change shows.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    std::string& what = seen[entry.path().filename().string()];
    what = std::to_string(info.st_mode) + " inode " + std::to_string(info.st_ino);
    if (S_ISLNK(info.st_mode)) what += " -> " + fs::read_symlink(entry.path()).string();
    if (S_ISREG(info.st_mode)) what += " " + ::testing::PrintToString(ReadFileBytes(entry.path()));
  }
  return seen;
}

TEST_F(FameFileTest, AFileTheGameMayNotReadOrReplaceIsLeftAsItIs) {
  const std::string table = Bytes(kOther);
  auto tableWithMode = [&](mode_t mode) {
    return [&table, mode](const fs::path& file) {
      WriteFileBytes(file, table);
      ASSERT_EQ(chmod(file.c_str(), mode), 0);
    };
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool loaded;  // the session plays with its table; otherwise with the defaults
  };
  const Case cases[] = {
      {"no permission at all", tableWithMode(0), false},
      {"write permission only", tableWithMode(0200), false},
      {"read permission only", tableWithMode(0444), true},
      {"a named pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
       false},
      {"a folder", [](const fs::path& file) { fs::create_directories(file); }, false},
      {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/null", file); },
       false},
      {"a link to itself", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ASSERT_NO_FATAL_FAILURE(c.make(file_));
    HandToOrdinaryUser(dir_);
    const auto before = Snapshot(folder_);
    // At start-up and at exit alike, nothing may wait for a pipe's other end.
    RunInChild(dir_, [&] {
      LoadHallOfFame();
      EXPECT_EQ(Table(), c.loaded ? kOther : kDefaults);
      SetTable(kBefore);
      SaveHallOfFame();
    });
    EXPECT_EQ(Snapshot(folder_), before) << "nothing replaced, copied or left beside it";
  }
}

TEST_F(FameFileTest, ASaveThroughALinkUpdatesTheTableWhereItPointsAndKeepsTheLink) {
  const fs::path synced = dir_ / "synced", table = synced / "table.dat";
  struct Case {
    const char* what;
    std::vector<std::pair<fs::path, fs::path>> links;  // each link and what it says
    bool tableThere;
  };
  const Case cases[] = {
      {"a relative link", {{file_, "../../synced/table.dat"}}, true},
      {"an absolute link", {{file_, table}}, true},
      {"a link to a link", {{file_, synced / "middle"}, {synced / "middle", "table.dat"}}, true},
      {"a link to a table not made yet", {{file_, table}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::remove_all(synced);
    fs::create_directories(folder_);
    fs::create_directories(synced);
    if (c.tableThere) WriteFileBytes(table, Bytes(kOther));
    for (const auto& [link, target] : c.links) fs::create_symlink(target, link);

    LoadHallOfFame();
    EXPECT_EQ(Table(), c.tableThere ? kOther : kDefaults);
    SetTable(kBefore);
    SaveHallOfFame();

    for (const auto& [link, target] : c.links) {
      EXPECT_TRUE(fs::is_symlink(link)) << link;
      EXPECT_EQ(fs::read_symlink(link), target);
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(table)));
    EXPECT_EQ(ReadFileBytes(table), Bytes(kBefore));
    // No temporary file is left on either side.
    EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"});
    std::set<std::string> syncedNames, expected = {"table.dat"};
    for (const auto& entry : fs::directory_iterator(synced))
      syncedNames.insert(entry.path().filename().string());
    for (const auto& link : c.links)
      if (link.first.parent_path() == synced) expected.insert(link.first.filename().string());
    EXPECT_EQ(syncedNames, expected);
  }
}

TEST_F(FameFileTest, ASaveKeepsThePermissionBitsTheFileHad) {
  const mode_t umaskBefore = umask(022);
  struct Case {
    std::optional<mode_t> mode;  // nullopt: no file yet
    mode_t expected;
  };
  const Case cases[] = {
      {0600, 0600}, {0640, 0640}, {0604, 0604},
      {0660, 0660}, {0700, 0700}, {std::nullopt, 0644},  // a new file: the usual bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? std::to_string(*c.mode) : "no file");
    fs::remove_all(folder_);
    if (c.mode) {
      WriteFile(Bytes(kOther));
      ASSERT_EQ(chmod(file_.c_str(), *c.mode), 0);
    }
    SaveHallOfFame();
    EXPECT_EQ(Mode(file_), c.expected);
    EXPECT_EQ(FileBytes(), Bytes(kBefore));
  }
  // Through a link, the bits of the file it points to.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  WriteFileBytes(dir_ / "table.dat", Bytes(kOther));
  ASSERT_EQ(chmod((dir_ / "table.dat").c_str(), 0600), 0);
  fs::create_symlink(dir_ / "table.dat", file_);
  SaveHallOfFame();
  EXPECT_EQ(Mode(dir_ / "table.dat"), 0600u);
  umask(umaskBefore);
}

TEST_F(FameFileTest, ASaveRemovesWhatKilledSavesLeftButNoLiveSavesFile) {
  fs::create_directories(folder_);
  const std::vector<std::string> leftovers = {"scores.dat.Ab3xY9", "scores.dat.000000",
                                              "scores.dat.damaged.QQ12zz"};
  const std::vector<std::string> kept = {
      "scores.dat.tmp",   "scores.dat.Ab3xY9z", "scores.dat.Ab-xY9",
      "other.dat.Ab3xY9", "scores.dat.damaged", "scores.datAb3xY9x",
  };
  for (const std::string& name : leftovers) WriteFileBytes(folder_ / name, "half a table");
  for (const std::string& name : kept) WriteFileBytes(folder_ / name, "not ours");
  // Names of the same pattern that are no files of a save.
  fs::create_directories(folder_ / "scores.dat.Folder");
  ASSERT_EQ(mkfifo((folder_ / "scores.dat.Pipe01").c_str(), 0644), 0);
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
      {"scores.dat", "scores.dat.Folder", "scores.dat.Pipe01", fs::path(live).filename().string()});
  EXPECT_EQ(FolderNames(), expected);
  EXPECT_EQ(ReadFileBytes(live), "LIVE\r\n");
  // Once that save is gone without finishing, its file is a leftover too.
  writing.reset();
  SaveHallOfFame();
  expected.erase(fs::path(live).filename().string());
  EXPECT_EQ(FolderNames(), expected);
}

}  // namespace
