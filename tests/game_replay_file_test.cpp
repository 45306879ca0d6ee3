// The replay file: what is written is read back whole; damaged, cut, foreign and later files
// are refused with a reason and never taken in part.
#include <zlib.h>

#include "game/replay_file.h"
#include "platform/input.h"
#include "platform/playback.h"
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
  EXPECT_EQ(a.answers, b.answers);
}

// The bytes with the last four made the checksum of the others again, as a careful forger would.
std::string Resealed(std::string bytes) {
  const std::size_t body = bytes.size() - 4;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(body)));
  for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<char>(crc >> (8 * i));
  return bytes;
}

using ReplayFileTest = HeadlessTest;

TEST_F(ReplayFileTest, WhatIsWrittenIsReadBackWhole) {
  const Replay sample = Sample();
  ASSERT_TRUE(WriteReplayFile(File("a.zrp"), sample));
  Replay read;
  std::string error;
  ASSERT_TRUE(ReadReplayFile(File("a.zrp"), read, error)) << error;
  ExpectSame(read, sample);
}

TEST_F(ReplayFileTest, BadBytesAreRefusedWithTheirReason) {
  const std::string good = EncodeReplay(Sample());
  std::string laterFormat = good;
  laterFormat[8] = 2;
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  std::string symbols = good;  // a symbols byte of 2, sealed again
  symbols[8 + 4 + 1 + 5 + 12 + 8] = 2;
  std::string garbledAnswers = good;
  garbledAnswers[good.size() - 10] ^= 0x55;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a Zirkulon replay"},
      {"a score file", "QUILBO\r\n\xf4\x01\0\0", "not a Zirkulon replay"},
      {"a later format", laterFormat, "later version of Zirkulon (replay format 2)"},
      {"a flipped bit", flipped, "damaged"},
      {"symbols out of range", Resealed(symbols), "damaged"},
      {"a longer tail", Resealed(good + "xxxx"), "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay read = Sample();
    read.score = -1;
    std::string error;
    EXPECT_FALSE(DecodeReplay(c.bytes, read, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(read.score, -1) << "a refused file changed the replay";
  }
  // Answers whose own bytes are broken get past the file's checks but never start playing.
  Replay read;
  std::string error;
  ASSERT_TRUE(DecodeReplay(Resealed(garbledAnswers), read, error)) << error;
  EXPECT_FALSE(StartPlayback(read.answers));
  EXPECT_FALSE(PlaybackRunning());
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
