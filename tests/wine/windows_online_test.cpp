// The zip's program shares a game with the real hall of fame: sent over WinHTTP to
// zirkulon-server on this machine (tests/server/test_game.py gives it a database; without one
// this skips), which plays the game recorded on Windows to the same result.
#include "e2e/online_server.h"
#include "e2e/screens.h"
#include "e2e/sharing_files.h"
#include "wine/wine_session.h"

namespace e2e {
namespace {

class WindowsOnlineTest : public WineFixture {
 protected:
  void SetUp() override {
    if (TestDatabase().empty()) GTEST_SKIP() << "ZIRKULON_E2E_DATABASE names no database";
    StartWineSession(Desktop::kBare, kPlayer);
  }
};

TEST_F(WindowsOnlineTest, AGameSharedFromWindowsIsVerifiedByTheServer) {
  OnlineServer server(S().Folder());
  ASSERT_TRUE(server.Start()) << server.Log();
  const fs::path folder = S().ScoreFile().parent_path();
  WriteSharingSettings(folder, server.Address(), "WINDOWS");
  S().WriteScoreFile(ScoreFileBytes(OutOfReachFame()));
  ASSERT_TRUE(S().StartScoringGame()) << "no ring dealt with a run in thirty";
  S().X().PressKey("Escape");
  ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kReactLimit));
  ASSERT_TRUE(WaitSent(folder, milliseconds(30000))) << "the game still waits in outbox/";

  S().X().PressKey("Escape");
  ASSERT_EQ(S().WaitExit(kReactLimit), 0);

  // The program keeps its last game's replay when it ends.
  const std::string recorded = RecordedResult(FileBytes(folder / "replay-last.zrp"));
  ASSERT_FALSE(recorded.empty());
  const auto shared = SharedLines(folder);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].name, "WINDOWS");
  EXPECT_EQ(shared[0].Result(), recorded);
  const std::string result = server.WaitDone(shared[0].id);
  EXPECT_EQ(JsonMember(result, "status"), "verified") << result << server.Log();
  EXPECT_EQ(ResultInWords(result), recorded);
}

}  // namespace
}  // namespace e2e
