// Sharing against hostile servers, through this system's real transport: whatever a server does
// to every request (answers a byte at a time, or never, with bytes that are no HTTP, far too
// many of them, or stops halfway), the title's passes come back at once, nothing crashes, the
// game waits in the outbox (never refused, never lost), the world's page shows no rows it did
// not get, and a later start against a server that answers well sends that very file.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "local_web_server.h"
#include "online/outbox.h"
#include "online/sending.h"
#include "online/shared_results.h"
#include "online/sharing.h"
#include "online/world_table.h"
#include "platform/network.h"
#include "platform/network/transport.h"
#include "support/replay_bytes.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Far above any pass's cost and far below a stuck request's: only a frame that waited for the
// network takes this long.
constexpr auto kHangGuard = std::chrono::milliseconds(200);
// Long enough for every hostile answer that ends at all to have ended.
constexpr auto kHostileFor = std::chrono::milliseconds(2500);

struct HostileCase {
  const char* mode;  // the test server's /hostile/MODE
  bool ends;         // the requests end within kHostileFor
  bool offline;      // and the world's page then says OFFLINE (JSON of no use is no table)
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
  return out << c.mode;
}

class HostileServerTest : public HeadlessTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    LoadGame();
    headless::UseWebTransport(LinkedWebTransport());
    server_ = LocalWebServer();
    ASSERT_FALSE(server_.empty()) << "the local web server did not start";
    ResetSending();
    ResetWorldTable();
    sharingOn = 1;
    sharingName = "ACE";
  }
  void TearDown() override {
    ResetSending();
    ResetWorldTable();
    sharingServer = sharingName = "";
    sharingOn = 0;
    HeadlessTest::TearDown();
  }
  std::string Folder() const { return (dir_ / "Zirkulon").string(); }

  // Title frames on the world's page for that long: the passes the title makes, each timed.
  void Frames(Clock::duration howLong) {
    for (const auto until = Clock::now() + howLong; Clock::now() < until;) {
      const auto start = Clock::now();
      SendingPass(Folder());
      WorldTablePass(Folder());
      longestPass_ = std::max(longestPass_, Clock::now() - start);
      DrawWorldTable();
      Flip();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The files in the outbox, by name.
  std::vector<std::string> Outbox() const {
    std::vector<std::string> names;
    if (fs::is_directory(OutboxFolder(Folder())))
      for (const auto& entry : fs::directory_iterator(OutboxFolder(Folder())))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string server_;
  Clock::duration longestPass_{};
};

TEST_P(HostileServerTest, TheGameWaitsInTheOutboxAndTheTitleGoesOn) {
  const HostileCase& c = GetParam();
  sharingServer = server_ + "/hostile/" + c.mode;
  Replay game;
  game.score = 500;
  game.maxInARow = 6;
  game.rounds = 1;
  game.frames = 100;
  game.answers = replay_bytes::ExpectedAnswers(500);
  ShareFinishedGame(game, Folder());
  const std::vector<std::string> waiting = Outbox();
  ASSERT_EQ(waiting.size(), 1u);
  const std::string bytes = ReadFileBytes(fs::path(OutboxFolder(Folder())) / waiting[0]);

  Frames(kHostileFor);
  EXPECT_LT(longestPass_, kHangGuard) << "a pass waited for the server";
  EXPECT_EQ(Outbox(), waiting) << "the game stays, and is not refused";
  EXPECT_TRUE(ReadSharedResults(Folder()).empty());
  EXPECT_EQ(lastSharedGame.state, LastSharedGame::State::kWaiting);
  if (c.ends) {
    EXPECT_FALSE(lastSharedGame.reason.empty()) << "the answer was judged";
  }
  // No rows but what came, and none came; OFFLINE in red once the table's request has failed.
  DrawWorldTable();
  const ScreenShot shot;
  EXPECT_EQ(shot.Count({100, 100, 255}, {0, 219, kScreenWidth, 7 * 12}), 0) << "rows were shown";
  EXPECT_EQ(shot.Count({255, 80, 80}, {20, 318, 7 * 8, 8}) > 20, c.offline) << "OFFLINE";

  // The game starts again later, and the server answers well: the same file goes.
  ResetSending();
  ResetWorldTable();
  sharingServer = server_ + "/hall";
  for (int turn = 0; turn < 400 && !Outbox().empty(); ++turn) Frames(std::chrono::milliseconds(5));
  EXPECT_TRUE(Outbox().empty());
  const std::vector<SharedResult> shared = ReadSharedResults(Folder());
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].id, std::to_string(bytes.size())) << "the hall's id is the body's length";
  EXPECT_EQ(shared[0].score, 500);
  EXPECT_LT(longestPass_, kHangGuard);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, HostileServerTest,
    ::testing::Values(HostileCase{"trickle", false, false}, HostileCase{"late", false, false},
                      HostileCase{"silent", false, false}, HostileCase{"garbage", true, true},
                      HostileCase{"cut", true, true}, HostileCase{"big", true, true},
                      HostileCase{"bigjson", true, true},
                      // Read whole, just under the game's cap.
                      HostileCase{"json-16000", true, false},
                      // Far over it; a transport's cap would take it.
                      HostileCase{"json-1000000", true, true}, HostileCase{"endless", true, true}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
      std::string name = info.param.mode;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
