// The system's request to end (SIGTERM) ends the program at once, wherever the player is, and
// the hall of fame is saved as at a normal end.
#include <signal.h>

#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

// Runs one test for three places a player can be when SIGTERM arrives: the title, a running game
// and an open name entry. Each case brings the program to its place, sends the signal, and
// compares exit status and score file with what a normal end would leave. The name entry needs its
// own table, written before the start, because a score of 0 must earn a row there.
enum class Where { kTitle, kGame, kNameEntry };

struct SignalCase {
  Where where;
  const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class SignalTest : public SessionFixture, public ::testing::WithParamInterface<SignalCase> {
 protected:
  void SetUp() override { StartSession(Desktop::kBare); }
};

// A score of 0 earns row 6 of this table.
const std::vector<FameRow> kTable = {{"A", 9, 1, 0}, {"B", 8, 1, 0}, {"C", 7, 1, 0}, {"D", 6, 1, 0},
                                     {"E", 5, 1, 0}, {"F", 4, 1, 0}, {"G", 0, 1, 0}};

TEST_P(SignalTest, TerminationEndsWithStatusZeroWithinASecondSavingTheTable) {
  GameSession& s = S();
  const Where where = GetParam().where;
  std::vector<FameRow> saved = DefaultFame();
  if (where == Where::kNameEntry) {
    s.WriteScoreFile(ScoreFileBytes(kTable));
    saved = kTable;
    // Rows count from 0, so the new entry takes the last of the seven places and G drops out. The
    // typed "jo" is expected in capitals, although Return is not pressed.
    saved[6] = {"JO", 0, 0, 0};
  }
  if (where == Where::kTitle) {
    ASSERT_TRUE(s.StartWindowedToTitle());
  } else {
    ASSERT_TRUE(s.StartFreshGame());
  }
  if (where == Where::kNameEntry) {
    s.X().PressKey("Escape");
    s.X().Type("jo");
    // Both letters must be on screen before the signal goes out, or the saved name could be
    // shorter than the expected one.
    ASSERT_TRUE(s.WaitForFrame([](const Picture& frame) { return ShowsNameEntry(frame, 6, 2); },
                               kReactLimit));
  }

  const auto sent = Clock::now();
  s.Program().Signal(SIGTERM);
  const int status = s.WaitExit(milliseconds(1000));
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count();
  RecordProperty("exit_ms", static_cast<int>(took));
  EXPECT_EQ(status, 0) << "still running or failed after " << took << " ms";
  EXPECT_EQ(s.ReadScoreFile(), ScoreFileBytes(saved));
}

INSTANTIATE_TEST_SUITE_P(Screens, SignalTest,
                         ::testing::Values(SignalCase{Where::kTitle, "OnTheTitle"},
                                           SignalCase{Where::kGame, "InAGame"},
                                           SignalCase{Where::kNameEntry, "InNameEntry"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
