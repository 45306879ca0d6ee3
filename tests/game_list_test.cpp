/*
 * Checks that a list of shared records can be changed from inside its own walk. The callbacks
 * remove the current record, remove one further on or append another, and the ids they collect
 * show which records the walk reached. The last test repeats removals and clears that have nothing
 * left to take out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/list.h"

namespace {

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
      // Record 1 goes while the walk is still at 0, so its id must stay out of visited, while 9,
      // appended at record 3, must come in.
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
