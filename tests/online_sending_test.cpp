// Sharing finished games: each goes to the outbox, is sent beside the title's frames, and leaves
// it only once the server has it (its id and token kept) or refuses it for good; a server away or
// busy keeps it for later, and nothing is sent without the player's choice.
#include <gtest/gtest.h>

#include <filesystem>

#include "online/outbox.h"
#include "online/sending.h"
#include "online/shared_results.h"
#include "online/sharing.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "support/replay_bytes.h"
#include "support/scripted_network.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using State = LastSharedGame::State;

const char kServer[] = "http://127.0.0.1:8080/";

// The same score has to give the same replay each time, since a test compares the body sent with
// EncodeReplay of a second Game(500).
Replay Game(int score) {
  Replay replay;
  replay.score = score;
  replay.maxInARow = 6;
  replay.rounds = 1;
  replay.frames = 100;
  replay.answers = replay_bytes::ExpectedAnswers(static_cast<std::uint32_t>(score));
  return replay;
}

// The answer is set to come two frames after the request, so tests can look at the state while a
// game is under way and must run more frames to see the outcome.
ScriptedAnswer Answer(int status, const std::string& body, int retryAfter = -1) {
  ScriptedAnswer scripted;
  scripted.answer.status = status;
  scripted.answer.body = body;
  scripted.answer.retryAfterSeconds = retryAfter;
  scripted.afterFrames = 2;
  return scripted;
}

class SendingTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The sending state and the sharing settings are globals that outlive a test, so they are set
    // here and cleared again in TearDown. Otherwise a wait left by one test could hold back the
    // sending in the next.
    ResetSending();
    sharingServer = kServer;
    sharingOn = 1;
    sharingName = "ACE";
  }
  void TearDown() override {
    ResetSending();
    sharingServer = sharingName = "";
    sharingOn = 0;
    HeadlessTest::TearDown();
  }
  std::string Folder() const { return (dir_ / "Zirkulon").string(); }
  // The title's frames: a pass and a flip each.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      SendingPass(Folder());
      Flip();
    }
  }
  std::size_t Waiting() const { return GamesToSend(Folder()).size(); }
};

TEST_F(SendingTest, AGameTheServerTakesLeavesTheOutboxWithItsIdAndToken) {
  scripted_network::Use([](const WebRequest&) {
    return Answer(202, R"({"id": "9", "status": "pending", "delete_token": "abcd"})");
  });
  ShareFinishedGame(Game(500), Folder());
  // The game is on disk before any frame has run, so it would outlast a program that ends before
  // the sending starts.
  ASSERT_EQ(Waiting(), 1u);
  EXPECT_EQ(lastSharedGame.state, State::kWaiting);
  Frames(1);
  ASSERT_EQ(scripted_network::Started().size(), 1u);
  const WebRequest& sent = scripted_network::Started()[0];
  EXPECT_EQ(sent.method, "POST");
  // kServer ends in a slash, and the address still has just one before "api".
  EXPECT_EQ(sent.url, "http://127.0.0.1:8080/api/v1/results?name=ACE");
  EXPECT_EQ(sent.body, EncodeReplay(Game(500)));
  // Enough for the answer due two frames after the request, and for the pass that takes it.
  Frames(4);
  EXPECT_EQ(Waiting(), 0u);
  // Score, longest row and rounds come from the replay (500, 6, 1), while the id and token come
  // from the answer.
  EXPECT_EQ(ReadSharedResults(Folder()),
            (std::vector<SharedResult>{{kServer, "9", "abcd", 500, 6, 1, "ACE"}}));
  EXPECT_EQ(lastSharedGame.state, State::kTaken);
  EXPECT_EQ(lastSharedGame.id, "9");
  Frames(10);
  EXPECT_EQ(scripted_network::Started().size(), 1u) << "nothing more to send";
}

TEST_F(SendingTest, ARefusedGameStaysWithItsReasonAndIsNotSentAgain) {
  scripted_network::Use([](const WebRequest&) {
    return Answer(409, R"({"error": "the replay was recorded by Zirkulon 0.1"})");
  });
  ShareFinishedGame(Game(500), Folder());
  Frames(20);
  EXPECT_EQ(scripted_network::Started().size(), 1u);
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_EQ(lastSharedGame.state, State::kRefused);
  EXPECT_EQ(lastSharedGame.reason, "the replay was recorded by Zirkulon 0.1");
  std::size_t kept = 0;
  for (const auto& entry : fs::directory_iterator(OutboxFolder(Folder()))) {
    // extension() gives only the last part of a name, so "game.zrp.refused" counts as ".refused"
    // and not as a second game.
    kept += entry.path().extension() == ".zrp";
    if (entry.path().extension() == ".refused") {
      EXPECT_EQ(ReadFileBytes(entry.path()), "the replay was recorded by Zirkulon 0.1\r\n");
    }
  }
  EXPECT_EQ(kept, 1u) << "the refused game is kept";
  EXPECT_TRUE(ReadSharedResults(Folder()).empty());
}

TEST_F(SendingTest, AServerAwayOrBusyKeepsTheGameForLater) {
  for (const ScriptedAnswer& away :
       {Answer(0, ""), Answer(503, R"({"error": "busy"})", 3600), Answer(429, "", 3600)}) {
    SCOPED_TRACE(away.answer.status);
    ResetSending();
    // The folder goes as well as the state in memory, or the games of the case before would still
    // be waiting and spoil the counts.
    fs::remove_all(Folder());
    scripted_network::Use([&](const WebRequest&) { return away; });
    ShareFinishedGame(Game(500), Folder());
    Frames(20);
    // Twenty frames would be ample for a second try if the wait were not kept.
    EXPECT_EQ(scripted_network::Started().size(), 1u) << "not again before the wait is over";
    EXPECT_EQ(Waiting(), 1u);
    EXPECT_EQ(lastSharedGame.state, State::kWaiting);
    // Another game finished is worth a try at once.
    ShareFinishedGame(Game(700), Folder());
    Frames(1);
    // The new game lifts the wait left by the first one, even where the server asked for 3600
    // seconds. Both games still wait, as no answer has come after this single frame.
    EXPECT_EQ(scripted_network::Started().size(), 2u);
    EXPECT_EQ(Waiting(), 2u);
  }
}

TEST_F(SendingTest, GamesLeftFromAnEarlierRunAreSentAtTheStart) {
  // BOB's game is the older one and goes first. Its request carries the name stored with it in the
  // outbox, although sharingName is ACE by now.
  ASSERT_TRUE(PutInOutbox(Folder(), EncodeReplay(Game(300)), "BOB", 100));
  ASSERT_TRUE(PutInOutbox(Folder(), EncodeReplay(Game(400)), "ACE", 200));
  int id = 0;
  scripted_network::Use([&](const WebRequest&) {
    // Each answer gets an id of its own, 1 and then 2, so the two results kept can be told apart.
    return Answer(202, R"({"id": ")" + std::to_string(++id) +
                           R"(", "status": "pending", "delete_token": "ff"})");
  });
  Frames(20);
  ASSERT_EQ(scripted_network::Started().size(), 2u);
  EXPECT_EQ(scripted_network::Started()[0].url, "http://127.0.0.1:8080/api/v1/results?name=BOB");
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_EQ(ReadSharedResults(Folder()).size(), 2u);
  // lastSharedGame tells of games finished in this run, so sending what was left over does not
  // touch it.
  EXPECT_EQ(lastSharedGame.state, State::kNone) << "no game of this run";
}

TEST_F(SendingTest, NothingIsSentWithoutTheChoiceAServerAndAName) {
  scripted_network::Use([](const WebRequest&) { return Answer(202, "{}"); });
  // Runs one finished game through five frames under the settings of the moment. It must neither
  // be put in the outbox nor sent.
  const auto unshared = [&](const char* what) {
    SCOPED_TRACE(what);
    ShareFinishedGame(Game(500), Folder());
    Frames(5);
    EXPECT_EQ(Waiting(), 0u);
    EXPECT_TRUE(scripted_network::Started().empty());
  };
  sharingOn = 0;
  unshared("sharing off");
  // Each setting is put back before the next is taken away, so every case lacks exactly one thing.
  sharingOn = 1;
  sharingServer = "";
  unshared("no server");
  sharingServer = kServer;
  sharingName = "";
  unshared("no name");
  sharingName = "ACE";
  ShareFinishedGame(Game(0), Folder());
  Frames(5);
  EXPECT_TRUE(scripted_network::Started().empty()) << "a score of 0";
  // Turned off with games waiting: they wait.
  ASSERT_TRUE(PutInOutbox(Folder(), EncodeReplay(Game(300)), "ACE", 100));
  // The choice is looked at when sending too, not just when a game finishes: this game is already
  // in the outbox, stays there and starts no request.
  sharingOn = 0;
  Frames(5);
  EXPECT_TRUE(scripted_network::Started().empty());
  EXPECT_EQ(Waiting(), 1u);
}

}  // namespace
