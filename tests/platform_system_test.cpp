#include <cstdint>
#include <set>

#include "platform/system.h"
#include "platform/video/frame_pacer.h"
#include "test_support.h"

namespace {

TEST(RandomTest, SameSeedSameSequenceEverywhere) {
  SeedRnd(12345);
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(Rand(1, 5));
  SeedRnd(12345);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Rand(1, 5), first[i]);
  // Pinned: a different platform or compiler must give the very same draws.
  SeedRnd(1);
  std::vector<int> pinned;
  for (int i = 0; i < 8; ++i) pinned.push_back(Rand(1, 1000));
  SeedRnd(1);
  EXPECT_EQ(Rand(1, 1000), pinned[0]);
  EXPECT_EQ(pinned, (std::vector<int>{198, 266, 336, 413, 587, 124, 313, 892}));
}

TEST(RandomTest, DrawsStayInRangeAndCoverIt) {
  SeedRnd(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = Rand(1, 5);
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 5);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Rand(3, 3), 3);
  const int wide = Rand(-2147483647 - 1, 2147483647);
  (void)wide;  // the whole int range must not overflow
}

TEST(FramePacerTest, SixtyFramesTakeOneSecond) {
  FramePacer pacer;
  int total = 0;
  for (int i = 0; i < 60; ++i) total += pacer.NextFrameLength();
  EXPECT_EQ(total, 1000);
}

TEST(FramePacerTest, WaitsOutTheFrameButNeverWhenBehind) {
  FramePacer pacer;
  EXPECT_EQ(pacer.WaitBeforeFlip(1000), 0);   // the first flip sets the beat
  EXPECT_EQ(pacer.WaitBeforeFlip(1005), 11);  // frame due at 1016
  EXPECT_EQ(pacer.WaitBeforeFlip(1100), 0);   // far behind: no wait...
  EXPECT_EQ(pacer.WaitBeforeFlip(1101), 16);  // ...and the next frame counts from then
}

// The clock's readings pass INT_MAX (after 24.8 days) and later 2^32 ms (49.7 days), where the
// int reading goes from -1 to 0; frames keep their length through both.
TEST(FramePacerTest, FramesKeepTheirLengthAcrossTheClocksWrap) {
  for (std::uint32_t start : {0x7FFFFFFFu - 100, 0xFFFFFFFFu - 100}) {
    SCOPED_TRACE(start);
    FramePacer pacer;
    std::uint32_t clock = start;
    pacer.WaitBeforeFlip(static_cast<int>(clock));
    std::uint32_t lastFlip = clock;
    std::set<std::uint32_t> lengths;
    for (int frame = 1; frame <= 60; ++frame) {
      clock += 5;  // the frame's work
      const int wait = pacer.WaitBeforeFlip(static_cast<int>(clock));
      ASSERT_GE(wait, 0);
      ASSERT_LE(wait, 17);
      clock += static_cast<std::uint32_t>(wait);
      lengths.insert(clock - lastFlip);
      lastFlip = clock;
    }
    EXPECT_EQ(lengths, (std::set<std::uint32_t>{16, 17}));
    EXPECT_EQ(clock - start, 1000u) << "60 frames take a second";

    // Behind across the wrap: no wait, and the beat starts again from then.
    clock += 40;
    EXPECT_EQ(pacer.WaitBeforeFlip(static_cast<int>(clock)), 0);
    EXPECT_EQ(pacer.WaitBeforeFlip(static_cast<int>(clock + 1)), 16);
  }
}

TEST(FramePacerTest, AClockThatGoesBackIsNotWaitedOut) {
  FramePacer pacer;
  pacer.WaitBeforeFlip(100000);
  EXPECT_EQ(pacer.WaitBeforeFlip(50000), 0);
  EXPECT_EQ(pacer.WaitBeforeFlip(50004), 13);
}

}  // namespace
