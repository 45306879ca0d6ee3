// The score file's rules on Linux and other POSIX systems: the folder when nothing names one,
// permission bits, links, named pipes and devices, full disks, and saves of several processes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "fame_file_support.h"
#include "in_child.h"

// Every fsync of the test program passes here first, so that a test sees what a save flushes
// and when; the flush itself is the system's.
std::function<void(int fd)> seeFsync;
extern "C" int fsync(int fd) {
  static const auto systemFsync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (seeFsync) seeFsync(fd);
  return systemFsync(fd);
}

namespace {

using namespace fame_file_test;

// A power cut right after a save must not bring the old table back: once the new file has taken
// the old one's name, the folder's list of names is flushed to the disk too.
TEST_F(FameFileTest, TheFolderIsFlushedOnceTheNewTableHasTakenTheName) {
  WriteFile(Bytes(kDefaults));
  SetTable(kOther);
  struct stat folder {};
  ASSERT_EQ(stat(folder_.c_str(), &folder), 0);
  std::vector<std::string> tableAtFolderFlush;
  seeFsync = [&](int fd) {
    struct stat flushed {};
    if (fstat(fd, &flushed) == 0 && flushed.st_dev == folder.st_dev &&
        flushed.st_ino == folder.st_ino)
      tableAtFolderFlush.push_back(FileBytes());
  };
  SaveHallOfFame();
  seeFsync = nullptr;
  EXPECT_EQ(FileBytes(), Bytes(kOther));
  EXPECT_EQ(tableAtFolderFlush, std::vector<std::string>{Bytes(kOther)});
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

TEST_F(FameFileTest, ASaveLeavesANamedPipeNamedLikeALeftoverAlone) {
  fs::create_directories(folder_);
  ASSERT_EQ(mkfifo((folder_ / "scores.dat.Pipe01").c_str(), 0644), 0);
  SaveHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kBefore));
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"scores.dat", "scores.dat.Pipe01"}));
}

}  // namespace
