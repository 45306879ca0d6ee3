#include <cstdint>
#include <set>

#include "platform/core/frame_pacer.h"
#include "game/list.h"
#include "platform/system.h"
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

// Lists.

struct Record {
  int id;
};

TEST(ListTest, WalkSurvivesEveryRecordRemovingItself) {
  TList<Record> list;
  for (int i = 0; i < 5; ++i) list.Append(std::make_shared<Record>(Record{i}));
  std::vector<int> visited;
  list.ForEach([&](const std::shared_ptr<Record>& r) {
    visited.push_back(r->id);
    list.Remove(r.get());
    EXPECT_EQ(r->id, visited.back()) << "still valid after removal";
  });
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(ListTest, WalkSkipsRecordsRemovedAheadAndSeesRecordsAppended) {
  TList<Record> list;
  std::vector<std::shared_ptr<Record>> records;
  for (int i = 0; i < 4; ++i) {
    records.push_back(std::make_shared<Record>(Record{i}));
    list.Append(records.back());
  }
  std::vector<int> visited;
  list.ForEach([&](const std::shared_ptr<Record>& r) {
    visited.push_back(r->id);
    if (r->id == 0) {
      list.Remove(r.get());
      list.Remove(records[1].get());
    }
    if (r->id == 3) list.Append(std::make_shared<Record>(Record{9}));
  });
  EXPECT_EQ(visited, (std::vector<int>{0, 2, 3, 9}));
}

TEST(ListTest, RemovingTwiceOrFromAnEmptiedListDoesNothing) {
  TList<Record> list;
  auto a = std::make_shared<Record>(Record{1});
  auto b = std::make_shared<Record>(Record{2});
  list.Append(a);
  list.Append(b);
  list.Remove(a.get());
  list.Remove(a.get());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Contains(b.get()));
  list.Clear();
  list.Clear();
  list.Remove(b.get());
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
