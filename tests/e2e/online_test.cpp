// Sharing with the real hall of fame: the program under Xvfb sends its games to zirkulon-server
// on PostgreSQL (tests/server/test_game.py gives the database; without it these skip), which
// plays them to the same result; the world's page shows the server's rows and the player's rank
// and plays a row's game; --withdraw takes a result back. A game finished while the server is
// down waits in outbox/ and goes at the next start; through nginx over HTTPS a game goes only
// when the test authority is trusted.
#include <cstdlib>
#include <thread>

#include "e2e/game_session.h"
#include "e2e/online_server.h"
#include "e2e/screens.h"
#include "e2e/sharing_files.h"
#include "e2e/tls_proxy.h"

namespace e2e {
namespace {

// How long a game may take to reach the server from the title.
constexpr milliseconds kSendLimit{20000};

class OnlineTest : public SessionFixture {
 protected:
  void SetUp() override {
    if (TestDatabase().empty()) GTEST_SKIP() << "ZIRKULON_E2E_DATABASE names no database";
    // The program's trust is the test's to give.
    unsetenv("CURL_CA_BUNDLE");
    StartSession(Desktop::kBare);
    if (HasFatalFailure()) return;
    server_ = std::make_unique<OnlineServer>(S().Folder());
    ASSERT_TRUE(server_->Start()) << server_->Log();
  }
  void TearDown() override {
    if (HasFailure() && server_) std::cout << "Server's log:\n" << server_->Log() << "\n";
    SessionFixture::TearDown();
    server_.reset();
  }

  fs::path GameFolder() const { return session_->ScoreFile().parent_path(); }

  // Plays a game that scores, ends it with Escape, and is on the title again.
  void PlayAScoringGame() {
    S().WriteScoreFile(ScoreFileBytes(OutOfReachFame()));
    ASSERT_TRUE(S().StartScoringGame()) << "no ring dealt with a run in thirty";
    S().X().PressKey("Escape");
    ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kReactLimit));
  }

  // Space to the instructions and Space again to the world's table, where the rows come.
  void ShowWorldPage(const std::function<bool(const Picture&)>& shown) {
    S().X().PressKey("space");
    ASSERT_TRUE(S().WaitForFrame(ShowsInstructions, kReactLimit));
    S().X().PressKey("space");
    ASSERT_TRUE(S().WaitForFrame(shown, kReactLimit)) << "the world's page as expected";
  }

  // The result the server verified, by its id, as --verify says it.
  std::string VerifiedResult(const std::string& id) {
    const std::string result = server_->WaitDone(id);
    EXPECT_EQ(JsonMember(result, "status"), "verified") << result;
    return ResultInWords(result);
  }

  // The first rows of this week's table on the server.
  std::vector<WorldRow> ServersWeek() {
    std::vector<WorldRow> rows;
    const Answer table = server_->Get("/api/v1/table?period=week&limit=7");
    const std::size_t at = table.body.find("\"rows\"");
    if (at == std::string::npos) return rows;
    for (const std::string& row : JsonObjects(table.body.substr(at)))
      rows.push_back({std::atoi(JsonMember(row, "rank").c_str()),
                      {JsonMember(row, "name"), std::atoi(JsonMember(row, "score").c_str()),
                       std::atoi(JsonMember(row, "longest_run").c_str()),
                       std::atoi(JsonMember(row, "rounds").c_str())}});
    return rows;
  }

  bool OfflineShown(const Picture& frame) {
    return ShowsText(frame, "OFFLINE", 20, 318, 1, kWorldOffline);
  }

  std::unique_ptr<OnlineServer> server_;
};

// A game shared under a name typed in lower case goes to the server, which plays it to the very
// result the program recorded. The world's page shows the server's week, this game's rank and
// no OFFLINE; key 1 watches the best row's game, fetched from the server; --withdraw takes the
// result back from the server and from shared.txt.
TEST_F(OnlineTest, AGameSharedIsVerifiedRankedWatchedAndWithdrawn) {
  // A long game of another player's, better than any game played here, on the table already.
  const fs::path kept = fs::path(ZIRKULON_SOURCE_DIR) / "tests" / "replays" / "long-game-1.zrp";
  const std::string keptId = server_->Submit(kept, "KEPT");
  ASSERT_FALSE(keptId.empty());
  EXPECT_EQ(VerifiedResult(keptId), RecordedResult(FileBytes(kept)));

  WriteSharingSettings(GameFolder(), server_->Address(), "online");
  PlayAScoringGame();
  ASSERT_TRUE(WaitSent(GameFolder(), kSendLimit)) << "the game still waits in outbox/";
  const auto shared = SharedLines(GameFolder());
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].server, server_->Address());
  EXPECT_EQ(shared[0].name, "ONLINE");
  const std::string verified = VerifiedResult(shared[0].id);
  EXPECT_EQ(JsonMember(server_->Get("/api/v1/results/" + shared[0].id).body, "name"), "ONLINE");

  const std::vector<WorldRow> week = ServersWeek();
  ASSERT_EQ(week.size(), 2u);
  ASSERT_EQ(week[1].row.name, "ONLINE");
  ShowWorldPage([&](const Picture& f) {
    return ShowsWorldTable(f, "WORLD: THIS WEEK", week) && !OfflineShown(f) &&
           ShowsText(f, "YOUR LAST GAME: RANK 2", 20, 306, 1, kWorldOwnLine) &&
           ShowsText(f, "READ AT", 20, 318, 1, {120, 120, 120});
  });
  EXPECT_EQ(S().LastFrame().Count(kWorldOffline), 0) << "nothing said in the offline colour";

  // The best row is the kept game: its replay comes from the server and plays.
  S().MoveMouse(40, 40);
  S().X().PressKey("1");
  EXPECT_TRUE(S().WaitForFrame([](const Picture& f) { return ShowsReplayMark(f) && ShowsRing(f); },
                               kReactLimit))
      << "the top row's game is watched";
  // The kept game lasts minutes, the one played here a second or two.
  std::this_thread::sleep_for(milliseconds(5000));
  EXPECT_TRUE(ShowsReplayMark(S().GameFrame())) << "the top row's game, not the player's";
  S().X().PressKey("Escape");
  ASSERT_TRUE(S().WaitForFrame(
      [](const Picture& f) { return ShowsTitlePicture(f) && !ShowsReplayMark(f); }, kReactLimit));
  S().X().PressKey("Escape");
  ASSERT_EQ(S().WaitExit(kReactLimit), 0);
  // The program keeps its last game's replay when it ends.
  const std::string recorded = RecordedResult(FileBytes(GameFolder() / "replay-last.zrp"));
  EXPECT_EQ(shared[0].Result(), recorded);
  EXPECT_EQ(verified, recorded);

  S().StartProgram({"--withdraw", shared[0].id});
  EXPECT_EQ(S().WaitExit(kStartLimit), 0) << S().ProgramLog();
  EXPECT_EQ(server_->Get("/api/v1/results/" + shared[0].id).status, 404);
  EXPECT_TRUE(SharedLines(GameFolder()).empty());
  EXPECT_EQ(JsonMember(server_->Get("/api/v1/results/" + keptId).body, "status"), "verified")
      << "the other player's result stays";
}

// With the server down the game waits in outbox/ and the world's page says OFFLINE; the program
// ends with it still there, and once the server is up again the next start sends it.
TEST_F(OnlineTest, AGameFinishedWhileTheServerIsDownGoesAtTheNextStart) {
  WriteSharingSettings(GameFolder(), server_->Address(), "LATE");
  server_->Stop();
  PlayAScoringGame();
  ShowWorldPage([&](const Picture& f) { return OfflineShown(f); });
  ASSERT_EQ(OutboxGames(GameFolder()).size(), 1u);
  const std::string waiting = FileBytes(OutboxGames(GameFolder())[0]);
  S().X().PressKey("Escape");
  ASSERT_EQ(S().WaitExit(kReactLimit), 0);
  EXPECT_EQ(waiting, FileBytes(GameFolder() / "replay-last.zrp")) << "the game played waits";
  EXPECT_EQ(OutboxGames(GameFolder()).size(), 1u);
  EXPECT_TRUE(SharedLines(GameFolder()).empty());

  ASSERT_TRUE(server_->Start()) << server_->Log();
  ASSERT_TRUE(S().StartWindowedToTitle());
  ASSERT_TRUE(WaitSent(GameFolder(), kSendLimit)) << "the game still waits in outbox/";
  const auto shared = SharedLines(GameFolder());
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(VerifiedResult(shared[0].id), RecordedResult(waiting));
  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
}

// HTTPS through nginx for real: while the program does not trust the test authority nothing
// goes and the world's page is OFFLINE; given the authority (CURL_CA_BUNDLE) the next start
// sends the game through the proxy and reads the table through it.
TEST_F(OnlineTest, ThroughAnHttpsProxyAGameGoesOnlyWhenItsAuthorityIsTrusted) {
  TlsProxy proxy(S().Folder() / "nginx", server_->Port());
  ASSERT_EQ(proxy.Problem(), "");
  WriteSharingSettings(GameFolder(), proxy.Address(), "SAFE");

  PlayAScoringGame();
  ShowWorldPage([&](const Picture& f) { return OfflineShown(f); });
  S().X().PressKey("Escape");
  ASSERT_EQ(S().WaitExit(kReactLimit), 0);
  EXPECT_EQ(OutboxGames(GameFolder()).size(), 1u) << "the game waits";
  EXPECT_TRUE(SharedLines(GameFolder()).empty());
  EXPECT_EQ(JsonMember(server_->Get("/api/v1/table?period=all").body, "total"), "0")
      << "nothing reached the server";

  S().SetProgramEnv("CURL_CA_BUNDLE", proxy.Authority().string());
  ASSERT_TRUE(S().StartWindowedToTitle());
  ASSERT_TRUE(WaitSent(GameFolder(), kSendLimit)) << proxy.Log();
  const auto shared = SharedLines(GameFolder());
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].server, proxy.Address());
  EXPECT_EQ(VerifiedResult(shared[0].id), shared[0].Result());
  // A game of an earlier run: the page tells the player's best.
  const std::vector<WorldRow> week = ServersWeek();
  ASSERT_EQ(week.size(), 1u);
  ShowWorldPage([&](const Picture& f) {
    return ShowsWorldTable(f, "WORLD: THIS WEEK", week) && !OfflineShown(f) &&
           ShowsText(f, "YOUR BEST: RANK 1", 20, 306, 1, kWorldOwnLine);
  });
  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
  EXPECT_EQ(shared[0].Result(), RecordedResult(FileBytes(GameFolder() / "replay-last.zrp")));
}

}  // namespace
}  // namespace e2e
