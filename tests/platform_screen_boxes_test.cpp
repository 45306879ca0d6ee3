// Which parts of the screen a new frame draws again: the places of the calls that changed, and
// nothing else (what the parts give on screen is checked picture by picture elsewhere).
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/video/screen_boxes.h"

void PrintTo(const ScreenBox& b, std::ostream* out) {
  *out << "[" << b.left << "," << b.top << " to " << b.right << "," << b.bottom << ")";
}

namespace {

constexpr ScreenBox kScreen = {0, 0, 640, 480};

// A call named by its key, drawing into the box at (x, y) of size w by h.
CallOutline Call(std::uint64_t key, int x, int y, int w = 10, int h = 10, bool whole = false) {
  return {key, {x, y, x + w, y + h}, whole};
}

std::vector<ScreenBox> Boxes(const std::vector<CallOutline>& before,
                             const std::vector<CallOutline>& now) {
  std::vector<ScreenBox> boxes = ChangedBoxes(
      before, now, [&](std::size_t i, std::size_t j) { return now[i].key == before[j].key; },
      kScreen);
  std::sort(boxes.begin(), boxes.end(), [](const ScreenBox& a, const ScreenBox& b) {
    return std::tie(a.left, a.top) < std::tie(b.left, b.top);
  });
  return boxes;
}

struct BoxCase {
  const char* name;
  std::vector<CallOutline> before, now;
  std::vector<ScreenBox> boxes;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class ChangedBoxesTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ChangedBoxesTest, DrawsAgainWhereCallsChangedAndNowhereElse) {
  const BoxCase& c = GetParam();
  EXPECT_EQ(Boxes(c.before, c.now), c.boxes);
}

const CallOutline kBack = Call(1, 0, 0, 640, 480);  // a background under everything
const CallOutline kA = Call(2, 100, 100), kB = Call(3, 400, 300), kC = Call(4, 300, 50);

INSTANTIATE_TEST_SUITE_P(
    Frames, ChangedBoxesTest,
    ::testing::Values(
        BoxCase{"Same", {kBack, kA, kB}, {kBack, kA, kB}, {}},
        BoxCase{"MovedALittle",
                {kBack, kA, kB},
                {kBack, Call(5, 104, 102), kB},
                {{100, 100, 114, 112}}},
        BoxCase{"MovedFar",
                {kBack, kA, kB},
                {kBack, Call(5, 200, 400), kB},
                {{100, 100, 110, 110}, {200, 400, 210, 410}}},
        // The calls after a new one are the same calls: not drawn again for that.
        BoxCase{"Added", {kBack, kA, kB}, {kBack, kA, kC, kB}, {{300, 50, 310, 60}}},
        BoxCase{"Gone", {kBack, kA, kC, kB}, {kBack, kA, kB}, {{300, 50, 310, 60}}},
        BoxCase{"GoneAtTheEnd", {kBack, kA, kB, kC}, {kBack, kA, kB}, {{300, 50, 310, 60}}},
        BoxCase{"AllNew", {kA}, {kB}, {{100, 100, 110, 110}, {400, 300, 410, 310}}},
        // B keeps its place in the order of the calls that meet it; only A is drawn again.
        BoxCase{"Reordered", {kBack, kA, kB}, {kBack, kB, kA}, {{100, 100, 110, 110}}},
        // Near enough that one box costs less than two.
        BoxCase{"Neighbours",
                {kBack, kA, Call(3, 130, 100)},
                {kBack, Call(5, 100, 101), Call(6, 130, 101)},
                {{100, 100, 140, 111}}},
        // A call that must not be cut, met by a change, is drawn whole.
        BoxCase{"WholeCallMet",
                {kBack, Call(7, 50, 50, 100, 100, true), kA},
                {kBack, Call(7, 50, 50, 100, 100, true), Call(5, 130, 130)},
                {{50, 50, 150, 150}}},
        BoxCase{"WholeCallNotMet",
                {kBack, Call(7, 300, 300, 100, 100, true), kA},
                {kBack, Call(7, 300, 300, 100, 100, true), Call(5, 102, 100)},
                {{100, 100, 112, 110}}},
        BoxCase{"OffTheScreen",
                {kBack, Call(2, 630, 470)},
                {kBack, Call(5, 635, 475)},
                {{630, 470, 640, 480}}},
        BoxCase{"NothingOnScreen", {kBack, Call(2, 700, 10)}, {kBack, Call(5, 800, 10)}, {}},
        BoxCase{"MostOfTheScreen",
                {kBack, Call(2, 0, 0, 600, 400)},
                {kBack, Call(5, 1, 1, 600, 400)},
                {kScreen}}),
    [](const auto& info) { return std::string(info.param.name); });

// However the changes fall, the boxes hold every changed place and never overlap.
TEST(ChangedBoxes, HoldEveryChangeAndNeverOverlap) {
  std::vector<CallOutline> before, now;
  for (int i = 0; i < 40; ++i) {
    before.push_back(Call(100 + i, (i * 53) % 600, (i * 37) % 440, 20 + i % 7, 20));
    now.push_back(Call(200 + i, (i * 53) % 600 + 3, (i * 37) % 440 + 2, 20 + i % 7, 20));
  }
  const std::vector<ScreenBox> boxes = Boxes(before, now);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].Meets(boxes[j]));
  for (const auto* frame : {&before, &now})
    for (const CallOutline& call : *frame)
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                              [&](const ScreenBox& b) { return b.Holds(call.box); }));
}

}  // namespace
