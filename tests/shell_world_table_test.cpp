// The whole program with a shared hall of fame's server set: Space goes from the hall of fame to
// the instructions to the world's table, whose rows are read beside the title; a row's key
// fetches its game and plays it as a replay; a server that cannot be reached is said so, and the
// title goes on meanwhile.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/input.h"
#include "support/scripted_network.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFirstTitleFlip = 3;
const char kTable[] = R"({"period": "week", "total": 1, "rows": [{"rank": 1, "id": "5",
  "name": "WORLD", "score": 123, "longest_run": 4, "rounds": 0, "submitted": "x"}],
  "next": null})";

bool Drew(const char* image) {
  const auto& images = headless::FrameImages();
  return std::find(images.begin(), images.end(), image) != images.end();
}

class WorldTableTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    fs::create_directories(dir_ / "appdata" / "Zirkulon");
    std::ofstream(dir_ / "appdata" / "Zirkulon" / "settings.ini")
        << "[options]\nserver=http://127.0.0.1:9/\n";
    headless::ScriptGui({{GuiEventKind::kGadgetAction, "Play"}});
  }
  ScriptedAnswer Answer(int status, const std::string& body) {
    ScriptedAnswer scripted;
    scripted.answer.status = status;
    scripted.answer.body = body;
    scripted.answer.failure = status ? "" : "the server cannot be reached";
    scripted.afterFrames = 3;
    return scripted;
  }
};

TEST_F(WorldTableTest, ARowsKeyWatchesItsGameFetchedFromTheServer) {
  const std::string kept =
      ReadFileBytes(fs::path(ZIRKULON_SOURCE_DIR) / "tests" / "replays" / "long-game-1.zrp");
  scripted_network::Use([&](const WebRequest& request) {
    if (request.url == "http://127.0.0.1:9/api/v1/table?limit=7&period=week")
      return Answer(200, kTable);
    if (request.url == "http://127.0.0.1:9/api/v1/replays/5") return Answer(200, kept);
    return Answer(404, "{}");
  });
  int asked = 0, replayFrames = 0;
  bool backOnTitle = false;
  headless::OnFlip([&](int flip) {
    if (flip == kFirstTitleFlip || flip == kFirstTitleFlip + 2) headless::PressKey(kKeySpace);
    if (flip == kFirstTitleFlip + 12 && ++asked) headless::PressKey('1');
    if (Drew("gfx\\bg2.jpg") && ++replayFrames == 30) headless::PressKey(kKeyEscape);
    if (replayFrames >= 30 && !backOnTitle && Drew("gfx\\titlescreen.jpg")) {
      backOnTitle = true;
      headless::PressKey(kKeyEscape);
    }
    if (flip > 5000) headless::RequestClose();
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_GE(replayFrames, 30) << "the row's game played";
  EXPECT_TRUE(backOnTitle);
  const auto& started = scripted_network::Started();
  ASSERT_GE(started.size(), 2u);
  EXPECT_EQ(started[0].url, "http://127.0.0.1:9/api/v1/table?limit=7&period=week");
  EXPECT_TRUE(std::any_of(started.begin(), started.end(), [](const WebRequest& r) {
    return r.url == "http://127.0.0.1:9/api/v1/replays/5";
  }));
}

TEST_F(WorldTableTest, AServerThatCannotBeReachedIsSaidAndHoldsNothingUp) {
  scripted_network::Use([&](const WebRequest&) { return Answer(0, ""); });
  int titleFrames = 0;
  bool offlineShown = false;
  headless::OnFlip([&](int flip) {
    if (flip == kFirstTitleFlip || flip == kFirstTitleFlip + 2) headless::PressKey(kKeySpace);
    if (Drew("gfx\\titlescreen.jpg")) ++titleFrames;
    // "OFFLINE" in red below the rows.
    if (ScreenShot().Count({255, 80, 80}, {20, 318, 7 * 8, 8}) > 20) offlineShown = true;
    if (flip == kFirstTitleFlip + 20) headless::PressKey(kKeyEscape);
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(offlineShown);
  EXPECT_GE(titleFrames, 18) << "a title frame each flip while the server is asked";
}

// A row's game asked for and not yet watched when the player leaves the page is dropped, whether
// it is still on its way or came in the very frame the page changed, and whether the player went
// to another page or played a game: back on the world's page later, nothing starts playing.
struct LeavingCase {
  const char* what;
  int answerAfterFrames;  // of the row's game
  int leaveAfterKey;      // flips between the row's key and the one that leaves
  int leaveKey;           // Space to the next page, Return to play
};

void PrintTo(const LeavingCase& c, std::ostream* out) {
  *out << c.what;
}

class LeavingTheWorldPageTest : public WorldTableTest,
                                public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingTheWorldPageTest, AGameAskedForIsDroppedAndNeverStarts) {
  const std::string kept =
      ReadFileBytes(fs::path(ZIRKULON_SOURCE_DIR) / "tests" / "replays" / "long-game-1.zrp");
  scripted_network::Use([&](const WebRequest& request) {
    if (request.url == "http://127.0.0.1:9/api/v1/replays/5") {
      ScriptedAnswer game = Answer(200, kept);
      game.afterFrames = GetParam().answerAfterFrames;
      return game;
    }
    return Answer(200, kTable);
  });
  constexpr int kKey = kFirstTitleFlip + 12;
  const int left = kKey + GetParam().leaveAfterKey;
  const bool played = GetParam().leaveKey == kKeyReturn;
  int replayFrames = 0, runningAway = -1;
  headless::OnFlip([&](int flip) {
    if (flip == kFirstTitleFlip || flip == kFirstTitleFlip + 2) headless::PressKey(kKeySpace);
    if (flip == kKey) headless::PressKey('1');
    if (flip == left) headless::PressKey(GetParam().leaveKey);
    // Away to the hall of fame, then round by the instructions back to the world's page; or out
    // of the game, back on the world's page.
    if (!played && (flip == left + 3 || flip == left + 5)) headless::PressKey(kKeySpace);
    if (played && flip == left + 10) headless::PressKey(kKeyEscape);
    if (flip == left + 2) runningAway = scripted_network::Running();
    // The game played draws the play's background too: only what comes well after it counts.
    if (Drew("gfx\\bg2.jpg") && (!played || flip > left + 60)) ++replayFrames;
    if (flip == left + 100) headless::PressKey(kKeyEscape);
    if (flip > 5000) headless::RequestClose();
  });
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_TRUE(std::any_of(
      scripted_network::Started().begin(), scripted_network::Started().end(),
      [](const WebRequest& r) { return r.url == "http://127.0.0.1:9/api/v1/replays/5"; }))
      << "the row's game was asked for";
  EXPECT_EQ(runningAway, 0) << "the request is dropped once the page is left";
  EXPECT_EQ(replayFrames, 0) << "the game started on coming back";
}

INSTANTIATE_TEST_SUITE_P(WorldTableTest, LeavingTheWorldPageTest,
                         ::testing::Values(LeavingCase{"StillOnItsWay", 10, 1, kKeySpace},
                                           LeavingCase{"ComeAsThePageChanged", 0, 0, kKeySpace},
                                           LeavingCase{"AGamePlayed", 10, 1, kKeyReturn}),
                         [](const ::testing::TestParamInfo<LeavingCase>& info) {
                           return info.param.what;
                         });

TEST_F(WorldTableTest, WithoutAServerSpaceGoesBetweenTwoPagesAndNothingIsAsked) {
  fs::remove(dir_ / "appdata" / "Zirkulon" / "settings.ini");
  scripted_network::Use([&](const WebRequest&) { return Answer(200, kTable); });
  headless::OnFlip([&](int flip) {
    if (flip >= kFirstTitleFlip && flip < kFirstTitleFlip + 6) headless::PressKey(kKeySpace);
    if (flip == kFirstTitleFlip + 8) headless::PressKey(kKeyEscape);
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(scripted_network::Started().empty());
}

}  // namespace
