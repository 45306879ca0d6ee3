// The score file's saves against other processes: two programs saving at once, and saves
// killed at any moment.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fame/hall_of_fame.h"
#include "fame/score_file.h"
#include "fame_file_support.h"

namespace {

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
}

}  // namespace
