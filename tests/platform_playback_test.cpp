// Recording the answers to the input and clock questions, and playing them back.
#include <climits>

#include "platform/input.h"
#include "platform/playback.h"
#include "platform/system.h"
#include "support/replay_bytes.h"
#include "test_support.h"

namespace {

using PlaybackTest = HeadlessTest;

// Asks every question once and gives the answers in order.
std::vector<int> AskEverything() {
  return {KeyHit(kKeySpace), KeyDown(kKeySpace), GetChar(),      MouseX(),
          MouseY(),          MouseDown(1),       AppTerminate(), AppTerminationRequested(),
          MilliSecs()};
}

// A player who does something different at each round: keys, text, the mouse, the clock.
void Act(int round) {
  if (round % 3 == 0) headless::PressKey(kKeySpace);
  headless::SetKeyDown(kKeySpace, round % 5 == 1);
  if (round % 4 == 2) headless::TypeText("q");
  headless::MoveMouse(round * 7 % 640, -round);
  headless::SetMouseButton(1, round % 2 == 0);
  if (round == 17) headless::RequestClose();
  headless::AdvanceClock(round % 3 == 0 ? 17 : 16);
  if (round == 30) headless::AdvanceClock(-5000);  // the clock may be anything
}

TEST_F(PlaybackTest, TheSameQuestionsGetTheRecordedAnswers) {
  std::vector<std::vector<int>> live;
  StartRecording();
  for (int round = 0; round < 40; ++round) {
    Act(round);
    live.push_back(AskEverything());
  }
  const std::string recording = TakeRecording();
  EXPECT_FALSE(Recording());

  // The player now does nothing of the kind; the questions hear the recording.
  headless::MoveMouse(1, 1);
  headless::PressKey(kKeyEscape);
  ASSERT_TRUE(StartPlayback(recording));
  for (int round = 0; round < 40; ++round) EXPECT_EQ(AskEverything(), live[round]) << round;
  EXPECT_TRUE(StopPlayback());
  EXPECT_EQ(KeyHit(kKeyEscape), 1) << "the player's own key was taken by the playback";
}

TEST_F(PlaybackTest, AGameThatAsksMoreOrFewerQuestionsIsNotFaithful) {
  StartRecording();
  for (int round = 0; round < 10; ++round) {
    Act(round);
    AskEverything();
  }
  const std::string recording = TakeRecording();

  ASSERT_TRUE(StartPlayback(recording));
  for (int round = 0; round < 9; ++round) AskEverything();
  EXPECT_FALSE(StopPlayback()) << "a question left unasked";

  ASSERT_TRUE(StartPlayback(recording));
  for (int round = 0; round < 10; ++round) AskEverything();
  // Beyond its end every loop of the game is made to end.
  EXPECT_EQ(KeyHit(kKeyEscape), 1);
  EXPECT_TRUE(AppTerminate());
  EXPECT_TRUE(AppTerminationRequested());
  EXPECT_EQ(KeyHit(kKeySpace), 0);
  EXPECT_FALSE(StopPlayback());
}

TEST_F(PlaybackTest, EndingAPlaybackAnswersAsAClose) {
  StartRecording();
  for (int round = 0; round < 10; ++round) AskEverything();
  ASSERT_TRUE(StartPlayback(TakeRecording()));
  AskEverything();
  EndPlayback();
  EXPECT_EQ(KeyHit(kKeyEscape), 1);
  EXPECT_TRUE(AppTerminate());
  EXPECT_FALSE(PlaybackFrameShown()) << "a frame of the ending is shown";
  EXPECT_FALSE(StopPlayback());
}

TEST_F(PlaybackTest, TheViewersKeysAreHisOwn) {
  StartRecording();
  for (int round = 0; round < 100; ++round) KeyHit(kKeyP);
  ASSERT_TRUE(StartPlayback(TakeRecording()));
  headless::PressKey(kKeyP);
  headless::SetKeyDown(kKeySpace, true);
  EXPECT_EQ(KeyHit(kKeyP), 0);
  FlushKeys();
  EXPECT_EQ(ViewerKeyHit(kKeyP), 1);
  EXPECT_TRUE(ViewerKeyDown(kKeySpace));
  headless::RequestClose();
  EXPECT_FALSE(AppTerminate());
  EXPECT_TRUE(ViewerCloseRequested());
  StopPlayback();
  EXPECT_TRUE(AppTerminate()) << "the viewer's close request was lost";
}

TEST_F(PlaybackTest, AtFourTimesTheSpeedOneFrameInFourIsDrawn) {
  StartRecording();
  KeyHit(kKeyP);
  int framesSeen = 0;
  std::vector<bool> shown;
  ASSERT_TRUE(StartPlayback(TakeRecording(), [&](bool) { shown.push_back(PlaybackFrameShown()); }));
  headless::OnFlip([&](int) { ++framesSeen; });
  SetPlaybackSpeed(4);
  for (int i = 0; i < 8; ++i) Flip();
  StopPlayback();
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true, false, false, false}));
  EXPECT_EQ(framesSeen, 2);
}

// A game that waits draws no frames (its pause), so each of its waits is the viewer's turn too,
// and as much shorter as the frames are fewer; the viewer's own waits are no turns.
TEST_F(PlaybackTest, TheGamesWaitsAreTheViewersTurnsAndRunAtItsSpeed) {
  StartRecording();
  KeyHit(kKeyP);
  const std::string recording = TakeRecording();
  std::vector<bool> turns;  // at a flip or not
  ASSERT_TRUE(StartPlayback(recording, [&](bool atFlip) {
    turns.push_back(atFlip);
    if (turns.size() == 1) Delay(10);  // the viewer's own wait, as in his pause
  }));
  std::vector<int> clocks;
  headless::OnDelay([&](int clock) { clocks.push_back(clock); });
  // The milliseconds each wait sleeps, after a first wait of none that only reads the clock.
  auto slept = [&](std::vector<int> waits) {
    clocks.clear();
    Delay(0);
    for (int wait : waits) Delay(wait);
    std::vector<int> amounts;
    for (std::size_t i = 1; i < clocks.size(); ++i) amounts.push_back(clocks[i] - clocks[i - 1]);
    return amounts;
  };

  Delay(1);
  Flip();
  Delay(1);
  EXPECT_EQ(turns, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(slept({1, 10}), (std::vector<int>{1, 10}));

  SetPlaybackSpeed(4);
  EXPECT_EQ(slept({1, 1, 1, 1, 1, 1, 1, 1, 10, 10, 10, 10}),
            (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 2, 3}));
  EndPlayback();
  EXPECT_EQ(slept({1000}), std::vector<int>{0}) << "an ended game still waits";
  StopPlayback();

  // With nobody watching, the waits are the game's own.
  ASSERT_TRUE(StartPlayback(recording));
  EXPECT_EQ(slept({25}), std::vector<int>{25});
  StopPlayback();
}

// Recorded: three frames, each asking every question once.
std::string ThreeFrames() {
  StartRecording();
  for (int frame = 0; frame < 3; ++frame) {
    Act(frame);
    AskEverything();
    Flip();
  }
  EXPECT_EQ(FramesFlipped(), 3);
  return TakeRecording();
}

// Plays the three frames back within the bounds; whether the playback was faithful.
bool PlayedWithin(const std::string& recording, PlaybackBounds bounds) {
  EXPECT_TRUE(StartPlayback(recording, nullptr, bounds));
  for (int frame = 0; frame < 3; ++frame) {
    AskEverything();
    Flip();
  }
  EXPECT_EQ(FramesFlipped(), 3);
  return StopPlayback();
}

// A recording knows its frames; a game played back that flips more of them, or asks more
// questions between two flips, than its bounds allow is ended there and is not faithful.
TEST_F(PlaybackTest, AGamePastItsBoundsIsEnded) {
  const std::string recording = ThreeFrames();
  const int asked = static_cast<int>(AskEverything().size());
  struct Case {
    int frames, answersInAFrame;
    bool faithful;
  };
  const Case cases[] = {
      {3, asked, true},      {2, asked, false},  // the third flip is one too many
      {3, asked - 1, false}, {0, INT_MAX, false}, {INT_MAX, INT_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames, " << c.answersInAFrame << " each");
    EXPECT_EQ(PlayedWithin(recording, {c.frames, c.answersInAFrame}), c.faithful);
  }
  // Ended at the third flip: from then on the game hears Escape.
  ASSERT_TRUE(StartPlayback(recording, nullptr, {2, asked}));
  for (int frame = 0; frame < 3; ++frame) {
    AskEverything();
    Flip();
  }
  EXPECT_EQ(KeyHit(kKeyEscape), 1);
  StopPlayback();
}

// A pause asks its few questions at each wait, without a frame, for as long as the player likes:
// the bound on questions between two flips counts from each wait too, so a long pause plays.
TEST_F(PlaybackTest, ALongPauseKeepsWithinTheBoundOnQuestions) {
  auto pause = [] {
    for (int wait = 0; wait < 500; ++wait) {
      KeyHit(kKeyP);
      AppTerminationRequested();
      Delay(1);
    }
    Flip();
  };
  StartRecording();
  pause();
  const std::string recording = TakeRecording();
  ASSERT_TRUE(StartPlayback(recording, nullptr, {1, 2}));
  pause();
  EXPECT_TRUE(StopPlayback());
}

// A tape is taken only whole: every answer its header counts is on it, no more, each number
// complete.
TEST_F(PlaybackTest, OnlyAWholeTapeIsTaken) {
  using replay_bytes::Tape;
  using replay_bytes::TapeNumber;
  StartRecording();
  for (int round = 0; round < 40; ++round) {
    Act(round);
    AskEverything();
  }
  const std::string recording = TakeRecording();
  EXPECT_EQ(RecordingAnswers(recording), 40 * 9);
  // Two expected answers, one written (+5), one more expected: four answers.
  const std::string four = TapeNumber(2) + TapeNumber(10) + TapeNumber(1);
  struct Case {
    const char* what;
    std::string tape;
    int answers;  // -1: no tape
  };
  const Case cases[] = {
      {"whole", Tape(four, 4), 4},
      {"counting one more", Tape(four, 5), -1},
      {"counting one fewer", Tape(four, 3), -1},
      {"a number cut", Tape(four + "\x80", 4), -1},
      {"a byte after the end", Tape(four + "\x01", 4), -1},
      {"a number of six bytes", Tape("\xff\xff\xff\xff\xff\x01", 0), -1},
      {"the expected answers alone", Tape(TapeNumber(1u << 27), 1u << 27), 1 << 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RecordingAnswers(c.tape), c.answers);
    EXPECT_EQ(StartPlayback(c.tape), c.answers >= 0);
    StopPlayback();
  }
}

TEST_F(PlaybackTest, NoRecordingIsRefused) {
  for (const std::string& bytes :
       {std::string(), std::string("\x10\0\0\0garbage", 11), std::string("\xff\xff\xff\xff", 4)}) {
    EXPECT_FALSE(StartPlayback(bytes));
    EXPECT_FALSE(PlaybackRunning());
  }
}

}  // namespace
