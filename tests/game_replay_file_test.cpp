// The replay file: what is written is read back whole; damaged, cut, foreign, later and too long
// files are refused with a reason and never taken in part, nor any number out of its range.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "game/replay_file.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "support/replay_bytes.h"
#include "test_support.h"

namespace {

Replay Sample() {
  Replay replay;
  replay.gameVersion = "1.2.3";
  replay.randState = 0x0123456789abcdefull;
  replay.ballSymbols = 1;
  replay.plyAngles = {90.0f, 13.5f, -0.25f, 1e6f};
  replay.drawState = {10, 20, 30, 0.5f, 2, 1.5f, 2.5f, -30.0f};
  replay.score = 1234;
  replay.maxInARow = 9;
  replay.rounds = 2;
  replay.frames = 700;
  StartRecording();
  for (int i = 0; i < 1000; ++i) MouseX();
  replay.answers = TakeRecording();
  return replay;
}

void ExpectSame(const Replay& a, const Replay& b) {
  EXPECT_EQ(a.gameVersion, b.gameVersion);
  EXPECT_EQ(a.randState, b.randState);
  EXPECT_EQ(a.ballSymbols, b.ballSymbols);
  EXPECT_EQ(a.plyAngles, b.plyAngles);
  EXPECT_EQ(a.drawState, b.drawState);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.maxInARow, b.maxInARow);
  EXPECT_EQ(a.rounds, b.rounds);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.answers, b.answers);
}

using replay_bytes::Resealed;

using ReplayFileTest = HeadlessTest;

// A replay whose frames are not known (one read from a format-1 file) is written in format 1
// again, byte for byte as before, so that a row's file moved with its row stays what it was.
TEST_F(ReplayFileTest, WhatIsWrittenIsReadBackWholeInItsFormat) {
  for (int frames : {700, 0, -1}) {
    SCOPED_TRACE(frames);
    Replay sample = Sample();
    sample.frames = frames;
    ASSERT_TRUE(WriteReplayFile(File("a.zrp"), sample));
    EXPECT_EQ(ReadFileBytes(File("a.zrp"))[8], frames < 0 ? 1 : 2);
    Replay read;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(File("a.zrp"), read, error)) << error;
    ExpectSame(read, sample);
  }
  const std::string kept =
      ReadFileBytes(std::string(ZIRKULON_SOURCE_DIR) + "/tests/replays/long-game-1.zrp");
  Replay read;
  std::string error;
  ASSERT_TRUE(DecodeReplay(kept, read, error)) << error;
  EXPECT_EQ(read.frames, -1);
  EXPECT_EQ(EncodeReplay(read), kept);
}

TEST_F(ReplayFileTest, BadBytesAreRefusedWithTheirReason) {
  const std::string good = EncodeReplay(Sample());
  std::string laterFormat = good;
  laterFormat[8] = 3;
  std::string noFormat = good;
  noFormat[8] = 0;
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  std::string symbols = good;  // a symbols byte of 2, sealed again
  symbols[8 + 4 + 1 + 5 + 12 + 4 + 8] = 2;
  // The answers' deflated bytes garbled, the file's checksum right.
  std::string garbledAnswers = good;
  garbledAnswers[good.size() - 10] ^= 0x55;
  using enum ReplayRefusal;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
    ReplayRefusal refusal;
  };
  const Case cases[] = {
      {"empty", "", "not a Zirkulon replay", kDamaged},
      {"a score file", "QUILBO\r\n\xf4\x01\0\0", "not a Zirkulon replay", kDamaged},
      {"a later format", Resealed(laterFormat), "later version of Zirkulon (replay format 3)",
       kLaterFormat},
      // Damaged, it is told by no more than its format.
      {"a later format, damaged", laterFormat, "damaged", kDamaged},
      {"format 0", Resealed(noFormat), "damaged", kDamaged},
      {"a flipped bit", flipped, "damaged", kDamaged},
      {"symbols out of range", Resealed(symbols), "damaged", kDamaged},
      {"a longer tail", Resealed(good + "xxxx"), "damaged", kDamaged},
      {"answers that cannot be unpacked", Resealed(garbledAnswers), "damaged", kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay read = Sample();
    read.score = -1;
    std::string error;
    ReplayRefusal refusal = kNone;
    EXPECT_FALSE(DecodeReplay(c.bytes, read, error, refusal));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(read.score, -1) << "a refused file changed the replay";
  }
}

// Every number is one the game could have left; any other, a NaN above all, would reach the
// renderer or the game's arithmetic. The edges of each range are taken.
TEST_F(ReplayFileTest, ANumberOutOfItsRangeIsNoReplay) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void(Replay&)> change;
    bool taken;
  };
  const Case cases[] = {
      {"NaN rotation", [](Replay& r) { r.drawState.rotation = kNaN; }, false},
      {"infinite rotation", [](Replay& r) { r.drawState.rotation = -kInfinity; }, false},
      {"rotation past a turn", [](Replay& r) { r.drawState.rotation = 360.5f; }, false},
      {"rotation of a turn", [](Replay& r) { r.drawState.rotation = -360.0f; }, true},
      {"NaN alpha", [](Replay& r) { r.drawState.alpha = kNaN; }, false},
      {"alpha above 1", [](Replay& r) { r.drawState.alpha = 1.01f; }, false},
      {"alpha below 0", [](Replay& r) { r.drawState.alpha = -0.01f; }, false},
      {"alpha 0", [](Replay& r) { r.drawState.alpha = 0.0f; }, true},
      {"alpha 1", [](Replay& r) { r.drawState.alpha = 1.0f; }, true},
      {"blend 0", [](Replay& r) { r.drawState.blend = 0; }, false},
      {"blend 6", [](Replay& r) { r.drawState.blend = 6; }, false},
      {"blend 1", [](Replay& r) { r.drawState.blend = 1; }, true},
      {"blend 5", [](Replay& r) { r.drawState.blend = 5; }, true},
      {"red -1", [](Replay& r) { r.drawState.red = -1; }, false},
      {"green 256", [](Replay& r) { r.drawState.green = 256; }, false},
      {"blue 1000000", [](Replay& r) { r.drawState.blue = 1000000; }, false},
      {"colours 0 and 255", [](Replay& r) { r.drawState.red = 0, r.drawState.blue = 255; }, true},
      {"NaN scale x", [](Replay& r) { r.drawState.scaleX = kNaN; }, false},
      {"infinite scale y", [](Replay& r) { r.drawState.scaleY = kInfinity; }, false},
      {"huge scale", [](Replay& r) { r.drawState.scaleY = 1e9f; }, false},
      {"scale 16 either way", [](Replay& r) { r.drawState.scaleX = -16, r.drawState.scaleY = 16; },
       true},
      {"NaN swing", [](Replay& r) { r.plyAngles[2] = kNaN; }, false},
      {"infinite swing", [](Replay& r) { r.plyAngles[3] = kInfinity; }, false},
      {"a swing gone far", [](Replay& r) { r.plyAngles[0] = 3e38f; }, true},
      {"negative score", [](Replay& r) { r.score = -1; }, false},
      {"negative run", [](Replay& r) { r.maxInARow = INT_MIN; }, false},
      {"negative rounds", [](Replay& r) { r.rounds = -5; }, false},
      {"a result of nothing", [](Replay& r) { r.score = r.maxInARow = r.rounds = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay forged = Sample();
    c.change(forged);
    Replay read;
    std::string error;
    ReplayRefusal refusal = ReplayRefusal::kNone;
    EXPECT_EQ(DecodeReplay(EncodeReplay(forged), read, error, refusal), c.taken) << error;
    EXPECT_EQ(refusal, c.taken ? ReplayRefusal::kNone : ReplayRefusal::kDamaged);
    if (c.taken) ExpectSame(read, forged);
  }
}

// A replay's length is known before it plays: its frames (format 2), or at most one frame for
// each of its answers (format 1). Over two hours of play, or more answers than two hours ask, it
// is refused at once.
TEST_F(ReplayFileTest, AReplayLongerThanTwoHoursIsRefused) {
  using replay_bytes::ExpectedAnswers;
  struct Case {
    const char* what;
    int frames;  // -1: format 1
    std::uint32_t answers;
    ReplayRefusal refusal;
    int length;  // ReplayFrames when taken
  };
  const auto kMax = static_cast<std::uint32_t>(kMaxReplayAnswers);
  const Case cases[] = {
      {"two hours", kMaxReplayFrames, 1000, ReplayRefusal::kNone, kMaxReplayFrames},
      {"a frame more", kMaxReplayFrames + 1, 1000, ReplayRefusal::kTooLong, 0},
      {"the most frames a file holds", -2, 1000, ReplayRefusal::kTooLong, 0},
      {"the most answers", 10, kMax, ReplayRefusal::kNone, 10},
      {"an answer more", 10, kMax + 1, ReplayRefusal::kTooLong, 0},
      {"format 1, few answers", -1, 5000, ReplayRefusal::kNone, 5000},
      {"format 1, the most answers", -1, kMax, ReplayRefusal::kNone, kMaxReplayFrames},
      {"format 1, an answer more", -1, kMax + 1, ReplayRefusal::kTooLong, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay forged = Sample();
    forged.answers = ExpectedAnswers(c.answers);
    forged.frames = c.frames == -2 ? 0 : c.frames;
    std::string bytes = EncodeReplay(forged);
    // Frames of 2^32 - 1, right after the result.
    if (c.frames == -2) bytes = Resealed(bytes.replace(8 + 4 + 1 + 5 + 12, 4, "\xff\xff\xff\xff"));
    Replay read;
    std::string error;
    ReplayRefusal refusal = ReplayRefusal::kNone;
    EXPECT_EQ(DecodeReplay(bytes, read, error, refusal), c.refusal == ReplayRefusal::kNone);
    EXPECT_EQ(refusal, c.refusal) << error;
    if (refusal == ReplayRefusal::kTooLong) {
      EXPECT_NE(error.find("longer than two hours"), std::string::npos) << error;
    }
    if (refusal != ReplayRefusal::kNone) continue;
    EXPECT_EQ(ReplayFrames(read), c.length);
    // The playback keeps to that length; a format-1 game's pause asks many questions between
    // two flips, and is let.
    const PlaybackBounds bounds = ReplayBounds(read);
    EXPECT_EQ(bounds.frames, c.length);
    EXPECT_EQ(bounds.answersInAFrame == INT_MAX, c.frames < 0);
  }
}

TEST_F(ReplayFileTest, EveryCutIsRefused) {
  const std::string good = EncodeReplay(Sample());
  for (std::size_t size = 0; size < good.size(); ++size) {
    Replay read;
    std::string error;
    EXPECT_FALSE(DecodeReplay(good.substr(0, size), read, error)) << size;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(ReplayFileTest, AFileThatCannotBeReadIsNamed) {
  Replay read;
  std::string error;
  EXPECT_FALSE(ReadReplayFile(File("missing.zrp"), read, error));
  EXPECT_NE(error.find("missing.zrp"), std::string::npos) << error;
  WriteFileBytes(dir_ / "big.zrp", std::string((16u << 20) + 1, 'x'));
  EXPECT_FALSE(ReadReplayFile(File("big.zrp"), read, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
