// A game paused for a while through the real window, then watched with --replay: in the
// recorded pause, where the replay draws nothing, Escape, the window's close and the system's
// request to end (SIGTERM) each end the program at once.
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

// Long enough that what is left of it when the test has seen the pause and acted is well over
// the time the program may take to end, also when it replays faster than it was recorded.
constexpr milliseconds kRecordedPause{12000};
constexpr milliseconds kEndLimit{3000};

void Wait(milliseconds time) {
  std::this_thread::sleep_for(time);
}

class WatchPauseTest : public SessionFixture {
 protected:
  void SetUp() override { StartSession(Desktop::kBare); }
};

TEST_F(WatchPauseTest, EscapeCloseAndTerminationEndTheReplayAtOnceInARecordedPause) {
  // Paused at once: on a busy machine the frames before the pause take long to watch.
  ASSERT_TRUE(S().StartFreshGame());
  S().X().PressKey("p");
  Wait(kRecordedPause);
  S().X().PressKey("p");
  Wait(milliseconds(300));
  S().EscapeToTitleAndEnd();
  const fs::path replay = S().ScoreFile().parent_path() / "replay-last.zrp";
  ASSERT_FALSE(FileBytes(replay).empty());

  struct Ending {
    const char* name;
    std::function<void()> act;
  };
  const Ending endings[] = {
      {"Escape", [this] { S().X().PressKey("Escape"); }},
      {"the window closed", [this] { S().X().Close(*S().GameWindow()); }},
      {"SIGTERM", [this] { S().Program().Signal(SIGTERM); }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    S().StartProgram({"--replay", replay.string()});
    ASSERT_TRUE(S().WaitForFrame([](const Picture& f) { return ShowsReplayMark(f); }, kStartLimit));
    // The replay stands still in its pause: nothing changes in twice 300 ms, where a game
    // draws some eighteen frames each time.
    Picture before = S().GameFrame();
    int stillFor = 0;
    for (const auto deadline = Clock::now() + kStartLimit;
         stillFor < 2 && Clock::now() < deadline;) {
      Wait(milliseconds(300));
      const Picture now = S().GameFrame();
      const bool same =
          now.width == kGameWidth && now.Changed(before, kWholeGame) == 0 && ShowsReplayMark(now);
      stillFor = same ? stillFor + 1 : 0;
      before = now;
    }
    ASSERT_EQ(stillFor, 2) << "the replay showed no pause";
    const auto acted = Clock::now();
    ending.act();
    const int status = S().WaitExit(kEndLimit);
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - acted).count();
    EXPECT_EQ(status, 0) << "still running or failed after " << took << " ms";
    if (status != 0) {
      S().Program().Signal(SIGKILL);
      S().WaitExit(kReactLimit);
    }
  }
}

}  // namespace
}  // namespace e2e
